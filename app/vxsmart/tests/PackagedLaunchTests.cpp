// The application as a person starts it: this build's modules, the packaged
// resources, a fresh sandbox; the launch ends on the first sign-in screen
// with every launch task of the module list run.
#include <gtest/gtest.h>

#include <filesystem>

#include "BuildModules.h"
#include "KavoSmartBaseKit/KavoSmartSDK.h"
#include "VXLoginModuleBizKit/VXLoginModuleBizKitImpl.h"
#include "VXSmartApplicationModule/VXSmartApplicationModuleImpl.h"
#include "vx/sys/Bundle.h"
#include "vx/sys/Clock.h"
#include "vx/sys/DispatchQueue.h"
#include "vx/sys/RunLoop.h"
#include "vx/sys/Sandbox.h"
#include "vx/ui/Application.h"
#include "vx/ui/TestDriver.h"
#include "vx/ui/UIClasses.h"

namespace {

TEST(PackagedLaunch, BuildModulesLaunchFromTheResourcesToTheSignInScreen) {
  vx::TemporarySandbox sandbox;
  auto clock = std::make_shared<vx::ManualClock>();
  vx::Clock::setShared(clock);
  vx::DispatchQueue::setRunAllOnMainForTesting(true);
  vx::Bundle::setMainBundlePath(VX_RESOURCES_DIR);

  ASSERT_TRUE(vx::registerUIClasses().ok());
  ASSERT_TRUE(vxRegisterBuildModules().ok());
  ASSERT_TRUE(vxPrepareApplication().ok());
  ASSERT_TRUE(vx::Application::shared()->launch());
  vx::RunLoop::main().runUntilIdle();

  vx::TestDriver driver;
  driver.runUntilIdle();
  EXPECT_TRUE(driver.isShowing("Welcome to vxsmart"));
  auto signIn = driver.findById(kVXFirstSignInButtonId);
  ASSERT_TRUE(signIn);
  EXPECT_TRUE(driver.isTappable(*signIn));

  // The start task of the basic module configured and started the SDK with
  // the packaged configuration's key; the log library opened its files.
  auto sdk = KavoSmartSDK::sharedInstance();
  EXPECT_TRUE(sdk->isStarted());
  EXPECT_EQ(sdk->channel(), "oem");
  EXPECT_FALSE(sdk->appKey().empty());
  bool logFiles = false;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(sandbox.root())) {
    if (entry.path().string().find("Logs") != std::string::npos) logFiles = true;
  }
  EXPECT_TRUE(logFiles);

  vx::RunLoop::main().runUntilIdle();
  vx::DispatchQueue::setRunAllOnMainForTesting(false);
  vx::Clock::setShared(nullptr);
}

}  // namespace
