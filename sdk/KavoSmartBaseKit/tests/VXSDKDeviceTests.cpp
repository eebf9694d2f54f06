#include <functional>

#include "KavoSmartUtil/VXSDKUtil.h"
#include "SdkTestSupport.h"

namespace {

using VXSDKDeviceRoleTest = SdkTest;

// The device's extension mark and the utility library's process role are
// one fact: whichever API sets it, both read the same, and the UUID follows.
TEST_F(VXSDKDeviceRoleTest, ExtensionMarkAndProcessRoleAreOneFlag) {
  struct Step {
    const char* what;
    std::function<void()> set;
    bool extension;
    bool watch;
  };
  const Step steps[] = {
      {"device marks an extension", [] { VXSDKDevice::setIsAppExtension(true); }, true, false},
      {"role back to the host", [] { vxsdk_setProcessRole(VXSDKProcessRole::HostApp); }, false, false},
      {"role: watch extension", [] { vxsdk_setProcessRole(VXSDKProcessRole::WatchKitExtension); }, true, true},
      {"marking an extension keeps the watch role", [] { VXSDKDevice::setIsAppExtension(true); }, true, true},
      {"clearing the mark makes the host", [] { VXSDKDevice::setIsAppExtension(false); }, false, false},
      {"role: app extension", [] { vxsdk_setProcessRole(VXSDKProcessRole::AppExtension); }, true, false},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    step.set();
    EXPECT_EQ(VXSDKDevice::isAppExtension(), step.extension);
    EXPECT_EQ(vxsdk_isAppExtension(), step.extension);
    EXPECT_EQ(vxsdk_isHostApp(), !step.extension);
    EXPECT_EQ(vxsdk_isWatchKitExtension(), step.watch);
  }
}

TEST_F(VXSDKDeviceRoleTest, ExtensionSetByTheProcessRoleReadsTheAppGroupIdentifier) {
  KavoSmartSDK::sharedInstance()->setAppGroupId("group.example");
  const std::string uuid = VXSDKDevice::vxsdk_UUID();  // the application stores and shares it
  vx::UserDefaults::suite("group.example")->setObject(vx::Value("from-group"), kVXUniqueIdentifierKey);
  vxsdk_setProcessRole(VXSDKProcessRole::AppExtension);
  EXPECT_EQ(VXSDKDevice::vxsdk_UUID(), "from-group") << "an extension reads only the group copy";
  vxsdk_setProcessRole(VXSDKProcessRole::HostApp);
  EXPECT_EQ(VXSDKDevice::vxsdk_UUID(), uuid);
}

}  // namespace
