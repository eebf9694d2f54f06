// The home data loader against the cloud stand-in: the two batch calls of a
// whole-home load and what they leave in the relation cache, the device
// core cache, the MQTT topics and the detail file; how each of its failures
// reaches the caller; and the single loads of a home's parts.

#include <algorithm>

#include "HomeLoaderTestSupport.h"
#include "KavoSmartDeviceCoreKit/VXDeviceOtaStatusModel.h"
#include "KavoSmartHomeKit/VXHomeDataLoader.h"

namespace homeloader_test {
namespace {

constexpr std::int64_t kHome = HomeAnswers::kHomeId;

const Ids kFirstBatch = {"kavo.m.my.group.mesh.list",
                         "kavo.m.location.get",
                         "kavo.m.my.group.device.group.list",
                         "kavo.m.my.group.device.list",
                         "kavo.m.my.group.device.relation.list",
                         "kavo.m.my.group.device.sort.list",
                         "kavo.m.my.shared.device.group.list",
                         "kavo.m.my.shared.device.list"};
const Ids kSecondBatch = {"kavo.m.product.standard.config.list", "kavo.m.device.product.ref.list",
                          "kavo.m.device.ref.info.my.list"};

Ids withRuleList(Ids apis) {
  apis.insert(apis.begin() + 4, "kavo.m.my.rule.device.list");
  return apis;
}

// The stored order: first batch with the second's results after the device
// lists.
Ids storedOrder(bool rule) {
  Ids order = rule ? withRuleList(kFirstBatch) : kFirstBatch;
  order.insert(order.begin() + (rule ? 5 : 4), kSecondBatch.begin(), kSecondBatch.end());
  return order;
}

Ids apiNames(const std::vector<VXApiResultModel>& results) {
  Ids names;
  for (const auto& r : results) names.push_back(r.apiName);
  return names;
}

class HomeLoader : public HomeCloudFixture {
 protected:
  void SetUp() override {
    HomeCloudFixture::SetUp();
    cloud_.setAnswer("kavo.m.mesh.relation.list", CloudAnswer::success(json(R"({})")));
    engine_->setConnected(true);
    drain();
  }

  // A whole-home load run to its end (and, after a success, until the
  // detail file is written).
  Outcome<> load(std::int64_t homeId = kHome) {
    Outcome<> outcome;
    loader_->loadHomeDataWithHomeId(homeId, outcome.success(), outcome.failure());
    EXPECT_TRUE(waitForEnd(outcome));
    if (outcome.successes > 0 && batches().size() > 1) {
      EXPECT_TRUE(waitFor([] { return detailFileExists(); }));
    }
    settle();
    return outcome;
  }
  Ids homeDevices(std::int64_t homeId = kHome) {
    Ids ids;
    home().serialQueue()->sync([&] { ids = home().homeDeviceRelation()[std::to_string(homeId)]; });
    return ids;
  }
  Ids subscriptions() const { return engine_->subscriptions(); }

  std::shared_ptr<VXHomeDataLoader> loader_ = std::make_shared<VXHomeDataLoader>();
};

// ---- Whole home

TEST_F(HomeLoader, TheRuleDeviceListIsAskedOnlyForACustomMemberAndEveryResultIsStoredInOrder) {
  struct Case {
    const char* name;
    std::optional<std::int64_t> cachedRole;  // none: the cache holds no record of the home
    bool rule;
  };
  const Case cases[] = {{"custom member", -1, true},
                        {"member", 0, false},
                        {"administrator", 1, false},
                        {"owner", 2, false},
                        {"no cached home", std::nullopt, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    home().reset();
    flush();
    VXHomeCacheFiles::removeAll();
    cloud_.clearCalls();
    HomeAnswers answers;
    answers.location = json(R"({"gid": 1001, "name": "Flat"})");  // keeps the cached role as it is
    answer(answers);
    if (c.cachedRole) storeHome(kHome, *c.cachedRole);

    auto outcome = load();
    EXPECT_EQ(outcome.successes, 1);
    EXPECT_EQ(outcome.failures, 0);
    EXPECT_TRUE(outcome.onMainThread);
    ASSERT_EQ(batches().size(), 2u);
    EXPECT_EQ(batches()[0], c.rule ? withRuleList(kFirstBatch) : kFirstBatch);
    EXPECT_EQ(batches()[1], kSecondBatch);
    for (const auto& batch : cloud_.callsTo("kavo.m.api.batch.invoke")) {
      EXPECT_EQ(batch.param("gid").asString(), "1001");
    }
    EXPECT_EQ(text(cloud_.lastCall("kavo.m.location.get")->postData), text(json(R"({"gid": 1001})")));
    EXPECT_EQ(text(cloud_.lastCall("kavo.m.product.standard.config.list")->postData),
              text(json(R"({"productIds": ""})")));
    EXPECT_EQ(text(cloud_.lastCall("kavo.m.device.ref.info.my.list")->postData),
              text(json(R"({"zigbeeGroup": true})")));

    auto stored = VXHomeCacheFiles::readHomeDetail();
    ASSERT_TRUE(stored.has_value());
    ASSERT_EQ(stored->size(), 1u);
    EXPECT_EQ(stored->front().homeId, kHome);
    EXPECT_EQ(apiNames(stored->front().results), storedOrder(c.rule));
    EXPECT_EQ(homeDevices(), c.rule ? (Ids{"d3", "d1", "d2"}) : (Ids{"d1", "d2"}));
  }
}

TEST_F(HomeLoader, AWholeLoadFillsBothCachesSubscribesTheHomeAndAnnouncesTheBluetoothCheck) {
  storeHome(kHome, -1);
  answer(HomeAnswers());
  NotificationLog checkBle(VXHomeNotifier::kNotificationCheckBLEDevice);
  NotificationLog refreshFailed(kNotificationGatewayListRefreshedFailed);

  auto outcome = load();
  ASSERT_EQ(outcome.successes, 1);
  EXPECT_EQ(checkBle.count(), 1u);
  EXPECT_EQ(refreshFailed.count(), 0u);

  // Home and rooms.
  auto record = home().getHomeInfoWithHomeId(kHome);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->name, "Flat");
  EXPECT_EQ(idsOf(home().getRoomListWithHomeId(kHome)), Ids{"11"});

  // Devices: rule copies not among the own devices first; the device's own
  // entries win over its product's; no product, no device.
  EXPECT_EQ(homeDevices(), (Ids{"d3", "d1", "d2"}));
  auto d1 = core().getDeviceInfoWithDevId("d1");
  ASSERT_TRUE(d1);
  EXPECT_EQ(d1->name, "Lamp");
  EXPECT_EQ(d1->category, "dj");
  EXPECT_EQ(d1->homeId, kHome);
  ASSERT_TRUE(d1->standSchemaModel.has_value());
  EXPECT_EQ(d1->standSchemaModel->statusSchemaList.size(), 1u) << "the first configuration of the product is used";
  EXPECT_EQ(text(vx::Value(d1->configMetas)), text(json(R"({"panel": "lamp"})")));
  auto d2 = core().getDeviceInfoWithDevId("d2");
  ASSERT_TRUE(d2);
  EXPECT_FALSE(d2->standSchemaModel.has_value());
  EXPECT_TRUE(d2->configMetas.empty());
  EXPECT_FALSE(core().getDeviceInfoWithDevId("d9"));

  // Order and room placement, relations, groups and group products.
  EXPECT_EQ(d1->roomId, 11);
  EXPECT_EQ(d1->displayOrder, 3);
  EXPECT_EQ(d1->homeDisplayOrder, 4);
  EXPECT_EQ(idsOf(home().getDeviceListWithRoomId(11)), Ids{"d1"});
  EXPECT_EQ(idsOf(home().getGroupListWithHomeId(kHome)), Ids{"g1"});
  Ids members;
  home().serialQueue()->sync([&] { members = core().groupDeviceRelation()["g1"]; });
  EXPECT_EQ(members, (Ids{"d1", "d2"}));
  auto groupProduct = core().getGroupProductWithProductId("pg");
  ASSERT_TRUE(groupProduct.has_value());
  EXPECT_EQ((*groupProduct)["name"].asString(), "Group product");

  // Shared devices with a known product only.
  EXPECT_EQ(idsOf(core().getSharedDeviceList()), Ids{"sd1"});

  // Meshes: the first of each kind, with the home; the maker's mesh asks for
  // its online relations.
  Ids meshes = idsOf(core().getAllMeshList());
  std::sort(meshes.begin(), meshes.end());
  EXPECT_EQ(meshes, (Ids{"m1", "s1"}));
  for (const auto& mesh : core().getAllMeshList()) EXPECT_EQ(mesh->homeId, kHome);
  ASSERT_EQ(cloud_.callCount("kavo.m.mesh.relation.list"), 1u);
  EXPECT_EQ(text(cloud_.lastCall("kavo.m.mesh.relation.list")->postData), text(json(R"({"meshId": "m1"})")));

  // The home's topics.
  const Ids subscribed = subscriptions();
  for (const char* topic : {"m/ug/1001", "m/dg/g1", "smart/mb/in/d1", "smart/mb/in/d2", "smart/mb/in/d3",
                            "smart/mb/in/sd1", "smart/mb/in/m1", "smart/mb/in/s1"}) {
    EXPECT_NE(std::find(subscribed.begin(), subscribed.end(), topic), subscribed.end()) << topic;
  }
}

TEST_F(HomeLoader, MeshDevicesKeepTheirBluetoothStateAndLastDpsAcrossAReload) {
  auto cachedMesh = std::make_shared<VXDeviceModel>();
  cachedMesh->devId = "d1";
  cachedMesh->isMeshBleOnline = true;
  cachedMesh->dps = vx::Dictionary{{"1", true}};
  auto cachedWifi = std::make_shared<VXDeviceModel>();
  cachedWifi->devId = "d2";
  cachedWifi->isMeshBleOnline = true;
  storeDevice(cachedMesh);
  storeDevice(cachedWifi);
  HomeAnswers answers;
  answers.devices = json(R"([{"devId": "d1", "productId": "p1", "deviceType": 12, "isMeshBleOnline": false},
                             {"devId": "d2", "productId": "p2", "deviceType": 0, "isMeshBleOnline": false}])");
  answer(answers);

  ASSERT_EQ(load().successes, 1);
  auto mesh = core().getDeviceInfoWithDevId("d1");
  auto wifi = core().getDeviceInfoWithDevId("d2");
  ASSERT_TRUE(mesh && wifi);
  EXPECT_TRUE(mesh->isMeshBleOnline);
  EXPECT_EQ(text(vx::Value(mesh->dps)), text(json(R"({"1": true})")));
  EXPECT_FALSE(wifi->isMeshBleOnline) << "a Wi-Fi device takes the cloud's state";
}

TEST_F(HomeLoader, ResultsOfAnUnexpectedShapeStoreNothingOfTheirOwnAndTheLoadGoesOn) {
  struct Case {
    const char* name;
    const char* api;
    const char* result;
    Ids devices;         // the home's devices afterwards
    std::size_t meshes;  // meshes stored
    bool homeRecord;     // the home record stored
  };
  const Case cases[] = {
      {"mesh list a list", "kavo.m.my.group.mesh.list", "[1, 2]", {"d1", "d2"}, 0, true},
      {"mesh lists of texts",
       "kavo.m.my.group.mesh.list",
       R"({"mesh": ["m1"], "sigmesh": "s1"})",
       {"d1", "d2"},
       0,
       true},
      {"home a text", "kavo.m.location.get", R"("Flat")", {"d1", "d2"}, 2, false},
      {"rooms a dictionary", "kavo.m.location.get", R"({"gid": 1001, "rooms": {"id": 11}})", {"d1", "d2"}, 2, true},
      {"groups with odd elements",
       "kavo.m.my.group.device.group.list",
       R"([1, "g", null, {"id": "g1"}])",
       {"d1", "d2"},
       2,
       true},
      {"own devices a dictionary", "kavo.m.my.group.device.list", R"({"devId": "d1"})", {}, 2, true},
      {"devices without product ids",
       "kavo.m.my.group.device.list",
       R"([{"devId": "d1"}, {"devId": "d2", "productId": 7}])",
       {},
       2,
       true},
      {"products missing", "kavo.m.device.ref.info.my.list", "null", {}, 2, true},
      {"products without ids", "kavo.m.device.ref.info.my.list", R"([{"name": "no id"}])", {}, 2, true},
      {"configurations a number", "kavo.m.product.standard.config.list", "5", {"d1", "d2"}, 2, true},
      {"references of odd shape",
       "kavo.m.device.product.ref.list",
       R"([{"productId": "p1", "configMetas": 3}, 4])",
       {"d1", "d2"},
       2,
       true},
      {"relations a list", "kavo.m.my.group.device.relation.list", "[]", {"d1", "d2"}, 2, true},
      {"relation nodes of odd shape",
       "kavo.m.my.group.device.relation.list",
       R"({"2": "x", "5": [7, {"id": "g1", "children": []}], "3": [{"id": "m1", "children": {"5": [{"localId": "zz"}]}}]})",
       {"d1", "d2"},
       2,
       true},
      {"order a dictionary", "kavo.m.my.group.device.sort.list", R"({"bizId": "d1"})", {"d1", "d2"}, 2, true},
      {"shared devices a text", "kavo.m.my.shared.device.list", R"("sd1")", {"d1", "d2"}, 2, true},
      {"shared groups of odd elements",
       "kavo.m.my.shared.device.group.list",
       R"([[], {"id": 5, "productId": "p2"}])",
       {"d1", "d2"},
       2,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    home().reset();
    flush();
    VXHomeCacheFiles::removeAll();
    cloud_.clearCalls();
    answer(HomeAnswers());
    cloud_.setAnswer(c.api, CloudAnswer::success(json(c.result)));

    auto outcome = load();
    EXPECT_EQ(outcome.successes, 1);
    EXPECT_EQ(outcome.failures, 0);
    EXPECT_EQ(homeDevices(), c.devices);
    EXPECT_EQ(core().getAllMeshList().size(), c.meshes);
    EXPECT_EQ(home().getHomeInfoWithHomeId(kHome) != nullptr, c.homeRecord);
  }
}

TEST_F(HomeLoader, EveryFailureOfAWholeLoadReachesTheCallerUnchanged) {
  struct Case {
    const char* name;
    std::function<void(vx::testing::CloudStandIn&)> arrange;
    std::size_t batchCalls;
    bool refreshFailedPosted;
    Ids devicesStored;  // what the results before a failed one left
  };
  const Case cases[] = {
      {"the first batch fails",
       [](vx::testing::CloudStandIn& cloud) {
         cloud.setAnswer("kavo.m.api.batch.invoke", CloudAnswer::error("SERVICE_BUSY", "try later"));
       },
       1,
       true,
       {}},
      {"the second batch fails",
       [](vx::testing::CloudStandIn& cloud) {
         // Answered while the first batch is: the next batch call is the second.
         cloud.setHandler("kavo.m.my.shared.device.list", [&cloud](const vx::testing::CloudCall&) {
           cloud.enqueueAnswer("kavo.m.api.batch.invoke", CloudAnswer::error("SERVICE_BUSY", "try later"));
           return CloudAnswer::success(HomeAnswers().sharedDevices);
         });
       },
       2,
       true,
       {}},
      {"a result inside the answer fails",
       [](vx::testing::CloudStandIn& cloud) {
         cloud.setAnswer("kavo.m.my.shared.device.group.list", CloudAnswer::error("SERVICE_BUSY", "try later"));
       },
       2,
       false,
       {"d1", "d2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    home().reset();
    flush();
    VXHomeCacheFiles::removeAll();
    cloud_.clearAnswers();
    cloud_.clearCalls();
    cloud_.setAnswer("kavo.m.mesh.relation.list", CloudAnswer::success(json(R"({})")));
    answer(HomeAnswers());
    c.arrange(cloud_);
    const std::size_t subscribedBefore = subscriptions().size();
    NotificationLog checkBle(VXHomeNotifier::kNotificationCheckBLEDevice);
    NotificationLog refreshFailed(kNotificationGatewayListRefreshedFailed);

    auto outcome = load();
    EXPECT_EQ(outcome.successes, 0);
    ASSERT_EQ(outcome.failures, 1);
    EXPECT_TRUE(outcome.onMainThread);
    expectCloudError(outcome.error, "SERVICE_BUSY", "try later");
    EXPECT_EQ(batches().size(), c.batchCalls);
    EXPECT_EQ(refreshFailed.count(), c.refreshFailedPosted ? 1u : 0u);
    EXPECT_EQ(checkBle.count(), 0u);
    EXPECT_FALSE(detailFileExists());
    EXPECT_EQ(subscriptions().size(), subscribedBefore) << "no topic of the home";
    EXPECT_EQ(homeDevices(), c.devicesStored);
  }
}

TEST_F(HomeLoader, AFailedLoadKeepsTheDetailFileOfTheLastCompleteLoad) {
  answer(HomeAnswers());
  ASSERT_EQ(load().successes, 1);
  auto before = VXHomeCacheFiles::readHomeDetail();
  ASSERT_TRUE(before.has_value());

  cloud_.setAnswer("kavo.m.my.shared.device.list", CloudAnswer::error("SERVICE_BUSY", "try later"));
  ASSERT_EQ(load(2002).failures, 1);
  auto after = VXHomeCacheFiles::readHomeDetail();
  ASSERT_TRUE(after.has_value());
  ASSERT_EQ(after->size(), 1u);
  EXPECT_EQ(after->front().homeId, kHome);
  EXPECT_EQ(after->front().results, before->front().results);
}

TEST_F(HomeLoader, AFirstAnswerOfFourResultsOrFewerSucceedsWithNothingApplied) {
  answer(HomeAnswers());
  vx::Array four;
  for (int i = 0; i < 4; ++i) {
    four.push_back(vx::Value::dict({{"success", vx::Value(true)},
                                    {"a", vx::Value(kFirstBatch[i])},
                                    {"result", vx::Value(vx::Dictionary{})},
                                    {"t", vx::Value(1)}}));
  }
  cloud_.setAnswer("kavo.m.api.batch.invoke", CloudAnswer::success(vx::Value(four)));
  NotificationLog checkBle(VXHomeNotifier::kNotificationCheckBLEDevice);

  auto outcome = load();
  EXPECT_EQ(outcome.successes, 1);
  EXPECT_EQ(outcome.failures, 0);
  EXPECT_EQ(cloud_.callCount("kavo.m.api.batch.invoke"), 1u) << "no second batch";
  EXPECT_EQ(checkBle.count(), 0u);
  EXPECT_FALSE(detailFileExists());
  EXPECT_FALSE(home().getHomeInfoWithHomeId(kHome));
}

TEST_F(HomeLoader, ALoaderReleasedBeforeTheFirstAnswerEndsTheLoadWithoutABlock) {
  answer(HomeAnswers());
  Outcome<> outcome;
  loader_->loadHomeDataWithHomeId(kHome, outcome.success(), outcome.failure());
  loader_.reset();
  settle();
  EXPECT_EQ(outcome.ended(), 0);
  EXPECT_EQ(cloud_.callCount("kavo.m.api.batch.invoke"), 1u);
  EXPECT_TRUE(homeDevices().empty());
}

TEST_F(HomeLoader, TwoLoadsOnOneLoaderEachSendTheirOwnFullBatch) {
  answer(HomeAnswers());
  Outcome<> first;
  Outcome<> second;
  loader_->loadHomeDataWithHomeId(kHome, first.success(), first.failure());
  loader_->loadHomeDataWithHomeId(kHome, second.success(), second.failure());
  ASSERT_TRUE(waitFor([&] { return first.ended() > 0 && second.ended() > 0; }));
  EXPECT_TRUE(waitFor([] { return detailFileExists(); }));
  settle();
  EXPECT_EQ(first.successes, 1);
  EXPECT_EQ(second.successes, 1);
  const auto sent = batches();
  ASSERT_EQ(sent.size(), 4u);
  EXPECT_EQ(std::count(sent.begin(), sent.end(), kFirstBatch), 2);
  EXPECT_EQ(std::count(sent.begin(), sent.end(), kSecondBatch), 2);
}

TEST(HomeLoaderMerge, RuleDevicesNotAmongTheOwnDevicesComeFirst) {
  struct Case {
    const char* name;
    const char* deviceDicts;
    Ids merged;
  };
  const Case cases[] = {
      {"rule copies of own devices are dropped",
       R"({"devices": [{"devId": "d1"}, {"devId": "d2"}], "ruleDevices": [{"devId": "d1"}, {"devId": "d3"}]})",
       {"d3", "d1", "d2"}},
      {"no rule devices", R"({"devices": [{"devId": "d1"}]})", {"d1"}},
      {"an empty rule list", R"({"devices": [{"devId": "d1"}], "ruleDevices": []})", {"d1"}},
      {"rule devices alone", R"({"ruleDevices": [{"devId": "d4"}]})", {"d4"}},
      {"a rule device without an id is nobody's copy",
       R"({"devices": [{"name": "x"}], "ruleDevices": [{"name": "y"}]})",
       {"", ""}},
      {"not lists at all", R"({"devices": 7, "ruleDevices": "x"})", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Ids ids;
    for (const vx::Value& device :
         VXHomeDataLoader::deviceDictsMergeRuleDevicesToDevices(json(c.deviceDicts).asDictionary())) {
      ids.push_back(device["devId"].asString());
    }
    EXPECT_EQ(ids, c.merged);
  }
}

// ---- Single loads

TEST_F(HomeLoader, HomeDetailsAddAHomeOnceWithItsRooms) {
  cloud_.setAnswer("kavo.m.location.get", CloudAnswer::success(HomeAnswers().location));
  NotificationLog added(kNotificationHomeAdded);
  for (int round = 0; round < 2; ++round) {
    Outcome<> outcome;
    loader_->getHomeDetailsWithHomeId(kHome, outcome.success(), outcome.failure());
    ASSERT_TRUE(waitForEnd(outcome));
    EXPECT_EQ(outcome.successes, 1);
  }
  EXPECT_EQ(cloud_.lastCall("kavo.m.location.get")->version, "3.1");
  EXPECT_EQ(text(cloud_.lastCall("kavo.m.location.get")->postData), text(json(R"({"gid": 1001})")));
  ASSERT_EQ(added.count(), 1u) << "a home the cache holds is not announced again";
  EXPECT_EQ(text(added.objects()[0]), text(json(R"({"homeId": "1001"})")));
  EXPECT_EQ(idsOf(home().getRoomListWithHomeId(kHome)), Ids{"11"});

  cloud_.setAnswer("kavo.m.location.get", CloudAnswer::error("NO_HOME", "gone"));
  Outcome<> failed;
  loader_->getHomeDetailsWithHomeId(kHome, failed.success(), failed.failure());
  ASSERT_TRUE(waitForEnd(failed));
  ASSERT_EQ(failed.failures, 1);
  expectCloudError(failed.error, "NO_HOME", "gone");
}

TEST_F(HomeLoader, TheHomeDeviceListOverlaysProductsWithoutSchemasOrRuleDevices) {
  HomeAnswers answers;
  answer(answers);
  Outcome<> outcome;
  loader_->getHomeDeviceListDetailWithHomeId(kHome, outcome.success(), outcome.failure());
  ASSERT_TRUE(waitForEnd(outcome));
  ASSERT_EQ(outcome.successes, 1);
  for (const char* api : {"kavo.m.device.ref.info.my.list", "kavo.m.my.group.device.list"}) {
    auto call = cloud_.lastCall(api);
    ASSERT_TRUE(call) << api;
    EXPECT_EQ(call->param("gid").asString(), "1001") << api;
  }
  EXPECT_EQ(cloud_.lastCall("kavo.m.device.ref.info.my.list")->version, "6.5");
  EXPECT_EQ(cloud_.lastCall("kavo.m.my.group.device.list")->version, "2.0");
  EXPECT_EQ(homeDevices(), (Ids{"d1", "d2"}));
  auto d1 = core().getDeviceInfoWithDevId("d1");
  ASSERT_TRUE(d1);
  EXPECT_EQ(d1->category, "dj");
  EXPECT_FALSE(d1->standSchemaModel.has_value());
  EXPECT_EQ(cloud_.callCount("kavo.m.my.rule.device.list"), 0u);

  cloud_.setAnswer("kavo.m.my.group.device.list", CloudAnswer::error("SERVICE_BUSY", "try later"));
  Outcome<> failed;
  loader_->getHomeDeviceListDetailWithHomeId(kHome, failed.success(), failed.failure());
  ASSERT_TRUE(waitForEnd(failed));
  ASSERT_EQ(failed.failures, 1);
  expectCloudError(failed.error, "SERVICE_BUSY", "try later");
}

TEST_F(HomeLoader, GatewaySubDevicesTakeTheGatewaysHomeAndTheirCachedRoom) {
  auto gateway = std::make_shared<VXDeviceModel>();
  gateway->devId = "gw1";
  gateway->homeId = kHome;
  auto cachedSub = std::make_shared<VXDeviceModel>();
  cachedSub->devId = "sub1";
  cachedSub->roomId = 7;
  storeDevice(gateway);
  storeDevice(cachedSub);
  cloud_.setAnswer("kavo.m.device.sub.list",
                   CloudAnswer::success(json(R"([{"devId": "sub1", "productId": "p1", "roomId": 0},
                                                 {"devId": "sub2", "productId": "p1", "roomId": 3},
                                                 {"devId": "sub3", "productId": "p2"}])")));
  cloud_.setAnswer("kavo.m.device.ref.info.list", CloudAnswer::success(json(R"([{"id": "p1", "name": "Sensor"}])")));
  cloud_.setAnswer("kavo.m.product.standard.config.list", CloudAnswer::success(json("[]")));
  cloud_.setAnswer("kavo.m.device.product.ref.list", CloudAnswer::success(json("[]")));

  Outcome<std::vector<std::shared_ptr<VXDeviceModel>>> outcome;
  loader_->getGatewaySubDeviceListWithGwId("gw1", outcome.success(), outcome.failure());
  ASSERT_TRUE(waitForEnd(outcome));
  ASSERT_EQ(outcome.successes, 1);
  EXPECT_EQ(text(cloud_.lastCall("kavo.m.device.sub.list")->postData), text(json(R"({"meshId": "gw1"})")));
  EXPECT_EQ(text(cloud_.lastCall("kavo.m.device.ref.info.list")->postData),
            text(json(R"({"productIds": ["p1", "p2"], "zigbeeGroup": true})")));
  const auto& subs = outcome.value();
  ASSERT_EQ(idsOf(subs), (Ids{"sub1", "sub2"})) << "a sub-device without product information is left out";
  EXPECT_EQ(subs[0]->roomId, 7);
  EXPECT_EQ(subs[1]->roomId, 3);
  for (const auto& sub : subs) {
    EXPECT_EQ(sub->homeId, kHome);
    EXPECT_EQ(sub->parentId, "gw1");
    EXPECT_EQ(sub->name, "Sensor");
  }
  auto stored = core().getDeviceInfoWithDevId("sub2");
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->parentId, "gw1");

  cloud_.setAnswer("kavo.m.device.sub.list", CloudAnswer::error("SERVICE_BUSY", "try later"));
  Outcome<std::vector<std::shared_ptr<VXDeviceModel>>> failed;
  loader_->getGatewaySubDeviceListWithGwId("gw1", failed.success(), failed.failure());
  ASSERT_TRUE(waitForEnd(failed));
  ASSERT_EQ(failed.failures, 1);
  expectCloudError(failed.error, "SERVICE_BUSY", "try later");
}

TEST_F(HomeLoader, ProductInformationCarriesSchemasAndMetasWhereTheCloudHasThem) {
  cloud_.setAnswer("kavo.m.device.ref.info.list",
                   CloudAnswer::success(json(R"([{"id": "p1", "name": "Lamp"}, {"id": "p2", "name": "Plug"}])")));
  cloud_.setAnswer("kavo.m.product.standard.config.list",
                   CloudAnswer::success(json(R"([{"productId": "p1", "statusSchemaList": [1]},
                                                 {"productId": "p1", "statusSchemaList": [2]}])")));
  cloud_.setAnswer("kavo.m.device.product.ref.list", CloudAnswer::error("SERVICE_BUSY", "try later"));

  Outcome<vx::Array> outcome;
  loader_->getProductInfoFromCloudWithProductIds({"p1", "p2"}, outcome.success(), outcome.failure());
  ASSERT_TRUE(waitForEnd(outcome));
  ASSERT_EQ(outcome.successes, 1);
  EXPECT_TRUE(outcome.onMainThread);
  EXPECT_EQ(cloud_.lastCall("kavo.m.api.batch.invoke")->param("gid").asString(), "");
  EXPECT_EQ(text(vx::Value(outcome.value())),
            text(json(R"([{"id": "p1", "name": "Lamp", "standSchemaModel": {"statusSchemaList": [1]}},
                     {"id": "p2", "name": "Plug"}])")))
      << "the first configuration only; the failed reference list is left out";

  cloud_.setAnswer("kavo.m.api.batch.invoke", CloudAnswer::error("SERVICE_BUSY", "try later"));
  Outcome<vx::Array> failed;
  loader_->getProductInfoFromCloudWithProductIds({"p1"}, failed.success(), failed.failure());
  ASSERT_TRUE(waitForEnd(failed));
  ASSERT_EQ(failed.failures, 1);
  expectCloudError(failed.error, "SERVICE_BUSY", "try later");
}

TEST_F(HomeLoader, ANewOrderReachesTheCacheOnlyWhenTheCallerAsksForTheOutcome) {
  auto d1 = std::make_shared<VXDeviceModel>();
  d1->devId = "d1";
  storeDevice(d1);
  cloud_.setAnswer("kavo.m.my.group.device.sort.list.update",
                   CloudAnswer::success(json(R"([{"bizId": "d1", "bizType": 6, "roomId": 0, "displayOrder": 9}])")));
  const vx::Value order = json(R"([{"bizId": "d1", "bizType": 6}])");

  Outcome<> quiet;
  loader_->updateDeviceAndGroupOrder(order, kHome, {}, quiet.failure());
  settle();
  EXPECT_EQ(cloud_.callCount("kavo.m.my.group.device.sort.list.update"), 1u);
  EXPECT_EQ(core().getDeviceInfoWithDevId("d1")->displayOrder, 0)
      << "without a success block the cache keeps its order";

  Outcome<> outcome;
  loader_->updateDeviceAndGroupOrder(order, kHome, outcome.success(), outcome.failure());
  ASSERT_TRUE(waitForEnd(outcome));
  EXPECT_EQ(outcome.successes, 1);
  EXPECT_EQ(core().getDeviceInfoWithDevId("d1")->displayOrder, 9);
  auto call = cloud_.lastCall("kavo.m.my.group.device.sort.list.update");
  EXPECT_EQ(call->version, "1.0");
  EXPECT_EQ(text(call->postData["gid"]), "1001");
  EXPECT_EQ(text(json(call->postData["displayContent"].asString())), text(order));

  cloud_.setAnswer("kavo.m.my.group.device.sort.list.update", CloudAnswer::error("SERVICE_BUSY", "try later"));
  Outcome<> failed;
  loader_->updateDeviceAndGroupOrder(order, kHome, failed.success(), failed.failure());
  ASSERT_TRUE(waitForEnd(failed));
  ASSERT_EQ(failed.failures, 1);
  expectCloudError(failed.error, "SERVICE_BUSY", "try later");
  EXPECT_EQ(core().getDeviceInfoWithDevId("d1")->displayOrder, 9);
}

TEST_F(HomeLoader, FirmwareStatesOfTheHomeAreKeptPerHome) {
  cloud_.setAnswer("kavo.m.device.biz.prop.list",
                   CloudAnswer::success(json(R"([{"devId": "d1", "otaUpgradeStatus": 2}, {"devId": "d2"}])")));
  Outcome<> outcome;
  loader_->getDeviceOTAStatusWithHomeId(kHome, outcome.success(), outcome.failure());
  ASSERT_TRUE(waitForEnd(outcome));
  ASSERT_EQ(outcome.successes, 1);
  EXPECT_EQ(cloud_.lastCall("kavo.m.device.biz.prop.list")->param("gid").asString(), "1001");
  auto list = home().getHomeDeviceOTARelationWithHomeId(kHome);
  ASSERT_TRUE(list.has_value());
  ASSERT_EQ(list->size(), 2u);
  EXPECT_EQ((*list)[0]->devId, "d1");
  EXPECT_EQ((*list)[0]->otaUpgradeStatus, 2u);

  cloud_.setAnswer("kavo.m.device.biz.prop.list", CloudAnswer::error("SERVICE_BUSY", "try later"));
  Outcome<> failed;
  loader_->getDeviceOTAStatusWithHomeId(kHome, failed.success(), failed.failure());
  ASSERT_TRUE(waitForEnd(failed));
  ASSERT_EQ(failed.failures, 1);
  expectCloudError(failed.error, "SERVICE_BUSY", "try later");
}

}  // namespace
}  // namespace homeloader_test
