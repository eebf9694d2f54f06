// The home over the real broker: sign-in opens MQTT to the region's broker
// (TLS to 127.0.0.1, certificate checked for the broker's name), the home
// list and the whole home load in two batch calls into both caches, the
// home's topics are subscribed with the keys that decode its devices, and a
// cloud device's DP report reaches the record and the delegates. When the
// broker goes away the channel backs off 3, 6, 12, 24, 48, 48 s; a command
// sent meanwhile goes to the cloud, which carries it to the device once the
// broker is back, and the device's answer comes in over the new session.
#include <algorithm>
#include <map>
#include <set>

#include "BrokerFlowSupport.h"
#include "KavoSmartDeviceCoreKit/VXDeviceCoreNotifier.h"
#include "KavoSmartDeviceCoreKit/VXDeviceService.h"
#include "KavoSmartDeviceCoreKit/VXGroupModel.h"
#include "vx/testing/CloudDeviceRelay.h"

namespace flow {
namespace {

using namespace std::chrono_literals;
using vx::testing::CloudAnswer;


const vx::Dictionary kPlugStart{{"1", false}, {"2", 0}, {"3", 0}};

class MqttHomeFlowTest : public BrokerFlowTest {
 protected:
  // Signed in, connected, the home loaded and its topics in force.
  void SetUp() override {
    BrokerFlowTest::SetUp();
    if (HasFatalFailure()) return;
    signInAndConnect();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(loadHome());
    waitUntilSubscriptionsAreInForce();
  }

  // The entries of each batch call, in the order they were sent.
  std::vector<std::vector<std::string>> batches() {
    std::vector<std::string> order;
    std::map<std::string, std::vector<std::string>> entries;
    for (const auto& call : flow_.cloud().calls()) {
      if (call.batchRequestId.empty()) continue;
      if (!entries.count(call.batchRequestId)) order.push_back(call.batchRequestId);
      entries[call.batchRequestId].push_back(call.api + " " + call.version);
    }
    std::vector<std::vector<std::string>> out;
    for (const auto& id : order) out.push_back(entries[id]);
    return out;
  }

  static std::vector<std::string> homeDeviceIds() {
    std::vector<std::string> ids;
    for (const auto& device : cache().getDeviceListWithHomeId(kHomeId)) ids.push_back(device->devId);
    std::sort(ids.begin(), ids.end());
    return ids;
  }

  // Advances the clock in steps and lets the sockets answer between them.
  void advance(vx::Clock::Duration by) {
    vx::RunLoop::main().advance(by);
    flow_.drain();
  }
};

TEST_F(MqttHomeFlowTest, HomeLoadsOverBatchCallsAndADeviceReportReachesTheRecordAndTheDelegates) {
  // ---- The connection: TLS to the loopback address, checked for the broker's name.
  EXPECT_EQ(channel().engine()->host(), "127.0.0.1");
  const auto config = channel().mqttConfig();
  ASSERT_TRUE(config);
  EXPECT_EQ(config->mbHost(), broker_->tlsHostName());
  const auto states = states_->states();
  ASSERT_FALSE(states.empty());
  EXPECT_EQ(states.back(), KavoSmartMQTTConnectStateConnected);
  EXPECT_TRUE(states_->onMain());

  // ---- The home load: two batch calls for the home, in the loader's order.
  const auto sent = batches();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0], (std::vector<std::string>{"kavo.m.my.group.mesh.list 2.0", "kavo.m.location.get 3.1",
                                               "kavo.m.my.group.device.group.list 4.1",
                                               "kavo.m.my.group.device.list 2.0",
                                               "kavo.m.my.group.device.relation.list 2.0",
                                               "kavo.m.my.group.device.sort.list 1.0",
                                               "kavo.m.my.shared.device.group.list 3.0",
                                               "kavo.m.my.shared.device.list 3.0"}))
      << "an owner gets no rule device list";
  EXPECT_EQ(sent[1], (std::vector<std::string>{"kavo.m.product.standard.config.list 1.0",
                                               "kavo.m.device.product.ref.list 1.0",
                                               "kavo.m.device.ref.info.my.list 6.5"}));
  for (const auto& call : flow_.cloud().callsTo(kBatchApi)) {
    EXPECT_EQ(call.param("gid").asString(), std::to_string(kHomeId));
    EXPECT_EQ(call.sid, kSid);
  }

  // ---- What the caches hold: the devices with their products, rooms and group.
  EXPECT_EQ(homeDeviceIds(), (std::vector<std::string>{kHomeLight, kHomePlug}));
  auto plugRecord = cache().getDeviceInfoWithDevId(kHomePlug);
  ASSERT_TRUE(plugRecord);
  EXPECT_EQ(plugRecord->name, "Living room plug") << "the device's name over its product's";
  EXPECT_EQ(plugRecord->homeId, kHomeId);
  EXPECT_EQ(plugRecord->roomId, 3001);
  EXPECT_EQ(plugRecord->localKey, kHomePlugKey);
  ASSERT_TRUE(plugRecord->schemaArray);
  EXPECT_EQ(plugRecord->schemaArray->size(), 3u);
  EXPECT_EQ(plugRecord->dps, kPlugStart);
  auto& homes = *VXHomeDataCacheService::sharedInstance();
  auto home = homes.getHomeInfoWithHomeId(kHomeId);
  ASSERT_TRUE(home);
  EXPECT_EQ(home->name, "Stand-in home");
  EXPECT_EQ(homes.getRoomListWithHomeId(kHomeId).size(), 2u);
  std::vector<std::string> kitchen;
  for (const auto& device : homes.getDeviceListWithRoomId(3002)) kitchen.push_back(device->devId);
  EXPECT_EQ(kitchen, std::vector<std::string>{kHomeLight});
  auto group = cache().getGroupInfoWithGroupId(kGroupId);
  ASSERT_TRUE(group);
  EXPECT_EQ(group->name, "All plugs");

  // ---- The topics of the home, the user, its devices and its group, with
  // the keys that decode their payloads.
  const auto topics = channel().subscribedTopics();
  const std::set<std::string> kept(topics.begin(), topics.end());
  for (const std::string& topic :
       {std::string("m/ug/") + std::to_string(kHomeId), std::string(kPartner) + "/mb/" + kUid,
        std::string("smart/mb/in/") + kHomePlug, std::string("smart/mb/in/") + kHomeLight,
        std::string("m/dg/") + std::to_string(kGroupId)}) {
    EXPECT_TRUE(kept.count(topic)) << topic;
  }
  auto info = channel().deviceInfoForTopic(std::string("smart/mb/in/") + kHomePlug);
  ASSERT_TRUE(info);
  EXPECT_EQ((*info)["localKey"], vx::Value(kHomePlugKey));
  EXPECT_DOUBLE_EQ((*info)["pv"].asDouble(), 2.2);
  EXPECT_TRUE(channel().subscribeFailedList().empty());

  // ---- A report of the device, through the broker, into the record and
  // to every object's delegate on the main thread.
  auto device = startDevice(kHomePlug, kHomePlugKey, kPlugStart);
  auto plug = KavoSmartDevice::deviceWithDeviceId(kHomePlug);
  auto light = KavoSmartDevice::deviceWithDeviceId(kHomeLight);
  ASSERT_TRUE(plug && light);
  auto plugReports = std::make_shared<DeviceReports>();
  auto lightReports = std::make_shared<DeviceReports>();
  plug->setDelegate(plugReports);
  light->setDelegate(lightReports);
  Heard dpsUpdates(kNotificationDeviceDpsUpdate);

  device->pushReport({{"1", true}, {"3", 57}});
  ASSERT_TRUE(flow_.waitFor([&] { return plugReports->count() == 1; }));
  flow_.settle();
  EXPECT_EQ(plugReports->reports()[0].second, (vx::Dictionary{{"1", true}, {"3", 57}}));
  EXPECT_TRUE(plugReports->onMain());
  EXPECT_EQ(cache().getDeviceInfoWithDevId(kHomePlug)->dps, (vx::Dictionary{{"1", true}, {"2", 0}, {"3", 57}}));
  EXPECT_EQ(lightReports->count(), 0u);
  ASSERT_EQ(dpsUpdates.count(), 1u);
  EXPECT_EQ(dpsUpdates.objects()[0]["devId"], vx::Value(kHomePlug));

  // ---- A command the other way: over MQTT while connected (not the
  // cloud's HTTP API); the device runs it and its report comes back.
  Outcome command;
  plug->publishDps({{"2", 60}}, command.success(), command.failure());
  ASSERT_TRUE(flow_.waitFor([&] { return command.ended() && plugReports->count() == 2; }));
  flow_.settle();
  ASSERT_EQ(command.successes, 1) << command.error->description();
  EXPECT_EQ(flow_.cloud().callCount(kDpPublishApi), 0u);
  const auto received = device->receivedCommands();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].data()["dps"], vx::Value::dict({{"2", 60}}));
  EXPECT_EQ(device->badPayloadCount(), 0u);
  EXPECT_EQ(plugReports->reports()[1].second["2"], vx::Value(60));
  EXPECT_EQ(cache().getDeviceInfoWithDevId(kHomePlug)->dps.at("2"), vx::Value(60));
}

TEST_F(MqttHomeFlowTest, BrokerLossBacksOffAndACommandSentMeanwhileReachesTheDeviceAfterwards) {
  auto device = startDevice(kHomePlug, kHomePlugKey, kPlugStart);
  auto plug = KavoSmartDevice::deviceWithDeviceId(kHomePlug);
  ASSERT_TRUE(plug);
  auto reports = std::make_shared<DeviceReports>();
  plug->setDelegate(reports);
  vx::testing::CloudDeviceRelay relay(flow_.cloud());
  relay.addDevice({kHomePlug, kHomePlugKey, 2.2});
  // The record's refresh after a command over HTTP finds the cloud busy and
  // leaves the record as it is.
  flow_.cloud().setAnswer("kavo.m.device.get", CloudAnswer::error("SYSTEM_ERROR", "busy"));

  // ---- The broker goes away: the channel hears it and schedules the first retry.
  const auto timer = channel().reconnectTimer();
  ASSERT_TRUE(broker_->stop().ok());
  ASSERT_TRUE(flow_.waitFor([&] { return !channel().isConnected() && timer->isScheduled(); }));
  EXPECT_NE(states_->states().back(), KavoSmartMQTTConnectStateConnected);

  // ---- A command now goes to the cloud instead; the cloud keeps it.
  Outcome command;
  plug->publishDps({{"1", true}}, command.success(), command.failure());
  ASSERT_TRUE(flow_.waitFor([&] { return command.ended(); }));
  flow_.settle();
  ASSERT_EQ(command.successes, 1) << command.error->description();
  ASSERT_EQ(relay.held().size(), 1u);
  EXPECT_EQ(relay.held()[0].devId, kHomePlug);
  EXPECT_EQ(relay.held()[0].dps, (vx::Dictionary{{"1", true}}));

  // ---- Each retry comes after its delay and fails; the delay doubles to 48 s.
  for (const double delay : {3.0, 6.0, 12.0, 24.0, 48.0, 48.0}) {
    SCOPED_TRACE(delay);
    ASSERT_TRUE(timer->isScheduled());
    EXPECT_DOUBLE_EQ(timer->currentRetryInterval(), delay);
    const std::size_t before = states_->count();
    advance(std::chrono::duration_cast<vx::Clock::Duration>(std::chrono::duration<double>(delay - 0.5)));
    EXPECT_EQ(states_->count(), before) << "no attempt before the delay is over";
    EXPECT_TRUE(timer->isScheduled());
    advance(500ms);
    ASSERT_TRUE(flow_.waitFor([&] { return states_->count() > before && timer->isScheduled(); }));
    EXPECT_EQ(states_->states().back(), KavoSmartMQTTConnectStateError);
    EXPECT_TRUE(states_->lastError());
    EXPECT_FALSE(channel().isConnected());
  }
  EXPECT_DOUBLE_EQ(timer->currentRetryInterval(), 48.0);

  // ---- The broker is back: the next retry connects, the back-off starts
  // over and the home's topics are subscribed on the new session.
  ASSERT_TRUE(broker_->restart().ok());
  advance(48s);
  ASSERT_TRUE(flow_.waitFor([] { return channel().isConnected(); })) << broker_->log();
  flow_.settle();
  EXPECT_EQ(states_->states().back(), KavoSmartMQTTConnectStateConnected);
  EXPECT_DOUBLE_EQ(timer->currentRetryInterval(), 3.0);
  EXPECT_FALSE(timer->isScheduled());
  waitUntilSubscriptionsAreInForce();
  device->start();
  ASSERT_TRUE(flow_.waitFor([&] { return device->isReady(); }));

  // ---- The cloud carries the kept command to the device, which runs it and
  // reports over the broker to the app.
  EXPECT_TRUE(device->receivedCommands().empty());
  std::optional<std::optional<vx::Error>> delivered;
  relay.deliver(broker_->host(), broker_->port(), [&](std::optional<vx::Error> error) { delivered = error; });
  ASSERT_TRUE(flow_.waitFor([&] { return delivered.has_value() && reports->count() == 1; }));
  flow_.settle();
  EXPECT_FALSE(*delivered) << (*delivered)->description();
  EXPECT_TRUE(relay.held().empty());
  ASSERT_EQ(device->receivedCommands().size(), 1u);
  EXPECT_EQ(device->receivedCommands()[0].data()["dps"], vx::Value::dict({{"1", true}}));
  EXPECT_EQ(reports->reports()[0].second, (vx::Dictionary{{"1", true}}));
  EXPECT_EQ(cache().getDeviceInfoWithDevId(kHomePlug)->dps.at("1"), vx::Value(true));
}

}  // namespace
}  // namespace flow
