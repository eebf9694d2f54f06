// The group icon: a signed upload to the cloud's object storage, then the
// group's icon set to the uploaded file's cloud key.

#include <cstdio>
#include <utility>

#include "../cache/CacheSupport.h"
#include "KavoSmartBaseKit/VXStorageUploadService.h"
#include "KavoSmartDeviceCoreKit/KavoSmartGroup.h"
#include "KavoSmartDeviceCoreKit/VXDeviceCoreCache.h"
#include "vx/sys/Clock.h"

namespace {

// The upload's file name: the current time in seconds, "%f.png".
std::string iconFileName() {
  char name[64];
  std::snprintf(name, sizeof name, "%f.png", vx::Clock::shared()->wallTime().secondsSince1970);
  return name;
}

}  // namespace

void KavoSmartGroup::updateIcon(const vx::Bytes& pngData, KavoSmartGroupSuccess success,
                                KavoSmartGroupFailure failure) {
  groupService()->uploadSign(
      iconFileName(), kKavoSmartGroupIconBiz, "image",
      [weak = weakSelf(), pngData, success, failure](const vx::Value& result) {
        if (weak.expired()) return;
        const auto& signature = result.asDictionary();
        auto field = [&](const char* key) -> const vx::Value& {
          static const vx::Value none;
          auto it = signature.find(key);
          return it == signature.end() ? none : it->second;
        };
        const std::string cloudKey = field("cloudKey").asString();
        // The storage answers the PUT's status; a refused upload fails here
        // instead of naming a file that was never stored.
        auto uploader = std::make_shared<VXStorageUploadService>();
        uploader->uploadHeadIcon(
            pngData, field("url").asString(), field("headers").asDictionary(),
            [weak, cloudKey, success, failure] {
              if (auto self = weak.lock()) self->updateIconWithCloudKey(cloudKey, success, failure);
            },
            failure);
      },
      failure);
}

void KavoSmartGroup::updateIconWithCloudKey(const std::string& cloudKey, KavoSmartGroupSuccess success,
                                            KavoSmartGroupFailure failure) {
  groupService()->updateGroupIcon(
      cloudKey, groupId_,
      [groupId = groupId_, success = std::move(success)](const vx::Value& result) {
        VXDeviceCoreCache::sharedInstance()->updateGroup(cache_detail::decimalValue(groupId),
                                                         [&result](VXGroupModel& g) { g.iconUrl = result.asString(); });
        if (success) success();
      },
      std::move(failure));
}
