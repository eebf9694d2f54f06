// Do-not-disturb settings against the cloud stand-in: what every call
// sends, and the weekday pattern check.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "KavoSmartHomeKit/VXDoNotDisturbService.h"
#include "ServiceTestSupport.h"

namespace homesvc_test {

namespace {

VXDndRequestModel period(std::vector<std::string> devIds, bool all) {
  VXDndRequestModel model;
  model.startTime = "22:00";
  model.endTime = "07:00";
  model.devIDs = std::move(devIds);
  model.isAllDevIDs = all;
  model.loops = "1111100";
  return model;
}

class ServiceDoNotDisturbTest : public ServiceCloudTest {
 protected:
  std::vector<ServiceCall> calls() {
    return {
        {"switch the mode on",
         [this](CallSink& k) { dnd_.setDeviceDNDSettingStatus(true, k.done(), k.failure()); },
         "kavo.m.device.alarm.nodisturb.setting", "1.0", R"({"open":true})", "true", nullptr},
        {"switch the mode off",
         [this](CallSink& k) { dnd_.setDeviceDNDSettingStatus(false, k.done(), k.failure()); },
         "kavo.m.device.alarm.nodisturb.setting", "1.0", R"({"open":false})", "true", nullptr},
        {"mode", [this](CallSink& k) { dnd_.getDeviceDNDSettingstatusSuccess(k.value(), k.failure()); },
         "kavo.m.device.alarm.nodisturb.status", "1.0", nullptr, "true", "true"},
        {"mode answered as text", [this](CallSink& k) { dnd_.getDeviceDNDSettingstatusSuccess(k.value(), k.failure()); },
         "kavo.m.device.alarm.nodisturb.status", "1.0", nullptr, R"("false")", "false"},
        {"periods", [this](CallSink& k) { dnd_.getDNDListSuccess(k.value(), k.failure()); },
         "kavo.m.device.alarm.nodisturb.list", "1.0", nullptr, R"([{"id":3,"loops":"1111111"}])",
         R"([{"id":3,"loops":"1111111"}])"},
        {"devices", [this](CallSink& k) { dnd_.getDNDDeviceListSuccess(k.value(), k.failure()); },
         "kavo.m.device.alarm.nodisturb.devices", "1.0", nullptr, R"([{"devId":"d1"}])", R"([{"devId":"d1"}])"},
        {"add a period",
         [this](CallSink& k) { dnd_.addDNDWithDNDRequestModel(period({"d1", "d2"}, false), k.done(), k.failure()); },
         "kavo.m.device.alarm.nodisturb.add", "1.0",
         R"({"startTime":"22:00","endTime":"07:00","loops":"1111100",
             "devIds":"{\"allDevIds\":false,\"devIds\":[\"d1\",\"d2\"]}"})",
         "true", nullptr},
        {"change a period",
         [this](CallSink& k) { dnd_.modifyDNDWithTimerID(31, period({"d1"}, false), k.done(), k.failure()); },
         "kavo.m.device.alarm.nodisturb.update", "1.0",
         R"({"id":31,"startTime":"22:00","endTime":"07:00","loops":"1111100",
             "devIds":"{\"allDevIds\":false,\"devIds\":[\"d1\"]}"})",
         "true", nullptr},
        {"remove a period", [this](CallSink& k) { dnd_.removeDNDWithTimerID(31, k.done(), k.failure()); },
         "kavo.m.device.alarm.nodisturb.remove", "1.0", R"({"id":31})", "true", nullptr},
    };
  }

  VXDoNotDisturbService dnd_;

  // Outlives the test body: a cancelled call may still report while the

  // stand-in stops, after the body has returned.

  CallSink cancelSink_;
};

TEST_F(ServiceDoNotDisturbTest, EveryCallSendsItsApiVersionAndPostDataAndHandsOnItsAnswer) {
  for (const auto& c : calls()) expectCall(c);
}

TEST_F(ServiceDoNotDisturbTest, EveryCallPassesTheCloudRefusalOnUnchanged) {
  for (const auto& c : calls()) expectRefusalPassedOn(c);
}

TEST_F(ServiceDoNotDisturbTest, APeriodForAllDevicesSendsItsDeviceChoiceAsJsonText) {
  const vx::Dictionary post = VXDoNotDisturbService::periodPostData(period({}, true));
  const vx::Value devices = vx::Value(post)["devIds"];
  ASSERT_TRUE(devices.isString()) << devices.description();
  EXPECT_EQ(json(devices.asString()), json(R"({"devIds":[],"allDevIds":true})"));
  // Compact: no white space inside the text.
  EXPECT_EQ(devices.asString().find(' '), std::string::npos);
}

TEST_F(ServiceDoNotDisturbTest, CancelRequestStopsRunningCallsAndDoesNothingBeforeAnyCall) {
  dnd_.cancelRequest();  // no request object yet: nothing to cancel, none made
  cloud_.setAnswer("kavo.m.device.alarm.nodisturb.list",
                   CloudAnswer::success(json("[]")).after(std::chrono::milliseconds(500)));
  CallSink& sink = cancelSink_;
  dnd_.getDNDListSuccess(sink.value(), sink.failure());
  drain();
  const auto request = dnd_.request();
  ASSERT_TRUE(waitFor([&] { return !request->apiContainer().empty(); }));
  dnd_.cancelRequest();
  vx::testing::SdkStandIn::waitForNoRunningCalls();
  drain();
  EXPECT_EQ(sink.successes, 0);
  EXPECT_TRUE(request->apiContainer().empty());
}

TEST(ServiceDoNotDisturbLoopsTest, OnlySevenPlacesOfZeroOrOneAreAWeekdayPattern) {
  struct Case {
    const char* loops;
    bool valid;
  };
  const Case cases[] = {
      {"1111111", true}, {"0000000", true},  {"1010101", true},  {"111111", false},  {"11111111", false},
      {"111111a", false}, {"1111112", false}, {"", false},        {" 111111", false}, {"1111111\n", false},
  };
  for (const auto& c : cases) EXPECT_EQ(VXDoNotDisturbService::validLoops(c.loops), c.valid) << '"' << c.loops << '"';
}

}  // namespace
}  // namespace homesvc_test
