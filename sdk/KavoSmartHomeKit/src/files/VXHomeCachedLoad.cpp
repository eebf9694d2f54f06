// Sign-in and sign-out of the home relation cache, and the cached home load
// from the two cache files.

#include "KavoSmartBaseKit/KavoSmartSDK.h"
#include "KavoSmartBaseKit/KavoSmartUser.h"
#include "KavoSmartBaseKit/VXSDKLog.h"
#include "KavoSmartHomeKit/VXHomeCacheFiles.h"
#include "KavoSmartHomeKit/VXHomeDataCacheService.h"
#include "KavoSmartHomeKit/VXHomeModel.h"
#include "KavoSmartMQTTChannelKit/KavoSmartMQTTChannel.h"
#include "KavoSmartUtil/VXSDKUtil.h"
#include "cache/VXHomeCacheSupport.h"
#include "loader/VXHomeBatchApplier.h"

namespace {

// The app's short version: the main bundle's "CFBundleShortVersionString",
// as the SDK settings hold it.
std::string currentAppVersion() { return KavoSmartSDK::sharedInstance()->appVersion(); }

}  // namespace

void VXHomeDataCacheService::loginAction() {
  reset();  // queued first: everything below lands after it
  const std::string current = currentAppVersion();
  const vx::Value stored = vxsdk_getUserDefault(kDefaultLastAppVersion);
  if (!stored.isString() || stored.asString() != current) {
    // Files written by another app version are never read.
    vxsdk_removeUserDefault(kDefaultLastAppVersion);
    vxsdk_setUserDefault(vx::Value(current), kDefaultLastAppVersion);
    clearLocalCache();
  }
  initLocalCacheData();
  KavoSmartMQTTChannel::sharedInstance().addDelegate(shared_from_this());
}

void VXHomeDataCacheService::logoutAction() {
  KavoSmartMQTTChannel::sharedInstance().removeDelegate(this);
  clearLocalCache();
  reset();
}

void VXHomeDataCacheService::clearLocalCache() { VXHomeCacheFiles::removeAll(); }

void VXHomeDataCacheService::initLocalCacheData() {
  if (serialQueue_->isCurrent()) {
    VXSDKLogError(vxhome::kLogModule, "initLocalCacheData: called from the cache queue; nothing loaded");
    return;
  }
  // A home list file that is there but rejected (another installation's
  // key, damaged, wrong shape) stops the cached load here: the detail file
  // is not read either. A missing one is just skipped.
  auto homes = VXHomeCacheFiles::loadHomeList();
  if (!homes.ok() && !VXHomeCacheFiles::isMissing(homes.error())) return;
  if (homes.ok() && !homes.value().empty()) {
    updateHomesList(VXHomeModel::modelListWithJSON(vx::Value(homes.value())));
  }
  auto details = VXHomeCacheFiles::loadHomeDetail();
  if (!details.ok()) return;
  for (const auto& detail : details.value()) {
    vxhome::HomeBatchApplier applier(detail.homeId, vxhome::HomeBatchApplier::Mode::CachedFile);
    if (!applier.apply(detail.results).completed) return;  // a mesh list of the wrong shape
  }
}

vx::Array VXHomeDataCacheService::deviceDictsMergeRuleDevicesToDevices(const vx::Dictionary& deviceDicts) {
  return vxhome::mergeRuleDevices(deviceDicts);
}
