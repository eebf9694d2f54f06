// The device cache's groups: stored once and refreshed in place, subscribed
// on their group topic, announced to the delegate; maker-mesh groups free
// their local address; shared groups never replace a home's group.

#include <gtest/gtest.h>

#include "CacheTestSupport.h"
#include "KavoSmartDeviceCoreKit/VXGroupModel.h"

namespace cache_test {

namespace {

std::shared_ptr<VXGroupModel> makeGroup(const std::string& groupId, std::int64_t homeId = 1) {
  auto group = std::make_shared<VXGroupModel>();
  group->groupId = groupId;
  group->homeId = homeId;
  group->localKey = "gkey-" + groupId;
  group->pv = 2.2;
  return group;
}


using CacheGroups = CacheFixture;
using CacheShared = CacheFixture;

TEST_F(CacheGroups, NewGroupIsStoredSubscribedAndAnnounced) {
  auto group = makeGroup("42");
  cache().addGroupModel(group);
  EXPECT_EQ(cache().getGroupInfoWithGroupId(42), group);
  EXPECT_EQ(delegate->calls(), std::vector<std::string>{"groupDidAdd"});
  EXPECT_EQ(delegate->groups(), std::vector<VXDeviceCoreCache::GroupRef>{group});
  auto info = KavoSmartMQTTChannel::sharedInstance().deviceInfoForTopic("m/dg/42");
  ASSERT_TRUE(info.has_value());
  EXPECT_EQ((*info)["gwId"].asString(), "42");
  EXPECT_EQ((*info)["localKey"].asString(), "gkey-42");
}

TEST_F(CacheGroups, KnownGroupOnlyTakesNameIconAndDps) {
  auto stored = makeGroup("42");
  stored->name = "old";
  stored->productId = "p-old";
  cache().addGroupModel(stored);
  auto incoming = makeGroup("42");
  incoming->name = "new";
  incoming->iconUrl = "https://icon";
  incoming->dps = vx::Dictionary{{"1", true}};
  incoming->productId = "p-new";
  bool completed = false;
  cache().addGroupModel(incoming, [&](const auto&) { completed = true; });

  auto cached = cache().getGroupInfoWithGroupId(42);
  EXPECT_NE(cached, incoming) << "the incoming record does not take the stored one's place";
  EXPECT_EQ(stored->name, "old") << "a record handed out before stays whole";
  EXPECT_EQ(cached->name, "new");
  EXPECT_EQ(cached->iconUrl, "https://icon");
  EXPECT_EQ(cached->dps, (vx::Dictionary{{"1", true}}));
  EXPECT_EQ(cached->productId, "p-old");
  EXPECT_FALSE(completed);
  EXPECT_EQ(delegate->calls().size(), 1u);
  flush();  // the channel subscribes on its own queue
  EXPECT_EQ(engine->subscribeCount("m/dg/42"), 1);
}

TEST_F(CacheGroups, RemovingAMakerMeshGroupFreesItsAddressAndAnnouncesWhileCached) {
  EXPECT_EQ(cache().getMeshGroupAddressFromLocalWithMeshId("mesh"), 0x8001);
  EXPECT_EQ(cache().getMeshGroupAddressFromLocalWithMeshId("mesh"), 0x8002);
  auto group = makeGroup("9");
  group->setType(1);
  group->meshId = "mesh";
  group->localId = "32769";  // decimal text of 0x8001
  cache().addGroupModel(group);
  cache().updateDeviceGroupRelationWithDeviceList({"d1"}, 9, false);
  cache().removeGroupWithGroupId(9);

  EXPECT_EQ(cache().getGroupInfoWithGroupId(9), nullptr);
  EXPECT_EQ(cache().getMeshGroupCountFromLocalWithMeshId("mesh"), 1);
  EXPECT_EQ(cache().getMeshGroupAddressFromLocalWithMeshId("mesh"), 0x8001);  // free again
  onQueue([&] { EXPECT_FALSE(cache().groupDeviceRelation().contains("9")); });
  EXPECT_EQ(delegate->calls().back(), "groupDidRemove(cached)");
  EXPECT_EQ(delegate->groups().back(), group);
  flush();  // the channel subscribes on its own queue
  EXPECT_EQ(engine->unsubscribeCount("m/dg/9"), 1);
}

TEST_F(CacheGroups, RemovingACloudGroupLeavesMeshAddressesAlone) {
  (void)cache().getMeshGroupAddressFromLocalWithMeshId("mesh");
  auto group = makeGroup("9");
  group->setType(2);
  group->meshId = "mesh";
  group->localId = "32769";
  cache().addGroupModel(group);
  cache().removeGroupWithGroupId(9);
  cache().removeGroupWithGroupId(10);  // not cached: nothing
  EXPECT_EQ(cache().getMeshGroupCountFromLocalWithMeshId("mesh"), 1);
  EXPECT_EQ(delegate->calls(), (std::vector<std::string>{"groupDidAdd", "groupDidRemove(cached)"}));
}

TEST_F(CacheShared, SharedGroupsNeverReplaceAHomesGroup) {
  auto homeGroup = makeGroup("1", 5);
  auto oldShare = makeGroup("2", 0);
  oldShare->isShare = true;
  cache().addGroupModel(homeGroup);
  cache().addGroupModel(oldShare);

  auto forHome = makeGroup("1", 0);
  auto fresh = makeGroup("3", 0);
  cache().updateSharedGroupList({forHome, fresh});

  EXPECT_EQ(cache().getGroupInfoWithGroupId(1), homeGroup);
  EXPECT_FALSE(homeGroup->isShare);
  EXPECT_EQ(cache().getGroupInfoWithGroupId(2), nullptr);
  auto stored = cache().getGroupInfoWithGroupId(3);
  ASSERT_TRUE(stored);
  EXPECT_TRUE(stored->isShare);
  auto shared = cache().getSharedGroupList();
  ASSERT_EQ(shared.size(), 1u);
  EXPECT_EQ(shared[0], stored);
}

TEST_F(CacheGroups, ResetEmptiesGroupsWithoutAnnouncing) {
  cache().addGroupModel(makeGroup("5"));
  cache().reset();
  EXPECT_TRUE(cache().getAllGroupList().empty());
  EXPECT_EQ(delegate->calls(), std::vector<std::string>{"groupDidAdd"});
  vx::RunLoop::main().runUntilIdle();
  EXPECT_EQ(engine->unsubscribeCount("m/dg/5"), 0);
}

}  // namespace
}  // namespace cache_test
