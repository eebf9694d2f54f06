#include <gtest/gtest.h>

#include "KavoSmartBaseKit/KavoSmartSDK.h"
#include "KavoSmartBaseKit/VXApiTestTransport.h"
#include "VXConfigHub/VXConfigHubCenter.h"
#include "VXConfigHubModule/VXConfigHubModuleImpl.h"
#include "VXModuleManager/VXModuleCenter.h"
#include "VXModuleManager/VXNotifyService.h"
#include "vx/sys/Clock.h"
#include "vx/sys/DispatchQueue.h"
#include "vx/sys/RunLoop.h"
#include "vx/sys/Sandbox.h"
#include "vx/sys/UserDefaults.h"

namespace {

constexpr const char* kPullApi = "kavo.m.pull.config.data.for.app";

class ConfigHubModuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vx::DispatchQueue::setRunAllOnMainForTesting(true);
    vx::Clock::setShared(clock_);
    vx::UserDefaults::resetForTesting();
    KavoSmartSDK::sharedInstance()->resetForTesting();
    VXModuleServiceRegistry::oneInstance()->resetForTesting();
    VXConfigHubCenter::resetForTesting();
    transport_.answer(kPullApi, vx::Value::dict({{"output", vx::Array{}}}));
  }
  void TearDown() override {
    vx::RunLoop::main().runUntilIdle();
    VXConfigHubCenter::resetForTesting();
    VXModuleServiceRegistry::oneInstance()->resetForTesting();
    vx::RunLoop::main().resetForTesting();
    vx::Clock::setShared(nullptr);
    vx::DispatchQueue::setRunAllOnMainForTesting(false);
  }
  // What a successful registration announces, as the login flow does it.
  static void announceRegistration() {
    auto notify = std::dynamic_pointer_cast<VXNotifyService>(VXModuleCenter::notifyService());
    ASSERT_TRUE(notify);
    notify->triggerNotify(vx::Selector("userDidRegisterSuccess:"), vx::Value(),
                          vx::Value(kVXUserDidRegisterSuccessNotification));
    vx::RunLoop::main().runUntilIdle();
  }

  vx::TemporarySandbox sandbox_;
  std::shared_ptr<vx::ManualClock> clock_ = std::make_shared<vx::ManualClock>();
  VXApiTestTransport transport_;
};

TEST_F(ConfigHubModuleTest, CreatedByNameStartsTheHubAndPullsAfterRegistration) {
  ASSERT_TRUE(VXConfigHubModuleRegisterClasses());
  auto module = vx::ClassRegistry::shared().createInstance("VXConfigHubModuleImpl");
  ASSERT_TRUE(module);
  EXPECT_TRUE(VXConfigHubCenter::sharedInstance()->isSetup());
  EXPECT_TRUE(transport_.callsOf(kPullApi).empty());

  announceRegistration();
  EXPECT_EQ(transport_.callsOf(kPullApi).size(), 1u);

  module.reset();
  announceRegistration();
  EXPECT_EQ(transport_.callsOf(kPullApi).size(), 1u) << "a destroyed module stops observing";
}

}  // namespace
