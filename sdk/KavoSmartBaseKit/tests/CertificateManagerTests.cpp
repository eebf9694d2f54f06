#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "CertificateTestSupport.h"
#include "vx/runtime/Base64.h"
#include "vx/runtime/Json.h"

namespace {

using vx::testing::CloudAnswer;
using vx::testing::HttpServerRequest;
using vx::testing::HttpServerResponse;

constexpr double kDay = 86400;
constexpr const char* kHost = "a1.kavo-cloud.example";
const vx::Bytes kLeaf{0x30, 0x82, 0x01, 0x0a, 0x02};

std::string upper(std::string text) {
  for (auto& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// --- the decision ---------------------------------------------------------------

TEST_F(CertificateTest, PinningDecisions) {
  const std::string leafSha = KavoCertificateManager::sha256WithcertData(kLeaf);
  enum class Entry { None, Match, MatchUpperCase, Mismatch, EndsIn29Days };
  struct Case {
    const char* name;
    Entry entry;
    bool pinning;
    bool debug;
    bool closeSwitch;
    bool legal;
    int event;  // 0: none
    bool fetches;
  } cases[] = {
      {"no entry", Entry::None, true, false, false, true, KavoCertificateEventNoEntry, false},
      {"match", Entry::Match, true, false, false, true, KavoCertificateEventMatched, false},
      {"upper-case pin", Entry::MatchUpperCase, true, false, false, true, KavoCertificateEventMatched, false},
      {"mismatch", Entry::Mismatch, true, false, false, false, KavoCertificateEventMismatch, true},
      {"near its end", Entry::EndsIn29Days, true, false, false, true, KavoCertificateEventOutOfDate, true},
      {"pinning off", Entry::Mismatch, false, false, false, true, 0, false},
      {"closed in debug mode", Entry::Mismatch, true, true, true, true, 0, false},
      {"close switch outside debug mode", Entry::Mismatch, true, false, true, false, KavoCertificateEventMismatch, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Fetches stay in flight, so that none changes the list under the check.
    standIn_.server().setHang("POST", kKavoCertificateServicePath, true);
    KavoCertificateManager::resetForTesting();
    applySettings();
    auto sdk = KavoSmartSDK::sharedInstance();
    sdk->setUseSSLPinning(c.pinning);
    sdk->setDebugMode(c.debug);
    vx::UserDefaults::standard()->setBool(c.closeSwitch, kKavoCloseSSLPinningKey);

    std::vector<VXCertificateModel> list;
    switch (c.entry) {
      case Entry::None: list.push_back(pinned("other.example", leafSha, 365 * kDay)); break;
      case Entry::Match: list.push_back(pinned(kHost, leafSha, 365 * kDay)); break;
      case Entry::MatchUpperCase: list.push_back(pinned(kHost, upper(leafSha), 365 * kDay)); break;
      case Entry::Mismatch: list.push_back(pinned(kHost, std::string(64, '0'), 365 * kDay)); break;
      case Entry::EndsIn29Days: list.push_back(pinned(kHost, std::string(64, '0'), 29 * kDay)); break;
    }
    auto manager = managerWith(list);
    takeEvents();

    EXPECT_EQ(manager->isLegalWithHost(kHost, trustFor(kHost, kLeaf)), c.legal);
    EXPECT_TRUE(received_.empty());  // events reach the main queue later
    const auto events = takeEvents();
    if (c.event == 0) {
      EXPECT_TRUE(events.empty());
    } else {
      ASSERT_EQ(events.size(), 1u);
      EXPECT_EQ(events[0].type, c.event);
      EXPECT_EQ(events[0].host, kHost);
    }
    EXPECT_EQ(manager->isRequestCertificate(), c.fetches);
    KavoCertificateManager::resetForTesting();  // drops the manager's client and its fetch
    standIn_.server().releaseHangs();
  }
}

TEST_F(CertificateTest, EventsCarryTheBatchingRules) {
  auto manager = KavoCertificateManager::sharedInstance();
  manager->sendWithType(KavoCertificateEventFetchFailed, std::nullopt);
  const auto events = takeEvents();
  ASSERT_EQ(events.size(), 1u);
  const vx::Dictionary& info = events[0].userInfo;
  EXPECT_EQ(info.at(kKavoSmartAPMEventKey).asString(), "3a8f49d5860fcb92b0d4e5bf4c3cb574");
  EXPECT_EQ(info.at(kKavoSmartAPMEventIdKey).asString(), "API_TAG_Certificate");
  EXPECT_EQ(info.at(kKavoSmartAPMLimitKey).asInt(), 30);
  EXPECT_FALSE(events[0].host);  // no host: the key is left out
  auto handler = std::dynamic_pointer_cast<KavoSmartAPMBatchHandler>(info.at(kKavoSmartAPMHandlerKey).asObject());
  ASSERT_TRUE(handler);
  const vx::Array batch{vx::Value::dict({{"type", 1}}), vx::Value::dict({{"type", 2}})};
  EXPECT_EQ((*handler)(batch), vx::Value::dict({{"datas", vx::Value(batch)}}));
}

TEST_F(CertificateTest, SetNowDataNotificationTurnsEveryEntryOutOfDate) {
  standIn_.server().setHang("POST", kKavoCertificateServicePath, true);
  auto manager = managerWith({pinned(kHost, KavoCertificateManager::sha256WithcertData(kLeaf), 365 * kDay)});
  EXPECT_TRUE(manager->isLegalWithHost(kHost, trustFor(kHost, kLeaf)));
  vx::NotificationCenter::defaultCenter().post(kKavoCertificateManagerSetNowDataNotification);
  EXPECT_TRUE(manager->isLegalWithHost(kHost, trustFor(kHost, {0x01})));  // not compared any more
  const auto events = takeEvents();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].type, KavoCertificateEventMatched);
  EXPECT_EQ(events[1].type, KavoCertificateEventOutOfDate);
  EXPECT_TRUE(manager->isRequestCertificate());
  KavoCertificateManager::resetForTesting();
  standIn_.server().releaseHangs();
}

// --- fetching --------------------------------------------------------------------

TEST_F(CertificateTest, AnEntryNearItsEndStartsOneFetchWhoseListReplacesAndIsStored) {
  standIn_.server().setHang("POST", kKavoCertificateServicePath, true);
  auto manager = managerWith({pinned("127.0.0.1", std::string(64, 'a'), 29 * kDay)});
  const auto trust = trustFor("127.0.0.1", standIn_.server().leafCertificateDer());

  EXPECT_TRUE(manager->isLegalWithHost("127.0.0.1", trust));
  ASSERT_TRUE(waitUntil([&] { return standIn_.server().hangingCount() == 1; }));
  EXPECT_TRUE(manager->isLegalWithHost("127.0.0.1", trust));  // the fetch in flight is not repeated
  standIn_.server().releaseHangs();
  ASSERT_TRUE(waitUntil([&] { return !manager->isRequestCertificate(); }));

  const auto queries = standIn_.certificateQueries();
  ASSERT_EQ(queries.size(), 1u);
  const vx::Dictionary& query = queries[0].asDictionary();
  EXPECT_EQ(query.at("os").asString(), "IOS");
  EXPECT_EQ(query.at("sdkVersion").asString(), "3.26.5");
  EXPECT_EQ(query.at("isSdk"), vx::Value(false));  // the channel is "oem"
  const auto pubKey = vx::base64Decode(query.at("pubKey").asString());
  ASSERT_TRUE(pubKey);
  ASSERT_EQ(pubKey->size(), 65u);
  EXPECT_EQ(pubKey->front(), 0x04);

  std::vector<int> types;
  for (const auto& event : takeEvents()) types.push_back(event.type);
  EXPECT_EQ(types, (std::vector<int>{KavoCertificateEventOutOfDate, KavoCertificateEventOutOfDate,
                                     KavoCertificateEventFetched}));

  const auto fetched = manager->certifates();
  ASSERT_TRUE(fetched.count("127.0.0.1"));
  EXPECT_EQ(fetched.at("127.0.0.1").sha256s(), std::vector<std::string>{standInFingerprint()});
  EXPECT_EQ(relaunch()->certifates(), fetched);  // stored
}

TEST_F(CertificateTest, AMismatchRefusesTheConnectionUntilTheFetchedListHasTheFingerprint) {
  auto manager = managerWith({pinned("127.0.0.1", std::string(64, 'b'), 365 * kDay)});
  standIn_.server().route("GET", "/ping", [](const HttpServerRequest&) { return HttpServerResponse::text("pong"); });
  vx::HttpClient client(vx::DispatchQueue::main(), [manager](const vx::ServerTrust& trust) {
    return manager->isLegalWithHost(trust.hostName, trust);
  });
  auto ping = [&] {
    std::optional<std::optional<vx::Error>> outcome;
    vx::HttpRequest request;
    request.url = standIn_.server().url("/ping");
    client.send(request, [&](vx::HttpResponse, std::optional<vx::Error> error) { outcome = std::move(error); });
    EXPECT_TRUE(waitUntil([&] { return outcome.has_value(); }));
    return outcome.value_or(std::nullopt);
  };

  const auto refused = ping();
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->code(), vx::NetError::kCancelled);
  EXPECT_TRUE(refused->userInfo().count(vx::NetError::kTrustRefusedKey));
  ASSERT_TRUE(waitUntil([&] { return !manager->isRequestCertificate(); }));

  EXPECT_FALSE(ping());
  std::vector<int> types;
  for (const auto& event : takeEvents()) types.push_back(event.type);
  EXPECT_EQ(types, (std::vector<int>{KavoCertificateEventMismatch, KavoCertificateEventFetched,
                                     KavoCertificateEventMatched}));
}

TEST_F(CertificateTest, FailedExchangesFailOnceAndLeaveTheListAlone) {
  const std::string validKey = *VXECDHService().base64EncodedPubKey();
  const std::string sixteenBytes = vx::base64Encode(vx::Bytes(16, 0x11));
  struct Case {
    const char* name;
    std::optional<CloudAnswer> answer;  // none: the stand-in's own exchange
    bool emptyList;
    bool unreachable;
    std::optional<std::pair<std::string, std::int64_t>> error;  // none: failure without error
  } cases[] = {
      {"success false", CloudAnswer::raw(R"({"success":false})"), false, false,
       std::pair<std::string, std::int64_t>{"com.kavo.smart.basekit", 2003}},
      {"answer not an object", CloudAnswer::raw("[1,2]"), false, false,
       std::pair<std::string, std::int64_t>{"com.kavo.smart.basekit", 2001}},
      {"answer not JSON", CloudAnswer::raw("<html>"), false, false,
       std::pair<std::string, std::int64_t>{vx::kJsonErrorDomain, 1}},
      {"empty service key", CloudAnswer::raw(R"({"success":true,"result":{"pubKey":"","data":"AAAA"}})"), false,
       false, std::nullopt},
      {"service key not a point", CloudAnswer::raw(R"({"success":true,"result":{"pubKey":"AAAA","data":"AAAA"}})"),
       false, false, std::nullopt},
      {"data of only an IV",
       CloudAnswer::raw(R"({"success":true,"result":{"pubKey":")" + validKey + R"(","data":")" + sixteenBytes +
                        R"("}})"),
       false, false, std::nullopt},
      {"empty list", std::nullopt, true, false, std::nullopt},
      {"service unreachable", std::nullopt, false, true,
       std::pair<std::string, std::int64_t>{vx::kNetErrorDomain, vx::NetError::kCannotConnectToHost}},
  };
  auto manager = managerWith({pinned(kHost, std::string(64, 'c'), 365 * kDay)});
  const vx::Value stored = vx::UserDefaults::standard()->objectForKey("kCertificateKey_V2");
  const auto list = manager->certifates();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    standIn_.setCertificateServiceAnswer(c.answer);
    standIn_.setPinnedCertificates(c.emptyList ? vx::Array{} : standIn_.pinnedCertificates());
    if (c.unreachable) {
      standIn_.server().stop();
    }
    takeEvents();
    int completions = 0, failures = 0;
    std::optional<vx::Error> failure;
    manager->getCertificatesWithComplete([&](const VXCertificateMap&) { ++completions; },
                                         [&](const std::optional<vx::Error>& error) {
                                           ++failures;
                                           failure = error;
                                         });
    ASSERT_TRUE(waitUntil([&] { return failures + completions > 0; }));
    drain();
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(failures, 1);
    if (c.error) {
      ASSERT_TRUE(failure);
      EXPECT_EQ(failure->domain(), c.error->first);
      EXPECT_EQ(failure->code(), c.error->second);
    } else {
      EXPECT_FALSE(failure) << failure->description();
    }
    const auto events = takeEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, KavoCertificateEventFetchFailed);
    EXPECT_FALSE(manager->isRequestCertificate());
    EXPECT_EQ(manager->certifates(), list);
    EXPECT_EQ(vx::UserDefaults::standard()->objectForKey("kCertificateKey_V2"), stored);
  }
}

// --- storage ---------------------------------------------------------------------

TEST_F(CertificateTest, StoredListFollowsTheSettingsAndLegacyDataGoes) {
  vx::UserDefaults::standard()->setObject("old", "kCertificateKey");
  const std::vector<VXCertificateModel> list{pinned(kHost, std::string(64, 'd'), 100 * kDay)};
  managerWith(list);
  EXPECT_TRUE(vx::UserDefaults::standard()->objectForKey("kCertificateKey").isNull());
  EXPECT_TRUE(vx::UserDefaults::standard()->objectForKey("kCertificateKey_V2").isString());
  EXPECT_EQ(relaunch()->certifates().at(kHost), list[0]);

  // Another store key: the list is written there and the default key is not read.
  applySettings([](KavoCertificateSettings& s) { s.storeKey = "certificatesUnderTest"; });
  EXPECT_TRUE(relaunch()->certifates().empty());
  KavoCertificateManager::sharedInstance()->saveCerts(list);
  EXPECT_TRUE(vx::UserDefaults::standard()->objectForKey("certificatesUnderTest").isString());

  // Another cache key cannot read what the first one sealed.
  applySettings([](KavoCertificateSettings& s) { s.cacheKey = std::string(32, 'k'); });
  EXPECT_TRUE(relaunch()->certifates().empty());
}

TEST_F(CertificateTest, PackagedListServesUntilAListIsStored) {
  // The packaged file has the byte form of the stored value: make one with the manager.
  const std::vector<VXCertificateModel> packaged{pinned(kHost, std::string(64, 'e'), 100 * kDay)};
  KavoCertificateManager::sharedInstance()->saveCerts(packaged);
  const auto sealed = vx::base64Decode(vx::UserDefaults::standard()->objectForKey("kCertificateKey_V2").asString());
  ASSERT_TRUE(sealed);
  vx::UserDefaults::standard()->removeObjectForKey("kCertificateKey_V2");

  const auto bundleDir = sandbox_.root() / "resources" / (std::string(kVXSDKResourceBundleName) + ".bundle");
  std::filesystem::create_directories(bundleDir);
  std::ofstream(bundleDir / "cerficate_v2", std::ios::binary)
      .write(reinterpret_cast<const char*>(sealed->data()), static_cast<std::streamsize>(sealed->size()));
  std::ofstream(bundleDir / "cerficate_v1") << "legacy";
  vx::Bundle::setMainBundlePath((sandbox_.root() / "resources").string());

  auto manager = relaunch();
  EXPECT_EQ(manager->certifates().at(kHost), packaged[0]);
  EXPECT_FALSE(std::filesystem::exists(bundleDir / "cerficate_v1"));

  const std::vector<VXCertificateModel> stored{pinned("other.example", std::string(64, 'f'), 100 * kDay)};
  manager->saveCerts(stored);
  EXPECT_EQ(relaunch()->certifates().count(kHost), 0u);
}

}  // namespace
