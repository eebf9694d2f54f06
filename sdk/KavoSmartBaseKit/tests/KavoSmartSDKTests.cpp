#include <filesystem>
#include <fstream>
#include <sstream>

#include "KavoSmartBaseKit/VXApiTestTransport.h"
#include "KavoSmartBaseKit/VXSDKLog.h"
#include "KavoSmartCryption/VXAppCredentials.h"
#include "KavoSmartCryption/VXAppKeyStore.h"
#include "SdkTestSupport.h"
#include "vx/sys/ApplicationState.h"
#include "vx/sys/Bundle.h"

namespace {

using SDKConfigTest = SdkTest;

// A start with usable credentials: an image for the app key beside the
// test's files, named by the option "configPath", and a bundle id.
class SDKCredentialTest : public SdkTest {
 protected:
  static constexpr const char* kAppKey = "appkey-7f3a";
  static constexpr const char* kSecret = "s3cr3t-value-91c2";
  static constexpr const char* kImageSecret = "image-secret-55";
  void provideCredentials() {
    const std::string image = (sandbox_.root() / "credentials.bmp").string();
    ASSERT_TRUE(VXSecurityImage::writeAppImageFile(image, kAppKey, kImageSecret).ok());
    auto sdk = KavoSmartSDK::sharedInstance();
    sdk->setValue(vx::Value(image), "configPath");
    sdk->setValue(vx::Value("com.example.app"), "bundleId");
  }
};

TEST_F(SDKConfigTest, NewInstanceDefaults) {
  VXAppEnvConfig::setAppEnvConfig(kVXAppEnvDaily);
  KavoSmartSDK sdk;
  EXPECT_EQ(VXAppEnvConfig::sharedInstance()->appEnv(), kVXAppEnvRelease) << "a new instance selects release";
  EXPECT_EQ(sdk.env(), 2);
  EXPECT_EQ(sdk.appEnv(), kVXAppEnvRelease);
  EXPECT_TRUE(sdk.useSSLPinning());
  EXPECT_FALSE(sdk.debugMode());
  EXPECT_FALSE(sdk.isStarted());
  EXPECT_TRUE(sdk.extraParams().empty());
  EXPECT_FALSE(sdk.lang());
  EXPECT_FALSE(sdk.deviceProductName().empty()) << "the utility library's model name until set";
}

TEST_F(SDKConfigTest, EnvSelectsEnvironmentName) {
  const std::pair<std::int64_t, const char*> cases[] = {
      {0, kVXAppEnvDaily}, {1, kVXAppEnvPrepare}, {2, kVXAppEnvRelease}, {7, kVXAppEnvRelease}, {-1, kVXAppEnvRelease}};
  KavoSmartSDK sdk;
  for (const auto& [env, name] : cases) {
    sdk.setEnv(env);
    EXPECT_EQ(sdk.env(), env);
    EXPECT_EQ(sdk.appEnv(), name) << env;
  }
}

TEST_F(SDKConfigTest, OptionsAreKeptAndKnownKeysTakeEffect) {
  KavoSmartSDK sdk;
  sdk.setValue(vx::Value(true), "quicEnabled");
  sdk.setValue(vx::Value("https://api.example.test"), "baseApiUrl");
  sdk.setValue(vx::Value("YES"), "bleMeshEnable");
  sdk.setValue(vx::Value(1), "logEnable");
  sdk.setValue(vx::Value("com.example.app"), "bundleId");
  sdk.setValue(vx::Value("31.5"), "latitude");
  sdk.setValue(vx::Value(120.25), "longitude");
  sdk.setValue(vx::Value("AY"), "areaCode");
  sdk.setValue(vx::Value("/tmp/img"), "configPath");
  sdk.setValue(vx::Value(true), "isApEncrypted");
  sdk.setValue(vx::Value("tag1"), "envtag");
  sdk.setValue(vx::Value("group.example"), "appGroupName");
  sdk.setValue(vx::Value("APP_ENV_PREPARE"), "appEnv");
  sdk.setValue(vx::Value(), "dropped");

  EXPECT_TRUE(sdk.valueForKey("quicEnabled").asBool());
  EXPECT_EQ(sdk.baseApiUrl(), "https://api.example.test");
  EXPECT_TRUE(sdk.supportBleMesh());
  EXPECT_TRUE(sdk.debugMode());
  EXPECT_EQ(sdk.bundleId(), "com.example.app");
  EXPECT_DOUBLE_EQ(sdk.latitude(), 31.5);
  EXPECT_DOUBLE_EQ(sdk.longitude(), 120.25);
  EXPECT_EQ(sdk.areaCode(), "AY");
  EXPECT_EQ(sdk.configPath(), "/tmp/img");
  EXPECT_TRUE(sdk.isApEncrypted());
  EXPECT_EQ(sdk.envtag(), "tag1");
  EXPECT_EQ(sdk.appGroupId(), "group.example");
  EXPECT_EQ(VXAppEnvConfig::sharedInstance()->appGroupName(), "group.example");
  EXPECT_EQ(VXAppEnvConfig::sharedInstance()->bundleId(), "com.example.app");
  EXPECT_EQ(VXAppKeyStore::sharedInstance()->bundleId(), "com.example.app") << "the credentials' bundle id too";
  EXPECT_EQ(VXAppEnvConfig::sharedInstance()->baseApiUrl(), "https://api.example.test");
  EXPECT_EQ(VXAppEnvConfig::sharedInstance()->areaCode(), "AY");
  EXPECT_EQ(VXAppEnvConfig::sharedInstance()->envtag(), "tag1");
  EXPECT_TRUE(VXAppEnvConfig::sharedInstance()->supportBleMesh());
  EXPECT_EQ(sdk.appEnv(), "APP_ENV_PREPARE");
  EXPECT_EQ(sdk.env(), 2) << "appEnv leaves env alone";
  EXPECT_FALSE(sdk.extraParams().count("dropped"));
  EXPECT_EQ(sdk.extraParams().size(), 13u);
  EXPECT_TRUE(sdk.valueForKey("env").isNull()) << "only the option store answers";
}

TEST_F(SDKConfigTest, VersionMarksMergeOnlyDictionaries) {
  KavoSmartSDK sdk;
  sdk.setValue(vx::Value::dict({{"ipcSDK", "3.19.0"}}), "sdkVerMark");
  sdk.setValue(vx::Value::dict({{"sweepSDK", "1.2.6"}}), "sdkVerMark");
  sdk.setValue(vx::Value("not a dictionary"), "sdkVerMark");
  EXPECT_EQ(sdk.markDic(), (vx::Dictionary{{"ipcSDK", vx::Value("3.19.0")}, {"sweepSDK", vx::Value("1.2.6")}}));
  EXPECT_EQ(sdk.valueForKey("sdkVerMark"), vx::Value("not a dictionary"));
}

TEST_F(SDKConfigTest, RegionByCallingCodeComparedAsText) {
  KavoSmartSDK::setCountryCodes({{"AY", vx::Value::array({86, "852"})},
                                 {"AZ", vx::Value::array({"1", 52})},
                                 {"EU", vx::Value::array({44, 49})}});
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"86", "AY"}, {"852", "AY"}, {"1", "AZ"}, {"52", "AZ"}, {"49", "EU"}, {"999", std::nullopt}, {"", std::nullopt}};
  for (const auto& [code, region] : cases) EXPECT_EQ(KavoSmartSDK::regionCodeForCountryCode(code), region) << code;
}

TEST_F(SDKConfigTest, AppVersionFromTheMainBundleUntilSet) {
  KavoSmartSDK sdk;
  const vx::Value packaged = vx::Bundle::main()->objectForInfoDictionaryKey("CFBundleShortVersionString");
  EXPECT_EQ(sdk.appVersion(), packaged.isString() ? packaged.asString() : "");
  sdk.setAppVersion("9.1.0");
  EXPECT_EQ(sdk.appVersion(), "9.1.0");
}

TEST_F(SDKConfigTest, CredentialBundleIdOfEachProcessKind) {
  struct Case {
    const char* identifier;
    bool appExtension, watchExtension;
    const char* expected;
  };
  const Case cases[] = {
      {"com.example.home.Ruz", false, false, "com.example.home"},
      {"com.example.Ruz.home", false, false, "com.example.Ruz.home"},  // only a final ".Ruz" counts
      {"com.example.Ruz.x.Ruz", false, false, "com.example"},        // cut at the first occurrence
      {"com.example.home", false, false, "com.example.home"},
      {"com.example.home.widget", true, false, "com.example.home"},
      {"com.example.home.Ruz", true, false, "com.example.home"},
      {"com.example.home.watch.ext", true, true, "com.example.home"},
      {"single", true, false, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(KavoSmartSDK::credentialBundleId(c.identifier, c.appExtension, c.watchExtension), c.expected)
        << c.identifier;
  }
}

TEST_F(SDKConfigTest, CredentialImageChoice) {
  // The SDK's resource bundle inside a main bundle of the test's own.
  const auto main = sandbox_.root() / "app";
  std::filesystem::create_directories(main / "KavoSmartBaseKit.bundle");
  for (const char* name : {"t_s.bmp", "t_s_daily.bmp"}) std::ofstream(main / "KavoSmartBaseKit.bundle" / name) << "x";
  vx::Bundle::setMainBundlePath(main.string());
  KavoSmartSDK sdk;
  for (std::int64_t env : {0, 1, 2}) {
    sdk.setEnv(env);
    EXPECT_EQ(std::filesystem::path(sdk.credentialImagePath()).filename(), env == 0 ? "t_s_daily.bmp" : "t_s.bmp");
  }
  sdk.setValue(vx::Value("/elsewhere/mine.bmp"), "configPath");
  for (std::int64_t env : {0, 1, 2}) {
    sdk.setEnv(env);
    EXPECT_EQ(sdk.credentialImagePath(), "/elsewhere/mine.bmp");
  }
  vx::Bundle::setMainBundlePath("");
  vx::Bundle::resetForTesting();
}

using SDKStartTest = SDKCredentialTest;

TEST_F(SDKStartTest, StartAnnouncesStoredSessionOnly) {
  VXApiTestTransport transport;
  int announced = 0;
  auto token = vx::NotificationCenter::defaultCenter().addObserver(kNotificationLoginSuccess,
                                                                   [&](const vx::Notification&) { ++announced; });
  auto sdk = KavoSmartSDK::sharedInstance();
  sdk->startWithAppKey("key", "secret");
  EXPECT_EQ(announced, 0);

  KavoSmartUser::sharedInstance()->setSid("sid-1");
  sdk->startWithAppKey("key", "secret");
  EXPECT_EQ(announced, 1);
  EXPECT_TRUE(sdk->isStarted());
  EXPECT_EQ(sdk->appKey(), "key");
  EXPECT_EQ(sdk->secretKey(), "secret");
  EXPECT_EQ(VXAppEnvConfig::sharedInstance()->appKey(), "key");
  EXPECT_EQ(VXAppEnvConfig::sharedInstance()->secretKey(), "secret");
  EXPECT_EQ(sdk->markDic().at("homeSDK"), vx::Value("3.26.5"));
  EXPECT_FALSE(vx::UserDefaults::standard()->stringForKey(kVXUniqueIdentifierKey).value_or("").empty());
}

TEST_F(SDKStartTest, ServerTimeOffsetStoredOnlyForAPositiveTime) {
  const double now = clock_->wallTime().secondsSince1970;
  struct Case {
    const char* name;
    std::optional<vx::Value> answer;  // none: the call fails
    std::optional<double> offset;
  };
  const Case cases[] = {
      {"ahead", vx::Value::dict({{"time", now + 30}}), 30.0},
      {"text", vx::Value::dict({{"time", std::to_string(static_cast<long long>(now) - 5)}}), -5.0},
      {"zero", vx::Value::dict({{"time", 0}}), std::nullopt},
      {"missing", vx::Value::dict({}), std::nullopt},
      {"failed", std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    vx::UserDefaults::standard()->removeObjectForKey(kVXTimeOffsetKey);
    VXApiTestTransport transport;
    if (c.answer) {
      transport.answer(kVXServerTimeApiName, *c.answer);
    } else {
      transport.fail(kVXServerTimeApiName, vx::Error("Cloud", 1));
    }
    provideCredentials();
    KavoSmartSDK::sharedInstance()->startWithAppKey(kAppKey, kSecret);
    drain();
    ASSERT_EQ(transport.callsOf(kVXServerTimeApiName).size(), 1u);
    EXPECT_EQ(transport.callsOf(kVXServerTimeApiName)[0].version, kVXServerTimeApiVersion);
    const vx::Value stored = vx::UserDefaults::standard()->objectForKey(kVXTimeOffsetKey);
    if (c.offset) {
      EXPECT_DOUBLE_EQ(stored.asDouble(), *c.offset);
    } else {
      EXPECT_TRUE(stored.isNull());
    }
  }
}

// Every file below the sandbox, as one text.
std::string sandboxContents(const std::filesystem::path& root) {
  std::string all;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    all += text.str();
  }
  return all;
}

TEST_F(SDKStartTest, SecretNeverLoggedNorWritten) {
  VXApiTestTransport transport;
  transport.answer(kVXServerTimeApiName, vx::Value::dict({{"time", 1.7e9}}));
  auto sdk = KavoSmartSDK::sharedInstance();
  sdk->setValue(vx::Value(true), "logToVXLogLibrary");
  std::string logged;
  auto token = vx::NotificationCenter::defaultCenter().addObserver(
      std::string(kKavoSmartLogNotification),
      [&](const vx::Notification& n) { logged += n.userInfo.at("message").asString() + "\n"; });
  sdk->startWithAppKey(kAppKey, kSecret);  // no credentials: an error record
  provideCredentials();
  sdk->startWithAppKey(kAppKey, kSecret);
  drain();
  EXPECT_NE(logged.find("without usable credentials"), std::string::npos);
  EXPECT_NE(logged.find("SDK started"), std::string::npos);
  for (const char* secret : {kSecret, kImageSecret}) {
    EXPECT_EQ(logged.find(secret), std::string::npos);
    EXPECT_EQ(sandboxContents(sandbox_.root()).find(secret), std::string::npos);
  }
}

TEST_F(SDKStartTest, CredentialsReachTheStore) {
  VXApiTestTransport transport;
  transport.answer(kVXServerTimeApiName, vx::Value::dict({{"time", 1.7e9}}));
  provideCredentials();
  auto sdk = KavoSmartSDK::sharedInstance();
  EXPECT_FALSE(sdk->startStatus().ok()) << "not started yet";
  sdk->startWithAppKey(kAppKey, kSecret);
  EXPECT_TRUE(sdk->startStatus().ok());
  EXPECT_TRUE(sdk->credentialsLoaded());
  auto store = VXAppKeyStore::sharedInstance();
  EXPECT_EQ(store->appKey(), kAppKey);
  EXPECT_EQ(store->secretKey(), kSecret);
  EXPECT_EQ(store->secretPicKey(), kImageSecret);
  EXPECT_EQ(store->bundleId(), "com.example.app");
  EXPECT_EQ(store->sendKey(), VXAppCredentialSettings::deviceKeys().value().sendKey);
}

TEST_F(SDKStartTest, BundleIdFromTheMainBundleWhenNoneIsSet) {
  // A start with credentials asks the cloud for its time.
  VXApiTestTransport transport;
  transport.answer(kVXServerTimeApiName, vx::Value::dict({{"time", 1.7e9}}));
  const auto main = sandbox_.root() / "app";
  std::filesystem::create_directories(main);
  std::ofstream(main / "Info.plist") << R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>CFBundleIdentifier</key><string>com.example.home.Ruz</string></dict></plist>)";
  vx::Bundle::setMainBundlePath(main.string());
  provideCredentials();
  auto sdk = KavoSmartSDK::sharedInstance();
  VXAppEnvConfig::sharedInstance()->setBundleId("");
  sdk->startWithAppKey(kAppKey, kSecret);
  EXPECT_EQ(VXAppKeyStore::sharedInstance()->bundleId(), "com.example.home");
  EXPECT_EQ(VXAppEnvConfig::sharedInstance()->bundleId(), "") << "the environment's own stays empty";
  EXPECT_TRUE(sdk->credentialsLoaded());

  // A configured bundle id is left as the option set it.
  sdk->setValue(vx::Value("com.example.configured"), "bundleId");
  sdk->startWithAppKey(kAppKey, kSecret);
  EXPECT_EQ(VXAppKeyStore::sharedInstance()->bundleId(), "com.example.configured");
  vx::Bundle::setMainBundlePath("");
  vx::Bundle::resetForTesting();
}

TEST_F(SDKStartTest, MissingCredentialsFailTheStartClearly) {
  VXApiTestTransport transport;
  transport.answer(kVXServerTimeApiName, vx::Value::dict({{"time", 1.7e9}}));
  int announced = 0;
  auto token = vx::NotificationCenter::defaultCenter().addObserver(kNotificationLoginSuccess,
                                                                   [&](const vx::Notification&) { ++announced; });
  KavoSmartUser::sharedInstance()->setSid("sid-1");
  auto sdk = KavoSmartSDK::sharedInstance();
  sdk->setValue(vx::Value((sandbox_.root() / "missing.bmp").string()), "configPath");
  sdk->startWithAppKey(kAppKey, kSecret);
  drain();
  EXPECT_TRUE(sdk->isStarted());
  EXPECT_FALSE(sdk->credentialsLoaded());
  ASSERT_FALSE(sdk->startStatus().ok());
  EXPECT_EQ(sdk->startStatus().error().domain(), kVXAppCredentialErrorDomain);
  EXPECT_EQ(sdk->startStatus().error().code(), VXAppCredentialErrorMissing);
  EXPECT_TRUE(transport.callsOf(kVXServerTimeApiName).empty()) << "no cloud call without credentials";
  EXPECT_EQ(announced, 1) << "the restored session is still announced";

  // A later start with credentials recovers.
  provideCredentials();
  sdk->startWithAppKey(kAppKey, kSecret);
  drain();
  EXPECT_TRUE(sdk->credentialsLoaded());
  EXPECT_EQ(transport.callsOf(kVXServerTimeApiName).size(), 1u);
}

TEST_F(SDKStartTest, DataUpgradeGoesThroughTheUserService) {
  VXApiTestTransport transport;
  transport.answer("kavo.m.user.data.upgrade", vx::Value(true));
  auto sdk = KavoSmartSDK::sharedInstance();
  EXPECT_EQ(sdk->userService(), sdk->userService()) << "one service, made on first use";
  EXPECT_FALSE(sdk->checkVersionUpgrade()) << "nobody signed in";
  bool upgraded = false;
  sdk->upgradeVersion([&] { upgraded = true; }, nullptr);
  drain();
  EXPECT_TRUE(upgraded);
  EXPECT_EQ(transport.callsOf("kavo.m.user.data.upgrade").size(), 1u);
}

using SDKMarksTest = SdkTest;

TEST_F(SDKMarksTest, MarksUploadedOnEnteringTheBackgroundWithoutChannel) {
  constexpr const char* kMarkApi = "m.vorta.app.real.time.log";
  struct Case {
    const char* what;
    const char* channel;
    bool marks;
    bool answerOk;
    std::size_t calls;
    bool emptiedAfter;
  };
  const Case cases[] = {
      {"uploaded and emptied", "", true, true, 1, true},
      {"failed upload keeps the marks", "", true, false, 1, false},
      {"a channel switches it off", "oem", true, true, 0, false},
      {"nothing to upload", "", false, true, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    KavoSmartSDK::sharedInstance()->resetForTesting();
    VXApiTestTransport transport;
    if (c.answerOk) {
      transport.answer(kMarkApi, vx::Value::dict({}));
    } else {
      transport.fail(kMarkApi, vx::Error("Cloud", 1));
    }
    auto sdk = KavoSmartSDK::sharedInstance();
    sdk->setChannel(c.channel);
    if (c.marks) sdk->setValue(vx::Value::dict({{"ipcSDK", "3.19.0"}}), "sdkVerMark");
    vx::NotificationCenter::defaultCenter().post(vx::kApplicationDidEnterBackgroundNotification);
    drain();
    EXPECT_EQ(transport.callsOf(kMarkApi).size(), c.calls);
    EXPECT_EQ(sdk->markDic().empty(), c.emptiedAfter);
  }
}

using SDKPushTokenTest = SdkTest;

TEST_F(SDKPushTokenTest, TokenRegisteredAndRegisteredAgainOncePerLogin) {
  auto sdk = KavoSmartSDK::sharedInstance();
  std::vector<std::string> registered;
  std::vector<bool> withError;
  sdk->setPushTokenRegistration([&](const std::string& hex, const std::optional<vx::Error>& error) {
    registered.push_back(hex);
    withError.push_back(error.has_value());
  });
  sdk->setDeviceToken(vx::Bytes{0x0a, 0x0b});
  sdk->setDeviceToken(vx::Bytes{0xde, 0xad});
  sdk->setDeviceToken(std::nullopt, vx::Error("Push", 3, "denied"));
  sdk->setDeviceToken(vx::Bytes{0xbe, 0xef});
  EXPECT_EQ(registered, (std::vector<std::string>{"0a0b", "dead", "", "beef"}));
  EXPECT_EQ(withError, (std::vector<bool>{false, false, true, false}));

  registered.clear();
  vx::NotificationCenter::defaultCenter().post(kNotificationLoginSuccess);
  EXPECT_EQ(registered, std::vector<std::string>{"beef"});
  EXPECT_EQ(sdk->pushToken(), "beef");
}

TEST_F(SDKPushTokenTest, PushTokenTextIgnoresDescriptions) {
  auto sdk = KavoSmartSDK::sharedInstance();
  std::vector<std::string> registered;
  sdk->setPushTokenRegistration(
      [&](const std::string& hex, const std::optional<vx::Error>&) { registered.push_back(hex); });
  for (const char* text : {"ERROR: no token", "error", "Bytes 0a0b", "BYTES", "zz"}) sdk->setPushToken(text);
  EXPECT_TRUE(registered.empty());
  EXPECT_FALSE(sdk->deviceToken());
  sdk->setPushToken("0a0b");
  EXPECT_EQ(registered, std::vector<std::string>{"0a0b"});
  EXPECT_EQ(sdk->deviceToken(), (vx::Bytes{0x0a, 0x0b}));
}

TEST_F(SDKPushTokenTest, TokenOptionIsHexText) {
  auto sdk = KavoSmartSDK::sharedInstance();
  std::vector<std::string> registered;
  sdk->setPushTokenRegistration(
      [&](const std::string& hex, const std::optional<vx::Error>&) { registered.push_back(hex); });
  sdk->setValue(vx::Value("0A0B"), "deviceToken");
  sdk->setValue(vx::Value("not hex"), "deviceToken");
  EXPECT_EQ(registered, std::vector<std::string>{"0a0b"});
  EXPECT_EQ(sdk->deviceToken(), (vx::Bytes{0x0a, 0x0b}));
  EXPECT_EQ(sdk->valueForKey("deviceToken"), vx::Value("not hex"));
}

using SDKLogTest = SdkTest;

TEST_F(SDKLogTest, PostsToLogLibraryOnlyWhenAsked) {
  std::vector<vx::Dictionary> records;
  auto token = vx::NotificationCenter::defaultCenter().addObserver(
      std::string(kKavoSmartLogNotification), [&](const vx::Notification& n) {
        EXPECT_TRUE(n.object.isNull());
        records.push_back(n.userInfo);
      });
  vxSDKLog(1, "Mqtt", "f.cpp", "fn", 12, "dropped %d", 1);
  KavoSmartSDK::sharedInstance()->setValue(vx::Value(true), "logToVXLogLibrary");
  vxSDKLog(2, "Mqtt", "f.cpp", "fn", 12, "link %s up", "A");
  vxSDKLog(0, nullptr, nullptr, nullptr, 3, "%s", "");
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0], (vx::Dictionary{{"level", vx::Value(2)},
                                        {"module", vx::Value("Mqtt")},
                                        {"file", vx::Value("f.cpp")},
                                        {"func", vx::Value("fn")},
                                        {"line", vx::Value(12)},
                                        {"isSDK", vx::Value(true)},
                                        {"message", vx::Value("link A up")}}));
  EXPECT_EQ(records[1].at("module"), vx::Value(""));
  EXPECT_EQ(records[1].at("message"), vx::Value(""));
  EXPECT_EQ(records[1].at("file"), vx::Value(""));
}

using SDKDeviceTest = SdkTest;

TEST_F(SDKDeviceTest, UuidIsMadeOnceAndKept) {
  const std::string uuid = VXSDKDevice::vxsdk_UUID();
  ASSERT_EQ(uuid.size(), 36u);
  EXPECT_EQ(uuid[14], '4');
  EXPECT_EQ(uuid.find_first_of("abcdef"), std::string::npos) << "upper-case text form";
  EXPECT_EQ(VXSDKDevice::vxsdk_UUID(), uuid);
  EXPECT_EQ(KavoSmartSDK::sharedInstance()->uuid(), uuid);
  vx::UserDefaults::resetForTesting();  // as after a restart
  EXPECT_EQ(vx::UserDefaults::standard()->stringForKey(kVXUniqueIdentifierKey), uuid);
  EXPECT_EQ(VXSDKDevice::vxsdk_UUID(), uuid);
}

TEST_F(SDKDeviceTest, AppGroupGetsACopyThatExtensionsRead) {
  KavoSmartSDK::sharedInstance()->setAppGroupId("group.example");
  VXSDKDevice::setIsAppExtension(true);
  EXPECT_EQ(VXSDKDevice::vxsdk_UUID(), "") << "before the application has run";
  VXSDKDevice::setIsAppExtension(false);

  const std::string uuid = VXSDKDevice::vxsdk_UUID();
  EXPECT_EQ(vx::UserDefaults::suite("group.example")->stringForKey(kVXUniqueIdentifierKey), uuid);
  vx::UserDefaults::suite("group.example")->setObject(vx::Value("stale"), kVXUniqueIdentifierKey);
  EXPECT_EQ(VXSDKDevice::vxsdk_UUID(), uuid);
  EXPECT_EQ(vx::UserDefaults::suite("group.example")->stringForKey(kVXUniqueIdentifierKey), uuid);

  VXSDKDevice::setIsAppExtension(true);
  EXPECT_EQ(VXSDKDevice::vxsdk_UUID(), uuid);
}

TEST(KavoSmartUserTest, SessionFields) {
  KavoSmartUser user;
  EXPECT_FALSE(user.isLogin());
  EXPECT_FALSE(user.uid());
  user.setUid("u1");
  EXPECT_FALSE(user.isLogin()) << "a session needs its id";
  user.setSid("");
  EXPECT_FALSE(user.isLogin());
  user.setSid("s1");
  user.setUserName("a@example.test");
  EXPECT_TRUE(user.isLogin());
  EXPECT_EQ(user.uid(), "u1");
  EXPECT_EQ(user.userName(), "a@example.test");
  user.clearSession();
  EXPECT_FALSE(user.isLogin());
  EXPECT_FALSE(user.uid());
  EXPECT_FALSE(user.userName());
}

}  // namespace
