#include "KavoSmartHomeKit/VXHomeMemberService.h"

#include <optional>
#include <utility>

#include "KavoSmartHomeKit/VXUploadService.h"
#include "KavoSmartUtil/VXSDKUtil.h"
#include "service/VXHomeServiceSupport.h"
#include "vx/runtime/Json.h"
#include "vx/ui/Image.h"

namespace {

using vxhomesvc::PostData;

void sendUpdate(VXApiRequest& request, const char* version, vx::Dictionary post, VXMemberSuccess success,
                VXMemberFailure failure) {
  vxhomesvc::send(request, VXHomeMemberApi::kUpdate, version, std::move(post),
                  vxhomesvc::ignoringAnswer(std::move(success)), std::move(failure));
}

}  // namespace

std::shared_ptr<VXApiRequest> VXHomeMemberService::request() {
  std::lock_guard lock(mutex_);
  return vxhomesvc::madeOnFirstUse(request_);
}

void VXHomeMemberService::setRequest(std::shared_ptr<VXApiRequest> request) {
  std::lock_guard lock(mutex_);
  request_ = std::move(request);
}

std::shared_ptr<VXUploadService> VXHomeMemberService::uploadService() {
  std::lock_guard lock(mutex_);
  return vxhomesvc::madeOnFirstUse(uploadService_);
}

void VXHomeMemberService::setUploadService(std::shared_ptr<VXUploadService> service) {
  std::lock_guard lock(mutex_);
  uploadService_ = std::move(service);
}

std::string VXHomeMemberService::pictureFileKey(const std::string& uploadKey) {
  const auto slash = uploadKey.rfind('/');
  return slash == std::string::npos ? uploadKey : uploadKey.substr(slash + 1);
}

// ------------------------------------------------------------------ adding

void VXHomeMemberService::addHomeMemberWithHomeId(std::int64_t homeId, const std::string& countryCode,
                                                  const std::string& account, const std::string& name, bool isAdmin,
                                                  VXMemberSuccess success, VXMemberFailure failure) {
  auto post = PostData()
                  .number("groupId", homeId)
                  .text("countryCode", countryCode)
                  .text("userAccount", account)
                  .text("name", name)
                  .flag("admin", isAdmin)
                  .take();
  vxhomesvc::send(*request(), VXHomeMemberApi::kAdd, "2.0", std::move(post),
                  vxhomesvc::ignoringAnswer(std::move(success)), std::move(failure));
}

void VXHomeMemberService::addHomeMemberWithHomeId(std::int64_t homeId, const std::string& name,
                                                  const vx::ImageRef& headPic, const std::string& countryCode,
                                                  const std::string& userAccount, bool isAdmin,
                                                  VXMemberAddResultSuccess success, VXMemberFailure failure) {
  auto post = PostData()
                  .number("groupId", homeId)
                  .text("name", name)
                  .text("countryCode", countryCode)
                  .text("userAccount", userAccount)
                  .flag("admin", isAdmin)
                  .take();
  // Without a picture there is no key at all; with one, its key is sent
  // even when empty.
  auto send = [post = std::move(post), success = std::move(success), failure](
                  VXHomeMemberService& self, const std::optional<std::string>& key) mutable {
    if (key) post["headPic"] = *key;
    vxhomesvc::Answer answer;
    if (success) {
      answer = [key = key.value_or(std::string()), success = std::move(success)](const vx::Value& result) {
        success(vx::Dictionary{{"memberId", result}, {"headPic", vx::Value(key)}});
      };
    }
    vxhomesvc::send(*self.request(), VXHomeMemberApi::kAdd, "3.0", std::move(post), std::move(answer),
                    std::move(failure));
  };
  if (!headPic) {
    send(*this, std::nullopt);
    return;
  }
  uploadThen(headPic, std::move(send), std::move(failure));
}

void VXHomeMemberService::getHomeMemberListWithHomeId(std::int64_t homeId, VXMemberListSuccess success,
                                                      VXMemberFailure failure) {
  vxhomesvc::Answer answer;
  if (success) {
    answer = [success = std::move(success)](const vx::Value& result) {
      success(VXHomeMemberModel::modelListWithJSON(result));
    };
  }
  vxhomesvc::send(*request(), VXHomeMemberApi::kList, "2.0", PostData().number("groupId", homeId).take(),
                  std::move(answer), std::move(failure));
}

// ---------------------------------------------------------------- changing

void VXHomeMemberService::updateHomeMemberNameWithMemberId(std::int64_t memberId, const std::string& name,
                                                           bool isAdmin, VXMemberSuccess success,
                                                           VXMemberFailure failure) {
  sendUpdate(*request(), "2.0", PostData().number("id", memberId).text("name", name).flag("admin", isAdmin).take(),
             std::move(success), std::move(failure));
}

void VXHomeMemberService::updateHomeMemberRemarkNameWithMemberId(std::int64_t memberId, const std::string& name,
                                                                 bool isAdmin, VXMemberSuccess success,
                                                                 VXMemberFailure failure) {
  sendUpdate(*request(), "3.0", PostData().number("id", memberId).text("name", name).flag("admin", isAdmin).take(),
             std::move(success), std::move(failure));
}

void VXHomeMemberService::updateHomeMemberInfoWithMemberId(std::int64_t memberId, const std::string& name,
                                                           const std::string& headPic, bool isAdmin,
                                                           VXMemberSuccess success, VXMemberFailure failure) {
  auto post = PostData()
                  .number("id", memberId)
                  .text("name", name)
                  .text("headPic", headPic)
                  .flag("admin", isAdmin)
                  .take();
  sendUpdate(*request(), "3.0", std::move(post), std::move(success), std::move(failure));
}

void VXHomeMemberService::updateHomeMemberHeadPicWithMemberId(std::int64_t memberId, const vx::ImageRef& headPic,
                                                              bool isAdmin, VXMemberSuccess success,
                                                              VXMemberFailure failure) {
  uploadThen(
      headPic,
      [memberId, isAdmin, success = std::move(success), failure](VXHomeMemberService& self,
                                                                  const std::string& key) mutable {
        auto post = PostData().number("id", memberId).value("headPic", vx::Value(key)).flag("admin", isAdmin).take();
        sendUpdate(*self.request(), "3.0", std::move(post), std::move(success), std::move(failure));
      },
      failure);
}

void VXHomeMemberService::updateHomeMemberAdminWithMemberId(std::int64_t memberId, bool isAdmin,
                                                            VXMemberSuccess success, VXMemberFailure failure) {
  sendUpdate(*request(), "3.0", PostData().number("id", memberId).flag("admin", isAdmin).take(), std::move(success),
             std::move(failure));
}

void VXHomeMemberService::updateHomeMemberInfoWithMemberRequestModel(const VXUpdateMemberRequestModel& request,
                                                                     VXMemberSuccess success,
                                                                     VXMemberFailure failure) {
  PostData post;
  post.number("id", request.memberId).optionalText("name", request.name);
  if (request.hasRoleChange()) post.number("role", request.role);
  auto send = [post = post.take(), success = std::move(success), failure](
                  VXHomeMemberService& self, const std::optional<std::string>& key) mutable {
    if (key) post["headPic"] = *key;
    sendUpdate(*self.request(), "3.2", std::move(post), std::move(success), std::move(failure));
  };
  if (!request.headPic) {
    send(*this, std::nullopt);
    return;
  }
  uploadThen(request.headPic, std::move(send), std::move(failure));
}

void VXHomeMemberService::removeHomeMemberWithMemberId(std::int64_t memberId, VXMemberSuccess success,
                                                       VXMemberFailure failure) {
  vxhomesvc::send(*request(), VXHomeMemberApi::kRemove, "3.0", PostData().number("id", memberId).take(),
                  vxhomesvc::ignoringAnswer(std::move(success)), std::move(failure));
}

// ------------------------------------------------- rooms and scenes granted

void VXHomeMemberService::getAuthRoomListWithHomeId(std::int64_t homeId, std::int64_t memberID,
                                                    VXMemberValueSuccess success, VXMemberFailure failure) {
  vxhomesvc::send(*request(), VXHomeMemberApi::kAuthRoomList, "1.0",
                  PostData().number("ownerId", homeId).number("memberId", memberID).take(), std::move(success),
                  std::move(failure));
}

void VXHomeMemberService::getAuthSceneListWithHomeID(std::int64_t homeId, std::int64_t memberID,
                                                     VXMemberValueSuccess success, VXMemberFailure failure) {
  vxhomesvc::send(*request(), VXHomeMemberApi::kAuthRuleList, "1.0",
                  PostData().number("ownerId", homeId).number("memberId", memberID).take(), std::move(success),
                  std::move(failure));
}

void VXHomeMemberService::saveAuthRoomListWithHomeId(std::int64_t homeId, std::int64_t memberID,
                                                     const vx::Array& roomIDs, VXMemberValueSuccess success,
                                                     VXMemberFailure failure) {
  saveAuthList(VXHomeMemberApi::kAuthRoomSave, "rooms", homeId, memberID, roomIDs, std::move(success),
               std::move(failure));
}

void VXHomeMemberService::saveAuthSceneListWithHomeId(std::int64_t homeId, std::int64_t memberID,
                                                      const vx::Array& ruleIDs, VXMemberValueSuccess success,
                                                      VXMemberFailure failure) {
  saveAuthList(VXHomeMemberApi::kAuthRuleSave, "ruleIds", homeId, memberID, ruleIDs, std::move(success),
               std::move(failure));
}

void VXHomeMemberService::saveAuthList(const char* apiName, const char* listKey, std::int64_t homeId,
                                       std::int64_t memberID, const vx::Array& ids, VXMemberValueSuccess success,
                                       VXMemberFailure failure) {
  // The cloud takes the list as the text of a JSON document, indented as the
  // JSON writer indents; what a JSON document cannot hold is refused.
  auto text = vx::toJsonStrict(vx::Value(ids), vx::JsonStyle::Pretty);
  if (!text) {
    if (failure) failure(text.error());
    return;
  }
  auto post = PostData()
                  .number("ownerId", homeId)
                  .number("memberId", memberID)
                  .value(listKey, vx::Value(std::move(text).value()))
                  .take();
  vxhomesvc::send(*request(), apiName, "1.0", std::move(post), std::move(success), std::move(failure));
}

// ----------------------------------------------------------------- picture

void VXHomeMemberService::uploadImage(const vx::ImageRef& image, VXMemberPictureKeySuccess success,
                                      VXMemberFailure failure) {
  uploadThen(
      image,
      [success = std::move(success)](VXHomeMemberService&, const std::string& key) {
        if (success) success(key);
      },
      std::move(failure));
}

void VXHomeMemberService::uploadThen(const vx::ImageRef& image,
                                     std::function<void(VXHomeMemberService& self, const std::string& key)> then,
                                     VXMemberFailure failure) {
  if (!image) {
    vxhomesvc::failArgument(failure, "The member picture is missing.");
    return;
  }
  auto png = image->pngData();
  if (!png) {
    if (failure) failure(png.error());
    return;
  }
  std::weak_ptr<VXHomeMemberService> weak = std::static_pointer_cast<VXHomeMemberService>(weak_from_this().lock());
  if (weak.expired()) {
    // Only a service owned by a shared pointer can be held across the upload.
    if (failure) failure(VXUploadService::uploaderReleasedError());
    return;
  }
  uploadService()->uploadToServe(
      vxsdk_generateUUID() + ".png", kVXUploadBizMemberAvatar, kVXUploadTypeImage, std::move(png).value(),
      [weak, then = std::move(then), failure](const std::string& uploadKey) {
        auto self = weak.lock();
        if (!self) {
          // The screen that asked is gone: nothing is changed, and the caller
          // hears so instead of waiting for ever.
          if (failure) failure(VXUploadService::uploaderReleasedError());
          return;
        }
        then(*self, pictureFileKey(uploadKey));
      },
      failure);
}
