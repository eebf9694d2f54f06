// A gateway-data message fetched against the cloud stand-in on loopback:
// the signed call, the fresh record cached in the topic device's home, and a
// refusal that leaves the cache as it was.

#include "CloudApiTestSupport.h"
#include "KavoSmartDeviceCoreKit/VXMessageHandleService.h"
#include "KavoSmartMQTTChannelKit/VXMQTTResponseModel.h"

namespace cloudapi_test {
namespace {

using vx::testing::CloudAnswer;

class IntakeStandInTest : public CloudStandInFixture {
 protected:
  void SetUp() override {
    CloudStandInFixture::SetUp();
    VXMessageHandleService::sharedInstance()->resetForTesting();
  }
  void TearDown() override {
    VXMessageHandleService::sharedInstance()->resetForTesting();
    CloudStandInFixture::TearDown();
  }

  // Protocol 44 on the gateway's topic, as the channel would deliver it.
  void gatewayDataChanged(const std::string& gwId) {
    auto message = std::make_shared<VXMQTTResponseModel>();
    message->setProtocol(44);
    message->setDevId(gwId);
    message->setMessage(vx::Value::dict({{"devId", gwId}}));
    VXMessageHandleService::sharedInstance()->mqttChannel(KavoSmartMQTTChannel::sharedInstance(), message,
                                                          "smart/mb/in/" + gwId);
  }
  // Runs until the stand-in has answered and the answer has been applied.
  void settle() {
    waitFor([] { return VXURLSessionManager::manager().runningTaskCount() == 0; });
    for (int i = 0; i < 5; ++i) {
      drain();
      queue->sync([] {});
    }
  }
};

TEST_F(IntakeStandInTest, GatewayDataChangeCachesTheFreshRecordInItsHome) {
  cacheDevice("sibling", [](VXDeviceModel& d) {
    d.productId = "p1";
    d.originJson = {{"category", vx::Value("cat")}};
  });
  const VXDeviceCoreCache::DeviceRef old = cacheDevice("gw1", [](VXDeviceModel& d) {
    d.productId = "p1";
    d.homeId = 42;
    d.name = "before";
  });
  cloud.setAnswer("kavo.m.device.get",
                  CloudAnswer::success(vx::Value(deviceJson("gw1", "p1", {{"name", vx::Value("after")}}))));
  gatewayDataChanged("gw1");
  // The answer is checked off the main thread and the record cached on the
  // cache queue: wait for the record itself.
  ASSERT_TRUE(waitFor([&] {
    queue->sync([] {});
    auto current = cache().getDeviceInfoWithDevId("gw1");
    return current && current != old;
  }));
  settle();
  auto call = cloud.lastCall("kavo.m.device.get");
  ASSERT_TRUE(call);
  EXPECT_EQ(call->postData, vx::Value::dict({{"devId", "gw1"}}));
  auto stored = cache().getDeviceInfoWithDevId("gw1");
  ASSERT_TRUE(stored);
  EXPECT_NE(stored, old) << "the fetched record replaces the cached one";
  EXPECT_EQ(stored->name, "after");
  EXPECT_EQ(stored->homeId, 42);
}

TEST_F(IntakeStandInTest, RefusedFetchLeavesTheCache) {
  const VXDeviceCoreCache::DeviceRef old = cacheDevice("gw2", [](VXDeviceModel& d) {
    d.productId = "p1";
    d.name = "before";
  });
  cloud.setAnswer("kavo.m.device.get", CloudAnswer::error("2401", "device gone"));
  gatewayDataChanged("gw2");
  ASSERT_TRUE(waitFor([&] { return cloud.callCount("kavo.m.device.get") == 1; }));
  settle();
  EXPECT_EQ(cache().getDeviceInfoWithDevId("gw2"), old);
  EXPECT_EQ(old->name, "before");
}

}  // namespace
}  // namespace cloudapi_test
