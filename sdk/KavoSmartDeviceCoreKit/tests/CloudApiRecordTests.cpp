// Device records from the cloud: fetches completed from product information
// or from a cached device of the same product, sub-devices, shared lists,
// and the cache kept in step with what the cloud answered. Against the
// cloud stand-in on loopback.
#include <gtest/gtest.h>

#include "CloudApiTestSupport.h"
#include "KavoSmartBaseKit/KavoApi.h"
#include "KavoSmartDeviceCoreKit/VXDeviceCoreError.h"
#include "KavoSmartDeviceCoreKit/VXDeviceService.h"
#include "KavoSmartDeviceCoreKit/VXGroupModel.h"

namespace cloudapi_test {
namespace {

using vx::testing::CloudAnswer;
using DeviceOutcome = Outcome<const std::shared_ptr<VXDeviceModel>&>;
using ListOutcome = Outcome<const std::vector<std::shared_ptr<VXDeviceModel>>&>;
using VoidOutcome = Outcome<>;

constexpr const char* kProducts = "kavo.m.device.ref.info.list";
constexpr const char* kStandard = "kavo.m.product.standard.config.list";
constexpr const char* kConfigs = "kavo.m.device.product.ref.list";

class CloudApiRecordTest : public CloudStandInFixture {
 protected:
  // The three product calls answer these lists.
  void answerProducts(vx::Array products, vx::Array standards = {}, vx::Array configs = {}) {
    cloud.setAnswer(kProducts, CloudAnswer::success(vx::Value(std::move(products))));
    cloud.setAnswer(kStandard, CloudAnswer::success(vx::Value(std::move(standards))));
    cloud.setAnswer(kConfigs, CloudAnswer::success(vx::Value(std::move(configs))));
  }
  std::shared_ptr<VXDeviceService> service = std::make_shared<VXDeviceService>();
};

TEST_F(CloudApiRecordTest, FetchCompletesFromProductInformationAndKeepsCachedRoomAndDps) {
  auto cached = cacheDevice("d1", [](VXDeviceModel& d) {
    d.roomId = 7;
    d.dps = {{"1", vx::Value(false)}};
  });
  cloud.setAnswer("kavo.m.device.get",
                  CloudAnswer::success(vx::Value(deviceJson(
                      "d1", "p1", {{"roomId", vx::Value(0)}, {"dpsTime", vx::Value::dict({{"1", 1700}})}}))));
  answerProducts(
      {vx::Value(productJson("p1", {{"name", vx::Value("product name")}}))},
      {json(R"({"productId":"p1","functionSchemaList":[{"code":"switch"}],"statusSchemaList":[],"other":1})")},
      {json(R"({"productId":"p1","configMetas":{"theme":"dark"}})")});

  DeviceOutcome out;
  service->updateGatewayDataFromCloud("d1", {{"gid", vx::Value(5)}}, out.success(), out.failure());
  ASSERT_TRUE(waitForCall(out));
  ASSERT_EQ(out.successes, 1) << out.error.description();

  const auto& record = std::get<0>(out.value);
  EXPECT_EQ(record->name, "name-d1") << "fetched keys win over the product's";
  EXPECT_EQ(record->category, "cat-p1") << "product keys fill what the device lacks";
  EXPECT_EQ(record->configMetas, vx::Dictionary({{"theme", vx::Value("dark")}}));
  EXPECT_EQ(record->originJson["standSchemaModel"],
            json(R"({"functionSchemaList":[{"code":"switch"}],"statusSchemaList":[]})"));
  EXPECT_EQ(record->roomId, 7) << "a fetched room below 1 takes the cached one";

  EXPECT_NE(cache().getDeviceInfoWithDevId("d1"), record) << "the fetch does not cache the new record";
  EXPECT_EQ(cached->dps, vx::Dictionary({{"1", vx::Value(true)}})) << "the cached record takes the fetched DPs";
  EXPECT_EQ(cached->dpsTime, vx::Dictionary({{"1", vx::Value(1700)}}));
  EXPECT_EQ(cached->roomId, 7);

  auto call = cloud.lastCall("kavo.m.device.get");
  ASSERT_TRUE(call);
  EXPECT_EQ(call->version, "4.0");
  EXPECT_EQ(call->postData, vx::Value::dict({{"devId", "d1"}}));
  EXPECT_EQ(call->param("gid"), vx::Value("5")) << "user info travels as extra common parameters";
  const auto ids = vx::Value::array({"p1"});
  auto products = cloud.lastCall(kProducts);
  ASSERT_TRUE(products);
  EXPECT_EQ(products->version, "5.4");
  EXPECT_EQ(products->postData, vx::Value::dict({{"productIds", ids}, {"zigbeeGroup", true}}));
  EXPECT_EQ(cloud.lastCall(kStandard)->postData, vx::Value::dict({{"productIds", ids}}));
  EXPECT_EQ(cloud.lastCall(kConfigs)->postData, vx::Value::dict({{"productIds", ids}}));
  EXPECT_EQ(cloud.callCount(kVXBatchApiName), 1u) << "the three product calls travel as one batch";
}

TEST_F(CloudApiRecordTest, FetchOfAProductAlreadyCachedAsksNoProductCall) {
  auto sibling = cacheDevice("other", [](VXDeviceModel& d) {
    d.productId = "p1";
    d.originJson = {{"category", vx::Value("from sibling")}, {"name", vx::Value("sibling")}};
  });
  cloud.setAnswer("kavo.m.device.get", CloudAnswer::success(vx::Value(deviceJson("d2", "p1"))));
  DeviceOutcome out;
  service->updateGatewayDataFromCloud("d2", out.success(), out.failure());
  ASSERT_TRUE(waitForCall(out));
  ASSERT_EQ(out.successes, 1) << out.error.description();
  EXPECT_EQ(std::get<0>(out.value)->category, "from sibling");
  EXPECT_EQ(std::get<0>(out.value)->name, "name-d2");
  EXPECT_EQ(cloud.callCount(kVXBatchApiName), 0u);
  EXPECT_EQ(cloud.callCount(kProducts), 0u);
}

TEST_F(CloudApiRecordTest, FetchWithoutProductInTheAnswerUsesTheDeviceAlone) {
  cloud.setAnswer("kavo.m.device.get", CloudAnswer::success(vx::Value(deviceJson("d3", "p3"))));
  answerProducts({});
  DeviceOutcome out;
  service->updateGatewayDataFromCloud("d3", out.success(), out.failure());
  ASSERT_TRUE(waitForCall(out));
  ASSERT_EQ(out.successes, 1) << out.error.description();
  EXPECT_EQ(std::get<0>(out.value)->devId, "d3");
  EXPECT_EQ(std::get<0>(out.value)->category, "");
  EXPECT_EQ(std::get<0>(out.value)->roomId, 0) << "no cached record: room 0";
}

TEST_F(CloudApiRecordTest, FetchFailuresReachTheCallerAndLeaveTheCache) {
  struct Case {
    const char* what;
    CloudAnswer device;
    std::optional<CloudAnswer> batch;  // product information
    const char* domain;
    std::int64_t code;
    const char* message;  // part of the description, when it matters
  };
  const Case cases[] = {
      {"cloud refusal", CloudAnswer::error("2401", "device gone"), std::nullopt, kKavoSmartSDKErrorDomain, 2401,
       "device gone"},
      {"no product id", CloudAnswer::success(vx::Value(deviceJson("d1", ""))), std::nullopt,
       kVXDeviceCoreKitErrorDomain, kVXDeviceCoreErrorNotSupported, ""},
      {"empty product id",
       CloudAnswer::success(vx::Value(deviceJson("d1", "", {{"productId", vx::Value("")}}))), std::nullopt,
       kVXDeviceCoreKitErrorDomain, kVXDeviceCoreErrorNotSupported, ""},
      {"result not an object", CloudAnswer::success(vx::Value::array({1, 2})), std::nullopt, kVXBaseKitErrorDomain,
       kVXBaseKitErrorResponseType, ""},
      {"product call refused", CloudAnswer::success(vx::Value(deviceJson("d1", "p1"))),
       CloudAnswer::error("2950", "products unavailable"), kKavoSmartSDKErrorDomain, 2950, "products unavailable"},
  };
  const VXDeviceCoreCache::DeviceRef cached = cacheDevice("d1", [](VXDeviceModel& d) {
    d.dps = {{"1", vx::Value(false)}};
  });
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    cloud.clearAnswers();
    cloud.setAnswer("kavo.m.device.get", c.device);
    if (c.batch) cloud.setAnswer(kVXBatchApiName, *c.batch);
    DeviceOutcome out;
    service->updateGatewayDataFromCloud("d1", out.success(), out.failure());
    ASSERT_TRUE(waitForCall(out));
    EXPECT_EQ(out.successes, 0);
    ASSERT_EQ(out.failures, 1);
    EXPECT_EQ(out.error.domain(), c.domain);
    EXPECT_EQ(out.error.code(), c.code);
    EXPECT_NE(out.error.localizedDescription().find(c.message), std::string::npos)
        << out.error.localizedDescription();
    EXPECT_EQ(cached->dps, vx::Dictionary({{"1", vx::Value(false)}})) << "the cached record is untouched";
    EXPECT_EQ(cache().getDeviceInfoWithDevId("d1"), cached);
  }
}

TEST_F(CloudApiRecordTest, ServiceReleasedBeforeTheAnswerSendsNoFollowUpAndCallsNoBlock) {
  cloud.setAnswer("kavo.m.device.get", CloudAnswer::success(vx::Value(deviceJson("d4", "p4"))));
  answerProducts({vx::Value(productJson("p4"))});
  DeviceOutcome out;
  service->updateGatewayDataFromCloud("d4", out.success(), out.failure());
  service.reset();
  ASSERT_TRUE(waitFor([&] { return cloud.callCount("kavo.m.device.get") == 1; }));
  waitFor([] { return VXURLSessionManager::manager().runningTaskCount() == 0; });
  drain();
  EXPECT_EQ(out.ended(), 0);
  EXPECT_EQ(cloud.callCount(kVXBatchApiName), 0u);
}

TEST_F(CloudApiRecordTest, RenameSetsTheCachedNameOnlyWhenTheCloudAccepts) {
  auto cached = cacheDevice("d1", [](VXDeviceModel& d) { d.name = "Old"; });

  cloud.enqueueAnswer("kavo.m.device.name.update", CloudAnswer::error("2201", "name too long"));
  VoidOutcome refused;
  service->updateDeviceNameToCloud("d1", "Refused", refused.success(), refused.failure());
  ASSERT_TRUE(waitForCall(refused));
  EXPECT_EQ(refused.failures, 1);
  EXPECT_EQ(refused.error.code(), 2201);
  EXPECT_EQ(refused.error.localizedDescription(), "name too long");
  EXPECT_EQ(cached->name, "Old");

  cloud.setAnswer("kavo.m.device.name.update", CloudAnswer::success(vx::Value(true)));
  VoidOutcome renamed;
  service->updateDeviceNameToCloud("d1", "Desk lamp", renamed.success(), renamed.failure());
  ASSERT_TRUE(waitForCall(renamed));
  EXPECT_EQ(renamed.successes, 1) << renamed.error.description();
  EXPECT_EQ(cached->name, "Desk lamp");
  auto call = cloud.lastCall("kavo.m.device.name.update");
  ASSERT_TRUE(call);
  EXPECT_EQ(call->version, "1.0");
  EXPECT_EQ(call->postData, vx::Value::dict({{"devId", "d1"}, {"name", "Desk lamp"}}));

  VoidOutcome uncached;
  service->updateDeviceNameToCloud("nobody", "", uncached.success(), uncached.failure());
  ASSERT_TRUE(waitForCall(uncached));
  EXPECT_EQ(uncached.successes, 1) << "a device not cached is renamed in the cloud only";
  EXPECT_EQ(cloud.lastCall("kavo.m.device.name.update")->postData, vx::Value::dict({{"devId", "nobody"}, {"name", ""}}));
}

TEST_F(CloudApiRecordTest, SubDeviceTakesGatewayHomeCachedRoomAndIsCached) {
  cacheDevice("gw", [](VXDeviceModel& d) { d.homeId = 42; });
  cacheDevice("s1", [](VXDeviceModel& d) {
    d.roomId = 3;
    d.productId = "p1";
    d.originJson = {{"category", vx::Value("zigbee plug")}};
  });
  cloud.setAnswer("kavo.m.device.sub.get",
                  CloudAnswer::success(vx::Value(deviceJson(
                      "s1", "p1", {{"nodeId", vx::Value("n1")}, {"homeId", vx::Value(1)}, {"roomId", vx::Value(0)}}))));
  DeviceOutcome out;
  service->getGatewaySubDeviceInfoWithGwId("gw", "s1", out.success(), out.failure());
  ASSERT_TRUE(waitForCall(out));
  ASSERT_EQ(out.successes, 1) << out.error.description();
  const auto& record = std::get<0>(out.value);
  EXPECT_EQ(record->parentId, "gw");
  EXPECT_EQ(record->roomId, 3);
  EXPECT_EQ(record->homeId, 42);
  EXPECT_EQ(record->category, "zigbee plug");
  auto cached = cache().getDeviceInfoWithDevId("s1");
  ASSERT_TRUE(cached);
  EXPECT_EQ(cached->parentId, "gw") << "the new record replaces the cached one";
  EXPECT_EQ(cached->homeId, 42);
  // The caller's record is its own: changing it leaves the cache alone.
  EXPECT_NE(cached.get(), record.get());
  record->name = "renamed by the caller";
  EXPECT_NE(cache().getDeviceInfoWithDevId("s1")->name, "renamed by the caller");
  EXPECT_EQ(cloud.lastCall("kavo.m.device.sub.get")->postData, vx::Value::dict({{"meshId", "gw"}, {"devId", "s1"}}));
  EXPECT_EQ(cloud.lastCall("kavo.m.device.sub.get")->version, "2.0");
}

TEST_F(CloudApiRecordTest, SubDeviceOfAMeshTakesTheMeshHomeAndTheCachedMeshLink) {
  auto mesh = std::make_shared<VXMeshModel>();
  mesh->meshId = "mesh1";
  mesh->homeId = 77;
  cache().updateMeshModel(mesh);
  cacheDevice("s2", [](VXDeviceModel& d) {
    d.isMeshBleOnline = true;
    d.productId = "p2";
  });
  // Capability bit 15 without the gateway bits: a SIG mesh sub-device.
  cloud.setAnswer("kavo.m.device.sub.get",
                  CloudAnswer::success(vx::Value(deviceJson(
                      "s2", "p2", {{"nodeId", vx::Value("0a01")}, {"capability", vx::Value(1 << 15)}}))));
  DeviceOutcome out;
  service->getGatewaySubDeviceInfoWithGwId("mesh1", "s2", out.success(), out.failure());
  ASSERT_TRUE(waitForCall(out));
  ASSERT_EQ(out.successes, 1) << out.error.description();
  const auto& record = std::get<0>(out.value);
  EXPECT_EQ(record->deviceType, static_cast<std::uint64_t>(VXDeviceType::SigMeshSubDevice));
  EXPECT_EQ(record->homeId, 77);
  EXPECT_TRUE(record->isMeshBleOnline);
}

TEST_F(CloudApiRecordTest, SubDeviceListKeepsAnswerOrderDropsUnknownProductsAndIsCached) {
  cacheDevice("gw", [](VXDeviceModel& d) { d.homeId = 42; });
  cacheDevice("s3", [](VXDeviceModel& d) {
    d.roomId = 9;
    d.dps = {{"1", vx::Value(false)}};
    d.isMeshBleOnline = true;
  });
  cloud.setAnswer("kavo.m.device.sub.list",
                  CloudAnswer::success(vx::Value::array(
                      {vx::Value(deviceJson("s1", "p1")), vx::Value(deviceJson("s2", "p2")),
                       vx::Value(deviceJson("s3", "p1", {{"capability", vx::Value(1 << 15)}}))})));
  answerProducts({vx::Value(productJson("p1"))});
  ListOutcome out;
  service->getGatewaySubDeviceListWithGwId("gw", out.success(), out.failure());
  ASSERT_TRUE(waitForCall(out));
  ASSERT_EQ(out.successes, 1) << out.error.description();
  const auto& records = std::get<0>(out.value);
  ASSERT_EQ(records.size(), 2u) << "s2's product is not in the answer";
  EXPECT_EQ(records[0]->devId, "s1");
  EXPECT_EQ(records[1]->devId, "s3");
  for (const auto& record : records) {
    EXPECT_EQ(record->parentId, "gw");
    EXPECT_EQ(record->homeId, 42);
    EXPECT_EQ(record->category, "cat-p1");
    auto cached = cache().getDeviceInfoWithDevId(record->devId);
    ASSERT_TRUE(cached);
    EXPECT_EQ(cached->parentId, "gw");
    EXPECT_NE(cached.get(), record.get()) << "the caller's record is its own to change";
  }
  EXPECT_EQ(records[1]->roomId, 9);
  EXPECT_EQ(records[1]->dps, vx::Dictionary({{"1", vx::Value(false)}})) << "SIG mesh: the cached DPs stay";
  EXPECT_TRUE(records[1]->isMeshBleOnline);
  EXPECT_EQ(records[0]->dps, vx::Dictionary({{"1", vx::Value(true)}}));
  EXPECT_EQ(cache().getDeviceInfoWithDevId("s2"), nullptr);
  EXPECT_EQ(cloud.lastCall(kProducts)->postData["productIds"], vx::Value::array({"p1", "p2"}))
      << "each product id once, in first-seen order";
}

TEST_F(CloudApiRecordTest, SubDeviceFailuresReachTheCallerAndCacheNothing) {
  struct Case {
    const char* what;
    const char* api;
    CloudAnswer answer;
    std::optional<CloudAnswer> batch;
    const char* domain;
    std::int64_t code;
  };
  const Case cases[] = {
      {"one sub-device without product id", "kavo.m.device.sub.get",
       CloudAnswer::success(vx::Value(deviceJson("s1", ""))), std::nullopt, kVXDeviceCoreKitErrorDomain,
       kVXDeviceCoreErrorNotSupported},
      {"one sub-device refused", "kavo.m.device.sub.get", CloudAnswer::error("2402", "no such node"), std::nullopt,
       kKavoSmartSDKErrorDomain, 2402},
      {"one sub-device, product call refused", "kavo.m.device.sub.get",
       CloudAnswer::success(vx::Value(deviceJson("s1", "p1"))), CloudAnswer::error("2950", "no products"),
       kKavoSmartSDKErrorDomain, 2950},
      {"sub-device list, product call refused", "kavo.m.device.sub.list",
       CloudAnswer::success(vx::Value::array({vx::Value(deviceJson("s1", "p1"))})),
       CloudAnswer::error("2950", "no products"), kKavoSmartSDKErrorDomain, 2950},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    cloud.clearAnswers();
    cloud.setAnswer(c.api, c.answer);
    if (c.batch) cloud.setAnswer(kVXBatchApiName, *c.batch);
    VoidOutcome out;
    if (std::string(c.api) == "kavo.m.device.sub.get") {
      service->getGatewaySubDeviceInfoWithGwId(
          "gw", "s1", [&out](const std::shared_ptr<VXDeviceModel>&) { ++out.successes; }, out.failure());
    } else {
      service->getGatewaySubDeviceListWithGwId(
          "gw", [&out](const std::vector<std::shared_ptr<VXDeviceModel>>&) { ++out.successes; }, out.failure());
    }
    ASSERT_TRUE(waitForCall(out));
    EXPECT_EQ(out.successes, 0);
    ASSERT_EQ(out.failures, 1);
    EXPECT_EQ(out.error.domain(), c.domain);
    EXPECT_EQ(out.error.code(), c.code);
    EXPECT_FALSE(cache().getDeviceInfoWithDevId("s1"));
  }
}

TEST_F(CloudApiRecordTest, ProductInformationWithoutTheStandardCallStillAnswersProducts) {
  answerProducts({vx::Value(productJson("p1")), vx::Value(productJson("p2"))}, {},
                 {json(R"({"productId":"p2","configMetas":{"a":1}})"), json(R"({"productId":"p2","configMetas":{"a":2}})")});
  cloud.setAnswer(kStandard, CloudAnswer::error("2999", "no standard"));
  Outcome<const std::vector<vx::Dictionary>&> out;
  bool onMain = false;
  service->getProductInfoFromCloudWithProductIds(
      {"p1", "p2"},
      [&](const std::vector<vx::Dictionary>& products) {
        onMain = vx::RunLoop::isMainThread();
        out.success()(products);
      },
      out.failure());
  ASSERT_TRUE(waitForCall(out));
  ASSERT_EQ(out.successes, 1) << out.error.description();
  EXPECT_TRUE(onMain);
  const auto& products = std::get<0>(out.value);
  ASSERT_EQ(products.size(), 2u);
  EXPECT_EQ(products[0].count("standSchemaModel"), 0u);
  EXPECT_EQ(products[0].count("configMetas"), 0u);
  EXPECT_EQ(products[1].at("configMetas"), vx::Value::dict({{"a", 1}})) << "the first matching entry";
}

TEST_F(CloudApiRecordTest, GroupProductGoesToTheCache) {
  answerProducts({vx::Value(productJson("gp", {{"schema", vx::Value("[]")}}))});
  VoidOutcome out;
  service->getGroupProductInfoWithProductId("gp", out.success(), out.failure());
  ASSERT_TRUE(waitForCall(out));
  ASSERT_EQ(out.successes, 1) << out.error.description();
  auto product = cache().getGroupProductWithProductId("gp");
  ASSERT_TRUE(product);
  EXPECT_EQ((*product)["name"], vx::Value("product-gp"));
}

TEST_F(CloudApiRecordTest, SharedDevicesAreCachedWithTheirProductAndSubscribed) {
  cloud.setAnswer("kavo.m.my.shared.device.list",
                  CloudAnswer::success(vx::Value::array(
                      {vx::Value(deviceJson("sh1", "p1")), vx::Value(deviceJson("sh2", "p9"))})));
  answerProducts({vx::Value(productJson("p1"))});
  VoidOutcome out;
  service->getSharedDeviceList(out.success(), out.failure());
  ASSERT_TRUE(waitForCall(out));
  ASSERT_EQ(out.successes, 1) << out.error.description();
  auto shared = cache().getSharedDeviceList();
  ASSERT_EQ(shared.size(), 1u);
  EXPECT_EQ(shared[0]->devId, "sh1");
  EXPECT_EQ(shared[0]->category, "cat-p1");
  EXPECT_EQ(KavoSmartMQTTChannel::sharedInstance().deviceInfoForTopic("smart/mb/in/sh1"),
            vx::Dictionary({{"gwId", vx::Value("sh1")}, {"localKey", vx::Value("key-sh1")}, {"pv", vx::Value(2.2)}}));
  EXPECT_FALSE(KavoSmartMQTTChannel::sharedInstance().deviceInfoForTopic("smart/mb/in/sh2"));
  EXPECT_EQ(cloud.lastCall("kavo.m.my.shared.device.list")->version, "3.0");

  // An empty answer empties the shared list without asking for products.
  cloud.clearCalls();
  cloud.setAnswer("kavo.m.my.shared.device.list", CloudAnswer::success(vx::Value(vx::Array{})));
  VoidOutcome empty;
  service->getSharedDeviceList(empty.success(), empty.failure());
  ASSERT_TRUE(waitForCall(empty));
  EXPECT_EQ(empty.successes, 1);
  EXPECT_TRUE(cache().getSharedDeviceList().empty());
  EXPECT_EQ(cloud.callCount(kVXBatchApiName), 0u);
}

TEST_F(CloudApiRecordTest, SharedGroupsAreCachedSubscribedAndTheirProductsFetched) {
  cloud.setAnswer("kavo.m.my.shared.device.group.list",
                  CloudAnswer::success(json(R"([{"id":11,"productId":"gp","name":"Lights","localKey":"gk","pv":2.2},
                                               {"id":12,"productId":"gp","name":"More"}])")));
  answerProducts({vx::Value(productJson("gp"))});
  VoidOutcome out;
  service->getSharedGroupList(out.success(), out.failure());
  ASSERT_TRUE(waitForCall(out));
  ASSERT_EQ(out.successes, 1) << out.error.description();
  EXPECT_EQ(cache().getSharedGroupList().size(), 2u);
  EXPECT_EQ(KavoSmartMQTTChannel::sharedInstance().deviceInfoForTopic("m/dg/11"),
            vx::Dictionary({{"gwId", vx::Value("11")}, {"localKey", vx::Value("gk")}, {"pv", vx::Value(2.2)}}));
  EXPECT_TRUE(KavoSmartMQTTChannel::sharedInstance().deviceInfoForTopic("m/dg/12"));
  EXPECT_TRUE(cache().getGroupProductWithProductId("gp"));
  EXPECT_EQ(cloud.lastCall(kProducts)->postData["productIds"], vx::Value::array({"gp"}));

  cloud.clearCalls();
  cloud.setAnswer("kavo.m.my.shared.device.group.list", CloudAnswer::success(json(R"([{"id":13}])")));
  VoidOutcome noProduct;
  service->getSharedGroupList(noProduct.success(), noProduct.failure());
  ASSERT_TRUE(waitForCall(noProduct));
  EXPECT_EQ(noProduct.successes, 1);
  EXPECT_EQ(cloud.callCount(kVXBatchApiName), 0u) << "no product id, no product call";
}

TEST_F(CloudApiRecordTest, ListAnswersOfTheWrongShapeFailAndLeaveTheCache) {
  cloud.setAnswer("kavo.m.my.shared.device.list",
                  CloudAnswer::success(vx::Value::array({vx::Value(deviceJson("sh1", "p1"))})));
  answerProducts({vx::Value(productJson("p1"))});
  VoidOutcome first;
  service->getSharedDeviceList(first.success(), first.failure());
  ASSERT_TRUE(waitForCall(first));
  ASSERT_EQ(cache().getSharedDeviceList().size(), 1u);

  struct Case {
    const char* api;
    std::function<void(VoidOutcome&)> call;
  };
  const Case cases[] = {
      {"kavo.m.my.shared.device.list", [&](VoidOutcome& o) { service->getSharedDeviceList(o.success(), o.failure()); }},
      {"kavo.m.my.shared.device.group.list",
       [&](VoidOutcome& o) { service->getSharedGroupList(o.success(), o.failure()); }},
      {"kavo.m.device.sub.list",
       [&](VoidOutcome& o) {
         service->getGatewaySubDeviceListWithGwId(
             "gw", [&o](const std::vector<std::shared_ptr<VXDeviceModel>>&) { ++o.successes; }, o.failure());
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.api);
    cloud.setAnswer(c.api, CloudAnswer::success(vx::Value::dict({{"list", vx::Value::array({1})}})));
    VoidOutcome out;
    c.call(out);
    ASSERT_TRUE(waitForCall(out));
    EXPECT_EQ(out.failures, 1);
    EXPECT_EQ(out.error.domain(), kVXBaseKitErrorDomain);
    EXPECT_EQ(out.error.code(), kVXBaseKitErrorResponseType);
  }
  EXPECT_EQ(cache().getSharedDeviceList().size(), 1u);
  EXPECT_TRUE(cache().getSharedGroupList().empty());
}

}  // namespace
}  // namespace cloudapi_test
