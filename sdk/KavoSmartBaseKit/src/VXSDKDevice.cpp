#include "KavoSmartBaseKit/VXSDKDevice.h"

#include <mutex>

#include "KavoSmartBaseKit/KavoSmartSDK.h"
#include "KavoSmartUtil/VXSDKUtil.h"
#include "vx/sys/UserDefaults.h"

namespace {

std::shared_ptr<vx::UserDefaults> appGroupDefaults() {
  const std::string group = KavoSmartSDK::sharedInstance()->appGroupId();
  return group.empty() ? nullptr : vx::UserDefaults::suite(group);
}

}  // namespace

// The utility library's process role is the one record of what this process
// is; this is a view of it. Marking an extension keeps a watch extension's
// finer role, and clearing the mark makes the process the host application.
void VXSDKDevice::setIsAppExtension(bool isExtension) {
  if (!isExtension) {
    vxsdk_setProcessRole(VXSDKProcessRole::HostApp);
  } else if (vxsdk_isHostApp()) {
    vxsdk_setProcessRole(VXSDKProcessRole::AppExtension);
  }
}

bool VXSDKDevice::isAppExtension() { return vxsdk_isAppExtension(); }

std::string VXSDKDevice::vxsdk_UUID() {
  if (isAppExtension()) {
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
