// The push service: token registration (its eleven parameters and when it
// is skipped), the push environment read from the provisioning profile,
// the switch calls, and the SDK's forwarding and token hand-over.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "KavoSmartBaseKit/KavoSmartSDK+Push.h"
#include "KavoSmartBaseKit/VXApiTestTransport.h"
#include "KavoSmartBaseKit/VXPushService.h"
#include "KavoSmartBaseKit/VXSDKDevice.h"
#include "KavoSmartUtil/VXSDKUtil.h"
#include "SessionTestSupport.h"

namespace {

class PushServiceTest : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    transport_ = std::make_unique<VXApiTestTransport>();
    service_ = std::make_shared<VXPushService>();
  }
  void TearDown() override {
    drain();
    service_.reset();
    transport_.reset();
    VXPushService::setNotificationSettingsProvider(nullptr);
    KavoSmartSDK_resetPushServiceForTesting();
    KavoUser::resetForTesting();
    SessionTest::TearDown();
  }

  static void signIn() { KavoUser::sharedInstanceForEditing()->setSid("sid-push"); }

  std::filesystem::path bundleFolder() const { return sandbox_.root() / "tmp" / "MainBundle"; }
  void writeProfile(const std::string& contents) {
    std::ofstream(bundleFolder() / "embedded.mobileprovision", std::ios::binary) << contents;
  }

  std::vector<VXApiCall> registrations() const { return transport_->callsOf(kVXPushRegisterApiName); }

  std::unique_ptr<VXApiTestTransport> transport_;
  std::shared_ptr<VXPushService> service_;
};

// A profile as the phone embeds it: binary signature bytes around the list.
std::string profileWith(const std::string& entitlements) {
  std::string profile("0\x82\x0b\x01\x06\x09", 6);
  profile +=
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
      "<key>Name</key><string>Smart</string>" +
      entitlements + "</dict></plist>";
  profile += std::string("\x00\xa0\x82\x01", 4);
  return profile;
}

TEST_F(PushServiceTest, RegistrationSendsTheElevenParameters) {
  signIn();
  service_->setPushEnvironment("development");
  VXPushService::setNotificationSettingsProvider([] { return VXPushNotificationSettings{false, true, false}; });
  service_->registPushToken(std::string("0a0b"), vx::Error("NSCocoaErrorDomain", 3010, "no remote notifications"));
  drain();

  auto calls = registrations();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].version, kVXPushRegisterApiVersion);
  const vx::Dictionary& p = calls[0].postData;
  EXPECT_EQ(p.size(), 11u);
  EXPECT_EQ(p.at("pushToken").asString(), "0a0b");
  EXPECT_TRUE(p.at("isEnglish").isInt());
  EXPECT_EQ(p.at("isEnglish").asInt(), 1);
  EXPECT_EQ(p.at("model").asString(), vxsdk_model());
  EXPECT_EQ(p.at("dmToken").asString(), VXSDKDevice::vxsdk_UUID());
  EXPECT_FALSE(p.at("dmToken").asString().empty());
  EXPECT_EQ(p.at("pushVersion").asString(), "1.0");
  EXPECT_EQ(p.at("pushProvider").asString(), "apns");
  EXPECT_EQ(p.at("certEnv").asString(), "DEVELOP");
  EXPECT_TRUE(p.at("sys_push_enable").isBool());
  EXPECT_TRUE(p.at("sys_push_enable").asBool());
  EXPECT_TRUE(p.at("is_host_app").asBool());
  EXPECT_EQ(p.at("error_info").asString(), "no remote notifications");
  EXPECT_EQ(p.at("baselineVersion").asString(), "1.0-IOS");
}

TEST_F(PushServiceTest, RegistrationWithoutTokenOrErrorSendsEmptyTexts) {
  signIn();
  service_->registPushToken(std::nullopt, std::nullopt);
  drain();
  auto calls = registrations();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].postData.at("pushToken").asString(), "");
  EXPECT_EQ(calls[0].postData.at("error_info").asString(), "");
  // No settings provider: nothing is allowed.
  EXPECT_FALSE(calls[0].postData.at("sys_push_enable").asBool());
}

TEST_F(PushServiceTest, RegistrationIsSkippedOutsideASignedInHostApplication) {
  struct Case {
    const char* name;
    bool signedIn;
    VXSDKProcessRole role;
    bool extensionDevice;
    std::size_t expected;
  };
  const Case cases[] = {
      {"signed-in host", true, VXSDKProcessRole::HostApp, false, 1},
      {"signed-out host", false, VXSDKProcessRole::HostApp, false, 0},
      {"signed-in extension", true, VXSDKProcessRole::AppExtension, true, 0},
      {"signed-in watch extension", true, VXSDKProcessRole::WatchKitExtension, true, 0},
      {"signed-out extension", false, VXSDKProcessRole::AppExtension, true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    KavoUser::resetForTesting();
    if (c.signedIn) signIn();
    vxsdk_setProcessRole(c.role);
    VXSDKDevice::setIsAppExtension(c.extensionDevice);
    VXApiTestTransport transport;
    service_->registPushToken(std::string("ab"), std::nullopt);
    drain();
    EXPECT_EQ(transport.callsOf(kVXPushRegisterApiName).size(), c.expected);
  }
  vxsdk_setProcessRole(VXSDKProcessRole::HostApp);
  VXSDKDevice::setIsAppExtension(false);
}

TEST_F(PushServiceTest, NotificationSettingsAllowWhenAnyTypeIsOn) {
  const struct {
    VXPushNotificationSettings settings;
    bool expected;
  } cases[] = {
      {{false, false, false}, false},
      {{true, false, false}, true},
      {{false, true, false}, true},
      {{false, false, true}, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.settings.allowsAny(), c.expected);
  }
}

TEST_F(PushServiceTest, PushEnvironmentComesFromTheEmbeddedProfile) {
  const struct {
    const char* name;
    std::optional<std::string> profile;
    const char* environment;
    const char* certEnv;
  } cases[] = {
      {"development entitlement",
       profileWith("<key>Entitlements</key><dict><key>aps-environment</key><string>development</string></dict>"),
       "development", "DEVELOP"},
      {"production entitlement",
       profileWith("<key>Entitlements</key><dict><key>aps-environment</key><string>production</string></dict>"),
       "production", "PRODUCTION"},
      {"no profile", std::nullopt, "production", "PRODUCTION"},
      {"no entitlements", profileWith(""), "production", "PRODUCTION"},
      {"entitlements without push", profileWith("<key>Entitlements</key><dict><key>x</key><true/></dict>"),
       "production", "PRODUCTION"},
      {"entitlements not a dictionary", profileWith("<key>Entitlements</key><string>x</string>"), "production",
       "PRODUCTION"},
      {"no closing tag", std::string("<plist version=\"1.0\"><dict></dict>"), "production", "PRODUCTION"},
      {"not a property list", std::string("<plist>garbage</plist>"), "production", "PRODUCTION"},
  };
  signIn();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(bundleFolder() / "embedded.mobileprovision");
    if (c.profile) writeProfile(*c.profile);
    auto service = std::make_shared<VXPushService>();
    EXPECT_EQ(service->pushEnvironment(), c.environment);
    VXApiTestTransport transport;
    service->registPushToken(std::string("ab"), std::nullopt);
    drain();
    auto calls = transport.callsOf(kVXPushRegisterApiName);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].postData.at("certEnv").asString(), c.certEnv);
  }
}

TEST_F(PushServiceTest, PushEnvironmentIsReadOnceAndCanBeReplaced) {
  writeProfile(
      profileWith("<key>Entitlements</key><dict><key>aps-environment</key><string>development</string></dict>"));
  EXPECT_EQ(service_->pushEnvironment(), "development");
  std::filesystem::remove(bundleFolder() / "embedded.mobileprovision");
  EXPECT_EQ(service_->pushEnvironment(), "development");
  service_->setPushEnvironment("production");
  EXPECT_EQ(service_->pushEnvironment(), "production");
}

// Every switch call: API, post data and what its success block receives.
TEST_F(PushServiceTest, SwitchCallsSendTheirParameters) {
  using Call = std::function<void(VXPushService&, std::vector<std::string>&)>;
  auto boolGetter = [](void (VXPushService::*m)(VXPushBoolSuccess, VXPushFailure)) -> Call {
    return [m](VXPushService& s, std::vector<std::string>& got) {
      (s.*m)([&got](bool on) { got.push_back(on ? "true" : "false"); }, nullptr);
    };
  };
  auto setter = [](void (VXPushService::*m)(bool, VXPushSuccess, VXPushFailure), bool status) -> Call {
    return [m, status](VXPushService& s, std::vector<std::string>& got) {
      (s.*m)(status, [&got] { got.push_back("done"); }, nullptr);
    };
  };
  const std::string uuid = VXSDKDevice::vxsdk_UUID();
  const struct {
    const char* name;
    Call call;
    const char* api;
    vx::Dictionary postData;
    vx::Value answer;
    const char* received;
  } cases[] = {
      {"device alarms on", setter(&VXPushService::setDevicePushStatusWithStauts, true),
       kVXNoticeSwitchSettingApiName, {{"type", vx::Value(0)}, {"close", vx::Value(false)}}, vx::Value(true), "done"},
      {"family off", setter(&VXPushService::setFamilyPushStatusWithStauts, false), kVXNoticeSwitchSettingApiName,
       {{"type", vx::Value(1)}, {"close", vx::Value(true)}}, vx::Value(true), "done"},
      {"notices on", setter(&VXPushService::setNoticePushStatusWithStauts, true), kVXNoticeSwitchSettingApiName,
       {{"type", vx::Value(2)}, {"close", vx::Value(false)}}, vx::Value(true), "done"},
      {"marketing off", setter(&VXPushService::setMarketingPushStatusWithStatus, false),
       kVXNoticeSwitchSettingApiName, {{"type", vx::Value(4)}, {"close", vx::Value(true)}}, vx::Value(true), "done"},
      {"device alarms read", boolGetter(&VXPushService::getDevicePushStatusWithSuccess),
       kVXNoticeSwitchStatusApiName, {{"type", vx::Value(0)}}, vx::Value(true), "true"},
      {"family read", boolGetter(&VXPushService::getFamilyPushStatusWithSuccess), kVXNoticeSwitchStatusApiName,
       {{"type", vx::Value(1)}}, vx::Value(false), "false"},
      {"notices read", boolGetter(&VXPushService::getNoticePushStatusWithSuccess), kVXNoticeSwitchStatusApiName,
       {{"type", vx::Value(2)}}, vx::Value(1), "true"},
      {"marketing read", boolGetter(&VXPushService::getMarketingPushStatusWithSuccess),
       kVXNoticeSwitchStatusApiName, {{"type", vx::Value(4)}}, vx::Value(0), "false"},
      {"phone switch on", setter(&VXPushService::setPushStatusWithStatus, true), kVXPushStatusSwitchApiName,
       {{"status", vx::Value(1)}, {"deviceId", vx::Value(uuid)}}, vx::Value(true), "done"},
      {"phone switch off", setter(&VXPushService::setPushStatusWithStatus, false), kVXPushStatusSwitchApiName,
       {{"status", vx::Value(0)}, {"deviceId", vx::Value(uuid)}}, vx::Value(true), "done"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    VXApiTestTransport transport;
    transport.answer(c.api, c.answer);
    std::vector<std::string> got;
    c.call(*service_, got);
    drain();
    auto calls = transport.calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].apiName, c.api);
    EXPECT_EQ(calls[0].version, "1.0");
    // Value equality keeps the type: an integer status is not a boolean.
    EXPECT_EQ(vx::Value(calls[0].postData), vx::Value(c.postData));
    EXPECT_EQ(got, std::vector<std::string>{c.received});
  }
}

TEST_F(PushServiceTest, PhoneSwitchStatusIsAnIntegerNotABoolean) {
  service_->setPushStatusWithStatus(true, nullptr, nullptr);
  drain();
  auto calls = transport_->callsOf(kVXPushStatusSwitchApiName);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_TRUE(calls[0].postData.at("status").isInt());
  EXPECT_FALSE(calls[0].postData.at("status").isBool());
}

TEST_F(PushServiceTest, FailuresReachTheCallerUnchanged) {
  const vx::Error refused(kKavoSmartSDKErrorDomain, 1107, "refused");
  transport_->fail(kVXNoticeSwitchStatusApiName, refused);
  transport_->fail(kVXNoticeSwitchSettingApiName, refused);
  transport_->fail(kVXPushStatusGetApiName, refused);
  std::vector<vx::Error> errors;
  bool succeeded = false;
  auto failure = [&](const vx::Error& e) { errors.push_back(e); };
  service_->getMarketingPushStatusWithSuccess([&](bool) { succeeded = true; }, failure);
  service_->setFamilyPushStatusWithStauts(true, [&] { succeeded = true; }, failure);
  service_->getPushStatusWithSuccess([&](const vx::Value&) { succeeded = true; }, failure);
  drain();
  EXPECT_FALSE(succeeded);
  ASSERT_EQ(errors.size(), 3u);
  for (const auto& e : errors) {
    EXPECT_EQ(e.domain(), refused.domain());
    EXPECT_EQ(e.code(), refused.code());
    EXPECT_EQ(e.localizedDescription(), "refused");
  }
}

TEST_F(PushServiceTest, SdkPushStatusIsOnOnlyForTheInteger1) {
  const struct {
    const char* name;
    vx::Value result;
    bool expected;
  } cases[] = {
      {"1", vx::Value::dict({{"isPushEnable", 1}}), true},
      {"0", vx::Value::dict({{"isPushEnable", 0}}), false},
      {"2", vx::Value::dict({{"isPushEnable", 2}}), false},
      {"text 1", vx::Value::dict({{"isPushEnable", "1"}}), false},
      {"missing", vx::Value::dict({}), false},
      {"not a dictionary", vx::Value(true), false},
  };
  auto& sdk = *KavoSmartSDK::sharedInstance();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    VXApiTestTransport transport;
    transport.answer(kVXPushStatusGetApiName, c.result);
    std::optional<bool> got;
    KavoSmartSDK_getPushStatusWithSuccess(sdk, [&](bool on) { got = on; }, nullptr);
    drain();
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(*got, c.expected);
    auto calls = transport.callsOf(kVXPushStatusGetApiName);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].postData.at("deviceId").asString(), sdk.uuid());
  }
}

TEST_F(PushServiceTest, SdkForwardsTheSwitches) {
  auto& sdk = *KavoSmartSDK::sharedInstance();
  KavoSmartSDK_setMarketingPushStatusWithStauts(sdk, false, nullptr, nullptr);
  KavoSmartSDK_setDevicePushStatusWithStauts(sdk, true, nullptr, nullptr);
  KavoSmartSDK_getNoticePushStatusWithSuccess(sdk, nullptr, nullptr);
  drain();
  auto calls = transport_->calls();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(vx::Value(calls[0].postData), vx::Value::dict({{"type", 4}, {"close", true}}));
  EXPECT_EQ(vx::Value(calls[1].postData), vx::Value::dict({{"type", 0}, {"close", false}}));
  EXPECT_EQ(calls[2].apiName, kVXNoticeSwitchStatusApiName);
  EXPECT_EQ(KavoSmartSDK_pushService(sdk), KavoSmartSDK_pushService(sdk));
}

TEST_F(PushServiceTest, TokenHandedToTheSdkIsRegisteredNowAndAfterEachLogin) {
  auto& sdk = *KavoSmartSDK::sharedInstance();
  KavoSmartSDK_pushService(sdk);
  sdk.setPushToken("0a0b");  // signed out: skipped
  drain();
  EXPECT_TRUE(registrations().empty());

  signIn();
  vxsdk_postNotificationName(kNotificationLoginSuccess);
  drain();
  auto calls = registrations();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].postData.at("pushToken").asString(), sdk.pushToken());
  EXPECT_EQ(calls[0].postData.at("pushToken").asString(), "0a0b");
  EXPECT_EQ(calls[0].postData.at("error_info").asString(), "");

  vxsdk_postNotificationName(kNotificationLoginSuccess);
  drain();
  EXPECT_EQ(registrations().size(), 2u);
}

}  // namespace
