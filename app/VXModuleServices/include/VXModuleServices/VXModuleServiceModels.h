#pragma once
// Records that travel through module services. Modules never link each
// other's classes, so these are declared once, beside the module framework,
// for every module to create and read. They carry data only.
//
// The value records have field tables (vx::Record), so they convert to and
// from vx::Value (dictionaries keyed by field name unless noted), compare
// and archive without hand-written code.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vx/runtime/Error.h"
#include "vx/runtime/Record.h"
#include "vx/runtime/Value.h"
#include "vx/ui/Image.h"

// The result of a sign-in through another service's account, as the social
// sign-in service produces it.
struct ZDSocialLoginModel {
  std::optional<std::string> userId;
  std::optional<std::string> accessToken;
  std::optional<std::string> accessTokenSecret;
  std::optional<std::string> code;  // authorization code
  std::optional<std::string> nickName;
  std::optional<std::string> headPic;  // picture address
  std::optional<std::string> expirationDate;
  // The social channel, numbered as VXShareContentModel::shareType.
  std::uint64_t type = 0;

  // Keys as the field names; a key that is absent leaves its field nil or 0,
  // "type" is read as an integer (also from text).
  static ZDSocialLoginModel modelWithJSON(const vx::Value& dictionary);
  static const vx::RecordTable<ZDSocialLoginModel>& recordTable();
  VX_RECORD_EQUALITY(ZDSocialLoginModel)
};

struct VXLocationCoordinate {
  double latitude = 0;
  double longitude = 0;
  static const vx::RecordTable<VXLocationCoordinate>& recordTable();
  VX_RECORD_EQUALITY(VXLocationCoordinate)
};

// A circular geofence handed to the geofence service.
struct VXGeofenceModel {
  std::string fenceTitle;
  double fenceRadius = 0;
  VXLocationCoordinate fenceLocation;
  // 0, 1 or 2, as the geofence service defines them.
  std::uint64_t fenceType = 0;
  std::string entityId;
  static const vx::RecordTable<VXGeofenceModel>& recordTable();
  VX_RECORD_EQUALITY(VXGeofenceModel)
};

// A local notification request handed to the local notification service.
// Every field may be nil.
struct VXLocalNotificationModel {
  std::optional<std::int64_t> badge;
  std::optional<std::string> title;
  std::optional<std::string> subtitle;
  std::optional<std::string> body;
  std::optional<std::int64_t> soundType;
  std::optional<std::string> sound;     // sound name
  std::optional<std::string> identify;  // the request's identifier
  std::optional<std::int64_t> type;
  std::optional<std::int64_t> countdown;
  std::optional<std::string> firedate;
  std::optional<std::int64_t> repeat;
  std::optional<double> latitude;
  std::optional<double> longitude;
  static const vx::RecordTable<VXLocalNotificationModel>& recordTable();
  VX_RECORD_EQUALITY(VXLocalNotificationModel)
};

// What a share action shares: 0 the text of `content`, 1 `image`, 2 the
// page at `url`, 3 the image at `imageUrl`.
enum class VXShareMediaType : std::uint64_t { text = 0, image = 1, webPage = 2, imageUrl = 3 };

// The content of one share action, handed to the social sharing service.
// `shareType` is the channel number as the sharing service defines it
// (7 e-mail, 8 text message, 11 the system share sheet, the others social
// services).
struct VXShareContentModel {
  bool needCopyLink = false;
  std::string title;
  std::string content;
  vx::ImageRef image;  // not part of the field table (a picture, not data)
  std::string imageUrl;
  std::string url;
  std::string desc;
  std::vector<std::string> recipients;
  std::vector<std::string> ccRecipients;
  std::vector<std::string> bccRecipients;
  VXShareMediaType mediaType = VXShareMediaType::text;
  std::uint64_t shareType = 0;
  vx::Array blackList;

  static VXShareContentModel modelWithShareType(std::uint64_t shareType);
  static VXShareContentModel initWithShareType(std::uint64_t shareType) { return modelWithShareType(shareType); }
  static const vx::RecordTable<VXShareContentModel>& recordTable();
  VX_RECORD_EQUALITY(VXShareContentModel)
};

// A success and a failure completion passed or kept together.
class VXModuleResultBlocks {
 public:
  using Success = std::function<void(const vx::Value& result)>;
  using Failure = std::function<void(const vx::Error& error)>;

  VXModuleResultBlocks() = default;
  VXModuleResultBlocks(Success success, Failure failure)
      : success_(std::move(success)), failure_(std::move(failure)) {}

  const Success& success() const { return success_; }
  void setSuccess(Success block) { success_ = std::move(block); }
  const Failure& failure() const { return failure_; }
  void setFailure(Failure block) { failure_ = std::move(block); }
  // Releases both blocks (and what they hold), so neither is called later.
  void clear();

 private:
  Success success_;
  Failure failure_;
};
