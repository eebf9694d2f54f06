// Group creation and DP-code groups against the cloud stand-in: what each
// call sends, and what a creation leaves in the device cache.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "KavoSmartDeviceCoreKit/KavoSmartGroup.h"
#include "KavoSmartDeviceCoreKit/VXDeviceCoreError.h"
#include "KavoSmartHomeKit/KavoSmartGroup+HomeKit.h"
#include "ServiceTestSupport.h"
#include "vx/sys/NotificationCenter.h"

namespace homesvc_test {

namespace {

using Candidates = std::vector<VXGroupDeviceListItemModel>;
using GroupRef = std::shared_ptr<KavoSmartGroup>;

class ServiceGroupCreateTest : public ServiceCloudTest {
 protected:
  void SetUp() override {
    ServiceCloudTest::SetUp();
    cache();
  }
  void TearDown() override {
    KavoSmartGroup_resetHomeKitRequestsForTesting();
    ServiceCloudTest::TearDown();
  }
  void cacheProduct(const std::string& productId) {
    cache().updateGroupProductList({vx::Dictionary{{"id", vx::Value(productId)}, {"name", vx::Value("P")}}});
    settleCache();
  }
  std::shared_ptr<VXGroupModel> cacheGroup(const std::string& groupId, const std::string& productId) {
    auto group = std::make_shared<VXGroupModel>();
    group->groupId = groupId;
    group->productId = productId;
    cache().addGroupModel(group, [](const auto&) {});
    settleCache();
    return group;
  }
  std::string commonGid(const std::string& api) {
    auto call = cloud_.lastCall(api);
    if (!call) return "<no call>";
    auto it = call->commonParams.find("gid");
    return it == call->commonParams.end() ? "<none>" : it->second.asString();
  }
};

TEST_F(ServiceGroupCreateTest, CandidateListsSendTheirShapeWithTheHomeAsCommonParameter) {
  struct Case {
    const char* name;
    std::function<void(VXGroupCreateDeviceListSuccess, VXGroupCreateFailure)> call;
    const char* api;
    const char* version;
    const char* post;  // null: no post data
  };
  const Case cases[] = {
      {"cloud", [](auto s, auto f) { KavoSmartGroup_getDevList("p1", 7, s, f); }, "s.m.dev.group.add.dev.list", "2.0",
       R"({"productId":"p1"})"},
      {"cloud without product", [](auto s, auto f) { KavoSmartGroup_getDevList("", 7, s, f); },
       "s.m.dev.group.add.dev.list", "2.0", nullptr},
      {"zigbee", [](auto s, auto f) { KavoSmartGroup_getDevListWithProductId("p1", "gw1", 7, s, f); },
       "s.m.dev.group.add.dev.list", "3.0", R"({"productId":"p1","meshId":"gw1"})"},
      {"dp code by category",
       [](auto s, auto f) { KavoSmartGroup_getDpCodeDevListWithHomeId_categoryCode(7, "dj", s, f); },
       "kavo.m.device.group.standard.dev.list", "1.0", R"({"categoryCode":"dj"})"},
      {"dp code", [](auto s, auto f) { KavoSmartGroup_getDpCodeDevListWithHomeId(7, s, f); },
       "kavo.m.device.group.standard.dev.list", "1.1", nullptr},
      {"dp code by product", [](auto s, auto f) { KavoSmartGroup_getDpCodeDevListWithHomeId_productId(7, "p1", s, f); },
       "kavo.m.device.group.standard.dev.list", "1.1", R"({"productId":"p1"})"},
  };
  cloud_.setAnswer("s.m.dev.group.add.dev.list",
                   CloudAnswer::success(json(R"([{"devId":"a","gwName":"Lamp","checked":true},"junk"])")));
  cloud_.setAnswer("kavo.m.device.group.standard.dev.list", CloudAnswer::success(json(R"([{"devId":"b"}])")));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    cloud_.clearCalls();
    Outcome<const Candidates&> outcome;
    c.call(outcome.success(), outcome.failure());
    ASSERT_TRUE(waitForEnd(outcome));
    ASSERT_EQ(outcome.successes, 1);
    ASSERT_EQ(outcome.value().size(), 1u);
    EXPECT_FALSE(outcome.value()[0].devId.empty());
    EXPECT_EQ(lastPost(c.api, c.version), c.post ? json(c.post) : vx::Value());
    EXPECT_EQ(commonGid(c.api), "7");
  }
}

TEST_F(ServiceGroupCreateTest, ACloudGroupOfAnUnknownProductFetchesItsProductOnceThenCachesGroupAndMembers) {
  cacheDevice("a", 7);
  cacheDevice("b", 7);
  cloud_.setAnswer("s.m.dev.group.add", CloudAnswer::success(json(R"({"id":55,"productId":"p1","name":"Hall"})")));
  cloud_.setAnswer("kavo.m.device.ref.info.list", CloudAnswer::success(json(R"([{"id":"p1","name":"Bulb"}])")));
  Outcome<const GroupRef&> outcome;
  KavoSmartGroup_createGroupWithName("Hall", "p1", 7, {"a", "b"}, outcome.success(), outcome.failure());
  ASSERT_TRUE(waitForEnd(outcome));
  settleCache();

  ASSERT_EQ(outcome.successes, 1);
  ASSERT_TRUE(outcome.value());
  EXPECT_EQ(outcome.value()->groupId(), "55");
  ASSERT_TRUE(outcome.value()->groupModel());
  EXPECT_EQ(outcome.value()->groupModel()->homeId, 7);
  EXPECT_EQ(lastPost("s.m.dev.group.add", "2.1"), json(R"({"name":"Hall","productId":"p1","devIds":["a","b"]})"));
  EXPECT_EQ(commonGid("s.m.dev.group.add"), "7");
  EXPECT_EQ(cloud_.callCount("kavo.m.device.ref.info.list"), 1u);
  EXPECT_EQ(lastPost("kavo.m.device.ref.info.list", "5.4"), json(R"({"productIds":["p1"],"zigbeeGroup":true})"));
  EXPECT_EQ(commonGid("kavo.m.device.ref.info.list"), "<none>");
  EXPECT_TRUE(cache().getGroupProductWithProductId("p1").has_value());
  EXPECT_EQ(cache().getDeviceListWithGroupId(55).size(), 2u);
}

TEST_F(ServiceGroupCreateTest, AZigbeeGroupNamesItsGatewayAndStoresNoMemberList) {
  cacheProduct("pz");
  cacheDevice("sub", 7);
  cloud_.setAnswer("kavo.m.device.group.add.zigbee",
                   CloudAnswer::success(json(R"({"id":"66","productId":"pz","type":2})")));
  Outcome<const GroupRef&> outcome;
  KavoSmartGroup_createGroupWithName("Z", 7, "gw1", "pz", outcome.success(), outcome.failure());
  ASSERT_TRUE(waitForEnd(outcome));
  settleCache();
  ASSERT_EQ(outcome.successes, 1);
  EXPECT_EQ(outcome.value()->groupId(), "66");
  EXPECT_EQ(lastPost("kavo.m.device.group.add.zigbee", "1.1"),
            json(R"({"name":"Z","parentId":"gw1","parentType":3,"productId":"pz"})"));
  EXPECT_EQ(cloud_.callCount("kavo.m.device.ref.info.list"), 0u);
  EXPECT_TRUE(cache().getDeviceListWithGroupId(66).empty());
}

TEST_F(ServiceGroupCreateTest, ACreationAnswerWithoutAGroupIdFailsWithTheDeviceCoreError) {
  cloud_.setAnswer("s.m.dev.group.add", CloudAnswer::success(json(R"({"name":"no id"})")));
  cloud_.setAnswer("kavo.m.device.group.standard.add", CloudAnswer::success(json(R"({"name":"no id"})")));
  const std::function<void(KavoSmartGroupCreateSuccess, VXGroupCreateFailure)> creations[] = {
      [](auto s, auto f) { KavoSmartGroup_createGroupWithName("G", "p1", 7, {"a"}, s, f); },
      [](auto s, auto f) { KavoSmartGroup_createDpCodeGroupWithName("G", 7, {"a"}, s, f); },
  };
  for (const auto& create : creations) {
    Outcome<const GroupRef&> outcome;
    create(outcome.success(), outcome.failure());
    ASSERT_TRUE(waitForEnd(outcome));
    EXPECT_EQ(outcome.failures, 1);
    EXPECT_EQ(outcome.error.domain(), kVXDeviceCoreKitErrorDomain);
    EXPECT_EQ(outcome.error.code(), 3004);
  }
  settleCache();
  EXPECT_TRUE(cache().getAllGroupList().empty());
}

TEST_F(ServiceGroupCreateTest, AFailedProductFetchFailsTheCreationAndCachesNothing) {
  cloud_.setAnswer("s.m.dev.group.add", CloudAnswer::success(json(R"({"id":55,"productId":"p1"})")));
  cloud_.setAnswer("kavo.m.device.ref.info.list", CloudAnswer::error("PRODUCT_GONE", "no such product"));
  Outcome<const GroupRef&> outcome;
  KavoSmartGroup_createGroupWithName("Hall", "p1", 7, {"a"}, outcome.success(), outcome.failure());
  ASSERT_TRUE(waitForEnd(outcome));
  settleCache();
  EXPECT_EQ(outcome.successes, 0);
  EXPECT_EQ(outcome.failures, 1);
  expectCloudError(outcome.error, "PRODUCT_GONE", "no such product");
  EXPECT_EQ(cache().getGroupInfoWithGroupId(55), nullptr);
}

TEST_F(ServiceGroupCreateTest, DpCodeCreationsOfACachedProductSendTheirVersionAndJoinTheHome) {
  struct Case {
    std::function<void(KavoSmartGroupCreateSuccess, VXGroupCreateFailure)> call;
    const char* version;
    const char* post;
  };
  const Case cases[] = {
      {[](auto s, auto f) { KavoSmartGroup_createDpCodeGroupWithName_categoryCode("G", 7, "dj", {"a"}, s, f); }, "1.0",
       R"({"name":"G","categoryCode":"dj","devIds":["a"]})"},
      {[](auto s, auto f) { KavoSmartGroup_createDpCodeGroupWithName("G", 7, {"a"}, s, f); }, "1.1",
       R"({"name":"G","devIds":["a"]})"},
      {[](auto s, auto f) { KavoSmartGroup_createDpCodeGroupWithName_productId("G", 7, "pd", {"a"}, s, f); }, "1.2",
       R"({"name":"G","productId":"pd","devIds":["a"]})"},
  };
  cacheProduct("pd");
  cacheDevice("a", 7);
  int groupId = 100;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    ++groupId;
    cloud_.setAnswer("kavo.m.device.group.standard.add",
                     CloudAnswer::success(vx::Value::dict({{"id", groupId}, {"productId", "pd"}, {"standard", true}})));
    Outcome<const GroupRef&> outcome;
    c.call(outcome.success(), outcome.failure());
    ASSERT_TRUE(waitForEnd(outcome));
    settleCache();
    ASSERT_EQ(outcome.successes, 1);
    ASSERT_TRUE(outcome.value() && outcome.value()->groupModel());
    EXPECT_EQ(outcome.value()->groupModel()->homeId, 7);
    EXPECT_EQ(lastPost("kavo.m.device.group.standard.add", c.version), json(c.post));
    EXPECT_EQ(commonGid("kavo.m.device.group.standard.add"), "7");
    EXPECT_EQ(cache().getDeviceListWithGroupId(groupId).size(), 1u);
  }
  EXPECT_EQ(cloud_.callCount("kavo.m.device.ref.info.list"), 0u);
}

TEST_F(ServiceGroupCreateTest, AGroupObjectSendsItsIdsAndKeepsTheCacheInStep) {
  cacheDevice("a", 7);
  cacheDevice("b", 7);
  auto record = cacheGroup("9", "p9");
  auto group = KavoSmartGroup::groupWithGroupId("9");
  ASSERT_TRUE(group);
  cloud_.setAnswer("kavo.m.device.group.standard.dev.list", CloudAnswer::success(json(R"([{"devId":"a"}])")));
  cloud_.setAnswer("kavo.m.device.group.standard.relation.save", CloudAnswer::success(true));
  cloud_.setAnswer("kavo.m.device.group.standard.dp.publish", CloudAnswer::success(true));

  Outcome<const Candidates&> list;
  KavoSmartGroup_getDpCodeDevList(*group, list.success(), list.failure());
  ASSERT_TRUE(waitForEnd(list));
  EXPECT_EQ(list.successes, 1);
  EXPECT_EQ(lastPost("kavo.m.device.group.standard.dev.list", "1.1"), json(R"({"groupId":"9","productId":"p9"})"));

  NotificationLog updateLog("kNotificationGroupUpdate");
  Outcome<> save;
  KavoSmartGroup_updateDpCodeGroupRelationsWithDevList(*group, {"a", "b"}, save.success(), save.failure());
  ASSERT_TRUE(waitForEnd(save));
  settleCache();
  const auto updates = updateLog.objects();
  EXPECT_EQ(save.successes, 1);
  EXPECT_EQ(lastPost("kavo.m.device.group.standard.relation.save", "1.0"),
            json(R"({"devIds":["a","b"],"groupId":"9"})"));
  EXPECT_EQ(cache().getDeviceListWithGroupId(9).size(), 2u);
  ASSERT_EQ(updates.size(), 1u);
  EXPECT_EQ(updates[0]["groupId"].asString(), "9");

  Outcome<> publish;
  KavoSmartGroup_publishDpCodes(*group, vx::Dictionary{{"switch_led", vx::Value(true)}}, publish.success(),
                                publish.failure());
  ASSERT_TRUE(waitForEnd(publish));
  EXPECT_EQ(publish.successes, 1);
  const vx::Value post = lastPost("kavo.m.device.group.standard.dp.publish", "1.0");
  ASSERT_TRUE(post["dps"].isString());
  EXPECT_EQ(json(post["dps"].asString()), json(R"({"switch_led":true})"));
  EXPECT_EQ(post["groupId"].asString(), "9");
}

TEST_F(ServiceGroupCreateTest, ARefusedMemberSaveLeavesTheCachedMembers) {
  cacheDevice("a", 7);
  cacheGroup("9", "p9");
  cache().updateDeviceGroupRelationWithDeviceList({"a"}, 9, false);
  settleCache();
  cloud_.setAnswer("kavo.m.device.group.standard.relation.save", CloudAnswer::error("DENIED", "not yours"));
  Outcome<> save;
  KavoSmartGroup_updateDpCodeGroupRelationsWithDevList(*KavoSmartGroup::groupWithGroupId("9"), {}, save.success(),
                                                       save.failure());
  ASSERT_TRUE(waitForEnd(save));
  settleCache();
  EXPECT_EQ(save.failures, 1);
  expectCloudError(save.error, "DENIED", "not yours");
  EXPECT_EQ(cache().getDeviceListWithGroupId(9).size(), 1u);
}

}  // namespace
}  // namespace homesvc_test
