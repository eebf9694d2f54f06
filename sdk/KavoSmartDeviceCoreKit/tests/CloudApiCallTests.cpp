// The device cloud calls that wrap one API: what each sends, what it does
// to the cache on success and failure, and the location report's rules.
#include <gtest/gtest.h>

#include "CloudApiTestSupport.h"
#include "KavoSmartDeviceCoreKit/VXDeviceService.h"

namespace cloudapi_test {
namespace {

using VoidOutcome = Outcome<>;

class CloudApiCallTest : public CloudApiFixture {
 protected:
  std::shared_ptr<VXDeviceService> service = std::make_shared<VXDeviceService>();
  VXApiTestTransport transport;
};

TEST_F(CloudApiCallTest, EachCallSendsItsApiVersionAndPostData) {
  struct Case {
    const char* what;
    std::function<void(VoidOutcome&)> call;
    const char* api;
    const char* version;
    vx::Dictionary post;
  };
  auto withResult = [](VoidOutcome& o) { return [&o](const vx::Value&) { ++o.successes; }; };
  const Case cases[] = {
      {"icon of three parts",
       [&](VoidOutcome& o) { service->updateDeviceIcon("a/b/icon.png", "d1", "Lamp", withResult(o), o.failure()); },
       "kavo.m.device.update", "1.1",
       {{"devId", vx::Value("d1")}, {"icon", vx::Value("icon.png")}, {"name", vx::Value("Lamp")}}},
      {"icon absent",
       [&](VoidOutcome& o) { service->updateDeviceIcon("", "", "", withResult(o), o.failure()); },
       "kavo.m.device.update", "1.1", {{"devId", vx::Value("")}, {"name", vx::Value("")}}},
      {"icon without a slash",
       [&](VoidOutcome& o) { service->updateDeviceIcon("plain", "d1", "", withResult(o), o.failure()); },
       "kavo.m.device.update", "1.1",
       {{"devId", vx::Value("d1")}, {"icon", vx::Value("plain")}, {"name", vx::Value("")}}},
      {"upload sign",
       [&](VoidOutcome& o) { service->uploadSign("f.jpg", "device_icon", "image", withResult(o), o.failure()); },
       "kavo.m.storage.upload.sign", "2.0",
       {{"uploadFileName", vx::Value("f.jpg")},
        {"type", vx::Value("image")},
        {"method", vx::Value("PUT")},
        {"biz", vx::Value("device_icon")}}},
      {"remove", [&](VoidOutcome& o) { service->removeDevice("d1", true, o.success(), o.failure()); },
       "kavo.m.device.reset", "3.0", {{"devId", vx::Value("d1")}, {"resetFactory", vx::Value(true)}}},
      {"factory reset", [&](VoidOutcome& o) { service->resetFactory("d1", o.success(), o.failure()); },
       "s.m.gw.factory.reset", "1.0", {{"gwId", vx::Value("d1")}}},
  };
  for (const char* api : {"kavo.m.device.update", "kavo.m.storage.upload.sign", "kavo.m.device.reset",
                          "s.m.gw.factory.reset"}) {
    transport.answer(api, vx::Value::dict({{"ok", true}}));
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    VoidOutcome out;
    c.call(out);
    ASSERT_TRUE(waitForEnd(out));
    EXPECT_EQ(out.successes, 1) << out.error.description();
    auto call = transport.calls().back();
    EXPECT_EQ(call.apiName, c.api);
    EXPECT_EQ(call.version, c.version);
    EXPECT_EQ(call.postData, c.post);
  }
}

TEST_F(CloudApiCallTest, SignedUploadDescriptionReachesTheCaller) {
  const vx::Value signedUpload = vx::Value::dict({{"url", "https://upload.example/x"}, {"objectKey", "k"}});
  transport.answer("kavo.m.storage.upload.sign", signedUpload);
  Outcome<const vx::Value&> out;
  service->uploadSign("f.jpg", "biz", "image", out.success(), out.failure());
  ASSERT_TRUE(waitForEnd(out));
  EXPECT_EQ(std::get<0>(out.value), signedUpload);
}

TEST_F(CloudApiCallTest, RemovalAndResetLeaveTheCacheOnlyWhenTheCloudAccepts) {
  struct Case {
    const char* what;
    const char* api;
    std::function<void(VoidOutcome&)> call;
  };
  const Case cases[] = {
      {"remove", "kavo.m.device.reset",
       [&](VoidOutcome& o) { service->removeDevice("d1", false, o.success(), o.failure()); }},
      {"factory reset", "s.m.gw.factory.reset",
       [&](VoidOutcome& o) { service->resetFactory("d1", o.success(), o.failure()); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    cacheDevice("d1");
    transport.fail(c.api, vx::Error(kKavoSmartSDKErrorDomain, 1106, "permission denied"));
    VoidOutcome refused;
    c.call(refused);
    ASSERT_TRUE(waitForEnd(refused));
    EXPECT_EQ(refused.failures, 1);
    EXPECT_EQ(refused.error.code(), 1106);
    EXPECT_TRUE(cache().getDeviceInfoWithDevId("d1")) << "a refused removal keeps the device";

    transport.answer(c.api, vx::Value(true));
    VoidOutcome accepted;
    c.call(accepted);
    ASSERT_TRUE(waitForEnd(accepted));
    EXPECT_EQ(accepted.successes, 1) << accepted.error.description();
    EXPECT_FALSE(cache().getDeviceInfoWithDevId("d1"));
  }
}

TEST_F(CloudApiCallTest, LocationIsReportedOnlyWhenItMovedToThreeDecimals) {
  struct Case {
    const char* what;
    double lat, lon;                       // the phone's, held by the SDK
    const char* storedLat;                 // the record's
    const char* storedLon;
    bool cached;
    bool sent;
  };
  const Case cases[] = {
      {"same to three decimals", 30.12341, 120.56789, "30.1233", "120.568", true, false},
      {"longitude alone moved", 30.1234, 120.5689, "30.1234", "120.5679", true, true},
      {"latitude alone moved", 30.1244, 120.5679, "30.1234", "120.5679", true, true},
      {"no stored place", 30.1, 120.2, "", "", true, true},
      {"no phone latitude", 0, 120.2, "", "", true, false},
      {"no phone longitude", 30.1, 0, "", "", true, false},
      {"device not cached", 30.1, 120.2, "", "", false, false},
  };
  transport.answer("s.m.gw.location.update", vx::Value(true));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    VXDeviceCoreCache::resetForTesting();
    cache().setCacheHandlerQueue(queue);
    if (c.cached) {
      cacheDevice("gw", [&](VXDeviceModel& d) {
        d.latitude = c.storedLat;
        d.longitude = c.storedLon;
      });
    }
    KavoSmartSDK::sharedInstance()->updateLatitude(c.lat, c.lon);
    const auto before = transport.callsOf("s.m.gw.location.update").size();
    VoidOutcome out;
    service->reportLocationWithDeviceId("gw", out.success(), out.failure());
    drain();
    const auto calls = transport.callsOf("s.m.gw.location.update");
    if (!c.sent) {
      EXPECT_EQ(calls.size(), before);
      EXPECT_EQ(out.ended(), 0) << "neither block runs";
      continue;
    }
    ASSERT_TRUE(waitForEnd(out));
    EXPECT_EQ(out.successes, 1);
    ASSERT_EQ(calls.size(), before + 1);
    char lat[32], lon[32];
    std::snprintf(lat, sizeof lat, "%f", c.lat);
    std::snprintf(lon, sizeof lon, "%f", c.lon);
    EXPECT_EQ(calls.back().version, "1.0");
    EXPECT_EQ(calls.back().postData,
              vx::Dictionary({{"lat", vx::Value(lat)}, {"lon", vx::Value(lon)}, {"gwId", vx::Value("gw")}}));
    EXPECT_EQ(cache().getDeviceInfoWithDevId("gw")->latitude, c.storedLat) << "the record is not changed";
  }
}

TEST_F(CloudApiCallTest, LocationRefusalReachesTheCaller) {
  cacheDevice("gw");
  KavoSmartSDK::sharedInstance()->updateLatitude(10.5, 20.5);
  transport.fail("s.m.gw.location.update", vx::Error(kKavoSmartSDKErrorDomain, 1500, "offline"));
  VoidOutcome out;
  service->reportLocationWithDeviceId("gw", out.success(), out.failure());
  ASSERT_TRUE(waitForEnd(out));
  EXPECT_EQ(out.failures, 1);
  EXPECT_EQ(out.error.code(), 1500);
}

}  // namespace
}  // namespace cloudapi_test
