// After sign-in: MQTT started for the session, and the device list loaded
// from the cloud into the device cache (the list, then the products of its
// devices in one batch call); bad answers leave the cache as it was.
#include "FlowTestSupport.h"
#include "KavoSmartDeviceCoreKit/VXDeviceService.h"
#include "vx/net/HttpClient.h"
#include "vx/runtime/Json.h"

namespace flow {
namespace {

using namespace std::chrono_literals;
using vx::testing::CloudAnswer;
namespace api = VXDeviceServiceApi;

const std::vector<std::string> kListedDevices = {"flowlamp0001", "flowlan00001", "flowplug0001"};

class DeviceListFlowTest : public FlowTest {
 protected:
  void SetUp() override {
    FlowTest::SetUp();
    startSdk();
    Outcome login;
    ASSERT_TRUE(signIn(login));
    flow_.cloud().clearCalls();
  }

  // Loads the shared device list; the outcome of the call.
  Outcome loadDeviceList() {
    Outcome outcome;
    auto service = std::make_shared<VXDeviceService>();
    service->getSharedDeviceList(outcome.success(), outcome.failure());
    EXPECT_TRUE(flow_.waitFor([&] { return outcome.ended(); }));
    flow_.settle();
    return outcome;
  }
};

TEST_F(DeviceListFlowTest, SignInStartsMqttAndTheListFillsTheCache) {
  // The intake opened the channel for the new session.
  const auto connections = mqtt_->connections();
  ASSERT_EQ(connections.size(), 1u);
  const VXMQTTConfig& config = connections[0];
  EXPECT_EQ(config.clientId().rfind("iOS_" + KavoSmartSDK::sharedInstance()->uuid() + "_", 0), 0u)
      << config.clientId();
  EXPECT_EQ(config.mbHost(), KavoSmartUser::sharedInstance()->mbHost());
  EXPECT_FALSE(config.userName().empty());
  EXPECT_FALSE(config.password().empty());
  // The broker knows the session by the user name; the password is 16 hex
  // characters of the app's secrets.
  EXPECT_EQ(config.userName().rfind(std::string("p1000000_") + flow_.cloud().options().appKey + "_mb_" + kSid, 0), 0u)
      << config.userName();
  EXPECT_EQ(config.password().size(), 16u);
  EXPECT_EQ(config.clientId().find(kSid), std::string::npos) << "the client id holds only a digest of the session";

  // Topics (and their keys) are stored only for a connected session.
  mqtt_->setConnected(true);
  flow_.settle();
  Outcome outcome = loadDeviceList();
  ASSERT_EQ(outcome.successes, 1) << outcome.error->description();
  EXPECT_TRUE(outcome.onMain);
  EXPECT_EQ(cachedDeviceIds(), kListedDevices);

  // The list call of the session, then one batch of the three product calls.
  auto list = flow_.cloud().lastCall(api::kSharedDeviceList);
  ASSERT_TRUE(list);
  EXPECT_EQ(list->version, api::kSharedDeviceListVersion);
  EXPECT_EQ(list->sid, kSid);
  std::vector<std::string> entries;
  for (const auto& call : flow_.cloud().calls()) {
    if (!call.batchRequestId.empty()) entries.push_back(call.api + " " + call.version);
  }
  EXPECT_EQ(entries, (std::vector<std::string>{"kavo.m.device.ref.info.list 5.4",
                                               "kavo.m.product.standard.config.list 1.0",
                                               "kavo.m.device.product.ref.list 1.0"}));
  auto products = flow_.cloud().lastCall(api::kProductInfoList);
  ASSERT_TRUE(products);
  vx::Array askedIds = products->postData["productIds"].asArray();
  std::vector<std::string> asked;
  for (const auto& id : askedIds) asked.push_back(id.asString());
  std::sort(asked.begin(), asked.end());
  EXPECT_EQ(asked, (std::vector<std::string>{"flowlampp01", "flowlanp001", "flowplugp01"})) << "each product once";
  EXPECT_EQ(products->postData["zigbeeGroup"], vx::Value(true));

  // Each record: the device's own answer over its product's.
  auto plug = cache().getDeviceInfoWithDevId("flowplug0001");
  ASSERT_TRUE(plug);
  EXPECT_EQ(plug->name, "Desk plug");
  EXPECT_EQ(plug->localKey, "0123456789abcdef");
  EXPECT_DOUBLE_EQ(plug->pv, 2.2);
  EXPECT_EQ(plug->deviceType, static_cast<std::uint64_t>(VXDeviceType::Wifi));
  ASSERT_TRUE(plug->schemaArray);
  EXPECT_EQ(plug->schemaArray->size(), 3u) << "the product's schema";
  EXPECT_EQ(plug->dps, (vx::Dictionary{{"1", false}, {"2", 0}, {"3", 12}}));
  EXPECT_TRUE(plug->isShare);
  auto lamp = cache().getDeviceInfoWithDevId("flowlamp0001");
  ASSERT_TRUE(lamp && lamp->communication);
  EXPECT_EQ(lamp->communication->communicationModes.size(), 2u);

  // Every listed device's topic is kept with what decodes its payloads.
  auto info = KavoSmartMQTTChannel::sharedInstance().deviceInfoForTopic("smart/mb/in/flowplug0001");
  ASSERT_TRUE(info);
  EXPECT_EQ((*info)["gwId"], vx::Value("flowplug0001"));
  EXPECT_EQ((*info)["localKey"], vx::Value("0123456789abcdef"));
  EXPECT_DOUBLE_EQ((*info)["pv"].asDouble(), 2.2);
  for (const auto& id : kListedDevices) {
    EXPECT_TRUE(KavoSmartMQTTChannel::sharedInstance().deviceInfoForTopic("smart/mb/in/" + id)) << id;
  }
}

TEST_F(DeviceListFlowTest, BadAnswersFailTheCallerAndLeaveTheCache) {
  ASSERT_EQ(loadDeviceList().successes, 1);
  const auto plugBefore = cache().getDeviceInfoWithDevId("flowplug0001");
  ASSERT_TRUE(plugBefore);
  const vx::Bytes storedBefore = storedSession(vx::UserDefaults::standard());

  const std::vector<BadAnswer> cases = {
      {"list with a wrong signature", api::kSharedDeviceList, CloudAnswer::success(vx::Value::array({})).withWrongSign(),
       kVXBaseKitErrorDomain, kVXBaseKitErrorResponseSign, ""},
      {"list of malformed JSON", api::kSharedDeviceList, CloudAnswer::raw("{\"result\": [{\"devId\""),
       kKavoSmartSDKErrorDomain, kVXApiErrorTransport, ""},
      {"list answered with HTTP 500", api::kSharedDeviceList, CloudAnswer::http(500, "internal error"),
       kKavoSmartSDKErrorDomain, kVXApiErrorTransport, ""},
      {"list refused by the cloud", api::kSharedDeviceList, CloudAnswer::error("PERMISSION_DENIED", "No permission"),
       kVXSDKErrorDomain, 0, "PERMISSION_DENIED"},
      {"list answer that is not a list", api::kSharedDeviceList,
       CloudAnswer::success(vx::Value::dict({{"devices", vx::Value::array({})}})), kVXBaseKitErrorDomain,
       kVXBaseKitErrorResponseType, ""},
      {"list never answered", api::kSharedDeviceList, CloudAnswer::success().hanging(), kKavoSmartSDKErrorDomain,
       kVXApiErrorTransport, "", "", true},
      {"products answered with HTTP 503", kBatchApi, CloudAnswer::http(503, "unavailable"), kKavoSmartSDKErrorDomain,
       kVXApiErrorTransport, ""},
      {"products with a wrong signature", kBatchApi, CloudAnswer::success(vx::Value::array({})).withWrongSign(),
       kVXBaseKitErrorDomain, kVXBaseKitErrorResponseSign, ""},
      {"products answer that is not a list", kBatchApi, CloudAnswer::success(vx::Value::dict({{"apis", 3}})),
       kVXBaseKitErrorDomain, kVXBaseKitErrorResponseType, ""},
      {"products refused by the cloud", kBatchApi, CloudAnswer::error("SYSTEM_ERROR", "Try again later"),
       kVXSDKErrorDomain, 0, "SYSTEM_ERROR"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The service carries the call from the list to the products: it lives
    // until the call has ended.
    auto service = std::make_shared<VXDeviceService>();
    expectBadAnswerFails(c, [&service](Outcome& outcome) {
      service->getSharedDeviceList(outcome.success(), outcome.failure());
    });

    EXPECT_EQ(cachedDeviceIds(), kListedDevices);
    EXPECT_EQ(cache().getDeviceInfoWithDevId("flowplug0001"), plugBefore) << "the same record, untouched";
    EXPECT_EQ(plugBefore->name, "Desk plug");
    EXPECT_EQ(storedSession(vx::UserDefaults::standard()), storedBefore);
    EXPECT_TRUE(KavoSmartUser::sharedInstance()->isLogin());
  }
}

// The next process restores the session: its start announces it, MQTT opens
// for it again, and the device list loads with it.
TEST_F(DeviceListFlowTest, RestoredSessionOpensMqttAndLoadsTheListInTheNextProcess) {
  restart();
  ASSERT_TRUE(cachedDeviceIds().empty());
  startSdk();
  ASSERT_EQ(mqtt_->connections().size(), 1u) << "the restored session's login starts MQTT";
  EXPECT_NE(mqtt_->connections()[0].userName().find(kSid), std::string::npos);
  Outcome outcome = loadDeviceList();
  ASSERT_EQ(outcome.successes, 1) << outcome.error->description();
  EXPECT_EQ(cachedDeviceIds(), kListedDevices);
  auto list = flow_.cloud().lastCall(api::kSharedDeviceList);
  ASSERT_TRUE(list);
  EXPECT_EQ(list->sid, kSid);
  EXPECT_EQ(list->ecode, kEcode) << "the cloud read the call with the restored session's key";
}

// The cloud ending the session on a device call signs the user out
// everywhere: the stored session, MQTT and the device cache; the next
// process starts signed out.
TEST_F(DeviceListFlowTest, SessionEndedByTheCloudSignsOutEverywhere) {
  ASSERT_EQ(loadDeviceList().successes, 1);
  mqtt_->setConnected(true);
  Heard invalid(kKavoSmartUserNotificationUserSessionInvalid);
  Heard logouts(kNotificationLogout);
  flow_.cloud().enqueueAnswer(api::kSharedDeviceList, CloudAnswer::error("1510", "Session expired"));
  Outcome outcome = loadDeviceList();
  ASSERT_EQ(outcome.failures, 1);
  EXPECT_EQ(outcome.error->code(), 1510);
  EXPECT_EQ(invalid.count(), 1u);
  EXPECT_EQ(logouts.count(), 1u);
  EXPECT_FALSE(KavoSmartUser::sharedInstance()->isLogin());
  auto stored = KavoUser::decryptValue(storedSession(vx::UserDefaults::standard()));
  ASSERT_TRUE(stored);
  EXPECT_FALSE(stored->sid) << "stored as signed out";
  EXPECT_TRUE(flow_.waitFor([&] { return mqtt_->disconnects() > 0; })) << "MQTT closed at sign-out";
  EXPECT_FALSE(KavoSmartMQTTChannel::sharedInstance().isEnabled());
  EXPECT_TRUE(KavoSmartMQTTChannel::sharedInstance().subscribedTopics().empty());
  EXPECT_TRUE(cachedDeviceIds().empty()) << "the caches are emptied at sign-out";

  restart();
  Heard logins(kNotificationLoginSuccess);
  startSdk();
  EXPECT_EQ(logins.count(), 0u);
  EXPECT_FALSE(KavoSmartUser::sharedInstance()->isLogin());
}

// Devices whose answer lacks the product id, or whose product the product
// calls do not know, cannot be completed: they are left out, the rest loads.
TEST_F(DeviceListFlowTest, DevicesThatCannotBeCompletedAreLeftOut) {
  vx::Value plug = vx::Value::dict({{"devId", "flowplug0001"},
                                    {"productId", "flowplugp01"},
                                    {"name", "Desk plug"},
                                    {"localKey", "0123456789abcdef"},
                                    {"pv", "2.2"},
                                    {"isOnline", true}});
  vx::Value noProduct = vx::Value::dict({{"devId", "flowbare0001"}, {"name", "No product"}, {"localKey", "k"}});
  vx::Value unknownProduct = vx::Value::dict(
      {{"devId", "flowodd00001"}, {"productId", "unknownp001"}, {"name", "Odd"}, {"localKey", "k"}});
  flow_.cloud().enqueueAnswer(api::kSharedDeviceList,
                              CloudAnswer::success(vx::Value::array({plug, noProduct, unknownProduct})));
  Outcome outcome = loadDeviceList();
  ASSERT_EQ(outcome.successes, 1) << outcome.error->description();
  EXPECT_EQ(cachedDeviceIds(), std::vector<std::string>{"flowplug0001"});
  EXPECT_FALSE(KavoSmartMQTTChannel::sharedInstance().deviceInfoForTopic("smart/mb/in/flowbare0001"));
}

}  // namespace
}  // namespace flow
