#pragma once
// Keeps the icon font that device status icons are drawn with current.
//
// At launch updateIconfont registers the font already on disk (downloaded
// earlier, else the packaged one), asks the cloud for the current font
// version and, when it changed or the file is gone, fetches the font's
// description, downloads the font, checks its MD5 digest against the
// description, and only then stores the version, the icon name map and the
// font and registers it. A failed call, a failed download, a digest that
// differs, or a malformed answer leaves everything as it was (the reason is
// logged); the next launch tries again.
//
// The icon name map is a JSON object from icon names to hexadecimal glyph
// code points; iconForKey turns a name into the one-character string that
// draws it.
//
// Threads: the version check and download start run on a background queue,
// the download's completion on the download's own queue, where the files
// are replaced and the font registered. One update is expected at a time.

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "KavoSmartBaseKit/VXApiRequest.h"
#include "vx/runtime/Error.h"
#include "vx/runtime/Result.h"
#include "vx/runtime/Value.h"

namespace vx {
class HttpClient;
}

inline constexpr std::string_view kVXIconfontVersionApi = "kavo.m.iconfont.version.get";
inline constexpr std::string_view kVXIconfontDescriptionApi = "kavo.m.cssttf.get";
inline constexpr std::string_view kVXIconfontApiVersion = "1.0";
inline constexpr std::string_view kDefaultIconfontVersion = "kDefaultIconfontVersion";
inline constexpr std::string_view kDefaultIconfontNameMap = "kDefaultIconfontNameMap";

inline constexpr const char* kVXIconfontErrorDomain = "VXIconfontErrorDomain";
enum VXIconfontError : std::int64_t {
  VXIconfontErrorMalformedAnswer = 1,  // a cloud answer without the fields the update needs
  VXIconfontErrorDownloadFailed = 2,   // no font arrived (transfer error or HTTP status)
  VXIconfontErrorDigestMismatch = 3,   // the font's MD5 digest is not the announced one
  VXIconfontErrorStoreFailed = 4,      // the font could not be written
  VXIconfontErrorFontNotFound = 5,     // neither the given nor the packaged font exists
  VXIconfontErrorNotAFont = 6,         // the file is no font
};

class VXIconfontService : public std::enable_shared_from_this<VXIconfontService> {
 public:
  using VersionSuccess = std::function<void(const std::string& version)>;
  using DescriptionSuccess = std::function<void(const vx::Dictionary& result)>;
  // Told how an update ended: an error, or none when the font in place is
  // current (already, or after the download). For tests and diagnostics.
  using UpdateObserver = std::function<void(const std::optional<vx::Error>& outcome)>;

  VXIconfontService() = default;
  ~VXIconfontService();
  VXIconfontService(const VXIconfontService&) = delete;
  VXIconfontService& operator=(const VXIconfontService&) = delete;

  static const std::shared_ptr<VXIconfontService>& shareInstance();

  // The icon font directory followed by "/iconfont.ttf".
  std::string ttfFilePath() const;

  // Any thread.
  void updateIconfont();
  // "kavo.m.iconfont.version.get": the result's "version" (a text, or a
  // number as its decimal text) to the success block; an answer without
  // one goes to the failure block.
  void getIconfontVersion(VersionSuccess success, VXApiFailureBlock failure);
  // "kavo.m.cssttf.get" with {"type": "ttfIconname"}; the version is not
  // sent. A result that is not a dictionary goes to the failure block.
  void downloadIconfont(const std::string& version, DescriptionSuccess success, VXApiFailureBlock failure);

  static std::string iconfontDir();
  // Registers the font file, or the packaged font when there is none at
  // the path; unregistered first, so registering again succeeds.
  static vx::Status setIconfontWithPath(const std::string& path);
  // The stored name map text when not empty, else the packaged one.
  static std::string getIconfontString();
  static std::string getDefaultIconMapString();
  // The name map as JSON; null when there is no text or it is not JSON.
  static vx::Value getIconfontMap();
  static std::optional<std::string> iconForKey(std::string_view name);
  // The packaged font's path; empty when the application ships none.
  static std::string packagedFontPath();

  // How many updates were asked for since the last reset.
  std::size_t updateRequestCount() const;
  void setUpdateObserver(UpdateObserver observer);
  // Cancels a download in progress and forgets the counters and observer.
  void resetForTesting();

 private:
  void checkVersion(const std::string& version);
  void startDownload(const std::string& version, const vx::Dictionary& description);
  void finishDownload(const std::string& version, const std::string& expectedMd5, const std::string& nameMap,
                      const vx::Bytes& font);
  void report(const std::optional<vx::Error>& outcome);

  mutable std::mutex mutex_;
  std::size_t updateRequests_ = 0;
  UpdateObserver observer_;
  std::shared_ptr<vx::HttpClient> sessionTtf_;
};
