// Firmware upgrade calls: API, version, post data and trace of each call,
// the record-based choice between the older calls, the upgrade event that
// opens each confirm, the guards on empty device ids, and bad answers.
#include <gtest/gtest.h>

#include "CloudApiTestSupport.h"
#include "KavoSmartBaseKit/KavoApi.h"
#include "KavoSmartDeviceCoreKit/VXDeviceCoreError.h"
#include "KavoSmartDeviceCoreKit/VXFirmwareUpgradeService.h"
#include "KavoSmartUtil/VXSDKCrypto.h"

namespace cloudapi_test {
namespace {

using VoidOutcome = Outcome<>;
using PairOutcome =
    Outcome<const std::optional<VXFirmwareUpgradeModel>&, const std::optional<VXFirmwareUpgradeModel>&>;

class FirmwareUpgradeTest : public CloudApiFixture {
 protected:
  std::shared_ptr<VXFirmwareUpgradeService> service = std::make_shared<VXFirmwareUpgradeService>();
  VXApiTestTransport transport;
  EventLog events;
};

TEST_F(FirmwareUpgradeTest, EachCallSendsItsApiVersionAndPostData) {
  cacheDevice("d1", [](VXDeviceModel& d) { d.productId = "prod-1"; });
  struct Case {
    const char* api;
    std::function<void(VoidOutcome&)> call;
    const char* version;
    vx::Dictionary post;
    bool traced;
  };
  auto done = [](VoidOutcome& o) { return [&o](auto&&...) { ++o.successes; }; };
  const Case cases[] = {
      {"s.m.upgrade.info",
       [&](VoidOutcome& o) { service->checkFirmwareUpgradeInfo("gw", "d1", done(o), o.failure()); }, "1.0",
       {{"gwId", vx::Value("gw")}, {"devId", vx::Value("d1")}}, false},
      {"s.m.upgrade.info",
       [&](VoidOutcome& o) { service->checkFirmwareUpgradeInfoV2("gw", "d1", done(o), o.failure()); }, "2.0",
       {{"gwId", vx::Value("gw")}, {"devId", vx::Value("d1")}, {"productKey", vx::Value("prod-1")}}, false},
      {"s.m.upgrade.info",
       [&](VoidOutcome& o) { service->checkFirmwareUpgradeInfoV2("gw", "unknown", done(o), o.failure()); }, "2.0",
       {{"gwId", vx::Value("gw")}, {"devId", vx::Value("unknown")}}, false},
      {"s.m.upgrade.confirm",
       [&](VoidOutcome& o) { service->firmwareUpgradeConfirm("gw", "d1", o.success(), o.failure()); }, "1.0",
       {{"gwId", vx::Value("gw")}, {"devId", vx::Value("d1")}}, true},
      {"s.m.upgrade.confirm",
       [&](VoidOutcome& o) { service->firmwareUpgradeConfirmV2("gw", "d1", o.success(), o.failure()); }, "3.0",
       {{"gwId", vx::Value("gw")}, {"devId", vx::Value("d1")}}, true},
      {"s.m.upgrade.confirm",
       [&](VoidOutcome& o) { service->firmwareUpgradeConfirmV2("gw", "", o.success(), o.failure()); }, "3.0",
       {{"gwId", vx::Value("gw")}}, true},
      {"kavo.m.device.upgrade.info",
       [&](VoidOutcome& o) { service->checkNewFirmwareUpgradeInfo("d1", done(o), o.failure()); }, "1.1",
       {{"devId", vx::Value("d1")}}, false},
      {"kavo.m.device.upgrade.confirm",
       [&](VoidOutcome& o) { service->newFirmwareUpgradeConfirm("d1", 9, o.success(), o.failure()); }, "3.0",
       {{"devId", vx::Value("d1")}, {"type", vx::Value(9)}}, true},
      {"kavo.m.device.version.update",
       [&](VoidOutcome& o) { service->updateDeviceVersion("1.2.3", 1, "d1", o.success(), o.failure()); }, "4.1",
       {{"type", vx::Value(1)}, {"devId", vx::Value("d1")}, {"softVer", vx::Value("1.2.3")}}, false},
      {"kavo.m.device.upgrade.auto.switch.get",
       [&](VoidOutcome& o) { service->getAutoUpgradeSwitchInfoWithDeviceId("d1", done(o), o.failure()); }, "1.0",
       {{"devId", vx::Value("d1")}}, false},
      {"kavo.m.device.upgrade.auto.switch.save",
       [&](VoidOutcome& o) { service->saveUpgradeInfoWithDeviceId("d1", 1, o.success(), o.failure()); }, "1.0",
       {{"devId", vx::Value("d1")}, {"value", vx::Value(1)}}, false},
      {"kavo.m.device.upgrade.cancel",
       [&](VoidOutcome& o) { service->cancelUpgradeFirmwareWithDeviceId("d1", 0, o.success(), o.failure()); },
       "1.0", {{"devId", vx::Value("d1")}, {"type", vx::Value(0)}}, false},
  };
  const vx::Value module = json(R"({"type":0,"upgradeStatus":1,"version":"2.0.0"})");
  transport.answer("s.m.upgrade.info", vx::Value::dict({{"dev", module}}));
  transport.answer("kavo.m.device.upgrade.info", vx::Value::array({module}));
  for (const char* api : {"s.m.upgrade.confirm", "kavo.m.device.upgrade.confirm", "kavo.m.device.version.update",
                          "kavo.m.device.upgrade.auto.switch.get", "kavo.m.device.upgrade.auto.switch.save",
                          "kavo.m.device.upgrade.cancel"}) {
    transport.answer(api, vx::Value(true));
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.api) + " " + c.version);
    const auto before = transport.calls().size();
    VoidOutcome out;
    c.call(out);
    ASSERT_TRUE(waitForEnd(out));
    EXPECT_EQ(out.successes, 1) << out.error.description();
    const auto calls = transport.calls();
    ASSERT_EQ(calls.size(), before + 1);
    EXPECT_EQ(calls.back().apiName, c.api);
    EXPECT_EQ(calls.back().version, c.version);
    EXPECT_EQ(calls.back().postData, c.post);
    EXPECT_EQ(calls.back().getData.count("ctId"), c.traced ? 1u : 0u);
    if (c.traced) {
      EXPECT_EQ(calls.back().getData.at("bizDM"), vx::Value("device_ota"));
    }
  }
}

TEST_F(FirmwareUpgradeTest, EveryConfirmRecordsOneEventBeforeItsRequestWithTheSameTraceId) {
  std::vector<std::size_t> eventsSeenAtCall;
  std::vector<VXApiCall> calls;
  auto previous = VXApiRequest::setTransport([&](const VXApiCall& call, VXApiTransportCompletion completion) {
    eventsSeenAtCall.push_back(events.ofType(VXFirmwareUpgradeApi::kOtaBeginEventType).size());
    calls.push_back(call);
    completion(vx::Value(true));
  });
  struct Case {
    const char* what;
    std::function<void()> call;
    const char* devId;
    std::int64_t firmwareType;
    const char* apiVersion;
  };
  const Case cases[] = {
      {"v1", [&] { service->firmwareUpgradeConfirm("gw1", "dev1", {}, {}); }, "dev1", -1, "v1"},
      {"v2", [&] { service->firmwareUpgradeConfirmV2("gw2", "dev2", {}, {}); }, "gw2", -1, "v2"},
      {"v3", [&] { service->newFirmwareUpgradeConfirm("dev3", 4, {}, {}); }, "dev3", 4, "v3"},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    SCOPED_TRACE(c.what);
    c.call();
    drain();
    auto begun = events.ofType(VXFirmwareUpgradeApi::kOtaBeginEventType);
    ASSERT_EQ(begun.size(), i + 1);
    ASSERT_EQ(calls.size(), i + 1);
    EXPECT_EQ(eventsSeenAtCall[i], i + 1) << "the event comes before the request";
    EXPECT_EQ(begun[i].attribute, vx::Dictionary({{"devId", vx::Value(c.devId)},
                                                   {"firmwareType", vx::Value(c.firmwareType)},
                                                   {"apiVersion", vx::Value(c.apiVersion)}}));
    const std::string ctId = calls[i].getData.at("ctId").asString();
    EXPECT_EQ(ctId.size(), 32u) << "an MD5 in hex";
    EXPECT_EQ(begun[i].identifier, ctId);
    if (i > 0) {
      EXPECT_NE(ctId, calls[i - 1].getData.at("ctId").asString()) << "a fresh trace per confirm";
    }
  }
  VXApiRequest::setTransport(previous);
}

TEST_F(FirmwareUpgradeTest, TraceIsTheDigestOfTheEventIdentifier) {
  auto trace = VXFirmwareUpgradeService::_getOTATraceDict();
  ASSERT_EQ(trace.size(), 2u);
  EXPECT_EQ(trace.at("bizDM"), vx::Value("device_ota"));
  const std::string ctId = trace.at("ctId").asString();
  EXPECT_EQ(ctId.size(), 32u);
  EXPECT_EQ(ctId.find_first_not_of("0123456789abcdef"), std::string::npos);
}

TEST_F(FirmwareUpgradeTest, RecordConfirmChoosesTheCallByFirmwareKindAndModuleType) {
  struct Case {
    const char* what;
    bool isNewFirmware;
    std::int64_t type;
    const char* version;
    vx::Dictionary post;
  };
  const Case cases[] = {
      {"new firmware, gateway module", true, 0, "3.0", {{"gwId", vx::Value("d1")}}},
      {"new firmware, module 9", true, 9, "3.0", {{"gwId", vx::Value("d1")}, {"devId", vx::Value("d1")}}},
      {"older firmware ignores the type", false, 9, "1.0", {{"gwId", vx::Value("d1")}, {"devId", vx::Value("d1")}}},
  };
  transport.answer("s.m.upgrade.confirm", vx::Value(true));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    VXDeviceModel device;
    device.devId = "d1";
    device.isNewFirmware = c.isNewFirmware;
    VoidOutcome out;
    service->firmwareUpgradeConfirm(device, c.type, out.success(), out.failure());
    ASSERT_TRUE(waitForEnd(out));
    EXPECT_EQ(out.successes, 1) << out.error.description();
    auto call = transport.callsOf("s.m.upgrade.confirm").back();
    EXPECT_EQ(call.version, c.version);
    EXPECT_EQ(call.postData, c.post);
  }
}

TEST_F(FirmwareUpgradeTest, RecordCheckDeliversThePairOfModules) {
  const vx::Value dev = json(R"({"type":9,"upgradeStatus":1,"version":"1.1.0"})");
  const vx::Value gw = json(R"({"type":0,"upgradeStatus":0,"version":"3.0.0"})");

  // Wi-Fi device with bv 2.0: the older information call, one module and null.
  VXDeviceModel older = VXDeviceModel::modelWithDictionary(json(R"({"devId":"d1","bv":2.0,"deviceType":0})"));
  ASSERT_FALSE(older.isNewFirmware);
  transport.answer("s.m.upgrade.info", dev);
  PairOutcome one;
  service->checkFirmwareUpgradeInfo(older, one.success(), one.failure());
  ASSERT_TRUE(waitForEnd(one));
  ASSERT_EQ(one.successes, 1) << one.error.description();
  ASSERT_TRUE(std::get<0>(one.value));
  EXPECT_EQ(std::get<0>(one.value)->version, "1.1.0");
  EXPECT_FALSE(std::get<1>(one.value));
  EXPECT_EQ(transport.callsOf("s.m.upgrade.info").back().version, "1.0");
  EXPECT_EQ(transport.callsOf("s.m.upgrade.info").back().postData,
            vx::Dictionary({{"gwId", vx::Value("d1")}, {"devId", vx::Value("d1")}}));

  // Newer firmware, an answer with only "gw": the first is null.
  VXDeviceModel newer;
  newer.devId = "d2";
  newer.isNewFirmware = true;
  transport.answer("s.m.upgrade.info", vx::Value::dict({{"gw", gw}}));
  PairOutcome two;
  service->checkFirmwareUpgradeInfo(newer, two.success(), two.failure());
  ASSERT_TRUE(waitForEnd(two));
  ASSERT_EQ(two.successes, 1) << two.error.description();
  EXPECT_FALSE(std::get<0>(two.value));
  ASSERT_TRUE(std::get<1>(two.value));
  EXPECT_EQ(std::get<1>(two.value)->version, "3.0.0");
  EXPECT_EQ(transport.callsOf("s.m.upgrade.info").back().version, "2.0");
}

TEST_F(FirmwareUpgradeTest, RecordWithoutDeviceIdFailsAtOnceWithoutARequest) {
  VXDeviceModel device;
  device.isNewFirmware = true;
  PairOutcome out;
  service->checkFirmwareUpgradeInfo(device, out.success(), out.failure());
  EXPECT_EQ(out.failures, 1) << "at once, inside the call";
  EXPECT_EQ(out.error.domain(), kVXDeviceCoreKitErrorDomain);
  EXPECT_EQ(out.error.code(), 3006);
  drain();
  EXPECT_TRUE(transport.calls().empty());
  EXPECT_EQ(out.successes, 0);
}

TEST_F(FirmwareUpgradeTest, GuardedCallsWithAnEmptyDeviceIdSendNothingAndStaySilent) {
  int blocks = 0;
  auto any = [&blocks](auto&&...) { ++blocks; };
  service->getAutoUpgradeSwitchInfoWithDeviceId("", any, any);
  service->saveUpgradeInfoWithDeviceId("", 1, any, any);
  service->cancelUpgradeFirmwareWithDeviceId("", 2, any, any);
  drain();
  EXPECT_TRUE(transport.calls().empty());
  EXPECT_EQ(blocks, 0);
}

TEST_F(FirmwareUpgradeTest, BadAnswersAndRefusalsReachTheFailureBlock) {
  struct Case {
    const char* what;
    std::function<void(VoidOutcome&)> call;
    const char* api;
    std::optional<vx::Value> result;  // else refused
    const char* domain;
    std::int64_t code;
  };
  auto done = [](VoidOutcome& o) { return [&o](auto&&...) { ++o.successes; }; };
  const Case cases[] = {
      {"info not an object", [&](VoidOutcome& o) { service->checkFirmwareUpgradeInfo("g", "d", done(o), o.failure()); },
       "s.m.upgrade.info", vx::Value("text"), kVXBaseKitErrorDomain, kVXBaseKitErrorResponseType},
      {"V2 info not an object",
       [&](VoidOutcome& o) { service->checkFirmwareUpgradeInfoV2("g", "d", done(o), o.failure()); }, "s.m.upgrade.info",
       vx::Value::array({1}), kVXBaseKitErrorDomain, kVXBaseKitErrorResponseType},
      {"new info not a list",
       [&](VoidOutcome& o) { service->checkNewFirmwareUpgradeInfo("d", done(o), o.failure()); },
       "kavo.m.device.upgrade.info", vx::Value::dict({{"type", 1}}), kVXBaseKitErrorDomain,
       kVXBaseKitErrorResponseType},
      {"confirm refused", [&](VoidOutcome& o) { service->newFirmwareUpgradeConfirm("d", 1, o.success(), o.failure()); },
       "kavo.m.device.upgrade.confirm", std::nullopt, kKavoSmartSDKErrorDomain, 1790},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.result) {
      transport.answer(c.api, *c.result);
    } else {
      transport.fail(c.api, vx::Error(kKavoSmartSDKErrorDomain, 1790, "upgrade busy"));
    }
    VoidOutcome out;
    c.call(out);
    ASSERT_TRUE(waitForEnd(out));
    EXPECT_EQ(out.successes, 0);
    ASSERT_EQ(out.failures, 1);
    EXPECT_EQ(out.error.domain(), c.domain);
    EXPECT_EQ(out.error.code(), c.code);
  }
}

TEST_F(FirmwareUpgradeTest, NewInfoGivesOneModelPerElement) {
  transport.answer("kavo.m.device.upgrade.info",
                   json(R"([{"type":0,"version":"1.0.1","upgradeType":2},{"type":9,"version":"2.2.0"}])"));
  Outcome<const std::vector<VXFirmwareUpgradeModel>&> out;
  service->checkNewFirmwareUpgradeInfo("d1", out.success(), out.failure());
  ASSERT_TRUE(waitForEnd(out));
  ASSERT_EQ(out.successes, 1) << out.error.description();
  const auto& models = std::get<0>(out.value);
  ASSERT_EQ(models.size(), 2u);
  EXPECT_EQ(models[0].upgradeType, VXFirmwareUpgradeModel::kUpgradeTypeForced);
  EXPECT_EQ(models[1].type, 9);
  EXPECT_EQ(models[1].version, "2.2.0");
}

}  // namespace
}  // namespace cloudapi_test
