// The group object: creation over the cache, routing of group notifications
// to its delegate, and the management operations that pass through to the
// group cloud service or the Zigbee gateway.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "JsonTestSupport.h"
#include "GroupTestSupport.h"
#include "KavoSmartDeviceCoreKit/KavoSmartGroup.h"
#include "KavoSmartDeviceCoreKit/VXDeviceCoreNotifier.h"
#include "vx/runtime/Json.h"
#include "vx/sys/NotificationCenter.h"
#include "vx/testing/LoopbackHttpServer.h"
#include "vx/testing/Wait.h"

namespace group_test {

namespace {

using devicecore_test::json;

// Writes down each call as text.
class RecordingGroupDelegate : public KavoSmartGroupDelegate {
 public:
  void group(KavoSmartGroup& group, const vx::Dictionary& dps) override {
    calls.push_back("dps " + group.groupId() + " " + vx::toJson(vx::Value(dps)));
  }
  void groupInfoUpdate(KavoSmartGroup& group) override { calls.push_back("info " + group.groupId()); }
  void groupRemove(const std::string& groupId) override { calls.push_back("remove " + groupId); }
  void groupDpCodesUpdate(KavoSmartGroup& group, const vx::Dictionary& dpCodes) override {
    calls.push_back("dpCodes " + group.groupId() + " " + vx::toJson(vx::Value(dpCodes)));
  }
  void groupAddResponseCode(KavoSmartGroup& group, const vx::Array& rets) override {
    calls.push_back("added " + group.groupId() + " " + vx::toJson(vx::Value(rets)));
  }
  void groupRemoveResponseCode(KavoSmartGroup& group, const vx::Array& rets) override {
    calls.push_back("removed " + group.groupId() + " " + vx::toJson(vx::Value(rets)));
  }
  std::vector<std::string> calls;
};

void post(const char* name, const char* payload) {
  vx::NotificationCenter::defaultCenter().post(name, json(payload));
}

class GroupObjectTest : public GroupFixture {
 protected:
  std::shared_ptr<RecordingGroupDelegate> delegate = std::make_shared<RecordingGroupDelegate>();
};

TEST_F(GroupObjectTest, MadeOnlyForACachedGroupAndReadsTheCachedRecord) {
  auto record = cacheGroup("5", 0);
  EXPECT_EQ(KavoSmartGroup::groupWithGroupId(""), nullptr);
  EXPECT_EQ(KavoSmartGroup::groupWithGroupId("6"), nullptr);
  auto group = KavoSmartGroup::groupWithGroupId("5");
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->groupId(), "5");
  EXPECT_EQ(group->groupModel(), record.get());

  // A fresh record in the cache is seen at once; none once it left.
  auto replacement = std::make_shared<VXGroupModel>(*record.get());
  cache().removeGroupWithGroupId(5);
  flush();
  EXPECT_EQ(group->groupModel(), nullptr);
  cache().addGroupModel(replacement, [](const auto&) {});
  flush();
  EXPECT_EQ(group->groupModel(), replacement);
}

// ---- Delegate routing

TEST_F(GroupObjectTest, GroupNotificationsReachTheDelegateOfThatGroupOnly) {
  struct Case {
    const char* name;
    const char* notification;
    const char* payload;
    std::vector<std::string> calls;
  };
  const std::vector<Case> cases = {
      {"dps", kNotificationGroupDpsUpdate, R"({"groupId":"5","dps":{"1":true}})", {R"(dps 5 {"1":true})"}},
      {"dps of another group", kNotificationGroupDpsUpdate, R"({"groupId":"6","dps":{"1":true}})", {}},
      {"info", kNotificationGroupUpdate, R"({"groupId":"5"})", {"info 5"}},
      {"info with a numeric id", kNotificationGroupUpdate, R"({"groupId":5,"panelChanged":true})", {"info 5"}},
      {"info of another group", kNotificationGroupUpdate, R"({"groupId":"55"})", {}},
      {"removed", kNotificationGroupRemoved, R"({"groupId":"5"})", {"remove 5"}},
      {"another group removed", kNotificationGroupRemoved, R"({"groupId":"6"})", {}},
      {"gateway added members", kNotificationZigbeeLocalGroup, R"({"gid":"4001","action":0,"rets":[0,1]})",
       {"added 5 [0,1]"}},
      {"gateway removed members", kNotificationZigbeeLocalGroup, R"({"gid":"4001","action":1,"rets":[0]})",
       {"removed 5 [0]"}},
      {"answer of another local group", kNotificationZigbeeLocalGroup, R"({"gid":"4002","action":0,"rets":[0]})",
       {}},
      {"dp codes", kNotificationGroupDpCodesUpdate, R"({"groupId":"5","dpCodes":{"switch":true}})",
       {R"(dpCodes 5 {"switch":true})"}},
      {"dp codes of another group", kNotificationGroupDpCodesUpdate, R"({"groupId":"6","dpCodes":{}})", {}},
      {"no payload", kNotificationGroupUpdate, "null", {}},
  };
  cacheGroup("5", 2);
  cacheGroup("6", 0);
  auto group = KavoSmartGroup::groupWithGroupId("5");
  group->setDelegate(delegate);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    delegate->calls.clear();
    post(c.notification, c.payload);
    EXPECT_EQ(delegate->calls, c.calls);
  }
}

TEST_F(GroupObjectTest, RemovalReachesTheDelegateAfterTheRecordLeftTheCache) {
  cacheGroup("5", 0);
  auto group = KavoSmartGroup::groupWithGroupId("5");
  group->setDelegate(delegate);
  cache().removeGroupWithGroupId(5);
  flush();
  post(kNotificationGroupRemoved, R"({"groupId":"5"})");
  post(kNotificationGroupUpdate, R"({"groupId":"5"})");
  EXPECT_EQ(delegate->calls, std::vector<std::string>{"remove 5"});
}

// The cache announces saved members from its own queue, where a cache read
// would be refused: the group must still find its record there.
TEST_F(GroupObjectTest, MemberChangesAnnouncedFromTheCacheQueueReachTheDelegate) {
  cacheDevice("a");
  cacheGroup("5", 0);
  auto group = KavoSmartGroup::groupWithGroupId("5");
  std::shared_ptr<const VXGroupModel> seenInCallback;
  struct Probe : RecordingGroupDelegate {
    std::shared_ptr<const VXGroupModel>* seen = nullptr;
    void groupInfoUpdate(KavoSmartGroup& group) override {
      *seen = group.groupModel();
      RecordingGroupDelegate::groupInfoUpdate(group);
    }
  };
  auto probe = std::make_shared<Probe>();
  probe->seen = &seenInCallback;
  group->setDelegate(probe);
  cache_test::ErrorLogCapture log;
  api.answer("s.m.dev.group.relations.save", true);
  group->updateGroupRelations({"a"}, nullptr, nullptr);
  drain();
  flush();
  EXPECT_EQ(probe->calls, std::vector<std::string>{"info 5"});
  EXPECT_EQ(seenInCallback, group->groupModel());
  EXPECT_TRUE(log.messages().empty());
}

TEST_F(GroupObjectTest, ObservesOnlyWithADelegateOnceAndNotAfterItsEnd) {
  cacheGroup("5", 0);
  auto group = KavoSmartGroup::groupWithGroupId("5");
  post(kNotificationGroupUpdate, R"({"groupId":"5"})");  // no delegate yet
  group->setDelegate(delegate);
  group->setDelegate(delegate);  // subscribes again, not twice
  post(kNotificationGroupUpdate, R"({"groupId":"5"})");
  EXPECT_EQ(delegate->calls, std::vector<std::string>{"info 5"});

  group.reset();
  post(kNotificationGroupUpdate, R"({"groupId":"5"})");
  EXPECT_EQ(delegate->calls.size(), 1u);
}

TEST_F(GroupObjectTest, ADelegateThatWentAwayIsNotCalled) {
  cacheGroup("5", 0);
  auto group = KavoSmartGroup::groupWithGroupId("5");
  group->setDelegate(delegate);
  std::weak_ptr<RecordingGroupDelegate> weak = delegate;
  delegate.reset();
  post(kNotificationGroupUpdate, R"({"groupId":"5"})");
  EXPECT_TRUE(weak.expired());
  EXPECT_EQ(group->delegate(), nullptr);
}

// ---- Management

TEST_F(GroupObjectTest, MemberCandidatesAreAskedByGroupKind) {
  struct Case {
    std::uint64_t type;
    const char* api;
    const char* version;
    const char* postData;
    const char* getData;
  };
  const std::vector<Case> cases = {
      {2, "s.m.dev.group.add.dev.list", "3.0", R"({"groupId":"5","meshId":"gw1","productId":"p"})", R"({"gid":9})"},
      {1, "kavo.m.device.relation.entity.list", "1.0", R"({"parentId":"5","parentType":5})", "{}"},
      {3, "kavo.m.device.relation.entity.list", "1.0", R"({"parentId":"5","parentType":5})", "{}"},
      {0, "s.m.dev.group.add.dev.list", "2.0", R"({"groupId":"5","productId":"asked"})", "{}"},
      {4, "s.m.dev.group.add.dev.list", "2.0", R"({"groupId":"5","productId":"asked"})", "{}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    cacheGroup("5", c.type);
    VXApiTestTransport transport;
    KavoSmartGroup::groupWithGroupId("5")->getDevList("asked", nullptr, nullptr);
    drain();
    auto calls = transport.calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].apiName, c.api);
    EXPECT_EQ(calls[0].version, c.version);
    EXPECT_EQ(vx::Value(calls[0].postData), json(c.postData));
    EXPECT_EQ(vx::Value(calls[0].getData), json(c.getData));
    cache().removeGroupWithGroupId(5);
    flush();
  }
}

TEST_F(GroupObjectTest, RenameAndMembersGoToTheGroupService) {
  cacheGroup("5", 0);
  auto group = KavoSmartGroup::groupWithGroupId("5");
  group->updateGroupName("Desk", nullptr, nullptr);
  group->updateGroupRelations({"a", "", "b"}, nullptr, nullptr);
  drain();
  auto renames = api.callsOf("s.m.dev.group.update");
  ASSERT_EQ(renames.size(), 1u);
  EXPECT_EQ(vx::Value(renames[0].postData), json(R"({"groupId":"5","name":"Desk"})"));
  auto saves = api.callsOf("s.m.dev.group.relations.save");
  ASSERT_EQ(saves.size(), 1u);
  EXPECT_EQ(vx::Value(saves[0].postData), json(R"({"groupId":"5","devIds":["a","","b"]})"));
  EXPECT_EQ(saves[0].version, "2.0");
}

TEST_F(GroupObjectTest, CancelRequestMakesANewServiceForTheNextCall) {
  cacheGroup("5", 0);
  auto group = KavoSmartGroup::groupWithGroupId("5");
  auto first = group->groupService();
  EXPECT_EQ(group->groupService(), first);
  group->cancelRequest();
  EXPECT_NE(group->groupService(), first);
}

TEST_F(GroupObjectTest, LocalGroupMembersAreSentToTheGatewayOverMqtt) {
  cacheGateway(false);
  cacheGroup("5", 2);
  auto group = KavoSmartGroup::groupWithGroupId("5");
  Outcome added, removed;
  group->addSubDeviceWithSubDeviceNodeList({"n1", "n2"}, added.success(), added.failure());
  group->removeSubDeviceWithSubDeviceNodeList({"n2"}, removed.success(), removed.failure());
  drain();
  EXPECT_EQ(added.successes, 1);
  EXPECT_EQ(removed.successes, 1);
  auto sent = mqttEngine->published();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].topic, "smart/mb/out/gw1");
  EXPECT_EQ(sent[0].protocol, 202);
  EXPECT_EQ(vx::Value(sent[0].body), json(R"({"action":0,"gid":"4001","cids":["n1","n2"]})"));
  EXPECT_EQ(vx::Value(sent[1].body), json(R"({"action":1,"gid":"4001","cids":["n2"]})"));
}

// The gateway forgets its local group before the cloud is asked, and
// whatever the cloud answers.
TEST_F(GroupObjectTest, DismissingAZigbeeGroupFirstEmptiesItInTheGateway) {
  cacheGateway(false);
  cacheDevice("a", {}, "n1");
  cacheDevice("b", {}, "n2");
  cacheGroup("5", 2, {"a", "b"});
  api.fail("s.m.dev.group.dismiss", vx::Error("KavoSmartSDKErrorDomain", 1500, "offline"));
  auto group = KavoSmartGroup::groupWithGroupId("5");
  Outcome outcome;
  group->dismissGroup(outcome.success(), outcome.failure());
  // Both left at once: the removal first, then the cloud call.
  auto sent = mqttEngine->published();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(vx::Value(sent[0].body), json(R"({"action":1,"gid":"4001","cids":["n1","n2"]})"));
  EXPECT_EQ(api.callsOf("s.m.dev.group.dismiss").size(), 1u);
  drain();
  EXPECT_EQ(outcome.failures, 1);
  EXPECT_NE(cache().getGroupInfoWithGroupId(5), nullptr);
}

TEST_F(GroupObjectTest, DismissingACloudGroupOnlyAsksTheCloud) {
  cacheGroup("5", 0);
  api.answer("s.m.dev.group.dismiss", true);
  Outcome outcome;
  KavoSmartGroup::groupWithGroupId("5")->dismissGroup(outcome.success(), outcome.failure());
  drain();
  flush();
  EXPECT_EQ(outcome.successes, 1);
  EXPECT_TRUE(mqttEngine->published().empty());
  EXPECT_EQ(cache().getGroupInfoWithGroupId(5), nullptr);
}

// ---- Icon

TEST_F(GroupObjectTest, IconByCloudKeyStoresTheReturnedAddressOnlyOnSuccess) {
  auto record = cacheGroup("5", 0);
  cache().updateGroup(5, [](VXGroupModel& g) { g.iconUrl = "old.png"; });
  auto group = KavoSmartGroup::groupWithGroupId("5");

  api.fail("kavo.m.device.group.icon.update", vx::Error("KavoSmartSDKErrorDomain", 77, "no"));
  Outcome refused;
  group->updateIconWithCloudKey("k/1.png", refused.success(), refused.failure());
  drain();
  EXPECT_EQ(refused.failures, 1);
  EXPECT_EQ(record->iconUrl, "old.png");

  api.answer("kavo.m.device.group.icon.update", "https://img/k/1.png");
  Outcome outcome;
  group->updateIconWithCloudKey("k/1.png", outcome.success(), outcome.failure());
  drain();
  EXPECT_EQ(outcome.successes, 1);
  EXPECT_EQ(record->iconUrl, "https://img/k/1.png");
  EXPECT_EQ(vx::Value(api.callsOf("kavo.m.device.group.icon.update").back().postData),
            json(R"({"groupId":"5","icon":"k/1.png"})"));
}

class GroupIconUploadTest : public GroupObjectTest {
 protected:
  void SetUp() override {
    GroupObjectTest::SetUp();
    ASSERT_TRUE(storage.start().ok());
  }
  void TearDown() override {
    storage.stop();
    GroupObjectTest::TearDown();
  }
  // Runs the main loop until the condition holds; the PUT runs on the
  // network threads, so real time passes (with a guard).
  static bool waitFor(const std::function<bool()>& condition) {
    return vx::testing::waitFor(condition);
  }
  void answerSign() {
    api.answer("kavo.m.storage.upload.sign",
               vx::Value::dict({{"url", storage.url("/bucket/k/1.png")},
                                {"headers", vx::Value::dict({{"Content-Type", "image/png"}, {"x-sig", "abc"}})},
                                {"cloudKey", "k/1.png"}}));
  }

  vx::testing::LoopbackHttpServer storage{vx::testing::LoopbackHttpServer::Scheme::Http};
};

TEST_F(GroupIconUploadTest, UploadsThePngWithTheSignedHeadersThenSetsTheCloudKey) {
  auto record = cacheGroup("5", 0);
  storage.route("PUT", "/bucket/k/1.png", [](const auto&) { return vx::testing::HttpServerResponse::text(""); });
  answerSign();
  api.answer("kavo.m.device.group.icon.update", "https://img/k/1.png");
  auto group = KavoSmartGroup::groupWithGroupId("5");
  Outcome outcome;
  group->updateIcon(vx::Bytes{0x89, 'P', 'N', 'G'}, outcome.success(), outcome.failure());
  ASSERT_TRUE(waitFor([&] { return outcome.successes + outcome.failures > 0; }));
  EXPECT_EQ(outcome.successes, 1);

  auto sign = api.callsOf("kavo.m.storage.upload.sign");
  ASSERT_EQ(sign.size(), 1u);
  EXPECT_EQ(sign[0].postData["biz"].asString(), "DEVICE_GROUP_ICON");
  EXPECT_EQ(sign[0].postData["type"].asString(), "image");
  EXPECT_EQ(sign[0].version, "3.0");
  auto puts = storage.receivedRequests();
  ASSERT_EQ(puts.size(), 1u);
  EXPECT_EQ(puts[0].method, "PUT");
  EXPECT_EQ(puts[0].header("x-sig"), "abc");
  EXPECT_EQ(puts[0].body, std::string("\x89PNG"));
  auto icon = api.callsOf("kavo.m.device.group.icon.update");
  ASSERT_EQ(icon.size(), 1u);
  EXPECT_EQ(icon[0].postData["icon"].asString(), "k/1.png");
  EXPECT_EQ(record->iconUrl, "https://img/k/1.png");
}

// A storage that refuses the file must not leave the group naming it.
TEST_F(GroupIconUploadTest, ARefusedUploadFailsAndSetsNoIcon) {
  auto record = cacheGroup("5", 0);
  storage.route("PUT", "/bucket/k/1.png",
                [](const auto&) { return vx::testing::HttpServerResponse::text("denied", 403); });
  answerSign();
  Outcome outcome;
  auto group = KavoSmartGroup::groupWithGroupId("5");
  group->updateIcon(vx::Bytes{1, 2}, outcome.success(), outcome.failure());
  ASSERT_TRUE(waitFor([&] { return outcome.successes + outcome.failures > 0; }));
  EXPECT_EQ(outcome.failures, 1);
  EXPECT_TRUE(outcome.onMainThread);
  EXPECT_TRUE(api.callsOf("kavo.m.device.group.icon.update").empty());
  EXPECT_EQ(record->iconUrl, "");
}

TEST_F(GroupIconUploadTest, NothingFollowsTheSignatureOnceTheGroupObjectIsGone) {
  cacheGroup("5", 0);
  api.hold("kavo.m.storage.upload.sign");
  Outcome outcome;
  auto group = KavoSmartGroup::groupWithGroupId("5");
  group->updateIcon(vx::Bytes{1}, outcome.success(), outcome.failure());
  group.reset();
  api.finishPending("kavo.m.storage.upload.sign",
                    vx::Value::dict({{"url", storage.url("/x")}, {"headers", vx::Dictionary{}}, {"cloudKey", "k"}}));
  drain();
  EXPECT_EQ(storage.requestCount(), 0u);
  EXPECT_EQ(outcome.successes + outcome.failures, 0);
}

}  // namespace
}  // namespace group_test
