// Building a cloud call's HTTP request: common parameters, forms, signature,
// encrypted post data, URL; and the small rules of the transport.
#include <gtest/gtest.h>

#include "KavoSmartBaseKit/KavoApi.h"
#include "KavoSmartBaseKit/KavoUser.h"
#include "KavoSmartBaseKit/VXApiURLRequest.h"
#include "KavoSmartBaseKit/VXAppEnvConfig.h"
#include "KavoSmartCryption/VXAppKeyStore.h"
#include "KavoSmartCryption/VXCloudSigning.h"
#include "HttpDnsEntries.h"
#include "SdkTestSupport.h"
#include "core/VXApiLogMask.h"
#include "vx/runtime/Json.h"

namespace {

const VXCloudCredentials kCredentials{"com.kavo.test", "picsecret", "appsecret"};

class ApiURLRequestTest : public SdkTest {
 protected:
  void SetUp() override {
    SdkTest::SetUp();
    VXAppEnvConfig::resetForTesting();
    KavoUser::resetForTesting();
    auto env = VXAppEnvConfig::sharedInstance();
    env->setAppKey("appkey0000000000000a");
    env->setSecretKey(kCredentials.appSecret);
    env->setBaseApiUrl("https://api.example.test/");
    auto store = VXAppKeyStore::sharedInstance();
    store->resetForTesting();
    store->setBundleId(kCredentials.bundleId);
    store->setSecretPicKey(kCredentials.secretPicKey);
    store->setSecretKey(kCredentials.appSecret);
  }
  void TearDown() override {
    VXAppKeyStore::sharedInstance()->resetForTesting();
    VXAppEnvConfig::resetForTesting();
    KavoUser::resetForTesting();
    SdkTest::TearDown();
  }

  static std::shared_ptr<VXApiURLRequest> make(vx::Dictionary postData) {
    auto request = VXApiURLRequest::requestWithApiName("kavo.m.device.get", "1.0");
    request->setBusinessParams(postData);
    request->setPostParams(std::move(postData));
    return request;
  }

  // The form fields of the body, decoded.
  static std::map<std::string, std::string> fields(const VXApiURLRequest& request) {
    std::map<std::string, std::string> out;
    const std::string form = request.queryString();
    std::size_t start = 0;
    while (start < form.size()) {
      const auto amp = form.find('&', start);
      const std::string pair = form.substr(start, amp - start);
      const auto eq = pair.find('=');
      std::string value;
      const std::string raw = pair.substr(eq + 1);
      for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '%' && i + 2 < raw.size() + 0) {
          value += static_cast<char>(std::stoi(raw.substr(i + 1, 2), nullptr, 16));
          i += 2;
        } else {
          value += raw[i];
        }
      }
      out[pair.substr(0, eq)] = value;
      start = amp + 1;
    }
    return out;
  }
};

TEST_F(ApiURLRequestTest, CommonParametersOfEveryCall) {
  KavoSmartSDK::sharedInstance()->setLang("de");
  auto request = make({});
  const auto& p = request->commonParams();
  EXPECT_EQ(p.at("a").asString(), "kavo.m.device.get");
  EXPECT_EQ(p.at("v").asString(), "1.0");
  EXPECT_EQ(p.at("lang").asString(), "de");
  EXPECT_EQ(p.at("ttid").asString(), "appstore_r");
  EXPECT_EQ(p.at("sdkVersion").asString(), kVXSDKVersion);
  EXPECT_EQ(p.at("et").asString(), "0.0.2");
  EXPECT_EQ(p.at("clientId").asString(), "appkey0000000000000a");
  EXPECT_TRUE(p.at("lat").isDouble());
  EXPECT_FALSE(p.contains("envtag")) << "only when set";
  for (const char* key : {"appVersion", "channel", "deviceId", "os", "osSystem", "platform", "timeZoneId"}) {
    EXPECT_TRUE(p.contains(key)) << key;
  }
  request->addCommonParam(vx::Value(), "lang");
  EXPECT_EQ(request->commonParams().at("lang").asString(), "de") << "a null value is ignored";
}

TEST_F(ApiURLRequestTest, EncryptedBuildSignsTheCiphertextThePeerReceives) {
  auto request = make({{"devId", vx::Value("d1")}});
  request->addCommonParam(vx::Value(5), "gid");
  ASSERT_TRUE(request->build().ok());
  const auto f = fields(*request);
  ASSERT_TRUE(f.count("postData"));
  EXPECT_EQ(request->businessParams().size(), 1u);

  // What a peer computes from the fields it received.
  const std::string key = vxCloudPostDataKey(kCredentials, "", f.at("requestId"));
  EXPECT_EQ(vxCloudDecryptPostData(f.at("postData"), key), std::optional<std::string>(R"({"devId":"d1"})"));
  vx::Dictionary received;
  for (const auto& [k, v] : f) received[k] = vx::Value(v);
  EXPECT_EQ(f.at("sign"), vxCloudStandardSign(kCredentials, received, vx::Value(f.at("postData"))));
  EXPECT_EQ(f.at("gid"), "5");
  EXPECT_FALSE(f.count("sid"));
  EXPECT_EQ(request->url(), "https://api.example.test/api.json");
  EXPECT_EQ(request->queryString().back(), '&');

  // The signature does not cover "gid".
  received.erase("gid");
  EXPECT_EQ(f.at("sign"), vxCloudStandardSign(kCredentials, received, vx::Value(f.at("postData"))));
}

TEST_F(ApiURLRequestTest, EveryBuildIsNew) {
  auto request = make({{"a", vx::Value(1)}});
  ASSERT_TRUE(request->build().ok());
  const auto first = fields(*request);
  ASSERT_TRUE(request->build().ok());
  const auto second = fields(*request);
  EXPECT_NE(first.at("requestId"), second.at("requestId"));
  EXPECT_NE(first.at("sign"), second.at("sign"));
  EXPECT_NE(first.at("postData"), second.at("postData"));
}

TEST_F(ApiURLRequestTest, WithoutPostDataNoFieldAndNoSignedEntry) {
  auto request = make({});
  ASSERT_TRUE(request->build().ok());
  const auto f = fields(*request);
  EXPECT_FALSE(f.count("postData"));
  vx::Dictionary received;
  for (const auto& [k, v] : f) received[k] = vx::Value(v);
  EXPECT_EQ(vxCloudStandardSignText(received, vx::Value("")).find("postData"), std::string::npos);
  EXPECT_EQ(f.at("sign"), vxCloudStandardSign(kCredentials, received, vx::Value()));
}

TEST_F(ApiURLRequestTest, SessionNeedsBothSidAndEcode) {
  struct Case {
    std::optional<std::string> sid, ecode;
    bool sends;
  };
  const Case cases[] = {{"s1", "e1", true}, {"s1", "", false}, {"s1", std::nullopt, false}, {std::nullopt, "e1", false}};
  for (const auto& c : cases) {
    auto user = KavoUser::sharedInstanceForEditing();
    user->setSid(c.sid);
    user->setEcode(c.ecode);
    auto request = make({{"x", vx::Value(1)}});
    ASSERT_TRUE(request->build().ok());
    const auto f = fields(*request);
    EXPECT_EQ(f.count("sid") == 1, c.sends);
    EXPECT_EQ(request->ecode(), c.sends ? "e1" : "");
    const std::string key = vxCloudPostDataKey(kCredentials, request->ecode(), f.at("requestId"));
    EXPECT_TRUE(vxCloudDecryptPostData(f.at("postData"), key)) << "the key follows the ecode actually used";
  }
}

TEST_F(ApiURLRequestTest, FormsAndPaths) {
  auto plain = make({{"p", vx::Value("v")}});
  KavoSmartSDK::sharedInstance()->setDebugMode(true);
  EXPECT_FALSE(plain->requestShouldUseNormalEncrypt()) << "debug mode alone";
  vx::UserDefaults::standard()->setBool(true, kDefaultDebugRequestEnable);
  ASSERT_TRUE(plain->build().ok());
  EXPECT_EQ(fields(*plain).at("et"), "0.0.1");
  EXPECT_EQ(fields(*plain).at("postData"), R"({"p":"v"})");
  KavoSmartSDK::sharedInstance()->setDebugMode(false);

  auto log = make({{"p", vx::Value("v")}});
  log->setPostEncrypt(true);
  ASSERT_TRUE(log->build().ok());
  EXPECT_EQ(log->url(), "https://api.example.test/log.json");
  const auto f = fields(*log);
  EXPECT_EQ(f.at("et"), "0.0.1");
  EXPECT_EQ(vxCloudDecryptLogPostData(kCredentials, f.at("postData"), f.at("requestId")),
            std::optional<std::string>(R"({"p":"v"})"));

  auto speech = make({});
  speech->setForSpeech(true);
  speech->setVoiceData({1, 2, 3});
  ASSERT_TRUE(speech->build().ok());
  EXPECT_NE(speech->url().find("/api.json?a=kavo.m.device.get&"), std::string::npos) << speech->url();
  EXPECT_EQ(speech->HTTPBody(), (vx::Bytes{1, 2, 3}));
}

TEST_F(ApiURLRequestTest, NothingIsSignedWithoutASecret) {
  VXAppEnvConfig::sharedInstance()->setSecretKey("");
  VXAppKeyStore::sharedInstance()->setSecretPicKey("");
  auto request = make({{"x", vx::Value(1)}});
  auto built = request->build();
  ASSERT_FALSE(built.ok());
  EXPECT_EQ(built.error().code(), kVXApiRequestErrorCannotSign);

  VXAppKeyStore::sharedInstance()->setSecretPicKey("picsecret");
  EXPECT_TRUE(request->build().ok()) << "the image secret alone still keys the signature";
}

TEST_F(ApiURLRequestTest, HttpDnsAddressIsUsedOnlyWithoutBaseApiUrl) {
  int asked = 0;
  KavoApi::setHostResolver({[&](const std::string&) {
                              ++asked;
                              return std::string("10.1.2.3");
                            },
                            nullptr, nullptr});
  auto request = make({});
  ASSERT_TRUE(request->build().ok());
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(request->url(), "https://api.example.test/api.json");

  VXAppEnvConfig::sharedInstance()->setBaseApiUrl("");
  ASSERT_TRUE(request->build().ok());
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(request->url(), "https://10.1.2.3/api.json");
  EXPECT_EQ(request->configuredBase(), VXAppEnvConfig::apiConfig().mbUrl);
  KavoApi::setHostResolver({});
}

// Only an address may take the API host's place: any other text from the
// DNS answer would send the signed call, with its session, to another
// server, and TLS would be checked for that server's name.
TEST_F(ApiURLRequestTest, OnlyAnAddressFromHttpDnsTakesTheApiHostsPlace) {
  VXAppEnvConfig::sharedInstance()->setBaseApiUrl("");
  auto previous = VXAppEnvConfig::setRegionDomainProvider([]() -> std::optional<VXAppEnvRegionDomain> {
    VXAppEnvRegionDomain domain;
    domain.mobileApiUrl = "https://api.example.test:8443/";
    return domain;
  });
  std::string answer;
  KavoApi::setHostResolver({[&](const std::string&) { return answer; }, nullptr, nullptr});
  auto urlFor = [&](const std::string& entry) {
    answer = entry;
    auto request = make({});
    EXPECT_TRUE(request->build().ok());
    EXPECT_EQ(request->configuredBase(), "https://api.example.test:8443/");
    return request->url();
  };

  const std::pair<const char*, const char*> genuine[] = {
      {"10.0.0.1", "https://10.0.0.1:8443/api.json"},
      {"::1", "https://[::1]:8443/api.json"},
      {"2001:db8::1", "https://[2001:db8::1]:8443/api.json"},
      {"::ffff:192.0.2.1", "https://[::ffff:192.0.2.1]:8443/api.json"},
  };
  for (const auto& [entry, url] : genuine) EXPECT_EQ(urlFor(entry), url) << entry;
  for (const std::string& entry : hostileHttpDnsEntries()) {
    EXPECT_EQ(urlFor(entry), "https://api.example.test:8443/api.json") << "[" << entry << "]";
  }
  KavoApi::setHostResolver({});
  VXAppEnvConfig::setRegionDomainProvider(std::move(previous));
}

TEST(ApiTransportRules, IpLiteralsAndTheirBase) {
  for (const std::string& entry : genuineHttpDnsEntries()) EXPECT_TRUE(vxApiIsIpLiteral(entry)) << entry;
  for (const std::string& entry : hostileHttpDnsEntries()) EXPECT_FALSE(vxApiIsIpLiteral(entry)) << "[" << entry << "]";
  EXPECT_EQ(vxApiBaseWithAddress("https://h.test", "10.0.0.1"), "https://10.0.0.1");
  EXPECT_EQ(vxApiBaseWithAddress("https://h.test:8443/p/api.json", "::1"), "https://[::1]:8443");
  EXPECT_EQ(vxApiBaseWithAddress("https://[2001:db8::2]:9/", "10.0.0.1"), "https://10.0.0.1:9");
  EXPECT_EQ(vxApiBaseWithAddress("https://h.test:x/", "10.0.0.1"), "https://10.0.0.1") << "no port that is no number";
}

TEST(ApiTransportRules, IsValidIP) {
  const std::pair<const char*, bool> cases[] = {
      {"1.2.3.4", true},    {"255.255.255.255", true}, {"10.0.0.1", true},   {"0.1.2.3", false},
      {"01.2.3.4", false},  {"1.2.3", false},          {"1.2.3.4.5", false}, {"256.1.1.1", false},
      {"1.2.3.x", false},   {"", false},               {"a1.kavo.test", false}, {"1..2.3", false},
  };
  for (const auto& [text, valid] : cases) EXPECT_EQ(KavoApi::isValidIP(text), valid) << text;
}

TEST(ApiTransportRules, UrlParts) {
  EXPECT_EQ(vxApiHostOfUrl("https://a.b:8443/x"), "a.b");
  EXPECT_EQ(vxApiHostOfUrl("https://127.0.0.1/"), "127.0.0.1");
  EXPECT_EQ(vxApiHostOfUrl("nohost"), "");
  EXPECT_EQ(vxApiResolveUrl("https://h", "api.json"), "https://h/api.json");
  EXPECT_EQ(vxApiResolveUrl("https://h/", "api.json"), "https://h/api.json");
  EXPECT_EQ(vxApiResolveUrl("https://h/p/api.json", "log.json"), "https://h/p/log.json");
  EXPECT_EQ(vxApiResolveUrl("https://127.0.0.1:9/", "api.json?a=1&"), "https://127.0.0.1:9/api.json?a=1&");
  EXPECT_TRUE(KavoApi::whiteListCheck(kVXApiLogWhiteListApi));
  EXPECT_FALSE(KavoApi::whiteListCheck("kavo.m.device.get"));
}

TEST(ApiTransportRules, LogLinesMaskCredentials) {
  const vx::Value in = vx::Value::dict({{"sid", "S"},
                                        {"ecode", "E"},
                                        {"passwd", "P"},
                                        {"nested", vx::Value::array({vx::Value::dict({{"accessToken", "T"}})})},
                                        {"code", "C"},
                                        {"headers", vx::Value::dict({{"Authorization", "A"}})},
                                        {"url", "https://store.example/up/a.png?Signature=Q"},
                                        {"devId", "d1"}});
  const std::string text = vxApiMaskedJson(in, false);
  for (const char* secret : {"\"S\"", "\"E\"", "\"P\"", "\"T\"", "\"C\"", "\"A\"", "Signature=Q"}) {
    EXPECT_EQ(text.find(secret), std::string::npos) << secret;
  }
  EXPECT_NE(text.find("d1"), std::string::npos);
  EXPECT_NE(text.find("https://store.example/up/a.png?"), std::string::npos) << "the address itself stays readable";
}

}  // namespace
