// Routing of incoming MQTT messages by protocol number: the notifications
// each protocol posts, the generic "kNotificationMQTTMessage", and the
// records each protocol changes.

#include "IntakeTestSupport.h"
#include "KavoSmartBaseKit/KavoApi.h"
#include "KavoSmartBaseKit/KavoUser.h"
#include "KavoSmartDeviceCoreKit/VXDeviceCoreNotifier.h"
#include "KavoSmartUtil/VXSDKCrypto.h"

namespace intake_test {
namespace {

class IntakeDispatchTest : public IntakeFixture {};

// Messages that travel on as notifications: what each posts, and whether the
// generic notice follows.
TEST_F(IntakeDispatchTest, NotificationsByProtocol) {
  struct Case {
    const char* name;
    Incoming in;
    std::string topic;
    const char* posted;    // null: nothing but (maybe) the generic notice
    vx::Value object;      // expected object of `posted`
    vx::Dictionary userInfo;
    bool generic;
  };
  const vx::Value push = vx::Value::dict({{"msg", "hi"}});
  const Case cases[] = {
      {"custom message", Incoming(23, push, "dev1"), "smart/mb/in/dev1",
       kNotificationCustomMessage, push, {{"devId", "dev1"}}, true},
      {"device notification takes the topic id", Incoming(43, push, "x"), "smart/mb/in/gw9",
       kNotificationMQTTMessageNotification, vx::Value::dict({{"msg", "hi"}, {"devId", "gw9"}}), {}, true},
      {"device notification needs a dictionary", Incoming(43, vx::Value("text")), "smart/mb/in/gw9",
       kNotificationMQTTMessageNotification, vx::Value(), {}, false},
      {"message push", Incoming(52, push), "smart/mb/ay1", kNotificationMessagePush, push, {}, true},
      {"product warning", Incoming(56, push), "smart/mb/ay1", kNotificationProductWarning, push, {}, true},
      {"zigbee local group", Incoming(203, push), "smart/mb/in/g", kNotificationZigbeeLocalGroup, push,
       {}, true},
      {"automation", Incoming(401, push), "smart/mb/ay1", kNotificationAutoSceneUpdate, push, {}, true},
      {"speaker event takes the topic id", Incoming(501, push), "smart/mb/in/spk",
       kNotificationSpeakerMqttEvent, vx::Value::dict({{"msg", "hi"}, {"devId", "spk"}}), {}, true},
      {"security message", Incoming(802, vx::Value::dict({{"bizType", "securityAlertMsg"}})),
       "smart/mb/ay1", kNotificationSecurityMessageCenter, vx::Value::dict({{"bizType", "securityAlertMsg"}}), {},
       true},
      {"other security business", Incoming(802, vx::Value::dict({{"bizType", "other"}})),
       "smart/mb/ay1", kNotificationSecurityMessageCenter, vx::Value(), {}, true},
      {"firmware status 5 also sets status",
       Incoming(9, vx::Value::dict({{"otaStatus", 5}})), "smart/mb/in/gw1", kNotificationFirmwareUpgrade,
       vx::Value(), {{"otaStatus", 5}, {"status", 5}, {"gwId", "gw1"}}, true},
      {"firmware status 4 leaves status alone",
       Incoming(9, vx::Value::dict({{"otaStatus", 4}, {"status", 1}, {"gwId", "own"}})),
       "smart/mb/in/gw1", kNotificationFirmwareUpgrade, vx::Value(), {{"otaStatus", 4}, {"status", 1}, {"gwId", "own"}},
       true},
      {"firmware progress of the topic's device", Incoming(16, vx::Value::dict({{"progress", 40}})),
       "smart/mb/in/gw1", kNotificationFirmwareUpgradeProgress, vx::Value::dict({{"progress", 40}, {"gwId", "gw1"}}),
       {}, true},
      {"firmware progress of an unknown node falls back to the message device",
       Incoming(16, vx::Value::dict({{"cid", "n1"}}), "sub"), "smart/mb/in/gw1",
       kNotificationFirmwareUpgradeProgress, vx::Value::dict({{"cid", "n1"}, {"gwId", "sub"}}), {}, true},
      {"firmware status that is not a dictionary", Incoming(9, vx::Value("x")), "smart/mb/in/gw1",
       kNotificationFirmwareUpgrade, vx::Value(), {}, true},
      {"gateway online change", Incoming(1, vx::Value::dict({{"online", false}}), "gw1"),
       "smart/mb/in/gw1", kNotificationGatewayInfoUpdate, vx::Value::dict({{"gwId", "gw1"}}), {}, false},
      {"device information that is not a dictionary", Incoming(3, vx::Value::array({1})),
       "smart/mb/in/gw1", nullptr, vx::Value(), {}, false},
      {"not handled here", Incoming(12345, push), "smart/mb/in/gw1", nullptr, vx::Value(), {}, true},
  };
  cacheDevice("gw1");
  for (const auto& c : cases) {
    std::optional<Posted> posted;
    if (c.posted) posted.emplace(c.posted);
    Posted generic(kNotificationMQTTMessage);
    deliver(c.in, c.topic);
    drain();
    EXPECT_EQ(generic.count(), c.generic ? 1u : 0u) << c.name;
    if (!c.posted) continue;
    const bool expectPost = !c.object.isNull() || !c.userInfo.empty();
    ASSERT_EQ(posted->count(), expectPost ? 1u : 0u) << c.name;
    if (!expectPost) continue;
    if (!c.object.isNull()) {
      EXPECT_EQ(posted->object(), c.object) << c.name;
    }
    for (const auto& [key, value] : c.userInfo) {
      EXPECT_EQ(posted->all()[0].userInfo[key], value) << c.name << " " << key;
    }
  }
}

TEST_F(IntakeDispatchTest, GenericNoticeCarriesTheMessageModel) {
  Posted generic(kNotificationMQTTMessage);
  Incoming in(777, vx::Value::dict({{"k", 1}}), "d", "update", 3);
  deliver(in, "smart/mb/in/d");
  ASSERT_EQ(generic.count(), 1u);
  auto model = generic.object().asObjectOf<VXMQTTResponseModel>();
  ASSERT_TRUE(model);
  EXPECT_EQ(model->protocol(), 777);
  EXPECT_EQ(model->devId(), "d");
  EXPECT_EQ(model->type(), "update");
}

TEST_F(IntakeDispatchTest, DataChannelMessagesOnlyGoToTheDataChannel) {
  Posted data(kNotificationMQTTDataChannel);
  Posted generic(kNotificationMQTTMessage);
  const vx::Value payload = vx::Value(vx::Bytes{9, 8, 7});
  deliver(Incoming(4, payload, "d"), "m/m/i/dev5");
  ASSERT_EQ(data.count(), 1u);
  EXPECT_EQ(data.object(), vx::Value::dict({{"gwId", "dev5"}, {"data", payload}}));
  EXPECT_EQ(generic.count(), 0u);
}

TEST_F(IntakeDispatchTest, UndecodableOrAbsentMessagesAreDroppedWithALogLine) {
  auto device = cacheDevice("dev", withSchema);
  Posted generic(kNotificationMQTTMessage);
  Posted dps(kNotificationDeviceDpsUpdate);
  LogCapture log;
  deliver(Incoming(4, vx::Value(vx::Bytes{0xde, 0xad}), "dev", "", 1), "smart/mb/in/dev");
  service()->mqttChannel(KavoSmartMQTTChannel::sharedInstance(), nullptr, "smart/mb/ay1");
  drain();
  EXPECT_EQ(generic.count(), 0u);
  EXPECT_EQ(dps.count(), 0u);
  EXPECT_TRUE(log.mentions("mqtt data analysic error"));
  EXPECT_TRUE(device->dps.empty());
}

TEST_F(IntakeDispatchTest, PayloadsStayOutOfInfoLinesAndSecretsOutOfEveryLine) {
  LogCapture log;
  deliver(Incoming(4, vx::Value::dict({{"dps", vx::Value::dict({{"1", "dp-value-77"}})}, {"localKey", "lk-secret-9"}}),
                   "d", "", 3),
          "smart/mb/in/d");
  EXPECT_TRUE(log.mentions("newMessage from MQTT topic:smart/mb/in/d protocol:4 data:{2 entries}", VXLogLevelInfo));
  EXPECT_FALSE(log.mentions("dp-value-77", VXLogLevelInfo));
  EXPECT_TRUE(log.mentions("dp-value-77", VXLogLevelDebug));
  EXPECT_FALSE(log.mentions("lk-secret-9"));
}

// ---- Records changed by device messages

TEST_F(IntakeDispatchTest, NameAndIconChanges) {
  auto device = cacheDevice("dev");
  deliver(Incoming(3, vx::Value::dict({{"name", "Lamp"}, {"iconUrl", "https://i/x.png"}}), "dev"),
          "smart/mb/in/dev");
  EXPECT_EQ(device->name, "Lamp");
  EXPECT_EQ(device->iconUrl, "https://i/x.png");

  // Protocol 34 needs type "update" and both fields.
  deliver(Incoming(34, vx::Value::dict({{"devId", "dev"}, {"name", "Desk"}}), "", "add"),
          "smart/mb/ay1");
  EXPECT_EQ(device->name, "Lamp");
  deliver(Incoming(34, vx::Value::dict({{"devId", "dev"}, {"name", ""}}), "", "update"),
          "smart/mb/ay1");
  EXPECT_EQ(device->name, "Lamp");
  deliver(Incoming(34, vx::Value::dict({{"devId", "dev"}, {"name", "Desk"}}), "", "update"),
          "smart/mb/ay1");
  EXPECT_EQ(device->name, "Desk");
  EXPECT_EQ(device->iconUrl, "https://i/x.png");
}

TEST_F(IntakeDispatchTest, DpNameEventsOfDevicesAndGroups) {
  auto device = cacheDevice("dev", [](VXDeviceModel& d) { d.dpName = {{"1", "Power"}}; });
  auto group = cacheGroup("55");
  Posted info(kNotificationGatewayInfoUpdate);
  Posted groupUpdate(kNotificationGroupUpdate);
  deliver(Incoming(50, vx::Value::dict({{"eventType", "DP_NAME_UPDATE"}, {"devId", "dev"},
                                                      {"dpId", 2}, {"name", "Level"}})),
          "smart/mb/ay1");
  deliver(Incoming(53, vx::Value::dict({{"gid", 55}, {"dpId", "1"}, {"name", "All on"}})),
          "smart/mb/ay1");
  // A name for no known device, or without a DP id, changes nothing.
  deliver(Incoming(50, vx::Value::dict({{"eventType", "DP_NAME_UPDATE"}, {"devId", "ghost"},
                                                      {"dpId", 2}, {"name", "x"}})),
          "smart/mb/ay1");
  deliver(Incoming(50, vx::Value::dict({{"eventType", "DP_NAME_UPDATE"}, {"devId", "dev"},
                                                      {"name", "x"}})),
          "smart/mb/ay1");
  EXPECT_EQ(device->dpName, (vx::Dictionary{{"1", "Power"}, {"2", "Level"}}));
  EXPECT_EQ(group->dpName, (vx::Dictionary{{"1", "All on"}}));
  EXPECT_EQ(info.count(), 1u);
  EXPECT_EQ(groupUpdate.count(), 1u);
}

TEST_F(IntakeDispatchTest, SubDevicesMoveBindAndUnbind) {
  auto byNode = cacheDevice("byNode", [](VXDeviceModel& d) { d.nodeId = "n1"; });
  auto byUuid = cacheDevice("byUuid", [](VXDeviceModel& d) { d.uuid = "u2"; });
  auto elsewhere = cacheDevice("elsewhere", [](VXDeviceModel& d) {
    d.nodeId = "n3";
    d.homeId = 8;
  });
  cacheDevice("gwA");  // homeId 7: candidates are the devices of home 7

  deliver(Incoming(54, vx::Value::dict({{"cids", "n1,u2,n3"}})), "smart/mb/in/gwA");
  EXPECT_EQ(byNode->parentId, "gwA");
  EXPECT_EQ(byUuid->parentId, "gwA");
  EXPECT_EQ(byUuid->nodeId, "u2");
  EXPECT_TRUE(elsewhere->parentId.empty());

  // Unbinding needs type "del" and the message's device as parent; a
  // Bluetooth record also loses its node id.
  cache().updateDevice("byNode", [](VXDeviceModel& d) { d.deviceType = 1; });
  deliver(Incoming(67, vx::Value::dict({{"devIds", "byNode,byUuid"}}), "gwA", "add"),
          "smart/mb/in/gwA");
  EXPECT_EQ(byNode->parentId, "gwA");
  deliver(Incoming(67, vx::Value::dict({{"devIds", "byNode,byUuid"}}), "other", "del"),
          "smart/mb/in/gwA");
  EXPECT_EQ(byNode->parentId, "gwA");
  deliver(Incoming(67, vx::Value::dict({{"devIds", "byNode,byUuid"}}), "gwA", "del"),
          "smart/mb/in/gwA");
  EXPECT_TRUE(byNode->parentId.empty());
  EXPECT_TRUE(byNode->nodeId.empty());
  EXPECT_TRUE(byUuid->parentId.empty());
  EXPECT_EQ(byUuid->nodeId, "u2");

  deliver(Incoming(68, vx::Value::dict({{"subDevIds", vx::Value::array({"byNode", "ghost"})}})),
          "smart/mb/in/gwB");
  EXPECT_EQ(byNode->parentId, "gwB");
}

TEST_F(IntakeDispatchTest, SubDeviceRemovalAndFailedBinding) {
  cacheDevice("sub");
  Posted bind(kNotificationSubDeviceBind);
  Posted generic(kNotificationMQTTMessage);
  deliver(Incoming(33, vx::Value::dict({{"devId", "new"}, {"type", "SUB_DEVICE_BIND_FAILED"}}), "", "add"),
          "smart/mb/in/gw1");
  ASSERT_EQ(bind.count(), 1u);
  EXPECT_EQ(bind.object(), vx::Value::dict({{"devId", "new"}, {"type", "SUB_DEVICE_BIND_FAILED"}, {"gwId", "gw1"}}));
  EXPECT_EQ(generic.count(), 0u);

  deliver(Incoming(33, vx::Value::dict({{"devId", "sub"}}), "", "del"), "smart/mb/in/gw1");
  EXPECT_EQ(cache().getDeviceInfoWithDevId("sub"), nullptr);
  EXPECT_EQ(generic.count(), 1u);
}

TEST_F(IntakeDispatchTest, SigMeshGatewayRemovalHandsItsSubDevicesToTheMesh) {
  cacheMesh("mesh1", 7);
  cacheDevice("sgw", [](VXDeviceModel& d) {
    d.deviceType = 11;
    d.gatewayMeshId = "mesh1";
  });
  auto sub = cacheDevice("node", [](VXDeviceModel& d) { d.parentId = "sgw"; });
  deliver(Incoming(33, vx::Value::dict({{"devId", "sgw"}}), "sgw", "del"),
          "m/ug/mesh1");
  EXPECT_EQ(sub->parentId, "mesh1");
  EXPECT_EQ(cache().getDeviceInfoWithDevId("sgw"), nullptr);
}

TEST_F(IntakeDispatchTest, MeshMessagesUseTheTopicsMesh) {
  cacheMesh("mesh1", 7);
  Posted raw(kNotificationMeshDeviceRawData);
  deliver(Incoming(29, vx::Value("AQID")), "m/ug/mesh1");
  deliver(Incoming(29, vx::Value("AQID")), "m/ug/unknown");
  ASSERT_EQ(raw.count(), 1u);
  EXPECT_EQ(raw.object(), vx::Value::dict({{"meshId", "mesh1"}, {"data", "AQID"}}));
}

// ---- Session messages

TEST_F(IntakeDispatchTest, SessionEndedElsewhere) {
  const std::string thisPhone = vxsdk_md5String(KavoSmartSDK::sharedInstance()->uuid());
  struct Case {
    const char* name;
    std::string type;
    vx::Value message;
    bool cleared;
  };
  const Case cases[] = {
      {"another phone took over", "update",
       vx::Value::dict({{"type", "sessionInvalidOther"}, {"from", "accountChange"}, {"exceptDeviceId", "other"}}),
       true},
      {"this phone is the exception", "update",
       vx::Value::dict({{"type", "sessionInvalidOther"}, {"from", "accountChange"}, {"exceptDeviceId", thisPhone}}),
       false},
      {"exception for an unrelated reason", "update",
       vx::Value::dict({{"type", "sessionInvalidAll"}, {"from", "passwordChange"}, {"exceptDeviceId", thisPhone}}),
       true},
      {"not an update", "add", vx::Value::dict({{"type", "sessionInvalidAll"}}), false},
      {"another session message", "update", vx::Value::dict({{"type", "sessionRefresh"}}), false},
  };
  for (const auto& c : cases) {
    KavoUser::resetWithUserInfo(vx::Value::dict({{"sid", "s1"}, {"ecode", "e1"}, {"uid", "u"}}), 6);
    Posted invalid(kKavoSmartUserNotificationUserSessionInvalid);
    // A cleared session signs out, and signing out leaves the channel.
    auto& channel = KavoSmartMQTTChannel::sharedInstance();
    channel.startConnectToHostWithMqttConfig(VXMQTTConfig{});
    channel.addDelegate(service());
    deliver(Incoming(66, c.message, "", c.type), "smart/mb/u");
    drain();
    EXPECT_EQ(KavoUser::isLogin(), !c.cleared) << c.name;
    if (c.cleared) {
      EXPECT_TRUE(waitFor([&] { return !channel.isEnabled(); })) << c.name;
    }
    ASSERT_EQ(invalid.count(), c.cleared ? 1u : 0u) << c.name;
    if (c.cleared) {
      EXPECT_EQ(invalid.object(), c.message) << c.name;
    }
  }
  KavoUser::resetForTesting();
}

}  // namespace
}  // namespace intake_test
