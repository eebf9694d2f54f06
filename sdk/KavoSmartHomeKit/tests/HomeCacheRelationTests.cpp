// The home relation cache's own rules: which homes, rooms, devices and
// groups each list holds after each kind of change, in which order the reads
// answer them, and that a read from the cache queue is refused rather than
// waiting for itself.

#include <gtest/gtest.h>

#include <thread>

#include "HomeCacheTestSupport.h"
#include "HomeTestSupport.h"
#include "KavoSmartDeviceCoreKit/VXDeviceOtaStatusModel.h"
#include "vx/runtime/Json.h"

namespace homecache_test {
namespace {

using Service = VXHomeDataCacheService;

using home_test::json;

class HomeCacheRelation : public HomeCacheFixture {};

// ---- Homes and rooms

TEST_F(HomeCacheRelation, HomeListIsReplacedWholeAndReadInDisplayOrder) {
  home().updateHomesList({makeHome(30, 3), makeHome(10, 1), makeHome(20, 2)});
  EXPECT_EQ(idsOf(home().getHomeList()), (Ids{"10", "20", "30"}));

  home().updateHomesList({makeHome(40, 0)});
  EXPECT_EQ(idsOf(home().getHomeList()), (Ids{"40"}));
  EXPECT_EQ(home().getHomeInfoWithHomeId(10), nullptr);

  home().updateHomeInfo(nullptr);  // ignored
  auto renamed = makeHome(40, 0);
  renamed->name = "renamed";
  home().updateHomeInfo(renamed);
  ASSERT_NE(home().getHomeInfoWithHomeId(40), nullptr);
  EXPECT_EQ(home().getHomeInfoWithHomeId(40)->name, "renamed");
}

TEST_F(HomeCacheRelation, AddingAHomeAnnouncesItOnceWithItsKeyAsText) {
  NotificationLog added(kNotificationHomeAdded);
  home().addHomeInfo(makeHome(-5));
  home().addHomeInfo(makeHome(-5));
  flush();
  ASSERT_EQ(added.count(), 1u);
  EXPECT_EQ(added.objects()[0], vx::Value(vx::Dictionary{{"homeId", "-5"}}));
  EXPECT_NE(home().getHomeInfoWithHomeId(-5), nullptr);
}

TEST_F(HomeCacheRelation, RoomListOfAHomeReplacesItsOldRoomsAndReadsInDisplayOrder) {
  home().updateRoomList({makeRoom(1, 5), makeRoom(2, 1)}, 7);
  home().updateRoomList({makeRoom(3, 9), makeRoom(4, 2), makeRoom(5, 4)}, 7);
  EXPECT_EQ(relation(&Service::homeRoomRelation, "7"), (Ids{"3", "4", "5"}));
  EXPECT_EQ(idsOf(home().getRoomListWithHomeId(7)), (Ids{"4", "5", "3"}));
  EXPECT_EQ(home().getRoomInfoWithHomeId(7, 1), nullptr) << "the home's old rooms are forgotten";
  // Looked up by the room id alone.
  ASSERT_NE(home().getRoomInfoWithHomeId(999, 4), nullptr);

  home().updateRoomList({}, 7);
  EXPECT_TRUE(hasRelation(&Service::homeRoomRelation, "7"));
  EXPECT_TRUE(home().getRoomListWithHomeId(7).empty());
  EXPECT_TRUE(home().getRoomListWithHomeId(8).empty());
}

TEST_F(HomeCacheRelation, OneRoomJoinsOnceAndARemovedRoomLeavesEveryList) {
  home().updateRoomModel(makeRoom(1), 7);
  home().updateRoomModel(makeRoom(1), 7);
  home().updateRoomModel(nullptr, 7);
  home().updateRoomModel(makeRoom(2), 7);
  EXPECT_EQ(relation(&Service::homeRoomRelation, "7"), (Ids{"1", "2"}));

  auto inRoom = makeDevice("d1", 7);
  inRoom->roomId = 1;
  storeDevices({inRoom});
  onQueue([] {
    home().homeRoomRelation()["8"] = {"1"};  // a stale list elsewhere
    home().roomDeviceRelation()["1"] = {"d1"};
    home().roomGroupRelation()["1"] = {"g1"};
  });
  home().removeRoom(0, 1);
  EXPECT_EQ(relation(&Service::homeRoomRelation, "7"), (Ids{"2"}));
  EXPECT_TRUE(relation(&Service::homeRoomRelation, "8").empty());
  EXPECT_FALSE(hasRelation(&Service::roomDeviceRelation, "1"));
  EXPECT_FALSE(hasRelation(&Service::roomGroupRelation, "1"));
  EXPECT_EQ(home().getRoomInfoWithHomeId(7, 1), nullptr);
  EXPECT_EQ(inRoom->roomId, 1) << "the records of its devices keep their room";
}

// ---- Devices and groups of a home

TEST_F(HomeCacheRelation, DeviceListOfAHomeReplacesItsOldDevicesEvenThoseAnotherHomeNames) {
  home().updateDeviceList({makeDevice("a", 0, 1), makeDevice("b", 0, 3)}, 7);
  home().updateDeviceList({makeDevice("b", 0, 3)}, 8);
  EXPECT_EQ(idsOf(home().getDeviceListWithHomeId(7)), (Ids{"b", "a"})) << "newest activation first";
  ASSERT_EQ(home().getDeviceListWithHomeId(8).size(), 1u);
  EXPECT_EQ(home().getDeviceListWithHomeId(8)[0]->homeId, 8);

  home().updateDeviceList({}, 7);
  EXPECT_TRUE(relation(&Service::homeDeviceRelation, "7").empty());
  EXPECT_EQ(core().getDeviceInfoWithDevId("a"), nullptr);
  EXPECT_EQ(core().getDeviceInfoWithDevId("b"), nullptr) << "removed with home 7's old list";
  EXPECT_TRUE(home().getDeviceListWithHomeId(8).empty()) << "listed, but no record any more";
}

TEST_F(HomeCacheRelation, GroupListOfAHomeReplacesItsOldGroupsAndReadsNewestFirst) {
  home().updateGroupList({makeGroup("1", 0, 10), makeGroup("2", 0, 30), makeGroup("3", 0, 20)}, 7);
  EXPECT_EQ(idsOf(home().getGroupListWithHomeId(7)), (Ids{"2", "3", "1"}));
  EXPECT_EQ(home().getGroupListWithHomeId(7)[0]->homeId, 7);
  home().updateGroupList({makeGroup("4")}, 7);
  EXPECT_EQ(idsOf(home().getGroupListWithHomeId(7)), (Ids{"4"}));
  EXPECT_EQ(core().getGroupInfoWithGroupId(1), nullptr);
}

TEST_F(HomeCacheRelation, ForwardedRecordsGetTheirHomeAndJoinItThroughTheDeviceCache) {
  auto device = makeDevice("d1", 0);
  home().addDeviceModel(device, 7);
  home().addDeviceModelList({makeDevice("d2"), makeDevice("d3")}, 8);
  auto group = makeGroup("11");
  home().addGroupModel(group, 7);
  flush();
  EXPECT_EQ(device->homeId, 7);
  EXPECT_EQ(group->homeId, 7);
  EXPECT_EQ(relation(&Service::homeDeviceRelation, "7"), (Ids{"d1"}));
  EXPECT_EQ(relation(&Service::homeDeviceRelation, "8"), (Ids{"d2", "d3"}));
  EXPECT_EQ(relation(&Service::homeGroupRelation, "7"), (Ids{"11"}));
}

TEST_F(HomeCacheRelation, RemovedDeviceOrGroupLeavesItsHomeListWhollyEvenWhenListedTwice) {
  NotificationLog removed(kNotificationGatewayRemoved);
  NotificationLog groupRemoved(kNotificationGroupRemoved);
  home().updateDeviceList({makeDevice("d1"), makeDevice("d2"), makeDevice("d1")}, 7);
  home().updateGroupList({makeGroup("11"), makeGroup("11")}, 7);
  core().removeDeviceWithDevId("d1");
  core().removeGroupWithGroupId(11);
  flush();
  EXPECT_EQ(relation(&Service::homeDeviceRelation, "7"), (Ids{"d2"}));
  EXPECT_TRUE(relation(&Service::homeGroupRelation, "7").empty());
  ASSERT_EQ(removed.count(), 1u);
  EXPECT_EQ(removed.objects()[0], vx::Value(vx::Dictionary{{"gwId", "d1"}, {"homeId", "7"}}));
  ASSERT_EQ(groupRemoved.count(), 1u);
  EXPECT_EQ(groupRemoved.objects()[0], vx::Value(vx::Dictionary{{"groupId", "11"}, {"homeId", "7"}}));
}

// ---- The relation tree

TEST_F(HomeCacheRelation, RelationTreeGivesRoomsMembersAndMeshAddresses) {
  auto meshGroup = makeGroup("g1");
  auto gatewayGroup = makeGroup("g2");
  gatewayGroup->setType(2);
  gatewayGroup->localId = "keep";
  storeGroups({meshGroup, gatewayGroup});
  home().updateRelations(json(R"({
    "2": [{"id": 7, "children": {"4": [{"id": 101}, {"id": "102"}]}}, {"id": 8, "children": {"4": [{"id": 9}]}}],
    "4": [{"id": 101}],
    "5": [{"id": "g1", "children": {"6": [{"id": "d1"}, {"id": "d2"}]}}, {"id": "g3"}],
    "3": [{"id": "m1", "children": {"5": [
        {"id": "g1", "localId": "8001", "meshId": "m1"},
        {"id": "g2", "localId": "8002", "meshId": "m1"},
        {"id": "uncached", "localId": "000a"}]}}],
    "99": [{"id": 1}]
  })"), 7);
  EXPECT_EQ(relation(&Service::homeRoomRelation, "7"), (Ids{"101", "102"})) << "only the first home node";
  EXPECT_FALSE(hasRelation(&Service::homeRoomRelation, "8"));
  Ids members, emptyMembers;
  std::vector<std::int64_t> addresses;
  onQueue([&] {
    members = core().groupDeviceRelation()["g1"];
    emptyMembers = core().groupDeviceRelation()["g3"];
    addresses = core().meshGroupAddData()["m1"];
  });
  EXPECT_EQ(members, (Ids{"d1", "d2"}));
  EXPECT_TRUE(emptyMembers.empty());
  EXPECT_EQ(addresses, (std::vector<std::int64_t>{0x8001, 10})) << "a gateway's group adds no address";
  EXPECT_EQ(cachedGroup("g1")->localId, "32769");
  EXPECT_EQ(cachedGroup("g1")->meshId, "m1");
  EXPECT_EQ(cachedGroup("g2")->localId, "keep");
}

TEST_F(HomeCacheRelation, RelationTreeRoomListRules) {
  struct Case {
    const char* name;
    const char* tree;
    std::optional<Ids> rooms;  // none: the home has no room list entry
  };
  const Case cases[] = {
      {"no home key keeps the old list", R"({"5": []})", Ids{"1"}},
      {"a home node without children gives an empty list", R"({"2": [{"id": 7}]})", Ids{}},
      {"an empty home list removes the entry", R"({"2": []})", std::nullopt},
      {"a home node without rooms gives an empty list", R"({"2": [{"id": 7, "children": {"5": []}}]})", Ids{}},
      {"a list that is no list removes the entry", R"({"2": "x"})", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    onQueue([] { home().homeRoomRelation()["7"] = {"1"}; });
    home().updateRelations(json(c.tree), 7);
    EXPECT_EQ(hasRelation(&Service::homeRoomRelation, "7"), c.rooms.has_value());
    if (c.rooms) {
      EXPECT_EQ(relation(&Service::homeRoomRelation, "7"), *c.rooms);
    }
  }
}

TEST_F(HomeCacheRelation, MeshGroupAddressesAreHexadecimalWrittenAsFourDecimalDigits) {
  struct Case {
    const char* localId;
    std::int64_t address;
    const char* written;
  };
  const Case cases[] = {{"8001", 32769, "32769"}, {"000a", 10, "0010"}, {"FF", 255, "0255"}, {"zz", 0, "0000"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.localId);
    auto group = makeGroup("g1");
    storeGroups({group});
    vx::Dictionary child{{"id", "g1"}, {"localId", c.localId}, {"meshId", "m9"}};
    home().updateRelations(
        vx::Value(vx::Dictionary{
            {"3", vx::Array{vx::Value(vx::Dictionary{
                      {"id", "m9"}, {"children", vx::Dictionary{{"5", vx::Array{vx::Value(child)}}}}})}}}),
        7);
    std::vector<std::int64_t> addresses;
    onQueue([&] { addresses = core().meshGroupAddData()["m9"]; });
    EXPECT_EQ(addresses, std::vector<std::int64_t>{c.address});
    EXPECT_EQ(cachedGroup("g1")->localId, c.written);
  }
}

// ---- The sort list

TEST_F(HomeCacheRelation, SortListPlacesDevicesAndGroupsInRoomsAndSetsBothOrders) {
  auto d1 = makeDevice("d1");
  auto d2 = makeDevice("d2");
  d2->roomId = 55;
  auto g1 = makeGroup("11");
  storeDevices({d1, d2});
  storeGroups({g1});
  onQueue([] {
    home().homeRoomRelation()["7"] = {"5"};
    home().roomDeviceRelation()["5"] = {"old"};
    home().roomDeviceRelation()["6"] = {"kept"};  // not a room of the home's list
  });
  home().updateDeviceOrGroupOrder(json(R"([
    {"bizId": "d1", "bizType": 6, "roomId": "5", "displayOrder": "3", "homeDisplayOrder": 4},
    {"bizId": "ghost", "bizType": "6", "roomId": 5, "displayOrder": 1, "homeDisplayOrder": 1},
    {"bizId": "d2", "bizType": 6, "roomId": 0, "displayOrder": 8, "homeDisplayOrder": 9},
    {"bizId": 11, "bizType": 5, "roomId": 6, "displayOrder": 2, "homeDisplayOrder": 2},
    {"bizId": "x", "bizType": 7, "roomId": 5}
  ])"),
                                  7);
  EXPECT_EQ(relation(&Service::roomDeviceRelation, "5"), (Ids{"d1", "ghost"}));
  EXPECT_EQ(idsOf(home().getDeviceListWithRoomId(5)), (Ids{"d1"})) << "ids without a record are skipped";
  EXPECT_EQ(relation(&Service::roomDeviceRelation, "6"), (Ids{"kept"})) << "only the home's rooms are cleared";
  EXPECT_EQ(relation(&Service::roomGroupRelation, "6"), (Ids{"11"}));
  EXPECT_EQ(cachedDevice("d1")->roomId, 5);
  EXPECT_EQ(cachedDevice("d1")->displayOrder, 3);
  EXPECT_EQ(cachedDevice("d1")->homeDisplayOrder, 4);
  EXPECT_EQ(cachedDevice("d1")->homeId, 7);
  EXPECT_EQ(cachedDevice("d2")->roomId, 55) << "room 0 changes only the orders and the home";
  EXPECT_EQ(cachedDevice("d2")->homeDisplayOrder, 9);
  EXPECT_EQ(cachedDevice("d2")->homeId, 7);
  EXPECT_EQ(cachedGroup("11")->roomId, 6);
  EXPECT_EQ(cachedGroup("11")->homeId, 7);
}

TEST_F(HomeCacheRelation, RoomContentIsReplacedAndMovedEntriesLeaveOtherRooms) {
  auto before = makeDevice("before");
  auto moved = makeDevice("moved");
  auto g1 = makeGroup("11");
  before->roomId = 5;
  storeDevices({before, moved});
  storeGroups({g1});
  onQueue([] {
    home().roomDeviceRelation()["5"] = {"before"};
    home().roomDeviceRelation()["6"] = {"moved", "other"};
  });
  home().updateRoomRelationWithDeviceGroupList(json(R"([
    {"type": 6, "id": "moved", "displayOrder": 2},
    {"type": "5", "id": 11, "displayOrder": 1},
    {"type": 4, "id": "room"}
  ])"),
                                               5);
  flush();
  EXPECT_EQ(cachedDevice("before")->roomId, 0);
  EXPECT_EQ(cachedDevice("moved")->roomId, 5);
  EXPECT_EQ(cachedDevice("moved")->displayOrder, 2);
  EXPECT_EQ(cachedGroup("11")->roomId, 5);
  EXPECT_EQ(relation(&Service::roomDeviceRelation, "5"), (Ids{"moved"}));
  EXPECT_EQ(relation(&Service::roomDeviceRelation, "6"), (Ids{"other"}));
  EXPECT_EQ(idsOf(home().getGroupListWithRoomId(5)), (Ids{"11"}));
}

TEST_F(HomeCacheRelation, MovingOneDeviceOrGroupBetweenRooms) {
  auto device = makeDevice("d1");
  auto group = makeGroup("11");
  storeDevices({device});
  storeGroups({group});
  onQueue([] { home().roomDeviceRelation()["5"] = {"d1"}; });

  home().addRoomDeviceRelationWithDeviceId("d1", 7, 6);
  home().addRoomDeviceRelationWithDeviceId("d1", 7, 6);
  home().addRoomGroupRelationWithGroupId(11, 7, 6);
  EXPECT_TRUE(relation(&Service::roomDeviceRelation, "5").empty());
  EXPECT_EQ(relation(&Service::roomDeviceRelation, "6"), (Ids{"d1"}));
  EXPECT_EQ(relation(&Service::roomGroupRelation, "6"), (Ids{"11"}));
  EXPECT_EQ(cachedDevice("d1")->homeId, 7);
  EXPECT_EQ(cachedDevice("d1")->roomId, 6);
  EXPECT_EQ(cachedGroup("11")->roomId, 6);

  home().removeRoomDeviceRelationWithDevId("d1", 12345);
  home().removeRoomGroupRelationWithGroupId(11, 12345);
  EXPECT_TRUE(relation(&Service::roomDeviceRelation, "6").empty());
  EXPECT_TRUE(relation(&Service::roomGroupRelation, "6").empty());
  EXPECT_EQ(cachedDevice("d1")->roomId, 0);
  EXPECT_EQ(cachedGroup("11")->roomId, 0);
}

// ---- Members, firmware statuses, meshes

TEST_F(HomeCacheRelation, GroupMembersAreStoredAndAnnouncedUnlessAskedNotTo) {
  NotificationLog updates(kNotificationGroupUpdate);
  home().updateDeviceGroupRelationWithDeviceList({"d1", "d2"}, 11);
  home().updateDeviceGroupRelationWithDeviceList({"d3"}, 12, false);
  flush();
  Ids members11, members12;
  onQueue([&] {
    members11 = core().groupDeviceRelation()["11"];
    members12 = core().groupDeviceRelation()["12"];
  });
  EXPECT_EQ(members11, (Ids{"d1", "d2"}));
  EXPECT_EQ(members12, (Ids{"d3"}));
  ASSERT_EQ(updates.count(), 1u);
  EXPECT_EQ(updates.objects()[0], vx::Value(vx::Dictionary{{"groupId", "11"}}));
}

TEST_F(HomeCacheRelation, FirmwareStatusesAreKeptPerHomeAndHandedToTheDeviceCache) {
  auto status = std::make_shared<VXDeviceOtaStatusModel>();
  status->devId = "d1";
  status->otaUpgradeStatus = 2;
  EXPECT_FALSE(home().getHomeDeviceOTARelationWithHomeId(7).has_value());
  home().updateHomeDeviceOTARelationWithHomeId(7, {status});
  auto kept = home().getHomeDeviceOTARelationWithHomeId(7);
  ASSERT_TRUE(kept.has_value());
  ASSERT_EQ(kept->size(), 1u);
  EXPECT_EQ((*kept)[0], status);
  auto core_status = core().getDeviceOtaInfoWithDevId("d1");
  ASSERT_NE(core_status, nullptr);
  EXPECT_EQ(core_status->otaUpgradeStatus, 2u);
}

TEST_F(HomeCacheRelation, MeshOfAHomeIsChosenByKind) {
  auto sig = std::make_shared<VXMeshModel>();
  sig->meshId = "sig";
  sig->homeId = 7;
  sig->appKey = "app";
  auto maker = std::make_shared<VXMeshModel>();
  maker->meshId = "maker";
  maker->homeId = 7;
  auto other = std::make_shared<VXMeshModel>();
  other->meshId = "other";
  other->homeId = 8;
  onQueue([&] {
    core().meshData()["sig"] = sig;
    core().meshData()["maker"] = maker;
    core().meshData()["other"] = other;
  });
  EXPECT_EQ(home().getMeshModelWithHomeId(7, true), sig);
  EXPECT_EQ(home().getMeshModelWithHomeId(7, false), maker);
  EXPECT_EQ(home().getMeshModelWithHomeId(8, true), nullptr);
  EXPECT_EQ(home().getMeshModelWithHomeId(9, false), nullptr);
}

// ---- Removing a home

TEST_F(HomeCacheRelation, RemovedHomeTakesItsOwnDevicesGroupsRoomsAndTopicsWithIt) {
  signIn();
  auto engine = startChannel();
  connect(*engine);
  NotificationLog removed(kNotificationHomeRemoved);

  auto shared = makeDevice("shared", 7);
  shared->isShare = true;
  auto sharedGroup = makeGroup("12", 7);
  sharedGroup->isShare = true;
  home().updateHomesList({makeHome(7), makeHome(8)});
  home().updateRoomList({makeRoom(1)}, 7);
  home().updateDeviceList({makeDevice("own"), shared}, 7);
  home().updateGroupList({makeGroup("11"), sharedGroup}, 7);
  onQueue([] {
    home().homeDeviceRelation()["7"].push_back("uncached");
    home().roomDeviceRelation()["1"] = {"own"};
  });
  home().removeHome(7);
  settle();

  const auto gone = engine->unsubscriptions();
  EXPECT_EQ(gone, (Ids{"m/ug/7", "smart/mb/in/own", "smart/mb/in/uncached", "m/dg/11"}));
  EXPECT_EQ(core().getDeviceInfoWithDevId("own"), nullptr);
  EXPECT_EQ(core().getDeviceInfoWithDevId("shared"), shared) << "shared devices stay cached";
  EXPECT_EQ(core().getGroupInfoWithGroupId(11), nullptr);
  EXPECT_EQ(core().getGroupInfoWithGroupId(12), sharedGroup);
  EXPECT_EQ(home().getRoomInfoWithHomeId(7, 1), nullptr);
  EXPECT_EQ(home().getHomeInfoWithHomeId(7), nullptr);
  EXPECT_NE(home().getHomeInfoWithHomeId(8), nullptr);
  EXPECT_FALSE(hasRelation(&Service::homeDeviceRelation, "7"));
  EXPECT_FALSE(hasRelation(&Service::homeGroupRelation, "7"));
  EXPECT_FALSE(hasRelation(&Service::homeRoomRelation, "7"));
  EXPECT_TRUE(hasRelation(&Service::roomDeviceRelation, "1")) << "room lists stay";
  ASSERT_EQ(removed.count(), 1u);
  EXPECT_EQ(removed.objects()[0], vx::Value(vx::Dictionary{{"homeId", std::int64_t{7}}}));
  EXPECT_TRUE(removed.objects()[0]["homeId"].isInt()) << "a number, unlike the added home's text";

  home().removeHome(7);
  home().removeHome(99);
  settle();
  EXPECT_EQ(removed.count(), 1u) << "a home not held changes nothing";
  EXPECT_EQ(engine->unsubscriptions().size(), gone.size());
}

// ---- Reset and reads

TEST_F(HomeCacheRelation, ResetEmptiesEveryMapAndTheDeviceCache) {
  home().updateHomesList({makeHome(7)});
  home().updateRoomList({makeRoom(1)}, 7);
  home().updateDeviceList({makeDevice("d1")}, 7);
  home().updateGroupList({makeGroup("11")}, 7);
  home().updateHomeDeviceOTARelationWithHomeId(7, {});
  onQueue([] {
    home().roomDeviceRelation()["1"] = {"d1"};
    home().roomGroupRelation()["1"] = {"11"};
  });
  home().reset();
  std::size_t held = 99;
  flush();
  onQueue([&] {
    held = home().homeData().size() + home().roomData().size() + home().homeRoomRelation().size() +
           home().homeDeviceRelation().size() + home().homeGroupRelation().size() +
           home().roomDeviceRelation().size() + home().roomGroupRelation().size() +
           home().homedDviceOtaRelation().size() + core().deviceData().size() + core().groupData().size();
  });
  EXPECT_EQ(held, 0u);

  // Writes made right after a reset land after it, in both caches.
  home().updateHomesList({makeHome(8)});
  home().reset();
  home().updateHomesList({makeHome(9)});
  home().updateDeviceList({makeDevice("after")}, 9);
  home().updateGroupList({makeGroup("12")}, 9);
  EXPECT_EQ(idsOf(home().getHomeList()), (Ids{"9"}));
  EXPECT_EQ(idsOf(home().getDeviceListWithHomeId(9)), (Ids{"after"}));
  EXPECT_EQ(idsOf(home().getGroupListWithHomeId(9)), (Ids{"12"}));
}

TEST_F(HomeCacheRelation, ReadsFromTheCacheQueueAreRefusedNotDeadlocked) {
  home().updateHomesList({makeHome(7)});
  home().updateRoomList({makeRoom(1)}, 7);
  home().updateDeviceList({makeDevice("d1")}, 7);
  home().updateGroupList({makeGroup("11")}, 7);
  home().updateHomeDeviceOTARelationWithHomeId(7, {});
  home().addRoomDeviceRelationWithDeviceId("d1", 7, 1);
  home().addRoomGroupRelationWithGroupId(11, 7, 1);
  struct Read {
    const char* name;
    std::function<std::size_t()> answer;  // how much the read found
  };
  const Read reads[] = {
      {"getHomeList", [] { return home().getHomeList().size(); }},
      {"getHomeInfoWithHomeId", [] { return std::size_t(home().getHomeInfoWithHomeId(7) != nullptr); }},
      {"getRoomListWithHomeId", [] { return home().getRoomListWithHomeId(7).size(); }},
      {"getRoomInfoWithHomeId", [] { return std::size_t(home().getRoomInfoWithHomeId(7, 1) != nullptr); }},
      {"getDeviceListWithHomeId", [] { return home().getDeviceListWithHomeId(7).size(); }},
      {"getGroupListWithHomeId", [] { return home().getGroupListWithHomeId(7).size(); }},
      {"getDeviceListWithRoomId", [] { return home().getDeviceListWithRoomId(1).size(); }},
      {"getGroupListWithRoomId", [] { return home().getGroupListWithRoomId(1).size(); }},
      {"getHomeDeviceOTARelationWithHomeId",
       [] { return std::size_t(home().getHomeDeviceOTARelationWithHomeId(7).has_value()); }},
  };
  for (const Read& read : reads) {
    SCOPED_TRACE(read.name);
    EXPECT_EQ(read.answer(), 1u) << "from another thread the read answers";
    // From the queue it must come back (empty) instead of waiting for itself.
    std::size_t inside = 99;
    onQueue([&] { inside = read.answer(); });
    EXPECT_EQ(inside, 0u);
  }
}

TEST_F(HomeCacheRelation, ReadsAfterWritesFromAnyThreadSeeThem) {
  std::thread writer([] {
    for (int i = 0; i < 50; ++i) home().updateHomeInfo(makeHome(i, 50 - i));
  });
  writer.join();
  const auto homes = home().getHomeList();
  ASSERT_EQ(homes.size(), 50u);
  EXPECT_EQ(homes.front()->homeId, 49);
  EXPECT_EQ(homes.back()->homeId, 0);
}

}  // namespace
}  // namespace homecache_test
