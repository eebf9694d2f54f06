// The device cache: records by reference, topics, delegate announcements on
// the cache queue, the group, shared-list and mesh-address rules, and reads
// refused from the queue itself.

#include <gtest/gtest.h>

#include "CacheTestSupport.h"

namespace cache_test {

namespace {

std::vector<std::string> idsOf(const VXDeviceCoreCache::DeviceList& list) {
  std::vector<std::string> ids;
  for (const auto& d : list) ids.push_back(d->devId);
  return ids;
}

using CacheDevices = CacheFixture;

TEST_F(CacheDevices, AddStoresTheRecordItselfSubscribesAndTellsTheDelegateOnTheQueue) {
  auto device = makeDevice("d1");
  cache().addDeviceModel(device);

  EXPECT_EQ(cache().getDeviceInfoWithDevId("d1"), device);  // the same object, not a copy
  EXPECT_EQ(delegate->calls(), std::vector<std::string>{"deviceDidAdd:d1"});
  EXPECT_TRUE(delegate->allOnQueue());
  auto info = KavoSmartMQTTChannel::sharedInstance().deviceInfoForTopic("smart/mb/in/d1");
  ASSERT_TRUE(info.has_value());
  EXPECT_EQ((*info)["gwId"].asString(), "d1");
  EXPECT_EQ((*info)["localKey"].asString(), "key-d1");
  EXPECT_DOUBLE_EQ((*info)["pv"].asDouble(), 2.2);
}

TEST_F(CacheDevices, CompletionReplacesTheDelegateAndRunsOnTheQueue) {
  bool onQueue = false;
  VXDeviceCoreCache::DeviceRef handed;
  cache().addDeviceModel(makeDevice("d1"), [&](const auto& d) {
    onQueue = queue->isCurrent();
    handed = d;
  });
  flush();
  EXPECT_TRUE(onQueue);
  ASSERT_TRUE(handed);
  EXPECT_EQ(handed->devId, "d1");
  EXPECT_TRUE(delegate->calls().empty());
}

TEST_F(CacheDevices, AddingAgainReplacesTheRecordAndSubscribesAgain) {
  auto first = makeDevice("d1");
  auto second = makeDevice("d1");
  second->name = "renamed";
  cache().addDeviceModel(first);
  cache().addDeviceModel(second);

  EXPECT_EQ(cache().getDeviceInfoWithDevId("d1"), second);
  flush();
  EXPECT_EQ(engine->subscribeCount("smart/mb/in/d1"), 2);
}

TEST_F(CacheDevices, ListIsStoredInOrderThenAnnouncedOnce) {
  cache().addDeviceModelList({makeDevice("a"), makeDevice("b")});
  cache().addDeviceModelList({});  // an empty list is announced too
  flush();
  EXPECT_EQ(delegate->calls(), (std::vector<std::string>{"deviceListDidAdd:a,b", "deviceListDidAdd:"}));
  EXPECT_EQ(engine->subscribeCount("smart/mb/in/a"), 1);
  EXPECT_EQ(engine->subscribeCount("smart/mb/in/b"), 1);

  std::size_t completed = 99;
  cache().addDeviceModelList({makeDevice("c")}, [&](const auto& list) { completed = list.size(); });
  flush();
  EXPECT_EQ(completed, 1u);
  EXPECT_EQ(delegate->calls().size(), 2u);
}

TEST_F(CacheDevices, RecordWithoutIdIsNotStored) {
  cache().addDeviceModel(makeDevice(""));
  cache().addDeviceModel(nullptr);
  EXPECT_TRUE(cache().getAllDeviceList().empty());
  EXPECT_TRUE(delegate->calls().empty());
}

TEST_F(CacheDevices, RemoveDropsMembershipsThenUnsubscribesAndAsksForABluetoothCheckOnMain) {
  NotificationLog checks(VXDeviceCoreCache::kNotificationCheckBLEDevice);
  cache().addDeviceModel(makeDevice("d1"));
  cache().addDeviceModel(makeDevice("d2"));
  cache().updateDeviceGroupRelationWithDeviceList({"d1", "d2", "d1"}, 7, false);
  cache().removeDeviceWithDevId("d1");

  EXPECT_EQ(cache().getDeviceInfoWithDevId("d1"), nullptr);
  EXPECT_EQ(idsOf(cache().getDeviceListWithGroupId(7)), std::vector<std::string>{"d2"});
  onQueue([&] { EXPECT_EQ(cache().groupDeviceRelation()["7"], std::vector<std::string>{"d2"}); });
  EXPECT_EQ(delegate->calls().back(), "deviceDidRemove:d1");
  // The unsubscription and the check wait for the main queue.
  EXPECT_EQ(checks.count(), 0u);
  vx::RunLoop::main().runUntilIdle();
  flush();
  EXPECT_EQ(checks.count(), 1u);
  EXPECT_EQ(engine->unsubscribeCount("smart/mb/in/d1"), 1);
  EXPECT_FALSE(KavoSmartMQTTChannel::sharedInstance().deviceInfoForTopic("smart/mb/in/d1").has_value());
}

TEST_F(CacheDevices, RemovingAnUnknownIdDoesNothing) {
  NotificationLog checks(VXDeviceCoreCache::kNotificationCheckBLEDevice);
  bool completed = false;
  cache().removeDeviceWithDevId("nope", [&](const std::string&) { completed = true; });
  cache().removeDeviceWithDevId("nope");
  flush();
  vx::RunLoop::main().runUntilIdle();
  EXPECT_FALSE(completed);
  EXPECT_TRUE(delegate->calls().empty());
  EXPECT_EQ(checks.count(), 0u);
  EXPECT_EQ(engine->unsubscribeCount("smart/mb/in/nope"), 0);
}

TEST_F(CacheDevices, RemoveWithCompletionHandsTheIdToIt) {
  cache().addDeviceModel(makeDevice("d1"), [](const auto&) {});
  std::string removed;
  cache().removeDeviceWithDevId("d1", [&](const std::string& id) { removed = id; });
  flush();
  EXPECT_EQ(removed, "d1");
  EXPECT_TRUE(delegate->calls().empty());
}

TEST_F(CacheDevices, HomeListIsFilteredAndLatestActivationFirst) {
  cache().addDeviceModelList({makeDevice("old", 1, 10), makeDevice("new", 1, 30), makeDevice("other", 2, 99),
                              makeDevice("mid", 1, 20)});
  EXPECT_EQ(idsOf(cache().getDeviceListWithHomeId(1)), (std::vector<std::string>{"new", "mid", "old"}));
  EXPECT_TRUE(cache().getDeviceListWithHomeId(3).empty());
}

TEST_F(CacheDevices, ResetEmptiesEverythingButKeepsTheDelegate) {
  cache().addDeviceModel(makeDevice("d1"));
  cache().updateGroupProductList({vx::Dictionary{{"id", "p1"}}});
  cache().updateDeviceGroupRelationWithDeviceList({"d1"}, 5, false);
  (void)cache().getMeshGroupAddressFromLocalWithMeshId("m1");
  cache().reset();

  EXPECT_TRUE(cache().getAllDeviceList().empty());
  EXPECT_FALSE(cache().getGroupProductWithProductId("p1").has_value());
  EXPECT_EQ(cache().getMeshGroupCountFromLocalWithMeshId("m1"), 0);
  EXPECT_TRUE(cache().getDeviceListWithGroupId(5).empty());
  EXPECT_EQ(cache().delegate(), delegate);
  // No unsubscription follows a reset.
  vx::RunLoop::main().runUntilIdle();
  EXPECT_EQ(engine->unsubscribeCount("smart/mb/in/d1"), 0);
}

// ------------------------------------------------- products and members

using CacheMembers = CacheFixture;

TEST_F(CacheMembers, ProductsAreKeyedByTheirOwnId) {
  cache().updateGroupProductList({vx::Dictionary{{"id", "p1"}, {"name", "lamp"}}, vx::Dictionary{{"id", 77}},
                                  vx::Dictionary{{"name", "no id"}}});
  auto p1 = cache().getGroupProductWithProductId("p1");
  ASSERT_TRUE(p1.has_value());
  EXPECT_EQ((*p1)["name"].asString(), "lamp");
  EXPECT_TRUE(cache().getGroupProductWithProductId("77").has_value());
  EXPECT_FALSE(cache().getGroupProductWithProductId("p2").has_value());
  onQueue([&] { EXPECT_EQ(cache().groupProductData().size(), 2u); });
}

TEST_F(CacheMembers, MemberListReplacesAndAnnouncesWhenAsked) {
  NotificationLog updates("kNotificationGroupUpdate");
  cache().addDeviceModelList({makeDevice("a"), makeDevice("b")});
  cache().updateDeviceGroupRelationWithDeviceList({"x", "b", "a"}, 12);
  EXPECT_EQ(idsOf(cache().getDeviceListWithGroupId(12)), (std::vector<std::string>{"b", "a"}));
  ASSERT_EQ(updates.count(), 1u);
  EXPECT_EQ(updates.objects()[0]["groupId"].asString(), "12");

  cache().updateDeviceGroupRelationWithDeviceList({"a"}, 12, false);
  EXPECT_EQ(idsOf(cache().getDeviceListWithGroupId(12)), std::vector<std::string>{"a"});
  EXPECT_EQ(updates.count(), 1u);
  EXPECT_TRUE(cache().getDeviceListWithGroupId(13).empty());
}

// ---------------------------------------------------------------- shared

using CacheShared = CacheFixture;

TEST_F(CacheShared, SharedDevicesKeepTheHomesRecordAndListTheSpecialOnes) {
  auto ownShared = makeDevice("home-dev", 1);
  ownShared->isShare = true;  // marked by an earlier shared list
  auto oldShare = makeDevice("old-share", 0);
  oldShare->isShare = true;
  cache().addDeviceModelList({ownShared, oldShare, makeDevice("plain", 1)});

  auto incomingHome = makeDevice("home-dev", 0);
  auto incomingNew = makeDevice("new-share", 0);
  cache().updateSharedDeviceList({incomingHome, incomingNew});

  auto home = cache().getDeviceInfoWithDevId("home-dev");  // the home's record stays, no longer marked
  ASSERT_TRUE(home);
  EXPECT_EQ(home->homeId, 1);
  EXPECT_FALSE(home->isShare);
  EXPECT_EQ(cache().getDeviceInfoWithDevId("old-share"), nullptr);
  auto fresh = cache().getDeviceInfoWithDevId("new-share");
  ASSERT_TRUE(fresh);
  EXPECT_TRUE(fresh->isShare);
  EXPECT_EQ(cache().getSpecialSharedDevIds(), std::vector<std::string>{"home-dev"});
  EXPECT_EQ(idsOf(cache().getSharedDeviceList()), std::vector<std::string>{"new-share"});
  onQueue([&] { EXPECT_EQ(cache().shareDeviceData().at("home-dev"), incomingHome); });
}

// ---------------------------------------------------------------- meshes

using CacheMeshes = CacheFixture;

struct AddressCase {
  const char* name;
  std::vector<std::int64_t> inUse;
  std::int64_t answer;
  std::vector<std::int64_t> after;
};

class MeshAddressAllocation : public CacheFixture, public ::testing::WithParamInterface<AddressCase> {};

TEST_P(MeshAddressAllocation, AnswersAndRecords) {
  const auto& c = GetParam();
  onQueue([&] { cache().meshGroupAddData()["m"] = c.inUse; });
  EXPECT_EQ(cache().getMeshGroupAddressFromLocalWithMeshId("m"), c.answer);
  onQueue([&] { EXPECT_EQ(cache().meshGroupAddData()["m"], c.after); });
  EXPECT_EQ(cache().getMeshGroupCountFromLocalWithMeshId("m"), static_cast<std::int64_t>(c.after.size()));
}

const std::vector<std::int64_t> kAllEight{0x8001, 0x8002, 0x8003, 0x8004, 0x8005, 0x8006, 0x8007, 0x8008};
std::vector<std::int64_t> with(std::vector<std::int64_t> list, std::int64_t extra) {
  list.push_back(extra);
  return list;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MeshAddressAllocation,
    ::testing::Values(AddressCase{"Empty", {}, 0x8001, {0x8001}},
                      AddressCase{"Gap", {0x8001, 0x8003}, 0x8002, {0x8001, 0x8003, 0x8002}},
                      AddressCase{"AllEight", kAllEight, 0x8009, with(kAllEight, 0x8009)},
                      AddressCase{"NineRecorded", with(kAllEight, 0x8009), 0x800A, with(kAllEight, 0x8009)},
                      AddressCase{"Unordered", {0x8002, 0x8001}, 0x8003, {0x8002, 0x8001, 0x8003}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CacheMeshes, ReleasingAnAddressMakesItFreeAgain) {
  for (int i = 0; i < 3; ++i) (void)cache().getMeshGroupAddressFromLocalWithMeshId("m");
  cache().removeMeshGroupWithAddress(0x8002, "m");
  EXPECT_EQ(cache().getMeshGroupCountFromLocalWithMeshId("m"), 2);
  EXPECT_EQ(cache().getMeshGroupAddressFromLocalWithMeshId("m"), 0x8002);
  EXPECT_EQ(cache().getMeshGroupCountFromLocalWithMeshId("unknown"), 0);
}

// ------------------------------------------------------ queue discipline

using CacheQueueDiscipline = CacheFixture;

TEST_F(CacheQueueDiscipline, ReadFromACompletionOnTheQueueIsRefusedInsteadOfHanging) {
  ErrorLogCapture errors;
  cache().addDeviceModel(makeDevice("d1"));
  VXDeviceCoreCache::DeviceRef readInside = makeDevice("sentinel");
  std::size_t listInside = 99;
  cache().addDeviceModel(makeDevice("d2"), [&](const auto&) {
    readInside = cache().getDeviceInfoWithDevId("d1");
    listInside = cache().getAllDeviceList().size();
  });
  flush();
  EXPECT_EQ(readInside, nullptr);
  EXPECT_EQ(listInside, 0u);
  // Refused loudly: one error line per refused read, naming the operation.
  auto messages = errors.messages();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_NE(messages[0].find("getDeviceInfoWithDevId"), std::string::npos);
  EXPECT_NE(messages[1].find("getAllDeviceList"), std::string::npos);
  // From outside the queue the same reads answer.
  EXPECT_NE(cache().getDeviceInfoWithDevId("d1"), nullptr);
  EXPECT_EQ(cache().getAllDeviceList().size(), 2u);
}

TEST_F(CacheQueueDiscipline, ReadFromADelegateCallbackIsRefused) {
  std::int64_t address = -1;
  delegate->onCallback = [&] { address = cache().getMeshGroupAddressFromLocalWithMeshId("m"); };
  cache().addDeviceModel(makeDevice("d1"));
  flush();
  delegate->onCallback = nullptr;
  EXPECT_EQ(address, 0);
  EXPECT_EQ(cache().getMeshGroupCountFromLocalWithMeshId("m"), 0);  // nothing was allocated
}

TEST(CacheWithoutQueue, AnswersNothingAndDropsWrites) {
  VXDeviceCoreCache::resetForTesting();
  auto& cache = *VXDeviceCoreCache::sharedInstance();
  cache.addDeviceModel(makeDevice("d1"));
  EXPECT_EQ(cache.getDeviceInfoWithDevId("d1"), nullptr);
  auto queue = vx::DispatchQueue::serial("late.queue");
  cache.setCacheHandlerQueue(queue);
  cache.setCacheHandlerQueue(nullptr);  // ignored
  EXPECT_EQ(cache.serialQueue(), queue);
  EXPECT_EQ(cache.getDeviceInfoWithDevId("d1"), nullptr);  // the early write was dropped
  VXDeviceCoreCache::resetForTesting();
}

}  // namespace
}  // namespace cache_test
