// The cloud client end to end: calls signed, sent to the stand-in on
// loopback, checked and delivered.
#include <gtest/gtest.h>

#include <atomic>

#include "ApiCloudTestSupport.h"
#include "KavoSmartBaseKit/VXApiURLRequest.h"
#include "vx/sys/NotificationCenter.h"

namespace {

using vx::testing::CloudAnswer;
using namespace std::chrono_literals;

TEST_F(ApiCloudTest, SignedCallIsSentCheckedAndDeliveredOnceOnMain) {
  cloud_.setAnswer("kavo.m.device.get", CloudAnswer::success(vx::Value::dict({{"devId", "d1"}, {"name", "Lamp"}})));
  auto request = std::make_shared<VXApiRequest>();
  ApiOutcome out;
  request->requestWithApiName("kavo.m.device.get", {{"devId", vx::Value("d1")}}, {{"gid", vx::Value(5)}}, "1.0",
                              out.success(), out.failure());
  EXPECT_EQ(out.ended(), 0) << "never inside the call";
  ASSERT_TRUE(waitForEnd(out));

  EXPECT_EQ(out.successes, 1);
  EXPECT_EQ(out.failures, 0) << out.error.description();
  EXPECT_TRUE(out.onMainThread);
  EXPECT_EQ(out.result, vx::Value::dict({{"devId", "d1"}, {"name", "Lamp"}}));
  EXPECT_TRUE(request->apiContainer().empty()) << "the finished call leaves the container";

  auto call = cloud_.lastCall("kavo.m.device.get");
  ASSERT_TRUE(call);
  EXPECT_EQ(call->refusal, "");
  EXPECT_EQ(call->path, "/api.json");
  EXPECT_EQ(call->form, "0.0.2");
  EXPECT_EQ(call->postData, vx::Value::dict({{"devId", "d1"}}));
  EXPECT_EQ(call->param("gid"), vx::Value("5"));
  EXPECT_EQ(call->sid, "") << "no session, no sid";
  EXPECT_EQ(call->param("sdkVersion"), vx::Value(kVXSDKVersion));
}

TEST_F(ApiCloudTest, SessionCallCarriesSidAndItsEcodeKey) {
  signIn("sid-1", "ecode-1");
  cloud_.setAnswer("kavo.m.user.info.get", CloudAnswer::success(vx::Value::dict({{"uid", "u1"}})));
  ApiOutcome out;
  std::make_shared<VXApiRequest>()->requestWithApiName("kavo.m.user.info.get", {{"k", vx::Value(1)}}, "1.0",
                                                       out.success(), out.failure());
  ASSERT_TRUE(waitForEnd(out));
  EXPECT_EQ(out.successes, 1) << out.error.description();
  auto call = cloud_.lastCall("kavo.m.user.info.get");
  ASSERT_TRUE(call);
  EXPECT_EQ(call->sid, "sid-1");
  EXPECT_EQ(call->postData, vx::Value::dict({{"k", 1}})) << "decrypted with the key that includes the ecode";
}

TEST_F(ApiCloudTest, AnswerCheckFailures) {
  struct Case {
    const char* what;
    CloudAnswer answer;
    const char* domain;
    std::int64_t code;
    long statusCode;  // for 1500
  };
  const Case cases[] = {
      {"wrong answer signature", CloudAnswer::success(vx::Value::dict({{"a", 1}})).withWrongSign(),
       kVXBaseKitErrorDomain, kVXBaseKitErrorResponseSign, 0},
      {"unsigned successful answer in the encrypted form",
       CloudAnswer::success(vx::Value::dict({{"a", 1}})).seal(false), kVXBaseKitErrorDomain,
       kVXBaseKitErrorResponseSign, 0},
      {"malformed JSON", CloudAnswer::raw("{\"success\": tru"), kKavoSmartSDKErrorDomain, kVXApiErrorTransport, 200},
      {"empty body", CloudAnswer::raw(""), kKavoSmartSDKErrorDomain, kVXApiErrorTransport, 200},
      {"HTTP 503", CloudAnswer::http(503, "{\"success\":true}"), kKavoSmartSDKErrorDomain, kVXApiErrorTransport,
       503},
      {"HTTP 404", CloudAnswer::http(404), kKavoSmartSDKErrorDomain, kVXApiErrorTransport, 404},
      {"top-level array", CloudAnswer::raw("[1,2]"), kVXBaseKitErrorDomain, kVXBaseKitErrorResponseType, 0},
      {"cloud refusal", CloudAnswer::error("2999", "not allowed"), kKavoSmartSDKErrorDomain, 2999, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    cloud_.enqueueAnswer("kavo.m.check", c.answer);
    ApiOutcome out;
    std::make_shared<VXApiRequest>()->requestWithApiName("kavo.m.check", {{"x", vx::Value(1)}}, "1.0",
                                                         out.success(), out.failure());
    ASSERT_TRUE(waitForEnd(out));
    EXPECT_EQ(out.successes, 0);
    EXPECT_EQ(out.failures, 1);
    EXPECT_TRUE(out.onMainThread);
    EXPECT_EQ(out.error.domain(), c.domain);
    EXPECT_EQ(out.error.code(), c.code);
    if (c.code == kVXApiErrorTransport) {
      EXPECT_EQ(out.error.userInfo().at(kVXApiErrorStatusCodeKey).asInt(), c.statusCode);
      if (c.statusCode >= 400) {
        EXPECT_NE(out.error.localizedDescription().find(std::to_string(c.statusCode)), std::string::npos);
      } else {
        EXPECT_TRUE(out.error.underlyingError()) << "the parse error underneath";
      }
    }
  }
  auto refusal = cloud_.calls().back();
  EXPECT_EQ(refusal.refusal, "") << "the gateway itself accepted every request";
}

TEST_F(ApiCloudTest, TimeRejectionStoresTheServerOffset) {
  const double now = vx::Clock::shared()->wallTime().secondsSince1970;
  struct Case {
    double timestamp;
    std::optional<double> stored;
  };
  const Case cases[] = {{0, std::nullopt}, {now + 120, 120.0}};
  for (const auto& c : cases) {
    vx::UserDefaults::standard()->removeObjectForKey(kVXTimeOffsetKey);
    cloud_.enqueueAnswer("kavo.m.t", CloudAnswer::error("1504", "time").withField("timestamp", vx::Value(c.timestamp)));
    ApiOutcome out;
    std::make_shared<VXApiRequest>()->requestWithApiName("kavo.m.t", {}, "1.0", out.success(), out.failure());
    ASSERT_TRUE(waitForEnd(out));
    EXPECT_EQ(out.error.code(), 1504);
    const vx::Value stored = vx::UserDefaults::standard()->objectForKey(kVXTimeOffsetKey);
    if (c.stored) {
      EXPECT_DOUBLE_EQ(stored.asDouble(), *c.stored);
    } else {
      EXPECT_TRUE(stored.isNull()) << "timestamp 0 leaves the offset alone";
    }
  }
  // The next request's time follows the server.
  cloud_.setAnswer("kavo.m.after", CloudAnswer::success());
  ApiOutcome out;
  std::make_shared<VXApiRequest>()->requestWithApiName("kavo.m.after", {}, "1.0", out.success(), out.failure());
  ASSERT_TRUE(waitForEnd(out));
  EXPECT_EQ(cloud_.lastCall("kavo.m.after")->param("time").asString(), std::to_string(static_cast<long long>(now + 120)));
}

TEST_F(ApiCloudTest, SessionInvalidClearsTheSessionAndNotifiesBeforeTheFailure) {
  for (const char* code : {"1509", "1510"}) {
    SCOPED_TRACE(code);
    signIn("sid-2", "ecode-2");
    ASSERT_TRUE(KavoUser::isLogin());
    std::vector<std::string> order;
    auto token = vx::NotificationCenter::defaultCenter().addObserver(
        kKavoSmartUserNotificationUserSessionInvalid, [&](const vx::Notification& n) {
          EXPECT_TRUE(n.object.isNull());
          EXPECT_TRUE(n.userInfo.empty());
          EXPECT_FALSE(KavoUser::isLogin()) << "cleared before the notification";
          order.push_back("notification");
        });
    cloud_.enqueueAnswer("kavo.m.s", CloudAnswer::error(code, "session expired"));
    ApiOutcome out;
    std::make_shared<VXApiRequest>()->requestWithApiName(
        "kavo.m.s", {}, "1.0", out.success(), [&, f = out.failure()](const vx::Error& e) {
          order.push_back("failure");
          f(e);
        });
    ASSERT_TRUE(waitForEnd(out));
    EXPECT_EQ(out.error.code(), std::stoll(code));
    EXPECT_EQ(order, (std::vector<std::string>{"notification", "failure"}));
    EXPECT_FALSE(KavoUser::isLogin());
  }
}

TEST_F(ApiCloudTest, TimeOutEndsTheCallWithTheTransportError) {
  std::atomic<bool> arrived{false};
  cloud_.setHandler("kavo.m.slow", [&](const vx::testing::CloudCall&) {
    arrived = true;
    return CloudAnswer::success().hanging();
  });
  ApiOutcome out;
  std::make_shared<VXApiRequest>()->requestWithApiName("kavo.m.slow", {}, "1.0", out.success(), out.failure());
  ASSERT_TRUE(waitFor([&] { return arrived.load(); }));
  vx::RunLoop::main().advance(16s);  // past the 15-second request time-out
  ASSERT_TRUE(waitForEnd(out));
  EXPECT_EQ(out.failures, 1);
  EXPECT_EQ(out.error.code(), kVXApiErrorTransport);
  ASSERT_TRUE(out.error.underlyingError());
  EXPECT_EQ(out.error.underlyingError()->code(), vx::NetError::kTimedOut);
}

TEST_F(ApiCloudTest, CancelEndsRunningCallsThroughTheirFailureBlock) {
  cloud_.setAnswer("kavo.m.slow", CloudAnswer::success().hanging());
  auto request = std::make_shared<VXApiRequest>();
  ApiOutcome out;
  request->requestWithApiName("kavo.m.slow", {}, "1.0", out.success(), out.failure());
  drain();
  ASSERT_EQ(request->apiContainer().size(), 1u);
  request->cancel();
  EXPECT_TRUE(request->apiContainer().empty());
  ASSERT_TRUE(waitForEnd(out));
  EXPECT_EQ(out.failures, 1);
  EXPECT_EQ(out.error.code(), kVXApiErrorTransport);
  ASSERT_TRUE(out.error.underlyingError());
  EXPECT_EQ(out.error.underlyingError()->code(), vx::NetError::kCancelled);
  request->cancel();  // nothing running: nothing happens
}

TEST_F(ApiCloudTest, PlainAndLogChannelForms) {
  cloud_.setAnswer("kavo.m.plain", CloudAnswer::success(vx::Value::dict({{"ok", true}})));
  cloud_.setAnswer("kavo.m.log", CloudAnswer::success(vx::Value::dict({{"logged", true}})));

  KavoSmartSDK::sharedInstance()->setDebugMode(true);
  vx::UserDefaults::standard()->setBool(true, kDefaultDebugRequestEnable);
  ApiOutcome plain;
  std::make_shared<VXApiRequest>()->requestWithApiName("kavo.m.plain", {{"p", vx::Value("v")}}, "1.0",
                                                       plain.success(), plain.failure());
  ASSERT_TRUE(waitForEnd(plain));
  EXPECT_EQ(plain.result, vx::Value::dict({{"ok", true}})) << plain.error.description();
  EXPECT_EQ(cloud_.lastCall("kavo.m.plain")->form, "0.0.1");
  EXPECT_EQ(cloud_.lastCall("kavo.m.plain")->postDataText, R"({"p":"v"})");
  KavoSmartSDK::sharedInstance()->setDebugMode(false);

  ApiOutcome log;
  std::make_shared<VXApiRequest>()->requestPostDataEncryptWithApiName("kavo.m.log", {{"line", vx::Value("x")}}, "1.0",
                                                                      log.success(), log.failure());
  ASSERT_TRUE(waitForEnd(log));
  EXPECT_EQ(log.result, vx::Value::dict({{"logged", true}})) << log.error.description();
  auto call = cloud_.lastCall("kavo.m.log");
  EXPECT_EQ(call->path, "/log.json");
  EXPECT_EQ(call->form, "0.0.1");
  EXPECT_EQ(call->postData, vx::Value::dict({{"line", "x"}}));
}

// Calls built without a base address, to the API host "localhost" on the
// stand-in's port, with an HTTP DNS stand-in that answers what the test
// sets and TLS names recorded as the checks see them.
class HttpDnsSendTest : public ApiCloudTest {
 protected:
  void SetUp() override {
    ApiCloudTest::SetUp();
    const std::string standIn = cloud_.apiBaseUrl();  // "https://127.0.0.1:<port>/"
    port_ = standIn.substr(standIn.rfind(':') + 1, standIn.size() - standIn.rfind(':') - 2);
    VXAppEnvConfig::sharedInstance()->setBaseApiUrl("");
    previousDomain_ = VXAppEnvConfig::setRegionDomainProvider([port = port_]() -> std::optional<VXAppEnvRegionDomain> {
      VXAppEnvRegionDomain domain;
      domain.mobileApiUrl = "https://localhost:" + port + "/";
      return domain;
    });
    previousResolver_ = KavoApi::hostResolver();
    KavoApi::setHostResolver({[this](const std::string&) {
                                std::lock_guard lock(mutex_);
                                return degraded_.empty() ? entry_ : std::string();
                              },
                              [this](const std::string&) {
                                std::lock_guard lock(mutex_);
                                return !degraded_.empty();
                              },
                              [this](const std::string& host, bool enable) {
                                std::lock_guard lock(mutex_);
                                if (enable) degraded_.push_back(host);
                              }});
    VXURLSessionManager::setServerTrustPinning([this](const std::string&, const vx::ServerTrust& trust) {
      std::lock_guard lock(mutex_);
      tlsNames_.push_back(trust.hostName);
      return true;
    });
  }
  void TearDown() override {
    VXURLSessionManager::setServerTrustPinning(nullptr);
    KavoApi::setHostResolver(previousResolver_);
    VXAppEnvConfig::setRegionDomainProvider(std::move(previousDomain_));
    ApiCloudTest::TearDown();
  }

  std::string port_;
  std::mutex mutex_;
  std::string entry_;                  // what HTTP DNS answers until the host is degraded
  std::vector<std::string> degraded_;  // hosts degraded by failed address sends
  std::vector<std::string> tlsNames_;  // the names TLS was checked for
  VXRegionDomainProvider previousDomain_;
  VXApiHostResolver previousResolver_;
};

// An HTTP DNS address takes the signed call while TLS and the Host header
// still name the API host. The stand-in listens on IPv4 only, so the call
// sent to the IPv6 address fails and goes again by name; anything else the
// DNS answer might give is never put in the address.
TEST_F(HttpDnsSendTest, AddressTakesTheCallWhileTlsChecksTheApiHost) {
  const std::string byAddress = "https://127.0.0.1:" + port_ + "/api.json";
  const std::string byIPv6Address = "https://[::1]:" + port_ + "/api.json";
  const std::string byName = "https://localhost:" + port_ + "/api.json";
  struct Case {
    std::string entry;
    std::vector<std::string> sentTo;
    bool degraded;
  };
  const Case cases[] = {
      {"127.0.0.1", {byAddress}, false},
      {"::1", {byIPv6Address, byName}, true},
      {"127.0.0.1@localhost", {byName}, false},
      {"localhost:1", {byName}, false},
  };
  SdkLogRecords log;
  signIn("sid-by-address", "ecode-by-address");
  cloud_.setAnswer("kavo.m.user.info.get", CloudAnswer::success(vx::Value::dict({{"uid", "u1"}})));
  std::vector<std::string> allTlsNames;

  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry);
    {
      std::lock_guard lock(mutex_);
      entry_ = c.entry;
      degraded_.clear();
      tlsNames_.clear();
    }
    log.clear();
    cloud_.clearCalls();
    ApiOutcome out;
    std::make_shared<VXApiRequest>()->requestWithApiName("kavo.m.user.info.get", {}, "1.0", out.success(),
                                                         out.failure());
    ASSERT_TRUE(waitForEnd(out));
    EXPECT_EQ(out.successes, 1) << out.error.description();

    std::vector<std::string> sentTo;
    for (const auto& message : log.messages()) {
      const auto at = message.find("url = ");
      if (at != std::string::npos) sentTo.push_back(message.substr(at + 6, message.find(',', at) - at - 6));
    }
    EXPECT_EQ(sentTo, c.sentTo);
    auto call = cloud_.lastCall("kavo.m.user.info.get");
    ASSERT_TRUE(call);
    EXPECT_EQ(call->sid, "sid-by-address");
    const std::string hostHeader = vx::httpHeaderValue(call->headers, "host").value_or("");
    EXPECT_EQ(hostHeader.substr(0, hostHeader.find(':')), "localhost");
    std::lock_guard lock(mutex_);
    // A connection kept from an earlier case is not checked again.
    for (const auto& name : tlsNames_) EXPECT_EQ(name, "localhost") << "TLS is checked for the API host";
    allTlsNames.insert(allTlsNames.end(), tlsNames_.begin(), tlsNames_.end());
    EXPECT_EQ(degraded_, c.degraded ? std::vector<std::string>{"localhost"} : std::vector<std::string>{});
  }
  EXPECT_FALSE(allTlsNames.empty());
}

TEST_F(ApiCloudTest, MergedCallsTravelAsOneBatchAndEndOneByOne) {
  cloud_.setAnswer("kavo.m.one", CloudAnswer::success(vx::Value("first")));
  cloud_.setAnswer("kavo.m.two", CloudAnswer::error("2998", "no"));
  auto request = std::make_shared<VXApiRequest>();
  ApiOutcome one, two, duplicate, batch;
  request->addMergeRequestWithApiName("kavo.m.one", {{"n", vx::Value(1)}}, "1.0", one.success(), one.failure());
  request->addMergeRequestWithApiName("kavo.m.two", {}, "2.0", two.success(), two.failure());
  request->addMergeRequestWithApiName("kavo.m.one", {{"n", vx::Value(1)}}, "1.0", duplicate.success(),
                                      duplicate.failure());
  EXPECT_EQ(request->mergeRequestCount(), 2u);
  request->sendMergeRequestWithSuccess(batch.success(), batch.failure());
  EXPECT_EQ(request->mergeRequestCount(), 0u);
  ASSERT_TRUE(waitFor([&] { return batch.ended() && one.ended() && two.ended(); }));
  drain();
  EXPECT_EQ(batch.successes, 1) << batch.error.description();
  EXPECT_EQ(batch.result.asArray().size(), 2u);
  EXPECT_EQ(one.result, vx::Value("first")) << one.error.description();
  EXPECT_EQ(two.error.code(), 2998);
  EXPECT_EQ(duplicate.ended(), 0) << "a dropped duplicate never calls back";
  EXPECT_EQ(cloud_.callCount(kVXBatchApiName), 1u);
  EXPECT_EQ(cloud_.lastCall("kavo.m.one")->postData, vx::Value::dict({{"n", 1}}));
}

// A gateway may answer the entries plain inside its own sealed, signed
// batch answer: each merged call still ends with its own result.
TEST_F(ApiCloudTest, MergedCallsTakePlainEntriesInsideTheCheckedBatch) {
  vx::testing::CloudStandIn::Options options;
  options.sealBatchEntries = false;
  vx::testing::CloudStandIn plainEntries(options);
  ASSERT_TRUE(plainEntries.start().ok());
  ASSERT_TRUE(vx::TrustAnchors::addPemFile(plainEntries.caCertificatePemPath()).ok());
  VXAppEnvConfig::sharedInstance()->setBaseApiUrl(plainEntries.apiBaseUrl());
  plainEntries.setAnswer("kavo.m.one", CloudAnswer::success(vx::Value("first")));
  plainEntries.setAnswer("kavo.m.two", CloudAnswer::error("2998", "no"));
  auto request = std::make_shared<VXApiRequest>();
  ApiOutcome one, two, batch;
  request->addMergeRequestWithApiName("kavo.m.one", {}, "1.0", one.success(), one.failure());
  request->addMergeRequestWithApiName("kavo.m.two", {}, "1.0", two.success(), two.failure());
  request->sendMergeRequestWithSuccess(batch.success(), batch.failure());
  ASSERT_TRUE(waitFor([&] { return batch.ended() && one.ended() && two.ended(); }));
  drain();
  EXPECT_EQ(one.result, vx::Value("first")) << one.error.description();
  EXPECT_EQ(two.error.code(), 2998);
  plainEntries.stop();
  waitFor([] { return VXURLSessionManager::manager().runningTaskCount() == 0; });
}

}  // namespace
