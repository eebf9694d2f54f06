// Group DP publish: the schema filter, the channel of a Zigbee group (the
// gateway's LAN link, else MQTT, else the cloud) and of every other group
// (the cloud), and the refresh from the cloud after an HTTP publish.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "JsonTestSupport.h"
#include "GroupTestSupport.h"
#include "KavoSmartDeviceCoreKit/KavoSmartGroup.h"
#include "KavoSmartDeviceCoreKit/VXDeviceCoreError.h"
#include "KavoSmartDeviceCoreKit/VXDeviceCoreNotifier.h"
#include "vx/runtime/Json.h"

namespace group_test {
using cache_test::ErrorLogCapture;
using cache_test::NotificationLog;

namespace {

using devicecore_test::json;

constexpr const char* kPublishApi = "s.m.dev.group.dp.publish";
constexpr const char* kGroupGetApi = "kavo.m.device.group.get";
constexpr const char* kBatchGetApi = "kavo.m.device.batch.get";

class GroupPublishTest : public GroupFixture {
 protected:
  // The answers of the refresh: the group renamed with new DPs, and the
  // member "a" reporting DP 1 and an unknown DP 9.
  void answerRefresh() {
    api.answer(kGroupGetApi, json(R"({"id":5,"name":"Renamed","iconUrl":"new.png","dps":{"1":true,"3":40}})"));
    api.answer(kBatchGetApi, json(R"([{"devId":"a","dps":{"1":true,"9":1}},{"id":"b","dps":{"3":70}},{"dps":{"1":true}}])"));
  }
};

TEST_F(GroupPublishTest, WithoutSchemaTheDictionaryGoesToTheCloudUnfiltered) {
  cacheGroup("5", 0);  // its product is not cached: no schema
  api.answer(kPublishApi, true);
  Outcome empty, unknown;
  auto group = KavoSmartGroup::groupWithGroupId("5");
  group->publishDps({}, empty.success(), empty.failure());
  group->publishDps(vx::Dictionary{{"99", "x"}}, unknown.success(), unknown.failure());
  drain();
  EXPECT_EQ(empty.successes, 1);
  EXPECT_EQ(unknown.successes, 1);
  auto calls = api.callsOf(kPublishApi);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].postData["dps"].asString(), "{}");
  EXPECT_EQ(calls[1].postData["dps"].asString(), R"({"99":"x"})");
}

TEST_F(GroupPublishTest, RefusedByTheFilterFailsOnTheMainThreadAndSendsNothing) {
  struct Case {
    const char* name;
    vx::Dictionary dps;
    std::uint64_t type;
  };
  const std::vector<Case> cases = {
      {"unknown dp", vx::Dictionary{{"1", true}, {"9", true}}, 0},
      {"value out of range", vx::Dictionary{{"3", 500}}, 0},
      {"empty dictionary", vx::Dictionary{}, 0},
      {"zigbee group", vx::Dictionary{{"9", true}}, 2},
  };
  cacheProduct();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    cacheGroup("5", c.type);
    ErrorLogCapture log;
    Outcome outcome;
    KavoSmartGroup::groupWithGroupId("5")->publishDps(c.dps, outcome.success(), outcome.failure());
    EXPECT_EQ(outcome.failures, 0);  // not before the main loop runs
    drain();
    ASSERT_EQ(outcome.failures, 1);
    EXPECT_TRUE(outcome.onMainThread);
    EXPECT_EQ(outcome.error->code(), kVXDeviceCoreErrorDpDataIllegal);
    EXPECT_EQ(outcome.error->domain(), kVXDeviceCoreKitErrorDomain);
    std::size_t groupLines = 0;
    for (const auto& line : log.messages()) {
      groupLines += line.find("publish dps filter error, groupId: 5") != std::string::npos;
    }
    EXPECT_EQ(groupLines, 1u);
    cache().removeGroupWithGroupId(5);
    flush();
  }
  EXPECT_TRUE(api.calls().empty());
  EXPECT_TRUE(mqttEngine->published().empty());
}

TEST_F(GroupPublishTest, CloudGroupSendsTheFilteredDictionary) {
  cacheProduct();
  cacheGroup("5", 0);
  api.answer(kPublishApi, true);
  Outcome outcome;
  // A raw-free schema passes the values as they are; integer text of a
  // value DP is refused, so send proper types.
  KavoSmartGroup::groupWithGroupId("5")->publishDps(vx::Dictionary{{"1", true}, {"3", 40}}, outcome.success(),
                                                    outcome.failure());
  drain();
  EXPECT_EQ(outcome.successes, 1);
  auto calls = api.callsOf(kPublishApi);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(vx::Value(calls[0].postData), json(R"({"groupId":"5","dps":"{\"1\":true,\"3\":40}"})"));
}

// While MQTT is up the reports bring the new values; while it is down they
// are read back from the cloud.
TEST_F(GroupPublishTest, CloudGroupIsRefreshedFromTheCloudOnlyWhileMqttIsDown) {
  cacheProduct();
  cacheDevice("a", vx::Dictionary{{"1", false}, {"2", false}});
  cacheDevice("b", vx::Dictionary{{"3", 10}});
  auto record = cacheGroup("5", 0, {"a", "b"});
  api.answer(kPublishApi, true);
  answerRefresh();

  auto group = KavoSmartGroup::groupWithGroupId("5");
  Outcome connected;
  group->publishDps(vx::Dictionary{{"1", true}}, connected.success(), connected.failure());
  drain();
  EXPECT_EQ(connected.successes, 1);
  EXPECT_TRUE(api.callsOf(kGroupGetApi).empty());

  mqttEngine->setConnected(false);
  NotificationLog groupDps(kNotificationGroupDpsUpdate);
  Outcome disconnected;
  group->publishDps(vx::Dictionary{{"1", true}}, disconnected.success(), disconnected.failure());
  drain();
  EXPECT_EQ(disconnected.successes, 1);

  auto groupGet = api.callsOf(kGroupGetApi);
  ASSERT_EQ(groupGet.size(), 1u);
  EXPECT_EQ(vx::Value(groupGet[0].postData), json(R"({"id":"5"})"));
  EXPECT_EQ(record->name, "Renamed");
  EXPECT_EQ(record->iconUrl, "new.png");
  auto batch = api.callsOf(kBatchGetApi);
  ASSERT_EQ(batch.size(), 1u);
  EXPECT_EQ(vx::Value(batch[0].postData), json(R"({"devIds":["a","b"]})"));
  // Each member takes what its schema allows over its old values.
  EXPECT_EQ(vx::Value(cache().getDeviceInfoWithDevId("a")->dps), json(R"({"1":true,"2":false})"));
  EXPECT_EQ(vx::Value(cache().getDeviceInfoWithDevId("b")->dps), json(R"({"3":70})"));
  // Then the group's values are the published ones, announced.
  EXPECT_EQ(vx::Value(record->dps), json(R"({"1":true,"3":40})"));
  ASSERT_EQ(groupDps.count(), 1u);
  EXPECT_EQ(groupDps.objects()[0], json(R"({"groupId":"5","dps":{"1":true}})"));
}

TEST_F(GroupPublishTest, CloudRefusalReachesTheCallerAndChangesNothing) {
  cacheProduct();
  cacheDevice("a", vx::Dictionary{{"1", false}});
  auto record = cacheGroup("5", 0, {"a"});
  mqttEngine->setConnected(false);
  api.fail(kPublishApi, vx::Error("KavoSmartSDKErrorDomain", 1501, "offline"));
  answerRefresh();
  Outcome outcome;
  KavoSmartGroup::groupWithGroupId("5")->publishDps(vx::Dictionary{{"1", true}}, outcome.success(),
                                                    outcome.failure());
  drain();
  ASSERT_EQ(outcome.failures, 1);
  EXPECT_EQ(outcome.error->code(), 1501);
  EXPECT_TRUE(api.callsOf(kGroupGetApi).empty());
  EXPECT_EQ(record->name, "Lights");
  EXPECT_EQ(vx::Value(record->dps), json(R"({"1":false,"2":false,"3":10})"));
}

TEST_F(GroupPublishTest, RefreshStopsSilentlyAtAFailedStepOrWhenTheObjectIsGone) {
  cacheProduct();
  cacheDevice("a", vx::Dictionary{{"1", false}});
  auto record = cacheGroup("5", 0, {"a"});
  mqttEngine->setConnected(false);
  api.answer(kPublishApi, true);

  // The group read fails: no device read, nothing changes.
  api.fail(kGroupGetApi, vx::Error("KavoSmartSDKErrorDomain", 1500, "down"));
  Outcome failedRefresh;
  auto group = KavoSmartGroup::groupWithGroupId("5");
  group->publishDps(vx::Dictionary{{"1", true}}, failedRefresh.success(), failedRefresh.failure());
  drain();
  EXPECT_EQ(failedRefresh.successes, 1);
  EXPECT_EQ(failedRefresh.failures, 0);
  EXPECT_TRUE(api.callsOf(kBatchGetApi).empty());
  EXPECT_EQ(record->name, "Lights");

  // The holder let the object go while the group read was under way.
  answerRefresh();
  api.hold(kGroupGetApi);
  Outcome released;
  group->publishDps(vx::Dictionary{{"1", true}}, released.success(), released.failure());
  drain();
  EXPECT_EQ(released.successes, 1);
  group.reset();
  api.finishPending(kGroupGetApi, json(R"({"id":5,"name":"Renamed"})"));
  drain();
  EXPECT_TRUE(api.callsOf(kBatchGetApi).empty());
  EXPECT_EQ(record->name, "Lights");
}

// ---- Zigbee groups

struct ZigbeeChannelCase {
  const char* name;
  bool lanLink;
  bool mqtt;
  const char* expected;  // "lan", "mqtt", "cloud"
};

class ZigbeePublishTest : public GroupPublishTest,
                          public ::testing::WithParamInterface<ZigbeeChannelCase> {};

TEST_P(ZigbeePublishTest, GoesOverTheBestChannelOnly) {
  const auto& c = GetParam();
  cacheGateway(c.lanLink);
  mqttEngine->setConnected(c.mqtt);
  cacheDevice("a", vx::Dictionary{{"1", false}, {"2", false}, {"3", 1}}, "n1");
  cacheGroup("5", 2, {"a"});
  api.answer(kPublishApi, true);
  answerRefresh();
  Outcome outcome;
  auto group = KavoSmartGroup::groupWithGroupId("5");
  group->publishDps(vx::Dictionary{{"1", true}}, outcome.success(), outcome.failure());
  drain();
  EXPECT_EQ(outcome.successes, 1);
  EXPECT_EQ(outcome.failures, 0);

  const vx::Value body = json(R"({"cid":"n1","ctype":2,"dps":{"1":true},"mbid":"4001"})");
  const std::string expected = c.expected;
  auto lan = socketEngine->sentOfType(kKavoSmartGroupZigbeeLanType);
  ASSERT_EQ(lan.size(), expected == "lan" ? 1u : 0u);
  if (!lan.empty()) {
    EXPECT_EQ(lan[0]->gwId(), "gw1");
    EXPECT_EQ(lan[0]->body() ? vx::Value(*lan[0]->body()) : vx::Value(), body);
  }
  auto mqtt = mqttEngine->published();
  ASSERT_EQ(mqtt.size(), expected == "mqtt" ? 1u : 0u);
  if (!mqtt.empty()) {
    EXPECT_EQ(mqtt[0].topic, "smart/mb/out/gw1");
    EXPECT_EQ(mqtt[0].protocol, 5);
    EXPECT_EQ(vx::Value(mqtt[0].body), body);
  }
  auto cloud = api.callsOf(kPublishApi);
  ASSERT_EQ(cloud.size(), expected == "cloud" ? 1u : 0u);
  if (!cloud.empty()) {
    EXPECT_EQ(cloud[0].postData["dps"].asString(), R"({"1":true})");
    EXPECT_EQ(api.callsOf(kGroupGetApi).size(), 1u);  // refreshed afterwards
  }
}

INSTANTIATE_TEST_SUITE_P(GroupZigbeeChannels, ZigbeePublishTest,
                         ::testing::Values(ZigbeeChannelCase{"LanEvenWithMqtt", true, true, "lan"},
                                           ZigbeeChannelCase{"LanWithoutMqtt", true, false, "lan"},
                                           ZigbeeChannelCase{"MqttWithoutLan", false, true, "mqtt"},
                                           ZigbeeChannelCase{"CloudWithNeither", false, false, "cloud"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GroupPublishTest, ZigbeeCommandNamesTheMemberThatCarriesEveryGroupDp) {
  struct Case {
    const char* name;
    vx::Dictionary firstDps;
    vx::Dictionary secondDps;
    const char* cid;
  };
  const std::vector<Case> cases = {
      {"second has as many as the group", vx::Dictionary{{"1", false}, {"2", false}},
       vx::Dictionary{{"1", false}, {"2", false}, {"3", 5}}, "n2"},
      {"none has: the first", vx::Dictionary{{"1", false}}, vx::Dictionary{{"2", false}}, "n1"},
  };
  cacheGateway(true);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    cacheDevice("a", c.firstDps, "n1");
    cacheDevice("b", c.secondDps, "n2");
    cacheGroup("5", 2, {"a", "b"});
    socketEngine->sent.clear();
    KavoSmartGroup::groupWithGroupId("5")->publishDps(vx::Dictionary{{"1", true}}, nullptr, nullptr);
    drain();
    auto lan = socketEngine->sentOfType(kKavoSmartGroupZigbeeLanType);
    ASSERT_EQ(lan.size(), 1u);
    EXPECT_EQ(lan[0]->body()->at("cid").asString(), c.cid);
    cache().removeGroupWithGroupId(5);
    flush();
  }
}

TEST_F(GroupPublishTest, ZigbeeGroupWithoutDpsOrMembersFailsAtOnce) {
  struct Case {
    const char* name;
    vx::Dictionary dps;
    std::vector<std::string> members;
    std::int64_t code;
    const char* text;
  };
  const std::vector<Case> cases = {
      {"no dps", vx::Dictionary{}, {"a"}, kVXDeviceCoreErrorNoDps, "system_error"},
      {"no members", vx::Dictionary{{"1", true}}, {}, kVXDeviceCoreErrorGroupNoDevice, "group_no_device"},
  };
  cacheGateway(true);
  cacheDevice("a", {}, "n1");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    cacheGroup("5", 2, c.members);
    Outcome outcome;
    KavoSmartGroup::groupWithGroupId("5")->publishDps(c.dps, outcome.success(), outcome.failure());
    // On the calling thread, before the main loop runs.
    ASSERT_EQ(outcome.failures, 1);
    EXPECT_EQ(outcome.error->code(), c.code);
    EXPECT_EQ(outcome.error->domain(), kVXDeviceCoreKitErrorDomain);
    EXPECT_EQ(outcome.error->localizedDescription(), vxDeviceCoreError(c.code, c.text).localizedDescription());
    cache().removeGroupWithGroupId(5);
    flush();
  }
  drain();
  EXPECT_TRUE(socketEngine->sentOfType(kKavoSmartGroupZigbeeLanType).empty());
  EXPECT_TRUE(mqttEngine->published().empty());
  EXPECT_TRUE(api.calls().empty());
}

TEST_F(GroupPublishTest, ZigbeeLanFailureReachesTheCaller) {
  cacheGateway(true);
  cacheDevice("a", {}, "n1");
  cacheGroup("5", 2, {"a"});
  socketEngine->failWith = vx::Error("lan", 9, "no answer");
  Outcome outcome;
  KavoSmartGroup::groupWithGroupId("5")->publishDps(vx::Dictionary{{"1", true}}, outcome.success(),
                                                    outcome.failure());
  drain();
  ASSERT_EQ(outcome.failures, 1);
  EXPECT_EQ(outcome.error->code(), 9);
  EXPECT_TRUE(mqttEngine->published().empty());
  EXPECT_TRUE(api.calls().empty());
}

}  // namespace
}  // namespace group_test
