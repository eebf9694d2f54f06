#include "KavoSmartBaseKit/VXSDKDevice.h"

#include <atomic>
#include <mutex>

#include "KavoSmartBaseKit/KavoSmartSDK.h"
#include "KavoSmartUtil/VXSDKUtil.h"
#include "vx/sys/UserDefaults.h"

namespace {

std::atomic<bool> runsInExtension{false};

std::shared_ptr<vx::UserDefaults> appGroupDefaults() {
  const std::string group = KavoSmartSDK::sharedInstance()->appGroupId();
  return group.empty() ? nullptr : vx::UserDefaults::suite(group);
}

}  // namespace

void VXSDKDevice::setIsAppExtension(bool isExtension) { runsInExtension = isExtension; }
bool VXSDKDevice::isAppExtension() { return runsInExtension; }

std::string VXSDKDevice::vxsdk_UUID() {
  if (runsInExtension) {
    auto group = appGroupDefaults();
    return group ? group->stringForKey(kVXUniqueIdentifierKey).value_or("") : std::string();
  }
  // Two first uses racing must agree on one identifier.
  static std::mutex creation;
  std::lock_guard lock(creation);
  auto standard = vx::UserDefaults::standard();
  std::string uuid = standard->stringForKey(kVXUniqueIdentifierKey).value_or("");
  if (uuid.empty()) {
    uuid = vxsdk_generateUUID();
    if (uuid.empty()) return uuid;
    standard->setObject(vx::Value(uuid), kVXUniqueIdentifierKey);
  }
  if (auto group = appGroupDefaults()) {
    if (group->stringForKey(kVXUniqueIdentifierKey) != uuid) group->setObject(vx::Value(uuid), kVXUniqueIdentifierKey);
  }
  return uuid;
}
