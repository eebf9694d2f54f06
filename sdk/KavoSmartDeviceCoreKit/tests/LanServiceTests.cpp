// The LAN device service: discovery and links, heartbeat and silence,
// DP commands and queries, reports through the guards, other frames,
// sign-in and sign-out, the UDP restart and the background task.

#include <gtest/gtest.h>

#include "KavoSmartBaseKit/VXApiTestTransport.h"
#include "KavoSmartDeviceCoreKit/VXDeviceCoreError.h"
#include "KavoSmartDeviceCoreKit/VXDeviceCoreNotifier.h"
#include "KavoSmartDeviceCoreKit/VXGroupModel.h"
#include "KavoSmartDeviceCoreKit/VXLanMessageModel.h"
#include "KavoSmartDeviceCoreKit/VXPipelineEventTracker.h"
#include "LanTestSupport.h"
#include "lan/LanSupport.h"
#include "vx/socket/UdpSocket.h"
#include "vx/testing/SimulatedLanDevice.h"

namespace lan_test {
using cache_test::NotificationLog;

namespace {

// ------------------------------------------------------------ discovery

using LanDiscovery = LanFixture;

TEST_F(LanDiscovery, OnlyActiveBroadcastsOfKnownDevicesWithAKeyAndALocalAddressOpenALink) {
  struct Case {
    const char* name;
    std::int64_t type;
    vx::Dictionary body;
    bool cached;
    bool withKey;
    bool connects;
    bool remembered;  // lands in gwList
  };
  const Case cases[] = {
      {"known, active 2", 0, broadcastBody("d1"), true, true, true, true},
      {"type 19", 19, broadcastBody("d1"), true, true, true, true},
      {"type 35", 35, broadcastBody("d1"), true, true, true, true},
      {"other broadcast type", 5, broadcastBody("d1"), true, true, false, false},
      {"unknown device", 0, broadcastBody("d1"), false, true, false, true},
      {"not active", 0, broadcastBody("d1", 1), true, true, false, true},
      {"record without local key", 0, broadcastBody("d1"), true, false, false, true},
      {"no ip", 0, vx::Dictionary{{"gwId", "d1"}, {"active", 2}, {"version", "3.3"}}, true, true, false, true},
      {"public address", 0, broadcastBody("d1", 2, "3.3", "8.8.8.8"), true, true, false, true},
      // The channel drops a broadcast whose "ip" is not a dotted number.
      {"host name", 0, broadcastBody("d1", 2, "3.3", "evil.example"), true, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VXDeviceCoreCache::sharedInstance()->removeDeviceWithDevId("d1");
    flush();
    channel().closeAllTcpClient();
    service().stopListening();
    engine->connects.clear();
    signIn();
    if (c.cached) {
      cacheDevice("d1");
      if (!c.withKey) cache().updateDevice("d1", [](VXDeviceModel& d) { d.localKey.clear(); });
    }
    broadcast(c.body, c.type);
    EXPECT_EQ(engine->connects.size(), c.connects ? 1u : 0u);
    EXPECT_EQ(service().gwList().count("d1"), c.remembered ? 1u : 0u);
  }
}

TEST_F(LanDiscovery, LinkAsksForTheDeviceKeyAndTheBroadcastEncryption) {
  signIn();
  cacheDevice("d1");
  cacheDevice("d2");
  auto encrypted = broadcastBody("d2", 2, "v3.3", "192.168.1.21");
  encrypted["encrypt"] = true;
  broadcast(broadcastBody("d1", 2, "v3.4", "192.168.1.20"));
  broadcast(encrypted);
  ASSERT_EQ(engine->connects.size(), 2u);
  const auto& connect = engine->connects[0];
  EXPECT_EQ(connect.host, "192.168.1.20");
  EXPECT_EQ(connect.port, KavoSmartSocketChannelSettings{}.tcpPort);
  EXPECT_EQ(connect.devInfo,
            (vx::Dictionary{{"gwId", "d1"}, {"localKey", "key-d1"}, {"lpv", "3.4"}, {"encrypt", false}}));
  EXPECT_EQ(engine->connects[1].devInfo["encrypt"], vx::Value(true));
}

TEST_F(LanDiscovery, UnactivatedDeviceOfferingATokenIsAnnouncedKnownOrNot) {
  signIn();
  NotificationLog found(kNotificationFindGatewayDevice);
  auto body = broadcastBody("new1", 0);
  body["token"] = true;
  broadcast(body);
  body["token"] = false;
  broadcast(body);
  // Without a device id the channel drops the broadcast.
  broadcast(vx::Dictionary{{"active", 0}, {"token", "1"}, {"ip", "192.168.1.9"}});
  ASSERT_EQ(found.count(), 1u);
  EXPECT_EQ(found.objects()[0], vx::Value::dict({{"productId", "pk-new1"}, {"gwId", "new1"}}));
  EXPECT_TRUE(channel().isInactiveDevice("new1"));
  EXPECT_TRUE(engine->connects.empty());
}

TEST_F(LanDiscovery, ConnectionRecordsTheLinkAsksForDpsAndAppliesTheAnswer) {
  signIn();
  auto device = cacheDevice("d1");
  NotificationLog infoUpdates(kNotificationGatewayInfoUpdate);
  NotificationLog dpUpdates(kNotificationDeviceDpsUpdate);
  broadcast(broadcastBody("d1"));
  EXPECT_FALSE(service().gatewayListContains("d1")) << "linked only once connected";

  clock->advance(vx::durationFromSeconds(3));
  channel().engineTcpDidConnect("d1");

  EXPECT_EQ(service().gatewayList().at("d1"), broadcastBody("d1"));
  EXPECT_EQ(service().lastTimeList().at("d1"), nowSeconds());
  ASSERT_EQ(infoUpdates.count(), 1u);
  EXPECT_EQ(infoUpdates.objects()[0]["gwId"].asString(), "d1");
  auto queries = engine->sentOfType(kVXLanTypeQueryDps);
  ASSERT_EQ(queries.size(), 1u);
  EXPECT_EQ(queries[0]->gwId(), "d1");
  EXPECT_EQ(queries[0]->body(), (vx::Dictionary{{"gwId", "d1"}, {"devId", "d1"}}));
  EXPECT_EQ(queries[0]->localKey(), "key-d1");
  EXPECT_EQ(queries[0]->lpv(), "3.3");

  ScriptedSocketEngine::answer(*queries[0], {{"devId", "d1"}, {"dps", vx::Value::dict({{"1", true}})}});
  EXPECT_EQ(device->dps.at("1"), vx::Value(true));
  EXPECT_EQ(dpUpdates.count(), 1u);
}

TEST_F(LanDiscovery, NewLinkSendsThePhonesLocationForTheDevice) {
  VXApiTestTransport transport;
  transport.answer("s.m.gw.location.update", vx::Value(true));
  KavoSmartSDK::sharedInstance()->updateLatitude(30.25, 120.5);
  signIn();
  link("gw");
  vx::RunLoop::main().runUntilIdle();
  KavoSmartSDK::sharedInstance()->updateLatitude(0, 0);
  const auto calls = transport.callsOf("s.m.gw.location.update");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].postData.at("gwId"), vx::Value("gw"));
}

TEST_F(LanDiscovery, SecondBroadcastRefreshesTheLinkedEntryAndOpensNothingNew) {
  signIn();
  link("d1");
  channel().engineMarkInactiveDevice("d1");
  auto refreshed = broadcastBody("d1", 2, "3.3", "127.0.0.9");
  broadcast(refreshed);
  EXPECT_EQ(engine->connects.size(), 1u);
  EXPECT_EQ(service().gatewayList().at("d1"), refreshed);
  EXPECT_FALSE(channel().isInactiveDevice("d1"));
}

TEST_F(LanDiscovery, DeviceRecordsReadTheirLanLinkAndVersionFromTheService) {
  signIn();
  auto device = link("d1", "v3.5");
  EXPECT_TRUE(device->isLocalOnline());
  EXPECT_DOUBLE_EQ(device->lpv(), 3.5);
  EXPECT_EQ(service().getLpvFromGwId("d1"), std::optional<std::string>("3.5"));
  EXPECT_EQ(service().getLpvFromGwId("never-seen"), std::nullopt);
  EXPECT_DOUBLE_EQ(service().lpvNumberForGwId("never-seen"), 0);
}

TEST_F(LanDiscovery, LostLinkForgetsTheDeviceAndTellsObservers) {
  signIn();
  auto device = link("d1");
  NotificationLog infoUpdates(kNotificationGatewayInfoUpdate);
  channel().engineTcpDidDisconnect("d1", vx::Error("net", 1, "reset"));
  EXPECT_FALSE(service().gatewayListContains("d1"));
  EXPECT_EQ(service().gwList().count("d1"), 0u);
  EXPECT_EQ(service().lastTimeList().count("d1"), 0u);
  EXPECT_EQ(infoUpdates.count(), 1u);
  EXPECT_FALSE(device->isLocalOnline());
  EXPECT_DOUBLE_EQ(device->lpv(), 0);
}

TEST_F(LanDiscovery, ConnectionOfADeviceNoLongerCachedIsNotRecorded) {
  signIn();
  cacheDevice("d1");
  broadcast(broadcastBody("d1"));
  VXDeviceCoreCache::sharedInstance()->removeDeviceWithDevId("d1");
  flush();
  channel().engineTcpDidConnect("d1");
  EXPECT_FALSE(service().gatewayListContains("d1"));
  EXPECT_TRUE(engine->sent.empty());
}

TEST_F(LanDiscovery, RemovedGatewayHasItsLinkClosed) {
  signIn();
  link("d1");
  vx::NotificationCenter::defaultCenter().post(kNotificationGatewayRemoved, vx::Value::dict({{"gwId", "d1"}}));
  EXPECT_EQ(engine->disconnects, std::vector<std::string>{"d1"});
  EXPECT_FALSE(service().hasTcp("d1"));
}

// ---------------------------------------------------- heartbeat, silence

using LanHeartbeat = LanFixture;

TEST_F(LanHeartbeat, AnsweredHeartbeatsKeepALinkOpen) {
  engine->autoAnswers[kVXLanTypeHeartbeat] = {};
  signIn();
  link("d1");
  advance(305);
  EXPECT_TRUE(service().hasTcp("d1"));
  EXPECT_EQ(service().lastTimeList().at("d1"), nowSeconds() - 5);
  const auto beats = engine->sentOfType(kVXLanTypeHeartbeat);
  EXPECT_EQ(beats.size(), 30u);  // one each 10 s
  EXPECT_FALSE(beats[0]->body().has_value());
}

TEST_F(LanHeartbeat, SilentLinkIsClosed31To60SecondsAfterItsLastAnswer) {
  engine->autoAnswers[kVXLanTypeHeartbeat] = {};
  signIn();
  advance(7);  // the link's life is not aligned with the timers
  link("d1");
  advance(45);
  engine->autoAnswers.clear();  // the device goes quiet
  const std::int64_t lastAnswer = service().lastTimeList().at("d1");
  NotificationLog infoUpdates(kNotificationGatewayInfoUpdate);
  std::int64_t closedAt = 0;
  for (int i = 0; i < 120 && closedAt == 0; ++i) {
    advance(1);
    if (!service().hasTcp("d1")) closedAt = nowSeconds();
  }
  ASSERT_NE(closedAt, 0);
  EXPECT_GE(closedAt - lastAnswer, 31);
  EXPECT_LE(closedAt - lastAnswer, 60);
  EXPECT_EQ(engine->disconnects, std::vector<std::string>{"d1"});
  EXPECT_FALSE(service().gatewayListContains("d1"));
  EXPECT_EQ(infoUpdates.count(), 1u);
}

// ------------------------------------------------------------ commands

class LanCommands : public LanFixture {
 protected:
  void SetUp() override {
    LanFixture::SetUp();
    VXSDKLogUtils::setEventSink([this](const VXSDKEvent& e) { events.push_back(e); });
    signIn();
  }
  // The attributes of the pipeline events of one type collected so far.
  vx::Array flushedEvents(const char* type) {
    events.clear();
    VXSDKLogUtils::flushAggregatedEvents();
    for (const auto& e : events) {
      if (e.type == type) return vx::Value(e.attribute)["data"].asArray();
    }
    return {};
  }
  std::int64_t serverSeconds() const { return nowSeconds(); }  // no stored offset
  std::vector<VXSDKEvent> events;
};

TEST_F(LanCommands, DpCommandBodyFollowsTheDeviceLanVersion) {
  const vx::Dictionary dps{{"1", true}};
  const std::string t = std::to_string(nowSeconds());
  struct Case {
    const char* version;
    std::function<vx::Dictionary(std::int64_t s, std::int64_t o)> body;
  };
  const Case cases[] = {
      {"3.3",
       [&](std::int64_t s, std::int64_t o) {
         return vx::Dictionary{{"t", t}, {"s", s}, {"o", o}, {"uid", "uid-1"}, {"devId", "d"}, {"dps", dps}};
       }},
      {"3.2",
       [&](std::int64_t s, std::int64_t o) {
         return vx::Dictionary{{"t", t}, {"s", s}, {"o", o}, {"uid", "uid-1"}, {"devId", "d"}, {"dps", dps}};
       }},
      {"3.4",
       [&](std::int64_t s, std::int64_t o) {
         return vx::Dictionary{{"protocol", 5},
                               {"t", nowSeconds()},
                               {"s", s},
                               {"o", o},
                               {"data", vx::Value::dict({{"devId", "d"}, {"dps", dps}})}};
       }},
      {"3.1", [&](std::int64_t, std::int64_t) {
         return vx::Dictionary{{"t", t}, {"uid", "uid-1"}, {"devId", "d"}, {"dps", dps}};
       }},
      {"3.0", [&](std::int64_t, std::int64_t) {
         return vx::Dictionary{{"uid", "uid-1"}, {"devId", "d"}, {"dps", dps}};
       }},
  };
  link("d");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    broadcast(broadcastBody("d", 2, c.version));
    auto counters = VXReplayChecker::sharedInstance()->getReplayPublishModel("d");
    const std::int64_t before = counters->publishS();
    service().deviceDpPublish("d", "d", dps, nullptr, nullptr);
    auto request = engine->last();
    ASSERT_TRUE(request);
    EXPECT_EQ(request->type(), kVXLanTypeDpCommand);
    EXPECT_EQ(request->gwId(), "d");
    EXPECT_EQ(request->body(), c.body(before + 1, counters->publishR()));
  }
}

TEST_F(LanCommands, SubDeviceCommandsGoToTheParentsLink) {
  const vx::Dictionary dps{{"1", true}};
  const std::string t = std::to_string(nowSeconds());
  link("gw", "3.3");
  cacheDevice("sub");
  cache().updateDevice("sub", [](VXDeviceModel& sub) {
    sub.nodeId = "n7";
    sub.parentId = "gw";
  });
  cacheDevice("ir");
  cache().updateDevice("ir", [](VXDeviceModel& infrared) {
    infrared.nodeId = "n8";
    infrared.parentId = "gw";
    infrared.deviceType = static_cast<std::uint64_t>(VXDeviceType::InfraredSubDevice);
  });

  service().deviceDpPublish("sub", "sub", dps, nullptr, nullptr);
  ASSERT_EQ(engine->last()->gwId(), "gw");
  EXPECT_EQ(engine->last()->body(), (vx::Dictionary{{"cid", "n7"}, {"ctype", 0}, {"dps", dps}}));

  service().deviceDpPublish("gw", "ir", dps, nullptr, nullptr);
  EXPECT_EQ(engine->last()->gwId(), "gw");
  EXPECT_EQ(engine->last()->body(), (vx::Dictionary{{"t", t}, {"uid", "uid-1"}, {"devId", "gw"}, {"dps", dps}}));

  broadcast(broadcastBody("gw", 2, "3.4"));
  service().deviceDpPublish("gw", "ir", dps, nullptr, nullptr);
  EXPECT_EQ(engine->last()->body()->at("data"), vx::Value::dict({{"devId", "gw"}, {"dps", dps}}));
}

TEST_F(LanCommands, GroupCommandsAreWrappedAtVersion34AndOtherTypesNever) {
  link("gw", "3.4");
  const vx::Dictionary body{{"k", 1}};
  service().tcpRequest("gw", kVXLanTypeGroupCommand, body, nullptr, nullptr);
  EXPECT_EQ(engine->last()->body()->at("protocol"), vx::Value(5));
  EXPECT_EQ(engine->last()->body()->at("data"), vx::Value(body));
  service().tcpRequest("gw", 18, body, nullptr, nullptr);
  EXPECT_EQ(engine->last()->body(), body);
}

TEST_F(LanCommands, SuccessAndFailureReachTheCallerAndArePipelineEvents) {
  link("d", "3.3");
  std::shared_ptr<KavoSmartSocketReadModel> answer;
  std::optional<vx::Error> failure;
  auto send = [&] {
    service().deviceDpPublish(
        "d", "d", {{"1", true}}, [&](const auto& a) { answer = a; }, [&](const vx::Error& e) { failure = e; });
    return engine->last();
  };

  ScriptedSocketEngine::answer(*send(), {{"ok", true}});
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->body(), (vx::Dictionary{{"ok", true}}));
  EXPECT_FALSE(failure);
  EXPECT_EQ(flushedEvents(kVXPipelineSuccessEventType), (vx::Array{vx::Value::dict({{"pipelineType", 1}})}));

  auto request = send();
  const vx::Error error("com.example.lan", 914, "write failed");
  ScriptedSocketEngine::fail(*request, error);
  ASSERT_TRUE(failure);
  EXPECT_EQ(*failure, error);
  const vx::Array failed = flushedEvents(kVXPipelineFailedEventType);
  ASSERT_EQ(failed.size(), 1u);
  EXPECT_EQ(failed[0]["pipelineType"], vx::Value(1));
  EXPECT_EQ(failed[0]["pv"], vx::Value("3.3"));
  EXPECT_EQ(failed[0]["errCode"], vx::Value("914"));
  EXPECT_EQ(failed[0]["extend"], vx::Value::dict({{"body", vx::Value(*request->body())}, {"gwId", "d"}}));
}

TEST_F(LanCommands, CommandWithoutDpsFailsWith3002AndSendsNothing) {
  link("d");
  const auto sentBefore = engine->sent.size();
  std::optional<vx::Error> failure;
  service().deviceDpPublish("d", "d", {}, nullptr, [&](const vx::Error& e) { failure = e; });
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->domain(), kVXDeviceCoreKitErrorDomain);
  EXPECT_EQ(failure->code(), 3002);
  EXPECT_EQ(engine->sent.size(), sentBefore);
}

TEST_F(LanCommands, CommandWithoutALinkFailsWithTheChannelsError) {
  cacheDevice("d");
  std::optional<vx::Error> failure;
  service().deviceDpPublish("d", "d", {{"1", true}}, nullptr, [&](const vx::Error& e) { failure = e; });
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->domain(), kKavoSmartSocketChannelErrorDomain);
  EXPECT_TRUE(engine->sent.empty());
}

TEST_F(LanCommands, GatewayWithNewerFirmwareIsAskedForEachSubDevice) {
  cacheDevice("gw");
  cache().updateDevice("gw", [](VXDeviceModel& gw) {
    gw.deviceType = static_cast<std::uint64_t>(VXDeviceType::ZigbeeGateway);
    gw.moduleMap = VXDeviceModuleMap{};
    gw.moduleMap->wifi = VXWifiModuleModel{};
    gw.moduleMap->wifi->cadv = "1.0.0";
  });
  for (const char* id : {"s1", "s2"}) {
    cacheDevice(id);
    cache().updateDevice(id, [id](VXDeviceModel& sub) {
      sub.parentId = "gw";
      sub.nodeId = std::string("node-") + id;
    });
  }
  cacheDevice("elsewhere");
  broadcast(broadcastBody("gw"));
  channel().engineTcpDidConnect("gw");

  EXPECT_TRUE(engine->sentOfType(kVXLanTypeQueryDps).empty());
  std::set<std::string> cids;
  for (const auto& r : engine->sentOfType(kVXLanTypeQuerySubDeviceDps)) {
    EXPECT_EQ(r->gwId(), "gw");
    ASSERT_EQ(r->body()->size(), 1u);
    cids.insert(r->body()->at("cid").asString());
  }
  EXPECT_EQ(cids, (std::set<std::string>{"node-s1", "node-s2"}));

  int failures = 0;
  service().queryDevInfo("gw", nullptr, [&] { ++failures; });
  for (const auto& r : engine->sentOfType(kVXLanTypeQuerySubDeviceDps)) {
    ScriptedSocketEngine::fail(*r, vx::Error("x", 1, "x"));
  }
  EXPECT_EQ(failures, 2) << "each failed query tells the caller";
}

// ------------------------------------------------------------- reports

using LanReports = LanFixture;

TEST_F(LanReports, GuardsDropReplaysAndDuplicatesByProtocolVersion) {
  struct Case {
    const char* name;
    double pv;
    std::uint64_t attribute;
    std::vector<std::optional<std::int64_t>> s;  // per report; none: no "s"
    std::size_t applied;
  };
  const Case cases[] = {
      {"pv 2.2 replay dropped", 2.2, 0, {5, 5, 6}, 2},
      {"pv 2.2 Wi-Fi with attribute 12 unguarded", 2.2, 1ull << 12, {5, 5}, 2},
      {"pv 2.1 duplicate dropped", 2.1, 0, {5, 5, 6}, 2},
      {"pv 2.1 without s unchecked", 2.1, 0, {std::nullopt, std::nullopt}, 2},
  };
  signIn();
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string id = "d" + std::to_string(n++);
    auto device = link(id, "3.3", c.pv);
    cache().updateDevice(id, [&c](VXDeviceModel& d) { d.attribute = c.attribute; });
    NotificationLog updates(kNotificationDeviceDpsUpdate);
    bool value = false;
    for (const auto& s : c.s) {
      value = !value;
      vx::Dictionary report{{"devId", id}, {"dps", vx::Value::dict({{"1", value}})}};
      if (s) report["s"] = *s;
      channel().engineDidReceiveTcpData(id, frame(kVXLanTypeDpReport, report), 0);
    }
    EXPECT_EQ(updates.count(), c.applied);
  }
}

TEST_F(LanReports, ReportTimeBecomesEachDpsTimeInMilliseconds) {
  signIn();
  auto device = link("d");
  channel().engineDidReceiveTcpData(
      "d", frame(kVXLanTypeDpReport, {{"devId", "d"}, {"t", 1'700'000'123}, {"s", 1},
                                      {"dps", vx::Value::dict({{"1", true}, {"2", true}})}}),
      0);
  EXPECT_EQ(device->dps, (vx::Dictionary{{"1", true}, {"2", true}}));
  EXPECT_EQ(device->dpsTime,
            (vx::Dictionary{{"1", std::int64_t{1'700'000'123'000}}, {"2", std::int64_t{1'700'000'123'000}}}));
}

TEST_F(LanReports, ReportsAreRoutedToSubDevicesGroupsOrTheLinkItself) {
  signIn();
  auto gw = link("gw");
  auto sub = cacheDevice("sub");
  cache().updateDevice("sub", [](VXDeviceModel& d) {
    d.nodeId = "c9";
    d.parentId = "gw";
  });
  auto stranger = cacheDevice("stranger");
  cache().updateDevice("stranger", [](VXDeviceModel& d) {
    d.nodeId = "c9";
    d.parentId = "other-gw";
  });
  auto group = std::make_shared<VXGroupModel>();
  group->groupId = "4242";
  group->localId = "m1";
  group->meshId = "gw";
  VXDeviceCoreCache::sharedInstance()->addGroupModel(group, [](const auto&) {});
  flush();
  NotificationLog deviceUpdates(kNotificationDeviceDpsUpdate);
  NotificationLog groupUpdates(kNotificationGroupDpsUpdate);
  auto dps = vx::Value::dict({{"1", true}});
  auto receive = [&](vx::Dictionary report) {
    report["dps"] = dps;
    channel().engineDidReceiveTcpData("gw", frame(kVXLanTypeDpReport, std::move(report)), 0);
  };

  receive({{"cid", "c9"}, {"s", 1}});
  ASSERT_EQ(deviceUpdates.count(), 1u);
  EXPECT_EQ(deviceUpdates.objects()[0]["devId"].asString(), "sub");

  receive({{"ctype", 2}, {"mbid", "m1"}, {"s", 2}});
  ASSERT_EQ(groupUpdates.count(), 1u);
  EXPECT_EQ(groupUpdates.objects()[0]["groupId"].asString(), "4242");

  receive({{"ctype", 2}, {"mbid", "unknown"}, {"s", 3}});
  EXPECT_EQ(groupUpdates.count(), 1u) << "no group matches: nothing";
  EXPECT_EQ(deviceUpdates.count(), 1u);

  receive({{"ctype", 2}, {"s", 4}});  // no "mbid": a device report of the link
  ASSERT_EQ(deviceUpdates.count(), 2u);
  EXPECT_EQ(deviceUpdates.objects()[1]["devId"].asString(), "gw");
  EXPECT_EQ(gw->dps.at("1"), vx::Value(true));
}

TEST_F(LanReports, FramesOtherThanReportsAndAnswersArePostedAsLanMessages) {
  signIn();
  link("d");
  NotificationLog messages(kNotificationLanMessage);
  NotificationLog updates(kNotificationDeviceDpsUpdate);
  for (std::int64_t type : {3, 4, 5, 7, 9, 10, 13}) {
    channel().engineDidReceiveTcpData("d", frame(type, {{"x", 1}}), 0);
  }
  EXPECT_EQ(messages.count(), 0u);
  EXPECT_EQ(updates.count(), 0u);

  channel().engineDidReceiveTcpData("d", frame(11, {{"x", 1}}, vx::Bytes{1, 2, 3}), 0);
  ASSERT_EQ(messages.count(), 1u);
  auto message = messages.objects()[0].asObjectOf<VXLanMessageModel>();
  ASSERT_TRUE(message);
  EXPECT_EQ(message->protocol(), 11);
  EXPECT_EQ(message->devId(), "d");
  EXPECT_EQ(message->body(), (vx::Dictionary{{"x", 1}}));
  EXPECT_EQ(message->data(), (vx::Bytes{1, 2, 3}));
}

TEST_F(LanReports, LogShowsNoLocalKeyAndReportsOnlyByDpIds) {
  std::vector<std::string> lines;
  auto token = vx::NotificationCenter::defaultCenter().addObserver(
      std::string(kKavoSmartLogNotification),
      [&](const vx::Notification& n) { lines.push_back(n.userInfo.at("message").asString()); });
  auto sdk = KavoSmartSDK::sharedInstance();
  const vx::Value previous = sdk->valueForKey("logToVXLogLibrary");
  sdk->setValue(true, "logToVXLogLibrary");
  signIn();
  link("d");
  channel().engineDidReceiveTcpData(
      "d", frame(kVXLanTypeDpReport, {{"devId", "d"}, {"s", 1}, {"dps", vx::Value::dict({{"1", true}})}}), 0);
  service().deviceDpPublish("d", "d", {{"1", true}}, nullptr, nullptr);
  sdk->setValue(previous, "logToVXLogLibrary");
  bool reportLogged = false;
  for (const auto& line : lines) {
    EXPECT_EQ(line.find("key-d"), std::string::npos) << line;
    if (line.find("newMessage from tcp") != std::string::npos) {
      reportLogged = true;
      EXPECT_EQ(line.find("true"), std::string::npos) << line;
      EXPECT_NE(line.find("[1]"), std::string::npos) << line;
    }
  }
  EXPECT_TRUE(reportLogged);
}

// ---------------------------------------------------------- life cycle

using LanLifecycle = LanFixture;

TEST_F(LanLifecycle, SignInListensAndSignOutClosesEverythingAndLeavesNothingRunning) {
  const std::size_t timersBefore = vx::RunLoop::main().timerCount();
  VXSocketService::load();
  VXSocketService::load();  // idempotent
  vx::NotificationCenter::defaultCenter().post(kNotificationLoginSuccess);
  EXPECT_EQ(engine->openPorts, (std::set<std::uint16_t>{6666, 6667}));
  EXPECT_EQ(engine->udpOpens, 2) << "each port once";

  link("d1");
  link("d2");
  EXPECT_TRUE(service().hasTcp("d1") && service().hasTcp("d2"));

  vx::NotificationCenter::defaultCenter().post(kNotificationLogout);
  EXPECT_TRUE(engine->openPorts.empty());
  EXPECT_FALSE(service().hasTcp("d1"));
  EXPECT_FALSE(service().hasTcp("d2"));
  EXPECT_TRUE(service().gwList().empty());
  EXPECT_TRUE(service().gatewayList().empty());
  EXPECT_TRUE(service().lastTimeList().empty());
  EXPECT_EQ(vx::RunLoop::main().timerCount(), timersBefore);

  const auto sentBefore = engine->sent.size();
  advance(120);
  EXPECT_EQ(engine->sent.size(), sentBefore) << "no heartbeat after sign-out";
  broadcast(broadcastBody("d1"));
  EXPECT_EQ(engine->connects.size(), 2u) << "not a delegate any more";
}

TEST_F(LanLifecycle, ConfiguredPortsAreTheOnesOpenedAndClosed) {
  VXSocketServiceSettings settings;
  settings.udpPorts = {17666};
  service().setSettings(settings);
  signIn();
  EXPECT_EQ(engine->openPorts, (std::set<std::uint16_t>{17666}));
  service().logoutAction();
  EXPECT_TRUE(engine->openPorts.empty());
}

TEST_F(LanLifecycle, ClosedUdpListenerRestartsOnlyInTheForegroundAtMost30Times) {
  vx::ApplicationLifecycle::setState(vx::ApplicationState::Active);
  signIn();
  int restarts = 0;
  for (int i = 0; i < 35; ++i) {
    const int opensBefore = engine->udpOpens;
    channel().engineUdpDidClose(vx::Error("net", 1, "closed"));
    advance(1.9);
    EXPECT_EQ(engine->udpOpens, opensBefore) << "not before 2 s";
    advance(0.2);
    if (engine->udpOpens > opensBefore) ++restarts;
  }
  EXPECT_EQ(restarts, 30);

  // Becoming active again allows 30 more.
  vx::ApplicationLifecycle::setState(vx::ApplicationState::Background);
  vx::ApplicationLifecycle::setState(vx::ApplicationState::Active);
  EXPECT_EQ(service().udpRestartCount(), 0);
  const int opensBefore = engine->udpOpens;
  channel().engineUdpDidClose(std::nullopt);
  advance(2.1);
  EXPECT_GT(engine->udpOpens, opensBefore);

  vx::ApplicationLifecycle::setState(vx::ApplicationState::Background);
  const int backgroundOpens = engine->udpOpens;
  const int count = service().udpRestartCount();
  channel().engineUdpDidClose(std::nullopt);
  advance(5);
  EXPECT_EQ(engine->udpOpens, backgroundOpens);
  EXPECT_EQ(service().udpRestartCount(), count);
}

TEST_F(LanLifecycle, BackgroundTaskKeepsLinksUntilItExpires) {
  std::function<void()> expire;
  std::vector<VXSocketServiceBackgroundTasks::TaskId> ended;
  int begun = 0;
  service().setBackgroundTasks({[&](std::function<void()> handler) {
                                  expire = std::move(handler);
                                  return static_cast<VXSocketServiceBackgroundTasks::TaskId>(++begun);
                                },
                                [&](VXSocketServiceBackgroundTasks::TaskId id) { ended.push_back(id); }});
  vx::ApplicationLifecycle::setState(vx::ApplicationState::Active);
  signIn();
  link("d1");

  vx::ApplicationLifecycle::setState(vx::ApplicationState::Background);
  vx::ApplicationLifecycle::setState(vx::ApplicationState::Active);
  vx::ApplicationLifecycle::setState(vx::ApplicationState::Background);
  EXPECT_EQ(begun, 2);
  EXPECT_EQ(ended, std::vector<VXSocketServiceBackgroundTasks::TaskId>{1}) << "ended on becoming active";
  EXPECT_TRUE(service().hasTcp("d1"));
  service().enterBackground();
  EXPECT_EQ(begun, 2) << "one task at a time";

  ASSERT_TRUE(expire);
  expire();
  EXPECT_FALSE(service().hasTcp("d1"));
  EXPECT_TRUE(engine->openPorts.empty());
  EXPECT_EQ(ended, (std::vector<VXSocketServiceBackgroundTasks::TaskId>{1, 2}));
  EXPECT_EQ(service().backgroundTaskId(), VXSocketServiceBackgroundTasks::kInvalidTask);
}

TEST_F(LanLifecycle, SignedOutUserGetsNoBackgroundTaskAndNoRestartOnActivation) {
  int begun = 0;
  service().setBackgroundTasks({[&](std::function<void()>) {
                                  ++begun;
                                  return VXSocketServiceBackgroundTasks::TaskId{1};
                                },
                                [](VXSocketServiceBackgroundTasks::TaskId) {}});
  KavoUser::resetForTesting();
  vx::ApplicationLifecycle::setState(vx::ApplicationState::Active);
  vx::ApplicationLifecycle::setState(vx::ApplicationState::Background);
  EXPECT_EQ(begun, 0);
  EXPECT_TRUE(engine->openPorts.empty());
}

// ------------------------------------------------------------- over the wire

// The road of one DP command with the real channel on loopback sockets and
// a simulated device of each negotiating version: its announcement opens the
// link, the key is agreed, the service asks for the DPs, sends heartbeats, a
// DP command reaches the device, and the device's report updates the cached
// device; the device's going away unlinks it.
class LanRoad : public LanFixture {
 protected:
  void SetUp() override {
    LanFixture::SetUp();
    channel().setEngine(nullptr);
    vx::Clock::setShared(nullptr);  // the sockets are real, so is time
  }
  void TearDown() override {
    VXSocketService::resetForTesting();
    channel().resetForTesting();
    devices_.clear();
    vx::RunLoop::main().runUntilIdle();
    LanFixture::TearDown();
  }
  static bool waitFor(const std::function<bool()>& predicate) {
    return vx::RunLoop::main().runUntil(predicate, std::chrono::seconds(5));
  }
  std::vector<std::shared_ptr<vx::testing::SimulatedLanDevice>> devices_;
};

TEST_F(LanRoad, AnnouncedDeviceIsLinkedCommandedAndReportsBack) {
  constexpr const char* kKey = "0123456789abcdef";
  for (const std::string lpv : {"3.3", "3.4", "3.5"}) {
    SCOPED_TRACE(lpv);
    VXSocketService::resetForTesting();
    channel().resetForTesting();
    VXReplayChecker::sharedInstance()->resetForTesting();
    VXDuplicateReportChecker::sharedInstance()->resetForTesting();

    vx::testing::SimulatedLanDeviceOptions options;
    options.devId = "d1";
    options.localKey = kKey;
    options.lpv = lpv;
    options.dps = {{"1", false}, {"2", true}};
    auto started = vx::testing::SimulatedLanDevice::start(options);
    ASSERT_TRUE(started.ok());
    auto device = started.value();
    devices_.push_back(device);

    std::uint16_t udpPort = 0;
    {
      auto probe = vx::UdpSocket::bind(vx::DispatchQueue::main(), "127.0.0.1", 0).value();
      udpPort = probe->localPort();
      probe->close();
    }
    KavoSmartSocketChannelSettings channelSettings;
    channelSettings.tcpPort = device->port();
    channelSettings.udpBindHost = "127.0.0.1";
    channel().setSettings(channelSettings);
    VXSocketServiceSettings serviceSettings;
    serviceSettings.udpPorts = {udpPort};
    serviceSettings.heartbeatPeriod = 0.1;
    service().setSettings(serviceSettings);

    auto cached = cache_test::makeDevice("d1");
    cached->localKey = kKey;
    cached->schemaArray = std::vector<VXSchemaModel>{boolDp("1"), boolDp("2")};
    cached->dps = vx::Dictionary{{"1", true}, {"2", false}};
    cache().addDeviceModel(cached, [](const auto&) {});
    flush();
    signIn();

    ASSERT_TRUE(device->announce(udpPort, 0).ok());
    ASSERT_TRUE(waitFor([&] { return service().gatewayListContains("d1"); }));
    // The device agrees once it has read the app's finish, just after the app.
    EXPECT_TRUE(waitFor([&] { return device->isAgreed() == (lpv != "3.3"); }));
    // The query on connecting brings the device's DPs into the cache.
    // Read through the cache, whose queue applies the reports.
    auto cachedDps = [&] {
      auto record = cache().getDeviceInfoWithDevId("d1");
      return record ? record->dps : vx::Dictionary{};
    };
    ASSERT_TRUE(waitFor([&] { return cachedDps() == vx::Dictionary{{"1", false}, {"2", true}}; }));
    ASSERT_TRUE(waitFor([&] { return device->receivedOfType(kVXLanTypeHeartbeat) >= 1; }));

    bool published = false;
    service().deviceDpPublish("d1", "d1", {{"1", true}}, [&](const auto&) { published = true; }, nullptr);
    ASSERT_TRUE(waitFor([&] { return published && cachedDps() == vx::Dictionary{{"1", true}, {"2", true}}; }));
    EXPECT_EQ(device->dps().at("1"), vx::Value(true));
    EXPECT_EQ(device->badFrameCount(), 0u);

    device->dropLinks();
    ASSERT_TRUE(waitFor([&] { return !service().gatewayListContains("d1"); }));
  }
}

// ------------------------------------------------------------- helpers

TEST(LanAddresses, OnlyLiteralLocalNetworkAddressesAreAccepted) {
  struct Case {
    const char* ip;
    bool accepted;
  };
  for (const Case& c : {Case{"10.1.2.3", true}, Case{"172.16.0.1", true}, Case{"172.31.255.255", true},
                        Case{"172.32.0.1", false}, Case{"192.168.0.10", true}, Case{"169.254.3.4", true},
                        Case{"127.0.0.1", true}, Case{"8.8.8.8", false}, Case{"192.169.0.1", false},
                        Case{"localhost", false}, Case{"10.0.0", false}, Case{"::1", false}, Case{"", false}}) {
    EXPECT_EQ(vxlan::isLocalNetworkAddress(c.ip), c.accepted) << c.ip;
  }
}

TEST(LanVersions, BroadcastVersionReadsWithOrWithoutItsPrefix) {
  EXPECT_EQ(vxlan::lpvFromVersion("v3.3"), std::optional<std::string>("3.3"));
  EXPECT_EQ(vxlan::lpvFromVersion("3.5"), std::optional<std::string>("3.5"));
  EXPECT_EQ(vxlan::lpvFromVersion(""), std::nullopt);
  EXPECT_EQ(vxlan::lpvFromVersion("v"), std::nullopt);
  EXPECT_DOUBLE_EQ(vxlan::lpvNumber(std::string("3.4")), 3.4);
  EXPECT_DOUBLE_EQ(vxlan::lpvNumber(std::string("x")), 0);
  EXPECT_DOUBLE_EQ(vxlan::lpvNumber(std::nullopt), 0);
}

}  // namespace
}  // namespace lan_test
