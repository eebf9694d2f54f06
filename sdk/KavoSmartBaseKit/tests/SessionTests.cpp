#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "KavoSmartBaseKit/KavoSmartUser.h"
#include "KavoSmartBaseKit/VXSDKDevice.h"
#include "SessionTestSupport.h"
#include "user/KavoUserStore.h"
#include "vx/runtime/Json.h"
#include "KavoSmartUtil/VXSDKCrypto.h"
#include "vx/sys/CrossProcessNotifier.h"
#include "vx/sys/Keychain.h"

namespace {

vx::Bytes bytesOf(std::string_view text) { return vx::Bytes(text.begin(), text.end()); }

// The V4 value the host application would store for `info`.
vx::Value sealed(const KavoUserInfo& info) { return vx::Value(KavoUser::encryptedValue(info)); }

KavoUserInfo signedInInfo(std::string sid) {
  KavoUserInfo info;
  info.sid = std::move(sid);
  info.uid = "u-1";
  return info;
}

// ---- Load, store, replace, clear

TEST_F(SessionTest, FreshInstallStoresTheSignedOutStateOnceThenHoldsAnEmptyRecord) {
  EXPECT_EQ(KavoUser::sharedInstance(), nullptr);
  // Both stores hold the encrypted empty dictionary.
  EXPECT_EQ(storedRecord(standard()), KavoUserInfo{});
  EXPECT_EQ(storedRecord(group()), KavoUserInfo{});

  auto second = KavoUser::sharedInstance();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->info(), KavoUserInfo{});
  EXPECT_FALSE(KavoUser::isLogin());
  EXPECT_EQ(KavoUser::sharedInstance(), second) << "the loaded record is held";
}

TEST_F(SessionTest, ResetWithUserInfoStoresTheSessionAndAReloadFindsIt) {
  VXAppEnvConfig::sharedInstance()->setAppEnv(kVXAppEnvPrepare);
  KavoUser::resetWithUserInfo(signedInAnswer(), 6);

  auto user = KavoUser::sharedInstance();
  ASSERT_NE(user, nullptr);
  EXPECT_TRUE(KavoUser::isLogin());
  EXPECT_EQ(user->sid(), "sid-123");
  EXPECT_EQ(user->source(), 6u);
  EXPECT_EQ(user->env(), kVXAppEnvPrepare);
  EXPECT_EQ(user->tempUnit(), 1);
  ASSERT_TRUE(user->domain());
  EXPECT_EQ(user->domain()->regionCode, "EU");
  EXPECT_EQ(user->extras(), (vx::Dictionary{{"k", vx::Value("v")}}));

  EXPECT_EQ(storedRecord(standard()), user->info());
  EXPECT_EQ(storedRecord(group()), user->info());

  NotificationCounter login(kNotificationLoginSuccess);
  KavoUser::resetInstance();
  EXPECT_EQ(login.count(), 1);
  ASSERT_NE(KavoUser::sharedInstance(), user) << "a new record was loaded";
  EXPECT_EQ(KavoUser::sharedInstance()->info(), user->info());
}

TEST_F(SessionTest, StoredJsonHoldsPresentTextsAndEveryNumber) {
  KavoUser::resetWithUserInfo(vx::Value::dict({{"sid", "s"}}), 8);
  const vx::Dictionary json = KavoUser::sharedInstance()->toDictionary();
  EXPECT_EQ(json.count("nickname"), 0u) << "absent texts are left out";
  EXPECT_EQ(json.count("domain"), 0u);
  for (const char* number : {"tempUnit", "source", "dataVersion", "regFrom", "userType"}) {
    EXPECT_EQ(json.count(number), 1u) << number;
  }
  EXPECT_EQ(json.at("source"), vx::Value(8));
  EXPECT_EQ(json.at("tempUnit"), vx::Value(0));
}

TEST_F(SessionTest, ResetWithJsonTextOrValuesThatAreNoDictionary) {
  struct Case {
    const char* name;
    vx::Value userInfo;
    bool record;
  };
  const Case cases[] = {
      {"JSON text of a dictionary", vx::Value(R"({"sid":"t1","uid":"u"})"), true},
      {"a number", vx::Value(5), false},
      {"JSON text of a list", vx::Value("[1,2]"), false},
      {"text that is no JSON", vx::Value("sid=1"), false},
      {"null", vx::Value(), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    KavoUser::resetWithUserInfo(signedInAnswer(), 6);
    NotificationCounter logout(kNotificationLogout);
    KavoUser::resetWithUserInfo(c.userInfo, 7);
    EXPECT_EQ(KavoUser::isLogin(), c.record);
    EXPECT_EQ(logout.count(), 0) << "replacing is no sign-out";
    if (!c.record) {
      EXPECT_EQ(storedRecord(standard()), KavoUserInfo{});
    }
  }
}

TEST_F(SessionTest, UpdateUserInfoReplacesTheTwelveProfileFieldsAndKeepsTheSession) {
  KavoUser::resetWithUserInfo(signedInAnswer(), 6);
  auto before = KavoUser::sharedInstance()->info();

  KavoUser::updateUserInfo(vx::Value::dict({{"nickname", "Bea"}, {"sid", "other"}, {"uid", "other"}, {"userType", 8}}));

  auto after = KavoUser::sharedInstance()->info();
  EXPECT_EQ(after.nickname, "Bea");
  EXPECT_EQ(after.userType, 8);
  // Missing profile fields are copied as empty.
  EXPECT_FALSE(after.username);
  EXPECT_FALSE(after.domain) << "a profile without domain drops the domain";
  EXPECT_FALSE(after.extras);
  EXPECT_EQ(after.tempUnit, 0);
  // Session fields stay.
  EXPECT_EQ(after.sid, before.sid);
  EXPECT_EQ(after.uid, before.uid);
  EXPECT_EQ(after.ecode, before.ecode);
  EXPECT_EQ(after.phoneCode, before.phoneCode);
  EXPECT_EQ(after.dataVersion, before.dataVersion);
  EXPECT_EQ(after.source, before.source);
  EXPECT_EQ(storedRecord(standard()), after);

  KavoUser::updateUserInfo(vx::Value(42));
  EXPECT_EQ(KavoUser::sharedInstance()->info(), after) << "no dictionary, no change";
}

TEST_F(SessionTest, ClearUserInfoStoresTheSignedOutStateAndAnnouncesTheLogout) {
  KavoUser::resetWithUserInfo(signedInAnswer(), 6);
  VXAppEnvConfig::sharedInstance()->setCountryCode("49");
  NotificationCounter logout(kNotificationLogout);

  KavoUser::clearUserInfo();

  EXPECT_EQ(logout.count(), 1);
  EXPECT_FALSE(KavoUser::isLogin());
  EXPECT_EQ(VXAppEnvConfig::sharedInstance()->countryCode(), "");
  EXPECT_EQ(storedRecord(standard()), KavoUserInfo{}) << "the key stays, holding the empty dictionary";
  EXPECT_EQ(storedRecord(group()), KavoUserInfo{});
}

TEST_F(SessionTest, WithoutAppGroupOnlyTheStandardCopyIsWritten) {
  VXAppEnvConfig::sharedInstance()->setAppGroupName("");
  KavoUser::resetWithUserInfo(signedInAnswer(), 6);
  EXPECT_TRUE(storedRecord(standard()));
  EXPECT_TRUE(group()->objectForKey(kDefaultKavoUserV4).isNull());
}

TEST_F(SessionTest, RecordRegionIsTheEnvironmentsRegionRecord) {
  EXPECT_FALSE(VXAppEnvConfig::regionDomain());
  KavoUser::resetWithUserInfo(signedInAnswer(), 6);
  auto domain = VXAppEnvConfig::regionDomain();
  ASSERT_TRUE(domain);
  EXPECT_EQ(domain->regionCode, "EU");
  EXPECT_EQ(domain->mobileApiUrl, "https://a.example.test");
  EXPECT_EQ(VXAppEnvConfig::regionCode(), "EU");
  KavoUser::clearUserInfo();
  EXPECT_FALSE(VXAppEnvConfig::regionDomain());
}

// ---- Bad stored values read as signed out

TEST_F(SessionTest, BadStoredValuesGiveNoSession) {
  vx::Bytes tampered = KavoUser::encryptedValue(signedInInfo("s1"));
  tampered[tampered.size() / 2] ^= 0x01;
  vx::Bytes truncated = KavoUser::encryptedValue(signedInInfo("s1"));
  truncated.resize(truncated.size() - 3);
  struct Case {
    const char* name;
    vx::Value stored;
  };
  const Case cases[] = {
      {"random bytes", vx::Value(bytesOf("not a sealed value at all"))},
      {"empty bytes", vx::Value(vx::Bytes{})},
      {"a changed byte", vx::Value(tampered)},
      {"cut short", vx::Value(truncated)},
      {"text instead of bytes", vx::Value("{\"sid\":\"s\"}")},
      {"a dictionary", vx::Value::dict({{"sid", "s"}})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    KavoUser::resetForTesting();
    standard()->setObject(c.stored, kDefaultKavoUserV4);
    EXPECT_FALSE(KavoUser::isLogin());
    EXPECT_EQ(KavoUser::sharedInstance()->info(), KavoUserInfo{}) << "replaced by the signed-out state";
  }
}

TEST_F(SessionTest, StoredJsonOfTheWrongShapeGivesNoSession) {
  struct Case {
    const char* name;
    const char* json;
    bool record;
  };
  const Case cases[] = {
      {"a list", "[1]", false},
      {"a bare text", "\"sid\"", false},
      {"not JSON", "{sid:", false},
      {"fields of the wrong kind", R"({"sid":{"a":1},"domain":"x","extras":[1],"tempUnit":"hot"})", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    KavoUser::resetForTesting();
    standard()->setObject(vx::Value(kavoUserEncrypt(bytesOf(c.json))), kDefaultKavoUserV4);
    auto decoded = KavoUser::decryptValue(standard()->dataForKey(kDefaultKavoUserV4).value());
    EXPECT_EQ(decoded.has_value(), c.record);
    EXPECT_FALSE(KavoUser::isLogin());
    if (decoded) {
      EXPECT_FALSE(decoded->sid);
      EXPECT_FALSE(decoded->domain);
    }
  }
}

TEST_F(SessionTest, StorageKeyIsASetting) {
  EXPECT_FALSE(KavoUser::setSessionStorageKey(std::string("short"))) << "AES-256 takes 32 bytes";
  KavoUser::resetWithUserInfo(signedInAnswer(), 6);
  const vx::Bytes withDefault = standard()->dataForKey(kDefaultKavoUserV4).value();

  ASSERT_TRUE(KavoUser::setSessionStorageKey(std::string(32, 'k')));
  EXPECT_FALSE(KavoUser::decryptValue(withDefault)) << "another key does not open it";
  KavoUser::synchronize();
  const vx::Bytes withOwn = standard()->dataForKey(kDefaultKavoUserV4).value();
  EXPECT_TRUE(KavoUser::decryptValue(withOwn));

  ASSERT_TRUE(KavoUser::setSessionStorageKey(std::nullopt));
  EXPECT_TRUE(KavoUser::decryptValue(withDefault)) << "none restores the built-in key";
  EXPECT_FALSE(KavoUser::decryptValue(withOwn));
}

// The key the program carries is the same on every phone: a copied
// defaults file must not open with it alone.
TEST_F(SessionTest, StoredSessionOpensOnlyWithThisInstallationsSecret) {
  const std::string key(32, 'k');  // a storage key the test knows; the built-in one is handled alike
  ASSERT_TRUE(KavoUser::setSessionStorageKey(key));
  KavoUser::resetWithUserInfo(signedInAnswer("bound-sid"), 6);
  for (const auto& store : {standard(), group()}) {
    const vx::Bytes stored = store->dataForKey(kDefaultKavoUserV4).value();
    EXPECT_FALSE(vxsdk_aes256DecryptWithKey(stored, key)) << "the storage key alone does not open it";
    ASSERT_TRUE(KavoUser::decryptValue(stored));
    EXPECT_EQ(KavoUser::decryptValue(stored)->sid, "bound-sid");
  }

  // The same files beside another installation's keychain.
  const vx::Bytes stored = standard()->dataForKey(kDefaultKavoUserV4).value();
  ASSERT_TRUE(vx::Keychain::shared()->removeAll(kKavoUserSecretService).ok());
  KavoUser::resetForTesting();
  ASSERT_TRUE(KavoUser::setSessionStorageKey(key));
  EXPECT_FALSE(KavoUser::decryptValue(stored));
  EXPECT_FALSE(KavoUser::isLogin());
}

TEST_F(SessionTest, EarlierFormUnderTheStorageKeyAloneOpensOnceAndIsStoredAgain) {
  struct Case {
    const char* name;
    bool extension;
  };
  for (const Case c : {Case{"host application", false}, Case{"extension", true}}) {
    SCOPED_TRACE(c.name);
    KavoUser::resetForTesting();
    const std::string key(32, 'k');
    ASSERT_TRUE(KavoUser::setSessionStorageKey(key));
    const std::string json = vx::toJson(vx::recordToValue(signedInInfo("earlier-form")));
    const vx::Bytes earlier = vxsdk_aes256EncryptWithKey(bytesOf(json), key).value();
    standard()->setObject(vx::Value(earlier), kDefaultKavoUserV4);
    group()->setObject(vx::Value(earlier), kDefaultKavoUserV4);
    VXSDKDevice::setIsAppExtension(c.extension);

    EXPECT_TRUE(KavoUser::isLogin());
    EXPECT_EQ(KavoUser::sharedInstance()->sid(), "earlier-form");
    for (const auto& store : {standard(), group()}) {
      const vx::Bytes stored = store->dataForKey(kDefaultKavoUserV4).value();
      if (c.extension) {
        EXPECT_EQ(stored, earlier) << "extensions never store";
        continue;
      }
      EXPECT_FALSE(vxsdk_aes256DecryptWithKey(stored, key)) << "stored again in today's form";
      ASSERT_TRUE(KavoUser::decryptValue(stored));
      EXPECT_EQ(KavoUser::decryptValue(stored)->sid, "earlier-form");
    }
    VXSDKDevice::setIsAppExtension(false);
  }
}

TEST_F(SessionTest, StoredValueIsEncryptedAndNeverRepeats) {
  KavoUser::resetWithUserInfo(signedInAnswer("very-secret-sid"), 6);
  const vx::Bytes a = standard()->dataForKey(kDefaultKavoUserV4).value();
  const vx::Bytes b = group()->dataForKey(kDefaultKavoUserV4).value();
  const std::string text(a.begin(), a.end());
  EXPECT_EQ(text.find("very-secret-sid"), std::string::npos);
  EXPECT_NE(a, b) << "each copy is sealed on its own";
}

// ---- Migration

TEST_F(SessionTest, V2IsTakenFromTheLegacyGroupFirstAndEndsEncryptedAsV4) {
  const std::string legacyJson = vx::toJson(vx::recordToValue(signedInInfo("legacy-sid")));
  const std::string standardJson = vx::toJson(vx::recordToValue(signedInInfo("standard-sid")));
  legacyGroup()->setObject(vx::Value(legacyJson), kDefaultKavoUserV2);
  standard()->setObject(vx::Value(bytesOf(standardJson)), kDefaultKavoUserV2);

  auto user = KavoUser::sharedInstance();
  ASSERT_NE(user, nullptr);
  EXPECT_EQ(user->sid(), "legacy-sid");
  for (const auto& store : {standard(), group(), legacyGroup()}) {
    EXPECT_TRUE(store->objectForKey(kDefaultKavoUserV2).isNull());
    EXPECT_TRUE(store->objectForKey(kDefaultKavoUserV3).isNull()) << "no plain copy is left anywhere";
  }
  EXPECT_EQ(storedRecord(standard())->sid, "legacy-sid");
  EXPECT_EQ(storedRecord(group())->sid, "legacy-sid");
}

TEST_F(SessionTest, V2FromTheStandardDefaultsAsText) {
  standard()->setObject(vx::Value(vx::toJson(vx::recordToValue(signedInInfo("s2")))), kDefaultKavoUserV2);
  EXPECT_TRUE(KavoUser::isLogin());
  EXPECT_EQ(KavoUser::sharedInstance()->sid(), "s2");
}

TEST_F(SessionTest, V3IsEncryptedAsItIsWithoutParsing) {
  standard()->setObject(vx::Value(bytesOf("not json")), kDefaultKavoUserV3);
  KavoUser::upgradeV3ToV4();
  EXPECT_TRUE(standard()->objectForKey(kDefaultKavoUserV3).isNull());
  ASSERT_TRUE(standard()->dataForKey(kDefaultKavoUserV4));
  EXPECT_FALSE(storedRecord(standard())) << "kept as it was: unreadable, so signed out";
  EXPECT_FALSE(KavoUser::isLogin());
}

// A crash may end the process between any two writes of a migration: at
// every step some stored form must still hold the session.
TEST_F(SessionTest, MigrationNeverLeavesAMomentWithoutTheSession) {
  legacyGroup()->setObject(vx::Value(vx::toJson(vx::recordToValue(signedInInfo("keep-me")))), kDefaultKavoUserV2);
  auto sessionSomewhere = [] {
    for (const auto& store : {standard(), group(), legacyGroup()}) {
      if (!store->objectForKey(kDefaultKavoUserV2).isNull()) return true;
      if (!store->objectForKey(kDefaultKavoUserV3).isNull()) return true;
      if (auto record = storedRecord(store); record && record->sid == "keep-me") return true;
    }
    return false;
  };
  int changes = 0;
  bool lost = false;
  auto token = vx::NotificationCenter::defaultCenter().addObserver(vx::kUserDefaultsDidChangeNotification,
                                                                   [&](const vx::Notification&) {
                                                                     ++changes;
                                                                     if (!sessionSomewhere()) lost = true;
                                                                   });
  KavoUser::upgradeV2ToV3();
  KavoUser::upgradeV3ToV4();
  token.remove();
  EXPECT_GT(changes, 4);
  EXPECT_FALSE(lost);
  EXPECT_EQ(storedRecord(standard())->sid, "keep-me");
}

TEST_F(SessionTest, MigrationRunsOnlyInTheHostApplication) {
  standard()->setObject(vx::Value(bytesOf("{}")), kDefaultKavoUserV3);
  VXSDKDevice::setIsAppExtension(true);
  KavoUser::upgradeV3ToV4();
  EXPECT_FALSE(standard()->objectForKey(kDefaultKavoUserV3).isNull());
  EXPECT_TRUE(standard()->objectForKey(kDefaultKavoUserV4).isNull());
}

// ---- Extensions

TEST_F(SessionTest, ExtensionReadsTheAppGroupCopyAndNeverWrites) {
  group()->setObject(sealed(signedInInfo("from-host")), kDefaultKavoUserV4);
  VXSDKDevice::setIsAppExtension(true);

  EXPECT_TRUE(KavoUser::isLogin());
  EXPECT_EQ(KavoUser::sharedInstance()->sid(), "from-host");
  EXPECT_TRUE(standard()->objectForKey(kDefaultKavoUserV4).isNull()) << "extensions never store";

  KavoUser::resetWithUserInfo(signedInAnswer("ext"), 6);
  EXPECT_EQ(storedRecord(group())->sid, "from-host");
}

TEST_F(SessionTest, ExtensionReloadsWhenTheHostAnnouncesAStore) {
  VXSDKDevice::setIsAppExtension(true);
  EXPECT_FALSE(KavoUser::isLogin());  // first use: follows the host from now on
  EXPECT_TRUE(VXDarwinNotificationCenter::defaultCenter()->isRegistered(kNotificationUserSynchronize));

  // The host process stores a session and announces it.
  group()->setObject(sealed(signedInInfo("new-host-sid")), kDefaultKavoUserV4);
  NotificationCounter login(kNotificationLoginSuccess);
  auto host = vx::CrossProcessNotifier::openForSandbox();
  ASSERT_TRUE(host);
  ASSERT_TRUE(host.value()->post(kNotificationUserSynchronize).ok());

  ASSERT_TRUE(login.waitFor(1));
  EXPECT_EQ(KavoUser::sharedInstance()->sid(), "new-host-sid");

  // A sign-out in the host reaches the extension as a logout.
  NotificationCounter logout(kNotificationLogout);
  group()->setObject(sealed(KavoUserInfo{}), kDefaultKavoUserV4);
  ASSERT_TRUE(host.value()->post(kNotificationUserSynchronize).ok());
  ASSERT_TRUE(logout.waitFor(1));
  EXPECT_FALSE(KavoUser::isLogin());
}

// Runs `store` and waits until the cross-process "user synchronize"
// announcement it makes has been delivered (delivery is asynchronous, even
// inside the posting process); false when none came.
bool storeAndAwaitAnnouncement(const std::function<void()>& store) {
  auto extension = vx::CrossProcessNotifier::openForSandbox();
  if (!extension) return false;
  std::mutex mutex;
  std::condition_variable arrived;
  int announcements = 0;
  auto token = extension.value()->addObserver(kNotificationUserSynchronize, [&](const vx::Notification&) {
    std::lock_guard lock(mutex);
    ++announcements;
    arrived.notify_all();
  });
  store();
  std::unique_lock lock(mutex);
  return arrived.wait_for(lock, std::chrono::seconds(10), [&] { return announcements >= 1; });
}

TEST_F(SessionTest, HostStoresAreAnnouncedToOtherProcesses) {
  EXPECT_TRUE(storeAndAwaitAnnouncement([] { KavoUser::resetWithUserInfo(signedInAnswer(), 6); }));
}

// ---- The cross-process center

TEST_F(SessionTest, DarwinCenterDeliversLocallyUntilTheObserverIsRemoved) {
  auto center = VXDarwinNotificationCenter::defaultCenter();
  struct Observer {
    std::atomic<int> calls{0};
    void handle(const vx::Notification& n) {
      EXPECT_TRUE(n.object.isNull());
      EXPECT_TRUE(n.userInfo.empty());
      ++calls;
    }
  };
  auto observer = std::make_shared<Observer>();
  center->addObserver(observer, &Observer::handle, "vx.test.ping");
  NotificationCounter carrier(kVXDarwinNotificationName);

  center->postNotificationName("vx.test.ping");
  ASSERT_TRUE(carrier.waitFor(1));
  EXPECT_EQ(observer->calls, 1);

  center->removeObserver(observer.get(), "vx.test.ping");
  EXPECT_TRUE(center->isRegistered("vx.test.ping")) << "the cross-process registration stays";
  center->postNotificationName("vx.test.ping");
  ASSERT_TRUE(carrier.waitFor(2)) << "still re-posted locally";
  EXPECT_EQ(observer->calls, 1) << "but it reaches no one";
}

TEST_F(SessionTest, CarrierWithoutANameIsIgnored) {
  NotificationCounter empty("");
  const int before = empty.count();
  vx::NotificationCenter::defaultCenter().post(kVXDarwinNotificationName, vx::Value(),
                                               vx::Dictionary{{kVXDarwinNotificationUserInfoKey, vx::Value("")}});
  vx::NotificationCenter::defaultCenter().post(kVXDarwinNotificationName);
  EXPECT_EQ(empty.count(), before + 2) << "only the two carriers themselves";
}

// ---- The watch

class FakeWatchSession : public KavoSmartUserWatchSession {
 public:
  explicit FakeWatchSession(bool offers = true, bool accepts = true) : offers_(offers), accepts_(accepts) {}
  bool offersApplicationContext() const override { return offers_; }
  bool updateApplicationContext(const vx::Dictionary& context) override {
    contexts.push_back(context);
    return accepts_;
  }
  std::vector<vx::Dictionary> contexts;

 private:
  bool offers_;
  bool accepts_;
};

// The watch has a keychain of its own: the context carries the record in
// the form it opens with the storage key alone.
TEST_F(SessionTest, WatchContextCarriesTheStoredRecordInAFormTheWatchOpens) {
  const std::string key(32, 'k');
  ASSERT_TRUE(KavoUser::setSessionStorageKey(key));
  auto& user = *KavoSmartUser::sharedInstance();
  auto session = std::make_shared<FakeWatchSession>();
  EXPECT_TRUE(user.updateApplicationContext(session));
  ASSERT_EQ(session->contexts.size(), 1u);
  EXPECT_TRUE(session->contexts[0].at(kKavoSmartUserWCSessionKey).isNull()) << "nothing stored yet";

  KavoUser::resetWithUserInfo(signedInAnswer("for-the-watch"), 6);
  EXPECT_TRUE(user.updateApplicationContext(session));
  const vx::Value& carried = session->contexts[1].at(kKavoSmartUserWCSessionKey);
  ASSERT_TRUE(carried.isBytes());
  auto opened = vxsdk_aes256DecryptWithKey(carried.asBytes(), key);
  ASSERT_TRUE(opened);
  EXPECT_EQ(vx::parseJson(std::string(opened->begin(), opened->end())).value()["sid"], vx::Value("for-the-watch"));

  EXPECT_FALSE(user.updateApplicationContext(std::make_shared<FakeWatchSession>(true, false)));
  auto silent = std::make_shared<FakeWatchSession>(false);
  EXPECT_FALSE(user.updateApplicationContext(silent));
  EXPECT_TRUE(silent->contexts.empty());
  EXPECT_FALSE(user.updateApplicationContext(nullptr));
  vxsdk_setProcessRole(VXSDKProcessRole::AppExtension);
  EXPECT_FALSE(user.updateApplicationContext(session));
  EXPECT_EQ(session->contexts.size(), 2u);
}

TEST_F(SessionTest, WatchTakesTheContextIntoItsStoreAndReloads) {
  // The host's announcement of this store must not reach the watch below.
  ASSERT_TRUE(storeAndAwaitAnnouncement([] { KavoUser::resetWithUserInfo(signedInAnswer("watch-sid"), 6); }));
  auto hostSide = std::make_shared<FakeWatchSession>();
  ASSERT_TRUE(KavoSmartUser::sharedInstance()->updateApplicationContext(hostSide));
  const vx::Value stored = hostSide->contexts.at(0).at(kKavoSmartUserWCSessionKey);
  vxsdk_setProcessRole(VXSDKProcessRole::WatchKitExtension);
  group()->removeObjectForKey(kDefaultKavoUserV4);
  // The watch's own keychain: no secret of the phone's installation.
  ASSERT_TRUE(vx::Keychain::shared()->removeAll(kKavoUserSecretService).ok());

  NotificationCounter login(kNotificationLoginSuccess);
  NotificationCounter logout(kNotificationLogout);
  auto& user = *KavoSmartUser::sharedInstance();
  user.didReceiveApplicationContext({{"other", vx::Value(1)}});
  EXPECT_EQ(login.count() + logout.count(), 0) << "a context without the entry is ignored";

  user.didReceiveApplicationContext({{kKavoSmartUserWCSessionKey, stored}});
  EXPECT_EQ(login.count(), 1);
  EXPECT_EQ(user.sid(), "watch-sid");

  user.didReceiveApplicationContext({{kKavoSmartUserWCSessionKey, vx::Value()}});
  EXPECT_TRUE(group()->objectForKey(kDefaultKavoUserV4).isNull());
  EXPECT_EQ(logout.count(), 1);
  EXPECT_FALSE(user.isLogin());
}

TEST_F(SessionTest, OnlyTheWatchExtensionTakesAContext) {
  auto& user = *KavoSmartUser::sharedInstance();
  NotificationCounter logout(kNotificationLogout);
  user.didReceiveApplicationContext({{kKavoSmartUserWCSessionKey, vx::Value()}});
  EXPECT_EQ(logout.count(), 0);
}

// ---- Threads

// The cloud client clears the session on its own queue while the main
// thread reads it; every read sees a whole record or none.
TEST_F(SessionTest, ClearsOnAnotherThreadMeetReadsSafely) {
  KavoUser::resetWithUserInfo(signedInAnswer(), 6);
  std::atomic<bool> stop{false};
  std::thread clearer([&] {
    for (int i = 0; i < 50; ++i) {
      KavoUser::resetWithUserInfo(signedInAnswer("sid-" + std::to_string(i)), 6);
      KavoUser::clearUserInfo();
    }
    stop = true;
  });
  int reads = 0;
  while (!stop) {
    auto sid = KavoSmartUser::sharedInstance()->sid();
    if (sid) {
      EXPECT_EQ(sid->rfind("sid-", 0), 0u);
    }
    ++reads;
  }
  clearer.join();
  EXPECT_GT(reads, 0);
}

}  // namespace
