#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "VXAPMLibrary/VXAPMServices.h"
#include "VXModuleManager/VXModuleCenter.h"
#include "vx/sys/DispatchQueue.h"
#include "vx/sys/RunLoop.h"

namespace {

struct Recorded {
  std::vector<std::string> events;
  int uploads = 0;
  std::vector<std::string> reasons;
};
Recorded recorded;

class FakeMonitor : public vx::Object, public VXAnalyticsEventProtocol, public VXCrashReportProtocol {
  VX_DECLARE_CLASS(FakeMonitor, vx::Object)
 public:
  void event(std::string_view eventId, const vx::Dictionary& attributes) override {
    recorded.events.push_back(std::string(eventId) + ":" + vx::Value(attributes).description());
  }
  void forceUpload() override { ++recorded.uploads; }
  bool crashedLastLaunch() override { return true; }
  void reportErrorException(const VXExceptionInfo& exception) override { recorded.reasons.push_back(exception.reason); }
};

class APMServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vx::DispatchQueue::setRunAllOnMainForTesting(true);
    VXModuleServiceRegistry::oneInstance()->resetForTesting();
    recorded = {};
  }
  void TearDown() override {
    vx::RunLoop::main().runUntilIdle();
    VXModuleServiceRegistry::oneInstance()->resetForTesting();
    vx::DispatchQueue::setRunAllOnMainForTesting(false);
  }
};

TEST_F(APMServicesTest, HelpersReachTheRegisteredServices) {
  VXModuleCenter::registService(&FakeMonitor::staticClass(), vx::protocolOf<VXAnalyticsEventProtocol>());
  VXModuleCenter::registService(&FakeMonitor::staticClass(), vx::protocolOf<VXCrashReportProtocol>());

  vxAPMEvent("app_start", {{"cold", vx::Value(true)}});
  vxAPMEvent("empty");
  vxAPMForceUpload();
  EXPECT_TRUE(vxAPMCrashedLastLaunch());
  vxAPMReportErrorException({"NSRangeException", "index 3 beyond bounds", {}});

  EXPECT_EQ(recorded.events, (std::vector<std::string>{"app_start:{\"cold\":true}", "empty:{}"}));
  EXPECT_EQ(recorded.uploads, 1);
  EXPECT_EQ(recorded.reasons, std::vector<std::string>{"index 3 beyond bounds"});
}

TEST_F(APMServicesTest, WithoutServicesNothingHappens) {
  vxAPMEvent("app_start", {{"cold", vx::Value(true)}});
  vxAPMForceUpload();
  vxAPMReportErrorException({"NSRangeException", "ignored", {}});
  EXPECT_FALSE(vxAPMCrashedLastLaunch());
  EXPECT_TRUE(recorded.events.empty());
  EXPECT_EQ(recorded.uploads, 0);
  EXPECT_TRUE(recorded.reasons.empty());
}

}  // namespace
