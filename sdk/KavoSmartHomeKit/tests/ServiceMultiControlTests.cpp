// Multi-control groups against the cloud stand-in: the device check, what
// every call sends (with the home of the device as common parameter), and
// the records made of the answers.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "KavoSmartDeviceCoreKit/KavoSmartDevice.h"
#include "KavoSmartHomeKit/VXMultiControlService.h"
#include "ServiceTestSupport.h"

namespace homesvc_test {

namespace {

using Items = std::vector<VXMultiControlDetailItemModel>;

VXMultiControlDetailItemModel item(std::optional<std::string> detailId, std::string devId, std::string dpId,
                                   bool enable) {
  VXMultiControlDetailItemModel model;
  model.detailId = std::move(detailId);
  model.devId = std::move(devId);
  model.dpId = std::move(dpId);
  model.enable = enable;
  return model;
}

class ServiceMultiControlTest : public ServiceCloudTest {
 protected:
  void SetUp() override {
    ServiceCloudTest::SetUp();
    cacheDevice("dev-home", 12);
    cacheDevice("dev-nohome", 0);
    cacheDevice("dev-negative", -4);
  }
  std::string commonGid(const std::string& api) {
    auto call = cloud_.lastCall(api);
    if (!call) return "<no call>";
    auto it = call->commonParams.find("gid");
    return it == call->commonParams.end() ? "<none>" : it->second.asString();
  }

  VXMultiControlService mc_;
};

TEST_F(ServiceMultiControlTest, EveryCallSendsItsShapeWithTheHomeOfTheDeviceAndReadsItsAnswer) {
  struct Case {
    ServiceCall call;
    const char* gid;  // the common "gid" as text, "<none>" when absent
  };
  const Case cases[] = {
      {{"localized DPs of a device",
        [this](CallSink& k) { mc_.getDeviceDpInfoWithDevId("dev-home", k.value(), k.failure()); },
        "kavo.m.linkage.multi.query.i18n", "1.0", R"({"devId":"dev-home"})",
        R"([{"dpId":"1","name":"Switch","code":"switch_1","schemaId":"s1"},5])",
        R"([{"dpId":"1","name":"Switch","code":"switch_1","schemaId":"s1"}])"},
       "12"},
      {{"what one DP is linked to",
        [this](CallSink& k) { mc_.queryDeviceLinkInfoWithDevId("dev-home", "1", k.value(), k.failure()); },
        "kavo.m.linkage.multi.control.list", "1.0", R"({"devId":"dev-home","dpId":"1"})",
        R"({"multiGroup":{"id":77,"groupName":"G","enabled":true,"groupType":1,"groupDetail":[
              {"id":"x","devId":"d","dpId":"1","enabled":true,"datapoints":[{"dpId":"1","name":"S"}]}]},
            "parentRules":[{"id":"r1","name":"R","dpList":[{"dpId":"1","dpName":"S"}]}],"unknown":1})",
        R"({"multiGroup":{"id":"77","groupName":"G","enabled":true,"groupType":1,"groupDetail":[
              {"id":"x","devId":"d","dpId":"1","enabled":true,"datapoints":[{"dpId":"1","name":"S"}]}]},
            "parentRules":[{"id":"r1","name":"R","dpList":[{"dpId":"1","dpName":"S"}]}]})"},
       "12"},
      {{"everything linked to a device",
        [this](CallSink& k) { mc_.queryDeviceDpRelationWithDevId("dev-home", k.value(), k.failure()); },
        "kavo.m.linkage.device.multi.datapoint", "1.0", R"({"devId":"dev-home"})",
        R"({"datapoints":[{"dpId":"2"}],"mcGroups":[{"id":"mc1","groupDetail":[
              {"id":"x","devName":"Lamp","multiControlId":"mc1","enabled":1}]}],"parentRules":"none"})",
        R"({"datapoints":[{"dpId":"2"}],"mcGroups":[{"id":"mc1","groupDetail":[
              {"id":"x","devName":"Lamp","multiControlId":"mc1","enabled":true}]}],"parentRules":[]})"},
       "12"},
      {{"create a group",
        [this](CallSink& k) {
          mc_.addMultiControlWithDevId("dev-home", "Hall",
                                       Items{item(std::nullopt, "d", "1", true), item("x", "e", "2", false)},
                                       k.value(), k.failure());
        },
        "kavo.m.linkage.multi.control.save", "1.0",
        R"({"groupExpr":{"groupName":"Hall","groupType":1,"groupDetail":[
              {"devId":"d","dpId":"1","enable":true},{"id":"x","devId":"e","dpId":"2","enable":false}]}})",
        R"({"id":"mc9","groupName":"Hall","groupType":1,"ownerId":"o1",
            "groupDetail":[{"id":"x1","devId":"d","dpId":"1","enable":true}]})",
        R"({"id":"mc9","groupName":"Hall","groupType":1,"ownerId":"o1",
            "groupDetail":[{"id":"x1","devId":"d","dpId":"1","enable":true}]})"},
       "12"},
      {{"create a group without name or list",
        [this](CallSink& k) { mc_.addMultiControlWithDevId("dev-home", "", std::nullopt, k.value(), k.failure()); },
        "kavo.m.linkage.multi.control.save", "1.0", R"({"groupExpr":{"groupType":1}})", R"({"id":"mc10"})",
        R"({"id":"mc10"})"},
       "12"},
      {{"save a whole record: its group type becomes 1, its absent list stays out",
        [this](CallSink& k) {
          VXMultiControlRequestModel group;
          group.multiControlId = "mc9";
          group.groupName = "N";
          group.ownerId = "o1";
          group.groupType = 5;
          mc_.updateMultiControlWithDevId("dev-home", group, k.value(), k.failure());
        },
        "kavo.m.linkage.multi.control.save", "1.0",
        R"({"groupExpr":{"id":"mc9","groupName":"N","groupType":1,"ownerId":"o1"}})", R"({"id":"mc9"})",
        R"({"id":"mc9"})"},
       "12"},
      {{"remove a group",
        [this](CallSink& k) { mc_.removeMultiControlWithDevId("dev-home", "mc9", k.value(), k.failure()); },
        "kavo.m.linkage.multi.control.save", "1.0", R"({"groupExpr":{"id":"mc9","groupDetail":[],"groupType":1}})",
        "true", nullptr},
       "12"},
      {{"save a group expression: the caller's group type is replaced",
        [this](CallSink& k) {
          mc_.updateMultiControlWithDevId("dev-home", json(R"({"id":"mc9","groupType":5,"custom":[true]})"),
                                          k.value(), k.failure());
        },
        "kavo.m.linkage.multi.control.save", "1.0", R"({"groupExpr":{"id":"mc9","groupType":1,"custom":[true]}})",
        R"({"id":"mc9","groupType":1})", R"({"id":"mc9","groupType":1})"},
       "12"},
      {{"switch on: a number answer",
        [this](CallSink& k) { mc_.enableMultiControlWithMultiControlId("mc9", true, k.value(), k.failure()); },
        "kavo.m.linkage.multi.control.enable", "1.0", R"({"multiControlId":"mc9"})", "1", "true"},
       "<none>"},
      {{"switch off: the number 0 is false",
        [this](CallSink& k) { mc_.enableMultiControlWithMultiControlId("mc9", false, k.value(), k.failure()); },
        "kavo.m.linkage.multi.control.disable", "1.0", R"({"multiControlId":"mc9"})", "0", "false"},
       "<none>"},
      {{"switch off: an answer that is no number is true",
        [this](CallSink& k) { mc_.enableMultiControlWithMultiControlId("mc9", false, k.value(), k.failure()); },
        "kavo.m.linkage.multi.control.disable", "1.0", R"({"multiControlId":"mc9"})", R"({"a":1})", "true"},
       "<none>"},
      {{"devices that can take part",
        [this](CallSink& k) { mc_.getMultiControlDeviceListWithHomeId(12, k.value(), k.failure()); },
        "kavo.m.linkage.dev.list", "3.0", R"({"gid":12,"sourceType":"multiControlGroup"})",
        R"([{"devId":"d","name":"Lamp","inRule":true,"datapoints":[{"dpId":"1"}],"multiControlIds":["mc1",2]},[]])",
        R"([{"devId":"d","name":"Lamp","inRule":true,"datapoints":[{"dpId":"1"}],"multiControlIds":["mc1","2"]}])"},
       "12"},
      {{"devices of home 0: in the post data only",
        [this](CallSink& k) { mc_.getMultiControlDeviceListWithHomeId(0, k.value(), k.failure()); },
        "kavo.m.linkage.dev.list", "3.0", R"({"gid":0,"sourceType":"multiControlGroup"})", "[]", "[]"},
       "<none>"},
  };
  for (const auto& c : cases) {
    expectCall(c.call);
    EXPECT_EQ(commonGid(c.call.api), c.gid) << c.call.name;
  }
}

TEST_F(ServiceMultiControlTest, CloudRefusalsArePassedOnUnchanged) {
  const ServiceCall cases[] = {
      {"read", [this](CallSink& k) { mc_.getDeviceDpInfoWithDevId("dev-home", k.value(), k.failure()); },
       "kavo.m.linkage.multi.query.i18n", "1.0", nullptr, "[]", nullptr},
      {"save", [this](CallSink& k) { mc_.removeMultiControlWithDevId("dev-home", "m", k.value(), k.failure()); },
       "kavo.m.linkage.multi.control.save", "1.0", nullptr, "{}", nullptr},
      {"switch", [this](CallSink& k) { mc_.enableMultiControlWithMultiControlId("m", true, k.value(), k.failure()); },
       "kavo.m.linkage.multi.control.enable", "1.0", nullptr, "true", nullptr},
      {"device list", [this](CallSink& k) { mc_.getMultiControlDeviceListWithHomeId(3, k.value(), k.failure()); },
       "kavo.m.linkage.dev.list", "3.0", nullptr, "[]", nullptr},
  };
  for (const auto& c : cases) expectRefusalPassedOn(c);
}

TEST_F(ServiceMultiControlTest, AnswersOfAnotherShapeGiveNoRecord) {
  const ServiceCall cases[] = {
      {"link info answered by a list",
       [this](CallSink& k) { mc_.queryDeviceLinkInfoWithDevId("dev-home", "1", k.value(), k.failure()); },
       "kavo.m.linkage.multi.control.list", "1.0", R"({"devId":"dev-home","dpId":"1"})", "[1]", nullptr},
      {"relation answered by a number",
       [this](CallSink& k) { mc_.queryDeviceDpRelationWithDevId("dev-home", k.value(), k.failure()); },
       "kavo.m.linkage.device.multi.datapoint", "1.0", R"({"devId":"dev-home"})", "3", nullptr},
      {"DP list answered by an object",
       [this](CallSink& k) { mc_.getDeviceDpInfoWithDevId("dev-home", k.value(), k.failure()); },
       "kavo.m.linkage.multi.query.i18n", "1.0", R"({"devId":"dev-home"})", R"({"dpId":"1"})", "[]"},
  };
  for (const auto& c : cases) expectCall(c);
}

TEST_F(ServiceMultiControlTest, ArgumentErrorsFailAtOnceAndSendNothing) {
  struct Case {
    const char* name;
    std::function<void(CallSink&)> call;
    const char* message;
  };
  const Case cases[] = {
      {"unknown device", [this](CallSink& k) { mc_.getDeviceDpInfoWithDevId("nope", k.value(), k.failure()); },
       "devId is invalid."},
      {"empty device id",
       [this](CallSink& k) { mc_.queryDeviceLinkInfoWithDevId("", "1", k.value(), k.failure()); }, "devId is invalid."},
      {"device of home 0",
       [this](CallSink& k) { mc_.queryDeviceDpRelationWithDevId("dev-nohome", k.value(), k.failure()); },
       "Device not belong to current home."},
      {"device of a negative home",
       [this](CallSink& k) { mc_.addMultiControlWithDevId("dev-negative", "G", Items{}, k.value(), k.failure()); },
       "Device not belong to current home."},
      {"removal from a device of home 0",
       [this](CallSink& k) { mc_.removeMultiControlWithDevId("dev-nohome", "mc1", k.value(), k.failure()); },
       "Device not belong to current home."},
      {"expression that is a list, checked before the device",
       [this](CallSink& k) { mc_.updateMultiControlWithDevId("nope", json("[1]"), k.value(), k.failure()); },
       "Invalid request json."},
      {"no expression",
       [this](CallSink& k) { mc_.updateMultiControlWithDevId("dev-home", vx::Value(), k.value(), k.failure()); },
       "Invalid request json."},
      {"record with an empty id, checked before the device",
       [this](CallSink& k) {
         VXMultiControlRequestModel group;
         group.multiControlId = "";
         mc_.updateMultiControlWithDevId("nope", group, k.value(), k.failure());
       },
       "Invalid multiControlId."},
      {"record without an id",
       [this](CallSink& k) {
         mc_.updateMultiControlWithDevId("dev-home", VXMultiControlRequestModel{}, k.value(), k.failure());
       },
       "Invalid multiControlId."},
      {"removal without an id",
       [this](CallSink& k) { mc_.removeMultiControlWithDevId("nope", "", k.value(), k.failure()); },
       "Invalid multiControlId."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CallSink sink;
    c.call(sink);
    // Synchronously, on the calling thread.
    EXPECT_EQ(sink.failures, 1);
    EXPECT_EQ(sink.successes, 0);
    EXPECT_EQ(sink.error.code(), 1501);
    EXPECT_EQ(sink.error.localizedDescription(), c.message);
  }
  // Without a failure block the error is dropped.
  mc_.getDeviceDpInfoWithDevId("nope", nullptr, nullptr);
  vx::testing::SdkStandIn::waitForNoRunningCalls();
  drain();
  EXPECT_TRUE(cloud_.calls().empty());
}

TEST_F(ServiceMultiControlTest, AbsentBlocksAreNotCalledAndTheCallsAreStillSent) {
  cloud_.setAnswer("kavo.m.linkage.multi.control.list", CloudAnswer::success(json("{}")));
  cloud_.setAnswer("kavo.m.linkage.multi.control.enable", CloudAnswer::success(1));
  cloud_.setAnswer("kavo.m.linkage.dev.list", CloudAnswer::error("NO", "no"));
  mc_.queryDeviceLinkInfoWithDevId("dev-home", "1", nullptr, nullptr);
  mc_.enableMultiControlWithMultiControlId("m", true, nullptr, nullptr);
  mc_.getMultiControlDeviceListWithHomeId(12, nullptr, nullptr);
  ASSERT_TRUE(waitFor([&] { return cloud_.calls().size() >= 3; }));
  vx::testing::SdkStandIn::waitForNoRunningCalls();
  drain();
}

TEST_F(ServiceMultiControlTest, TheDeviceCheckLooksAtTheRecordsHomeOnly) {
  EXPECT_EQ(VXMultiControlService::verifyDevice(nullptr)->localizedDescription(), "devId is invalid.");
  EXPECT_EQ(VXMultiControlService::verifyDevice(KavoSmartDevice::deviceWithDeviceId("dev-nohome"))
                ->localizedDescription(),
            "Device not belong to current home.");
  EXPECT_FALSE(VXMultiControlService::verifyDevice(KavoSmartDevice::deviceWithDeviceId("dev-home")).has_value());
}

TEST_F(ServiceMultiControlTest, AReplacedRequestObjectCarriesTheCalls) {
  auto own = std::make_shared<VXMultiControlRequest>();
  mc_.setService(own);
  EXPECT_EQ(mc_.service(), own);
  mc_.setService(nullptr);
  EXPECT_TRUE(mc_.service());
  EXPECT_NE(mc_.service(), own);
}

TEST(ServiceMultiControlRecordTest, SavedRecordsWriteOnlyWhatIsSet) {
  EXPECT_EQ(vx::recordToValue(VXMultiControlDetailItemModel{}), json(R"({"enable":false})"));
  EXPECT_EQ(vx::recordToValue(VXMultiControlRequestModel{}), json(R"({"groupType":1})"));
  VXMultiControlRequestModel emptied;
  emptied.groupDetail = Items{};
  EXPECT_EQ(vx::recordToValue(emptied), json(R"({"groupDetail":[],"groupType":1})"));
  EXPECT_TRUE(VXMultiControlRequest::getDataWithHomeId(0).empty());
  EXPECT_TRUE(VXMultiControlRequest::getDataWithHomeId(-1).empty());
  EXPECT_EQ(vx::Value(VXMultiControlRequest::getDataWithHomeId(5)), json(R"({"gid":5})"));
}

}  // namespace
}  // namespace homesvc_test
