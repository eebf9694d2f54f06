// Session start and end of the MQTT channel, and device-addressed publishing.

#include <cmath>

#include "IntakeTestSupport.h"
#include "KavoSmartBaseKit/KavoSmartUser.h"
#include "KavoSmartBaseKit/KavoUser.h"
#include "KavoSmartBaseKit/VXAppEnvConfig.h"
#include "KavoSmartCryption/VXAppCredentials.h"
#include "KavoSmartCryption/VXAppKeyStore.h"
#include "KavoSmartDeviceCoreKit/VXDeviceCoreError.h"
#include "KavoSmartUtil/VXSDKUtil.h"

namespace intake_test {
namespace {

constexpr const char* kAppKey = "appkey0123456789";
constexpr const char* kAppSecret = "appsecret-0123456789abcdef";
constexpr const char* kSid = "sid-4f7a1c90";
constexpr const char* kEcode = "ecode-88d2";
constexpr const char* kPartner = "partner-ab";

class IntakeSessionTest : public IntakeFixture {
 protected:
  void SetUp() override {
    IntakeFixture::SetUp();
    KavoSmartSDK::sharedInstance()->resetForTesting();
    KavoSmartUser::sharedInstance()->resetForTesting();
    KavoUser::resetForTesting();
    VXAppKeyStore::sharedInstance()->resetForTesting();
    // The channel starts with no delegate, as in a new process.
    KavoSmartMQTTChannel::sharedInstance().removeDelegate(service().get());
  }
  void TearDown() override {
    KavoUser::resetForTesting();
    KavoSmartUser::sharedInstance()->resetForTesting();
    VXAppKeyStore::sharedInstance()->resetForTesting();
    KavoSmartSDK::sharedInstance()->resetForTesting();
    IntakeFixture::TearDown();
  }

  // The SDK started with the app's key and secret (no credential image, so
  // the image secret and bundle id are put in the store directly) and a
  // signed-in session.
  void signIn() {
    KavoSmartSDK::sharedInstance()->startWithAppKey(kAppKey, kAppSecret);
    auto store = VXAppKeyStore::sharedInstance();
    store->setBundleId("com.kavo.test");
    store->setSecretPicKey("image-secret-77");
    KavoUser::resetWithUserInfo(vx::Value::dict({{"sid", kSid},
                                                 {"ecode", kEcode},
                                                 {"partnerIdentity", kPartner},
                                                 {"uid", "ay1"},
                                                 {"domain", vx::Value::dict({{"regionCode", "EU"},
                                                                             {"mobileMqttsUrl", "m.example.test"}})}}),
                                6);
    drain();
  }

  // Whether a message delivered now reaches the intake.
  bool intakeHears() {
    Posted generic(kNotificationMQTTMessage);
    deliver(Incoming(999, vx::Value::dict({{"a", 1}}), "d"), "smart/mb/in/d");
    return generic.count() == 1;
  }
};

TEST_F(IntakeSessionTest, NoSignedInUserStartsNothing) {
  const std::size_t before = engine->configs().size();  // the fixture's own start
  service()->loginAction();
  vx::NotificationCenter::defaultCenter().post(kNotificationLoginSuccess);
  drain();
  EXPECT_EQ(engine->configs().size(), before);
  EXPECT_FALSE(intakeHears());
}

TEST_F(IntakeSessionTest, StartsWithTheComposedLoginAndTheSessionHosts) {
  signIn();
  const std::size_t before = engine->configs().size();  // the sign-in itself may have started it
  LogCapture log;
  service()->loginAction();
  ASSERT_EQ(engine->configs().size(), before + 1);
  const VXMQTTConfig config = engine->configs().back();

  auto userName = VXSecurityImageKeyStore::mqttUserNameWithAppKey(kAppKey, kAppSecret, kEcode, kPartner, kSid);
  auto password = VXSecurityImageKeyStore::mqttPasswordWithAppKey(kAppKey, kAppSecret, kEcode, kPartner, kSid);
  ASSERT_TRUE(userName.ok());
  ASSERT_TRUE(password.ok());
  EXPECT_EQ(config.userName(), userName.value());
  EXPECT_EQ(config.password(), password.value());

  // "iOS_" + installation id + "_" + 32 hex digits that do not spell the session id.
  const std::string prefix = "iOS_" + KavoSmartSDK::sharedInstance()->uuid() + "_";
  ASSERT_EQ(config.clientId().compare(0, prefix.size(), prefix), 0) << config.clientId();
  const std::string digest = config.clientId().substr(prefix.size());
  EXPECT_EQ(digest.size(), 32u);
  EXPECT_EQ(digest.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_EQ(config.clientId().find(kSid), std::string::npos);

  const auto& user = KavoSmartUser::sharedInstance();
  EXPECT_EQ(config.mbHost(), user->mbHost());
  EXPECT_EQ(config.port(), user->port());
  EXPECT_EQ(config.useSSL(), user->useSSL());
  EXPECT_EQ(config.quicHost(), user->quicHost());
  EXPECT_EQ(config.quicPort(), user->quicPort());
  EXPECT_EQ(config.useQUIC(), user->useQUIC());

  EXPECT_TRUE(intakeHears());
  // Nothing secret, nor what is made from it, reaches the log.
  for (const std::string& secret : {std::string(kSid), std::string(kEcode), std::string(kAppSecret), userName.value(),
                                   password.value(), digest}) {
    EXPECT_FALSE(log.mentions(secret)) << secret;
  }
}

TEST_F(IntakeSessionTest, EveryLoginNotificationStartsTheChannelAgain) {
  signIn();
  service();  // observing from creation on
  const std::size_t before = engine->configs().size();
  vx::NotificationCenter::defaultCenter().post(kNotificationLoginSuccess);
  vx::NotificationCenter::defaultCenter().post(kNotificationLoginSuccess);
  drain();
  EXPECT_EQ(engine->configs().size(), before + 2);
  // One delegate however often it joins: a message is handled once.
  EXPECT_TRUE(intakeHears());
}

TEST_F(IntakeSessionTest, LogoutLeavesTheDelegatesAndClosesTheChannel) {
  signIn();
  service()->loginAction();
  ASSERT_TRUE(intakeHears());
  vx::NotificationCenter::defaultCenter().post(kNotificationLogout);
  EXPECT_FALSE(intakeHears());
  EXPECT_TRUE(waitFor([] { return !KavoSmartMQTTChannel::sharedInstance().isEnabled(); }));
}

// A sign-in right after a sign-out keeps its session: the sign-out's close,
// which runs later on the global queue, is for the session that ended.
TEST_F(IntakeSessionTest, ALateCloseOfTheEndedSessionLeavesTheNextOneRunning) {
  signIn();
  service()->loginAction();
  ASSERT_TRUE(intakeHears());
  // With the queues on the main run loop, the close queued by the sign-out
  // runs only once the loop turns, after the next sign-in has started.
  vx::DispatchQueue::setRunAllOnMainForTesting(true);
  vx::NotificationCenter::defaultCenter().post(kNotificationLogout);
  service()->loginAction();
  vx::RunLoop::main().runUntilIdle();
  vx::DispatchQueue::setRunAllOnMainForTesting(false);
  EXPECT_TRUE(KavoSmartMQTTChannel::sharedInstance().isEnabled());
  EXPECT_TRUE(intakeHears());
}

// ---- Publishing

struct PublishEnding {
  int successes = 0;
  std::vector<vx::Error> errors;
  VXMessagePublishSuccess success() {
    return [this] { ++successes; };
  }
  VXMessagePublishFailure failure() {
    return [this](const vx::Error& e) { errors.push_back(e); };
  }
};

class IntakePublishTest : public IntakeFixture {};

TEST_F(IntakePublishTest, RefusedBeforeAnythingIsSent) {
  cacheDevice("nokey", [](VXDeviceModel& d) { d.localKey.clear(); });
  struct Case {
    const char* name;
    std::optional<vx::Dictionary> body;
    std::string devId;
    std::int64_t code;
  };
  const Case cases[] = {
      {"no body", std::nullopt, "nokey", kVXDeviceCoreErrorMissingArgument},
      {"empty device id", vx::Dictionary{{"1", true}}, "", kVXDeviceCoreErrorMissingArgument},
      {"device not cached", vx::Dictionary{{"1", true}}, "unknown", kVXDeviceCoreErrorNoLocalKey},
      {"record without local key", vx::Dictionary{{"1", true}}, "nokey", kVXDeviceCoreErrorNoLocalKey},
  };
  for (const auto& c : cases) {
    PublishEnding end;
    service()->publishMessage(c.body, c.devId, 5, end.success(), end.failure());
    drain();
    ASSERT_EQ(end.errors.size(), 1u) << c.name;
    EXPECT_EQ(end.errors[0].domain(), kVXDeviceCoreKitErrorDomain) << c.name;
    EXPECT_EQ(end.errors[0].code(), c.code) << c.name;
    EXPECT_EQ(end.successes, 0) << c.name;
  }
  EXPECT_TRUE(engine->models().empty());
}

TEST_F(IntakePublishTest, StampsCountersServerTimeAndTheDevicesTopic) {
  clock->setWallTime(vx::Date{1'700'000'000.7});
  cacheDevice("new", [](VXDeviceModel& d) { d.pv = 2.2; });
  cacheDevice("old", [](VXDeviceModel& d) { d.pv = 2.1; });
  PublishEnding end;
  for (int i = 0; i < 2; ++i) {
    service()->publishMessage(vx::Dictionary{{"1", true}}, "new", 5, end.success(), end.failure());
    service()->publishMessage(vx::Dictionary{{"2", 3}}, "old", 64, end.success(), end.failure());
  }
  drain();
  EXPECT_EQ(end.successes, 4);
  const auto models = engine->models();
  ASSERT_EQ(models.size(), 4u);

  const auto newCounters = VXReplayChecker::sharedInstance()->getReplayPublishModel("new");
  const auto oldCounters = VXReplayChecker::sharedInstance()->getReplayPublishModel("old");
  // A 2.2 device counts every message; an older one sends its counters unchanged.
  EXPECT_EQ(models[0].publishS(), 1);
  EXPECT_EQ(models[2].publishS(), 2);
  EXPECT_EQ(models[1].publishS(), 0);
  EXPECT_EQ(models[3].publishS(), 0);
  EXPECT_EQ(models[0].publishR(), newCounters->publishR());
  EXPECT_EQ(models[1].publishR(), oldCounters->publishR());

  EXPECT_EQ(models[1].devId(), "old");
  EXPECT_EQ(models[1].localKey(), "key-old");
  EXPECT_EQ(models[1].protocol(), 64);
  EXPECT_DOUBLE_EQ(models[1].pv(), 2.1);
  EXPECT_EQ(models[1].body(), (vx::Dictionary{{"2", 3}}));
  EXPECT_DOUBLE_EQ(models[0].time(), 1'700'000'000.0);
  EXPECT_EQ(engine->topics(), (std::vector<std::string>{"smart/mb/out/new", "smart/mb/out/old", "smart/mb/out/new",
                                                        "smart/mb/out/old"}));
}

TEST_F(IntakePublishTest, ChannelFailureReachesTheCallerUnchanged) {
  cacheDevice("dev");
  const vx::Error refusal("com.example.broker", 77, "refused");
  engine->failWith = refusal;
  PublishEnding end;
  service()->publishMessage(vx::Dictionary{{"1", true}}, "dev", 5, end.success(), end.failure());
  drain();
  ASSERT_EQ(end.errors.size(), 1u);
  EXPECT_EQ(end.errors[0], refusal);
  EXPECT_EQ(end.successes, 0);
}

TEST_F(IntakePublishTest, BodiesOnlyInDebugLinesAndKeysNowhere) {
  cacheDevice("dev", [](VXDeviceModel& d) { d.localKey = "local-key-secret-1"; });
  LogCapture log;
  service()->publishMessage(vx::Dictionary{{"1", "dp-value-42"}, {"localKey", "local-key-secret-1"}}, "dev", 5, {}, {});
  drain();
  EXPECT_TRUE(log.mentions("use mqtt publish dp message devId : dev", VXLogLevelInfo));
  EXPECT_FALSE(log.mentions("dp-value-42", VXLogLevelInfo));
  EXPECT_TRUE(log.mentions("dp-value-42", VXLogLevelDebug));
  EXPECT_FALSE(log.mentions("local-key-secret-1"));
}

}  // namespace
}  // namespace intake_test
