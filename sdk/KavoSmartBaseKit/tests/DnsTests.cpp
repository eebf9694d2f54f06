#include <atomic>
#include <deque>
#include <thread>

#include "KavoSmartBaseKit/KavoSmartHTTPDNS.h"
#include "KavoSmartBaseKit/VXSDKLog.h"
#include "HttpDnsEntries.h"
#include "SdkTestSupport.h"
#include "vx/runtime/Base64.h"
#include "vx/runtime/Json.h"
#include "vx/sys/Random.h"
#include "vx/testing/LoopbackHttpServer.h"
#include "vx/testing/Wait.h"

namespace {

using namespace std::chrono_literals;

constexpr double kReferenceDateOffset = 978307200.0;

std::string b64(std::string_view text) {
  return vx::base64Encode(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

// Random numbers a test chooses; zeros once the list is used up.
class ScriptedRandom final : public vx::Random {
 public:
  explicit ScriptedRandom(std::deque<std::uint64_t> values) : values_(std::move(values)) {}
  std::uint64_t next() override {
    std::lock_guard lock(mutex_);
    if (values_.empty()) return 0;
    const auto v = values_.front();
    values_.pop_front();
    return v;
  }

 private:
  std::mutex mutex_;
  std::deque<std::uint64_t> values_;
};

// The DNS service on a loopback HTTPS server, answering what the test set.
class DnsTest : public SdkTest {
 protected:
  void SetUp() override {
    SdkTest::SetUp();
    ASSERT_TRUE(server_.start().ok());
    ASSERT_TRUE(vx::TrustAnchors::addPemFile(server_.caCertificatePemPath()).ok());
    server_.route("POST", "/v1/dns_query", [this](const vx::testing::HttpServerRequest&) {
      std::lock_guard lock(answerMutex_);
      return vx::testing::HttpServerResponse::json(answer_, answerStatus_);
    });
    // Every query ends with one "- query dns" log record, whatever the outcome.
    KavoSmartSDK::sharedInstance()->setValue(vx::Value(true), "logToVXLogLibrary");
    logToken_ = vx::NotificationCenter::defaultCenter().addObserver(
        std::string(kKavoSmartLogNotification), [this](const vx::Notification& n) {
          if (n.userInfo.at("message").asString().starts_with("- query dns")) ++endedQueries_;
        });
    dns().resetForTesting();
    vxSetSDKCacheKey("");
    useServers({"127.0.0.1:" + std::to_string(server_.port())});
    VXAppEnvConfig::sharedInstance()->setAreaCode("EU");
  }
  void TearDown() override {
    dns().resetForTesting();
    vxSetSDKCacheKey("");
    logToken_.remove();
    vx::Random::setShared(nullptr);
    vx::TrustAnchors::removeAll();
    server_.stop();
    SdkTest::TearDown();
  }

  static KavoSmartHTTPDNS& dns() { return *KavoSmartHTTPDNS::sharedInstance(); }
  static void useServers(std::vector<std::string> addresses) {
    VXHTTPDNSSettings settings = KavoSmartHTTPDNS::defaultSettings();
    settings.serviceHost = "localhost";  // the name the test certificate carries
    std::vector<std::string> encoded;
    for (const auto& a : addresses) encoded.push_back(b64(a));
    settings.dnsServers["EU"] = encoded;
    KavoSmartHTTPDNS::setSettings(settings);
  }
  void answerWith(std::string body, int status = 200) {
    std::lock_guard lock(answerMutex_);
    answer_ = std::move(body);
    answerStatus_ = status;
  }
  static std::string record(std::vector<std::string> ips, int ttl) {
    vx::Array list;
    for (auto& ip : ips) list.emplace_back(ip);
    return vx::toJson(vx::Value::dict({{"Ips", vx::Value(list)}, {"ttl", ttl}}));
  }
  // Runs the main loop until `count` queries have ended (answered or failed).
  void waitForQueries(std::size_t count) {
    // Real sockets: a wall-clock guard, since the test's clock stands still.
    vx::testing::waitFor([&] { return endedQueries_ >= count; });
    ASSERT_GE(endedQueries_, count) << "query " << count << " never ended";
  }
  double absoluteNow() const { return clock_->wallTime().secondsSince1970 - kReferenceDateOffset; }

  vx::testing::LoopbackHttpServer server_;
  std::mutex answerMutex_;
  std::string answer_ = "{}";
  int answerStatus_ = 200;
  std::atomic<std::size_t> endedQueries_{0};
  vx::ObserverToken logToken_;
};

TEST_F(DnsTest, FirstLookupAsksOnceAndLaterLookupsAnswer) {
  answerWith(R"({"a1.test": )" + record({"10.0.0.1"}, 600) + "}");
  EXPECT_FALSE(dns().getIpWithHost("a1.test"));
  EXPECT_FALSE(dns().getIpWithHost("https://a1.test/api.json")) << "the same host is already being asked for";
  waitForQueries(1);
  ASSERT_EQ(server_.requestCount(), 1u);
  const auto request = server_.receivedRequests()[0];
  EXPECT_EQ(request.header("host").substr(0, 10), "localhost:") << "the service name, with the port";
  EXPECT_EQ(vx::parseJson(request.body).value(), vx::Value::array({vx::Value::dict({{"domain", "a1.test"}})}));

  EXPECT_EQ(dns().getIpWithHost("a1.test"), "10.0.0.1");
  auto stored = dns().recordForHost("a1.test");
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->host, "a1.test");
  EXPECT_EQ(stored->ttl, 600);
  EXPECT_DOUBLE_EQ(stored->requestTime, absoluteNow());
  drain();
  EXPECT_EQ(server_.requestCount(), 1u) << "a fresh record asks nothing";
}

TEST_F(DnsTest, StaleRecordIsServedWhileItRefreshes) {
  answerWith(R"({"a1.test": )" + record({"10.0.0.1"}, 60) + "}");
  (void)dns().getIpsByHostAsync("a1.test");
  waitForQueries(1);
  clock_->advance(60s);
  EXPECT_EQ(dns().getIpsByHostAsync("a1.test"), std::vector<std::string>{"10.0.0.1"});
  drain();
  EXPECT_EQ(server_.requestCount(), 1u) << "exactly at the end of its lifetime the record is fresh";

  answerWith(R"({"a1.test": )" + record({"10.0.0.2"}, 60) + "}");
  clock_->advance(1s);
  EXPECT_EQ(dns().getIpsByHostAsync("a1.test"), std::vector<std::string>{"10.0.0.1"}) << "stale, still served";
  EXPECT_EQ(dns().getIpsByHostAsync("a1.test"), std::vector<std::string>{"10.0.0.1"});
  waitForQueries(2);
  EXPECT_EQ(server_.requestCount(), 2u) << "one refresh in flight at a time";
  EXPECT_EQ(dns().getIpsByHostAsync("a1.test"), std::vector<std::string>{"10.0.0.2"});
}

TEST_F(DnsTest, ChosenIpSticksPerCallerText) {
  // Numbers for: the server of the query, the name's pick, the address
  // text's pick, the server of the second query, the name's new pick.
  vx::Random::setShared(std::make_shared<ScriptedRandom>(std::deque<std::uint64_t>{9, 1, 0, 7, 2}));
  answerWith(R"({"a1.test": )" + record({"10.0.0.1", "10.0.0.2", "10.0.0.3"}, 600) + "}");
  (void)dns().getIpsByHostAsync("a1.test");
  waitForQueries(1);
  // Index 1 for the name, 0 for the address text of the same host.
  EXPECT_EQ(dns().getIpWithHost("a1.test"), "10.0.0.2");
  EXPECT_EQ(dns().getIpWithHost("https://a1.test/api.json"), "10.0.0.1");
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(dns().getIpWithHost("a1.test"), "10.0.0.2");
    EXPECT_EQ(dns().getIpWithHost("https://a1.test/api.json"), "10.0.0.1");
  }

  // An answer without the chosen IP makes a new choice, which then sticks.
  answerWith(R"({"a1.test": )" + record({"10.0.0.1", "10.0.0.4", "10.0.0.5"}, 600) + "}");
  dns().resolveIpWithHosts({"a1.test"});
  waitForQueries(2);
  EXPECT_EQ(dns().getIpWithHost("a1.test"), "10.0.0.5") << "index 2 of the new list";
  EXPECT_EQ(dns().getIpWithHost("a1.test"), "10.0.0.5");
  EXPECT_EQ(dns().getIpWithHost("https://a1.test/api.json"), "10.0.0.1") << "still in the list: kept";
}

TEST_F(DnsTest, DegradedHostIsUsedByName) {
  answerWith(R"({"a1.test": )" + record({"10.0.0.1"}, 600) + "}");
  (void)dns().getIpsByHostAsync("a1.test");
  waitForQueries(1);
  dns().setDegradationWithHost("a1.test", true);
  EXPECT_TRUE(dns().isDegradated("a1.test"));
  EXPECT_FALSE(dns().getIpWithHost("a1.test"));
  clock_->advance(3600s);
  EXPECT_FALSE(dns().getIpsByHostAsync("a1.test"));
  drain();
  EXPECT_EQ(server_.requestCount(), 1u) << "a degraded host is neither served nor refreshed";

  dns().setDegradationWithHost("unknown.test", true);
  EXPECT_FALSE(dns().isDegradated("unknown.test"));
  EXPECT_FALSE(dns().recordForHost("unknown.test"));

  dns().setDegradationWithHost("a1.test", false);
  EXPECT_EQ(dns().getIpsByHostAsync("a1.test"), std::vector<std::string>{"10.0.0.1"});
  waitForQueries(2);  // served stale, and refreshed: the refresh ends here, not in the next test
  EXPECT_EQ(server_.requestCount(), 2u);
}

TEST_F(DnsTest, AnswersThatStoreNothingLetTheHostBeAskedAgain) {
  struct Case {
    const char* what;
    std::string body;
    int status;
  };
  const Case cases[] = {
      {"a JSON list", R"([{"a1.test": {"Ips": ["10.0.0.1"], "ttl": 60}}])", 200},
      {"not JSON", "<html>", 200},
      {"a record without addresses", R"({"a1.test": {"ttl": 60}})", 200},
      {"a value that is no record", R"({"a1.test": 5})", 200},
      {"a server error page", R"({"error": "busy"})", 500},
  };
  std::size_t queries = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    answerWith(c.body, c.status);
    EXPECT_FALSE(dns().getIpWithHost("a1.test"));
    waitForQueries(++queries);
    EXPECT_FALSE(dns().getIpWithHost("a1.test"));  // asks again
    waitForQueries(++queries);
    EXPECT_EQ(server_.requestCount(), queries);
  }
}

TEST_F(DnsTest, TransportErrorIsReportedAndClearsTheMarks) {
  std::vector<std::string> errors;
  auto token = vx::NotificationCenter::defaultCenter().addObserver(
      std::string(kKavoSmartLogNotification), [&](const vx::Notification& n) {
        if (n.userInfo.at("level").asInt() == VXLogLevelError) errors.push_back(n.userInfo.at("message").asString());
      });
  useServers({"127.0.0.1:1"});  // nothing listens there
  EXPECT_FALSE(dns().getIpWithHost("a1.test"));
  waitForQueries(1);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_TRUE(errors[0].starts_with("- query dns error")) << errors[0];
  useServers({"127.0.0.1:" + std::to_string(server_.port())});
  answerWith(R"({"a1.test": )" + record({"10.0.0.1"}, 600) + "}");
  EXPECT_FALSE(dns().getIpWithHost("a1.test"));
  waitForQueries(2);
  EXPECT_EQ(dns().getIpWithHost("a1.test"), "10.0.0.1");
}

// A lookup that starts a query just before a reset (a stale record's refresh
// at the end of a test): the query is neither sent nor answered into the new
// state, so nothing of it reaches the next user of the resolver.
TEST_F(DnsTest, QueryQueuedBeforeAResetIsDropped) {
  answerWith(R"({"a1.test": )" + record({"10.0.0.1"}, 600) + "}");
  EXPECT_FALSE(dns().getIpWithHost("a1.test"));  // the query waits on the queue
  dns().resetForTesting();
  useServers({"127.0.0.1:" + std::to_string(server_.port())});
  drain();
  EXPECT_EQ(server_.requestCount(), 0u);
  EXPECT_EQ(endedQueries_, 0u);
  EXPECT_FALSE(dns().recordForHost("a1.test"));

  EXPECT_FALSE(dns().getIpWithHost("a1.test")) << "the mark went with the reset: asked again";
  waitForQueries(1);
  EXPECT_EQ(server_.requestCount(), 1u);
  EXPECT_EQ(dns().getIpWithHost("a1.test"), "10.0.0.1");
}

TEST_F(DnsTest, EveryHostOfTheAnswerIsStored) {
  answerWith(R"({"a1.test": )" + record({"10.0.0.1"}, 600) + R"(, "other.test": )" + record({"10.9.9.9"}, 30) +
             R"(, "": )" + record({"10.0.0.0"}, 30) + R"(, "bad.test": "x"})");
  dns().setPreResolveHosts({"https://a1.test:443/x", "m1.test"});
  waitForQueries(1);
  EXPECT_EQ(vx::parseJson(server_.receivedRequests()[0].body).value(),
            vx::Value::array({vx::Value::dict({{"domain", "a1.test"}}), vx::Value::dict({{"domain", "m1.test"}})}));
  EXPECT_EQ(dns().getIpWithHost("other.test"), "10.9.9.9") << "not asked for, stored all the same";
  EXPECT_FALSE(dns().recordForHost(""));
  EXPECT_FALSE(dns().recordForHost("bad.test"));
  EXPECT_FALSE(dns().recordForHost("m1.test"));
}

TEST_F(DnsTest, UnknownRegionSendsNothing) {
  VXAppEnvConfig::sharedInstance()->setAreaCode("QQ");
  KavoSmartSDK::sharedInstance()->setValue(vx::Value(true), "logToVXLogLibrary");
  std::vector<std::string> warnings;
  auto token = vx::NotificationCenter::defaultCenter().addObserver(
      std::string(kKavoSmartLogNotification), [&](const vx::Notification& n) {
        if (n.userInfo.at("level").asInt() == VXLogLevelWarning) warnings.push_back(n.userInfo.at("message").asString());
      });
  EXPECT_FALSE(dns().getIpWithHost("a1.test"));
  drain();
  EXPECT_EQ(server_.requestCount(), 0u);
  EXPECT_EQ(warnings, std::vector<std::string>{"! Unknow region QQ"});
  EXPECT_FALSE(dns().dnsServerIp());

  // Once the region is known the host is asked for.
  VXAppEnvConfig::sharedInstance()->setAreaCode("EU");
  answerWith(R"({"a1.test": )" + record({"10.0.0.1"}, 600) + "}");
  EXPECT_FALSE(dns().getIpWithHost("a1.test"));
  waitForQueries(1);
  EXPECT_EQ(dns().getIpWithHost("a1.test"), "10.0.0.1");
}

TEST_F(DnsTest, ServerChosenByTheLowestRandomBit) {
  useServers({"192.0.2.1", "192.0.2.2"});
  vx::Random::setShared(std::make_shared<ScriptedRandom>(std::deque<std::uint64_t>{4, 7, 0x100000001ull}));
  EXPECT_EQ(dns().dnsServerIp(), "192.0.2.1");
  EXPECT_EQ(dns().dnsServerIp(), "192.0.2.2");
  EXPECT_EQ(dns().dnsServerIp(), "192.0.2.2");
  for (const char* region : {"AY", "AZ", "EU", "IN"}) {
    EXPECT_FALSE(KavoSmartHTTPDNS::defaultSettings().dnsServers.at(region).empty()) << region;
  }
  EXPECT_EQ(KavoSmartHTTPDNS::defaultSettings().dnsServers.at("AY").size(), 1u);
}

TEST_F(DnsTest, PersistedCacheGrowsAndLoadsWithItsKeyOnly) {
  answerWith(R"({"a1.test": )" + record({"10.0.0.1"}, 60) + "}");
  (void)dns().getIpsByHostAsync("a1.test");
  waitForQueries(1);
  const double firstTime = absoluteNow();
  clock_->advance(100s);
  answerWith(R"({"m1.test": )" + record({"10.0.0.2"}, 60) + "}");
  (void)dns().getIpsByHostAsync("m1.test");
  waitForQueries(2);

  const auto stored = vx::UserDefaults::standard()->dataForKey("KavoDNSDomainDataKey_V2");
  ASSERT_TRUE(stored);
  EXPECT_EQ(std::string(stored->begin(), stored->end()).find("10.0.0.1"), std::string::npos) << "kept encrypted";

  // A new process: both hosts from the cache, with their stored times, so
  // the older one is stale and refreshed at its first lookup.
  dns().resetForTesting();
  useServers({"127.0.0.1:" + std::to_string(server_.port())});
  vx::UserDefaults::standard()->setObject(vx::Value("old"), "KavoDNSDomainDataKey");
  KavoSmartHTTPDNS reloaded;
  EXPECT_TRUE(vx::UserDefaults::standard()->objectForKey("KavoDNSDomainDataKey").isNull()) << "older entry removed";
  EXPECT_TRUE(reloaded.cachedIPEnabled());
  ASSERT_TRUE(reloaded.recordForHost("a1.test"));
  EXPECT_DOUBLE_EQ(reloaded.recordForHost("a1.test")->requestTime, firstTime);
  EXPECT_FALSE(reloaded.recordForHost("a1.test")->degradation);
  EXPECT_EQ(reloaded.getIpsByHostAsync("m1.test"), std::vector<std::string>{"10.0.0.2"});
  answerWith("{}");
  EXPECT_EQ(reloaded.getIpsByHostAsync("a1.test"), std::vector<std::string>{"10.0.0.1"});
  waitForQueries(3);

  vxSetSDKCacheKey("another-key-of-32-characters-abc");
  KavoSmartHTTPDNS otherKey;
  EXPECT_FALSE(otherKey.recordForHost("a1.test")) << "a cache under another key loads nothing";
}

// Whatever else an answer lists for a host is dropped before it is stored:
// it would be pasted into API addresses in place of the host.
TEST_F(DnsTest, OnlyAddressesOfAnAnswerAreKept) {
  std::vector<std::string> listed = hostileHttpDnsEntries();
  const std::vector<std::string> genuine = genuineHttpDnsEntries();
  listed.insert(listed.begin() + 3, genuine.begin(), genuine.end());
  answerWith(R"({"a1.test": )" + record(listed, 600) + "}");
  (void)dns().getIpsByHostAsync("a1.test");
  waitForQueries(1);
  ASSERT_TRUE(dns().recordForHost("a1.test"));
  EXPECT_EQ(dns().recordForHost("a1.test")->Ips, genuine);
  for (int i = 0; i < 8; ++i) {
    const auto ip = dns().getIpWithHost("https://a1.test/api.json?" + std::to_string(i));
    ASSERT_TRUE(ip);
    EXPECT_NE(std::find(genuine.begin(), genuine.end(), *ip), genuine.end()) << *ip;
  }

  // The persisted cache holds the kept addresses only; a cache written
  // before answers were filtered is filtered as it loads.
  KavoSmartHTTPDNS reloaded;
  ASSERT_TRUE(reloaded.recordForHost("a1.test"));
  EXPECT_EQ(reloaded.recordForHost("a1.test")->Ips, genuine);
  vx::Array older;
  for (const auto& entry : hostileHttpDnsEntries()) older.emplace_back(entry);
  older.emplace_back("10.0.0.9");
  dns().updateCacheData({{"m1.test", vx::Value::dict({{"Ips", vx::Value(older)}, {"ttl", 600}, {"requestTime", 0.0}})}});
  KavoSmartHTTPDNS fromOlderCache;
  ASSERT_TRUE(fromOlderCache.recordForHost("m1.test"));
  EXPECT_EQ(fromOlderCache.recordForHost("m1.test")->Ips, std::vector<std::string>{"10.0.0.9"});
}

TEST_F(DnsTest, HostOfCallerText) {
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"", std::nullopt},
      {"a1.test", "a1.test"},
      {"https://a1.test", "a1.test"},
      {"https://a1.test:8443/api.json?x=1", "a1.test"},
      {"mqtts://user@m1.test:8883", "m1.test"},
      {"https://[::1]:8443/", "::1"},
      {"not a url", "not a url"},
  };
  for (const auto& [text, host] : cases) EXPECT_EQ(KavoSmartHTTPDNS::formatterHost(text), host) << text;
}

TEST(DnsTrustTest, NameToCheck) {
  VXSessionTrustDelegate delegate;
  vx::HttpRequest request;
  request.url = "https://192.0.2.1/v1/dns_query";
  EXPECT_EQ(delegate.domainForRequest(request), "192.0.2.1");
  delegate.setOriginDomain("origin.test");
  EXPECT_EQ(delegate.domainForRequest(request), "origin.test");
  request.setHeader("Host", "dns.test");
  EXPECT_EQ(delegate.domainForRequest(request), "dns.test");

  vx::ServerTrust trust;
  trust.hostName = "DNS.test";
  EXPECT_TRUE(VXSessionTrustDelegate::evaluateServerTrust(trust, "dns.test"));
  EXPECT_FALSE(VXSessionTrustDelegate::evaluateServerTrust(trust, "other.test"));
}

TEST(DnsCacheKeyTest, BuiltInKeyIsThirtyTwoCharacters) {
  vxSetSDKCacheKey("");
  const std::string key = vxSDKCacheKey();
  EXPECT_EQ(key.size(), 32u) << "an AES-256 key as UTF-8 bytes";
  vxSetSDKCacheKey("x");
  EXPECT_EQ(vxSDKCacheKey(), "x");
  vxSetSDKCacheKey("");
  EXPECT_EQ(vxSDKCacheKey(), key);
}

}  // namespace
