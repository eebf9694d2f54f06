#pragma once
// The cloud side of a home's members, as the member screens use it: add a
// member (with or without a picture), list the members, change a member's
// name, picture, administrator flag or role, remove a member, read and save
// the rooms and scenes a custom member may use, and upload a member picture.
// It keeps no state besides its request object and its upload service; every
// answer goes straight to the caller's blocks.
//
// Pictures are uploaded first (PNG, file name "<UUID>.png", biz
// "memberavatar", type "image") and the member calls carry only the picture's
// file key: the text after the last "/" of the key the upload service hands
// back (the whole key when it holds no "/").
//
// Texts passed empty count as absent and their keys are left out. Every
// failure block receives the cloud client's or the upload's error unchanged;
// argument checks fail first, with code 1501, before any call. Blocks run on
// the main thread; absent blocks are not called.
//
// Own the service through std::shared_ptr: across a picture upload it is
// held weakly. When it is gone by the time the upload ends, the member call
// is not sent and the failure block receives
// VXUploadService::uploaderReleasedError(), so a caller always hears back.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "KavoSmartBaseKit/VXApiRequest.h"
#include "KavoSmartHomeKit/VXHomeMemberModel.h"
#include "vx/runtime/Error.h"
#include "vx/runtime/Object.h"
#include "vx/runtime/Value.h"

class VXUploadService;

namespace vx {
class Image;
using ImageRef = std::shared_ptr<const Image>;
}  // namespace vx

namespace VXHomeMemberApi {
inline constexpr const char* kAdd = "kavo.m.group.member.add";
inline constexpr const char* kList = "kavo.m.group.member.get";
inline constexpr const char* kUpdate = "kavo.m.group.member.update";
inline constexpr const char* kRemove = "kavo.m.group.member.remove";
inline constexpr const char* kAuthRoomList = "kavo.m.auth.room.list";
inline constexpr const char* kAuthRuleList = "kavo.m.auth.rule.list";
inline constexpr const char* kAuthRoomSave = "kavo.m.auth.room.save";
inline constexpr const char* kAuthRuleSave = "kavo.m.auth.rule.save";
}  // namespace VXHomeMemberApi

using VXMemberSuccess = std::function<void()>;
using VXMemberFailure = std::function<void(const vx::Error& error)>;
using VXMemberValueSuccess = std::function<void(const vx::Value& result)>;
// {"memberId": the cloud's answer unchanged, "headPic": the file key, or ""
// without a picture}
using VXMemberAddResultSuccess = std::function<void(const vx::Dictionary& result)>;
using VXMemberListSuccess = std::function<void(const std::vector<std::shared_ptr<VXHomeMemberModel>>& members)>;
using VXMemberPictureKeySuccess = std::function<void(const std::string& fileKey)>;

class VXHomeMemberService : public vx::Object {
  VX_DECLARE_CLASS(VXHomeMemberService, vx::Object)
 public:
  VXHomeMemberService() = default;

  // Both made on first use and reused; a value set from outside is used
  // instead.
  std::shared_ptr<VXApiRequest> request();
  void setRequest(std::shared_ptr<VXApiRequest> request);
  std::shared_ptr<VXUploadService> uploadService();
  void setUploadService(std::shared_ptr<VXUploadService> service);

  // "kavo.m.group.member.add" "2.0" {"groupId", "countryCode",
  // "userAccount": account, "name", "admin"}.
  void addHomeMemberWithHomeId(std::int64_t homeId, const std::string& countryCode, const std::string& account,
                               const std::string& name, bool isAdmin, VXMemberSuccess success,
                               VXMemberFailure failure);
  // The picture (when given) is uploaded first; then "kavo.m.group.member.add"
  // "3.0" {"groupId", "name", "headPic": file key, "countryCode",
  // "userAccount", "admin"}.
  void addHomeMemberWithHomeId(std::int64_t homeId, const std::string& name, const vx::ImageRef& headPic,
                               const std::string& countryCode, const std::string& userAccount, bool isAdmin,
                               VXMemberAddResultSuccess success, VXMemberFailure failure);
  // "kavo.m.group.member.get" "2.0" {"groupId"}: the answer's member records.
  void getHomeMemberListWithHomeId(std::int64_t homeId, VXMemberListSuccess success, VXMemberFailure failure);

  // "kavo.m.group.member.update": "2.0" {"id", "name", "admin"}.
  void updateHomeMemberNameWithMemberId(std::int64_t memberId, const std::string& name, bool isAdmin,
                                        VXMemberSuccess success, VXMemberFailure failure);
  // "3.0" {"id", "name", "admin"}.
  void updateHomeMemberRemarkNameWithMemberId(std::int64_t memberId, const std::string& name, bool isAdmin,
                                              VXMemberSuccess success, VXMemberFailure failure);
  // "3.0" {"id", "name", "headPic": the text as given, "admin"}.
  void updateHomeMemberInfoWithMemberId(std::int64_t memberId, const std::string& name, const std::string& headPic,
                                        bool isAdmin, VXMemberSuccess success, VXMemberFailure failure);
  // Uploads the picture, then "3.0" {"id", "headPic": file key, "admin"}.
  // A missing picture fails with 1501.
  void updateHomeMemberHeadPicWithMemberId(std::int64_t memberId, const vx::ImageRef& headPic, bool isAdmin,
                                           VXMemberSuccess success, VXMemberFailure failure);
  // "3.0" {"id", "admin"}.
  void updateHomeMemberAdminWithMemberId(std::int64_t memberId, bool isAdmin, VXMemberSuccess success,
                                         VXMemberFailure failure);
  // "3.2" {"id", "name" when given, "role" when -1..2, "headPic": file key
  // when the record holds a picture (uploaded first)}; never "admin".
  void updateHomeMemberInfoWithMemberRequestModel(const VXUpdateMemberRequestModel& request, VXMemberSuccess success,
                                                  VXMemberFailure failure);
  // "kavo.m.group.member.remove" "3.0" {"id"}.
  void removeHomeMemberWithMemberId(std::int64_t memberId, VXMemberSuccess success, VXMemberFailure failure);

  // Rooms and scenes of a custom member, the answers unchanged:
  // "kavo.m.auth.room.list" / "kavo.m.auth.rule.list" "1.0" {"ownerId": home,
  // "memberId"}.
  void getAuthRoomListWithHomeId(std::int64_t homeId, std::int64_t memberID, VXMemberValueSuccess success,
                                 VXMemberFailure failure);
  void getAuthSceneListWithHomeID(std::int64_t homeId, std::int64_t memberID, VXMemberValueSuccess success,
                                  VXMemberFailure failure);
  // "kavo.m.auth.room.save" / "kavo.m.auth.rule.save" "1.0" {"ownerId",
  // "memberId", "rooms" / "ruleIds": the id list as pretty-printed JSON
  // text}. A list JSON cannot carry fails with the writer's error, unsent.
  void saveAuthRoomListWithHomeId(std::int64_t homeId, std::int64_t memberID, const vx::Array& roomIDs,
                                  VXMemberValueSuccess success, VXMemberFailure failure);
  void saveAuthSceneListWithHomeId(std::int64_t homeId, std::int64_t memberID, const vx::Array& ruleIDs,
                                   VXMemberValueSuccess success, VXMemberFailure failure);

  // The picture upload on its own: success with the file key. A missing
  // picture fails with 1501.
  void uploadImage(const vx::ImageRef& image, VXMemberPictureKeySuccess success, VXMemberFailure failure);

  // The file key of an upload key: the text after its last "/".
  static std::string pictureFileKey(const std::string& uploadKey);

 private:
  void saveAuthList(const char* api, const char* listKey, std::int64_t homeId, std::int64_t memberID,
                    const vx::Array& ids, VXMemberValueSuccess success, VXMemberFailure failure);
  // Uploads the picture, then runs `then` with the file key while the
  // service still exists.
  void uploadThen(const vx::ImageRef& image, std::function<void(VXHomeMemberService& self, const std::string& key)> then,
                  VXMemberFailure failure);

  std::mutex mutex_;  // guards the two service objects
  std::shared_ptr<VXApiRequest> request_;
  std::shared_ptr<VXUploadService> uploadService_;
};
