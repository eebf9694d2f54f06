#include <set>

#include "KavoSmartBaseKit/KavoUser.h"
#include "KavoSmartBaseKit/VXAppEnvConfig.h"
#include "SdkTestSupport.h"

namespace {

class EnvConfigTest : public SdkTest {
 protected:
  static VXAppEnvConfig& config() { return *VXAppEnvConfig::sharedInstance(); }
  // A signed-in account's region hosts.
  static void signIn(VXAppEnvRegionDomain domain) {
    VXAppEnvConfig::setRegionDomainProvider([domain] { return std::optional<VXAppEnvRegionDomain>(domain); });
  }
  static VXAppEnvRegionDomain fullDomain() {
    VXAppEnvRegionDomain d;
    d.regionCode = "EU";
    d.mobileApiUrl = "https://mobile.region.test";
    d.gwApiUrl = "https://gw.region.test";
    d.zivuroziHttpsUrl = "https://speech.region.test";
    d.mobileMqttUrl = "mqtt.region.test";
    d.mobileMqttsUrl = "mqtts.region.test";
    d.gwMqttUrl = "gwmqtt.region.test";
    d.mobileMediaMqttUrl = "media.region.test";
    d.mqttQuicUrl = "quic.region.test";
    return d;
  }
  static const VXAppEnvRegionEndpoints& builtIn(bool prepare, const char* region) {
    const auto& t = VXAppEnvConfig::defaultHostTable();
    return (prepare ? t.prepare : t.release).at(region);
  }
};

TEST_F(EnvConfigTest, Defaults) {
  EXPECT_EQ(config().appEnv(), kVXAppEnvRelease);
  EXPECT_DOUBLE_EQ(config().timeoutInterval(), 15.0);
  EXPECT_FALSE(VXAppEnvConfig::regionDomain());
  const VXMqttHostConfig base = VXMqttHostConfig::baseConfig();
  EXPECT_EQ(base.port, 8883);
  EXPECT_TRUE(base.useSSL);
  EXPECT_EQ(base.quicPort, 443);
  EXPECT_TRUE(base.useQUIC);
  EXPECT_TRUE(base.mbHost.empty() && base.gwHost.empty() && base.quicHost.empty());
  EXPECT_EQ(VXApiHostConfig::baseConfig(), VXApiHostConfig{});
}

TEST_F(EnvConfigTest, RegionOfCallingCode) {
  config().setAppKey("someone-elses-app-key");
  const std::pair<const char*, const char*> cases[] = {
      {"86", "AY"},  {"1", "AZ"},   {"594", "AZ"}, {"1787", "AZ"}, {"886", "AZ"}, {"61", "AZ"},
      {"49", "EU"},  {"91", "EU"},  {"", "EU"},    {"17", "EU"},   {"8", "EU"},   {"178", "EU"},
  };
  for (const auto& [code, region] : cases) EXPECT_EQ(VXAppEnvConfig::getCountryNumWithCountryCode(code), region) << code;

  // India is a region of the maker's own applications only.
  for (const auto& key : VXAppEnvConfig::defaultHostTable().kavoAppKeys) {
    config().setAppKey(key);
    EXPECT_TRUE(VXAppEnvConfig::isKavoApp());
    EXPECT_EQ(VXAppEnvConfig::getCountryNumWithCountryCode("91"), "IN") << key;
  }
  config().setAppKey(VXAppEnvConfig::defaultHostTable().homeNexusAppKeys.front());
  EXPECT_FALSE(VXAppEnvConfig::isKavoApp());
  EXPECT_TRUE(VXAppEnvConfig::isHomeNexusApp());
  EXPECT_EQ(VXAppEnvConfig::getCountryNumWithCountryCode("91"), "IN");
  config().setAppKey("");
  EXPECT_FALSE(VXAppEnvConfig::isKavoApp() || VXAppEnvConfig::isHomeNexusApp()) << "an empty key is no first-party key";
}

TEST_F(EnvConfigTest, ApplicationMappingComesFirst) {
  config().setCountryCodes({{"AA", vx::Value("1")},  // not a list: ignored
                            {"XX", vx::Value::array({vx::Value(1), vx::Value(true)})},
                            {"YY", vx::Value::array({vx::Value("86"), vx::Value(49.0)})}});
  EXPECT_EQ(VXAppEnvConfig::mappingRegionCodeWithCountryCode("1"), "XX");
  EXPECT_EQ(VXAppEnvConfig::getCountryNumWithCountryCode("1"), "XX");
  EXPECT_EQ(VXAppEnvConfig::getCountryNumWithCountryCode("86"), "YY");
  EXPECT_EQ(VXAppEnvConfig::getCountryNumWithCountryCode("49"), "YY") << "numbers compare by their decimal text";
  EXPECT_FALSE(VXAppEnvConfig::mappingRegionCodeWithCountryCode("")) << "an empty calling code never maps";
  EXPECT_FALSE(VXAppEnvConfig::mappingRegionCodeWithCountryCode("44"));
  EXPECT_EQ(VXAppEnvConfig::getCountryNumWithCountryCode("44"), "EU");
}

TEST_F(EnvConfigTest, RegionCodePrecedence) {
  // The phone's country decides when nothing else is known.
  const std::pair<const char*, const char*> phones[] = {{"US", "AZ"}, {"DE", "EU"}, {"CN", "AY"}, {"ZZ", "EU"}};
  for (const auto& [iso, region] : phones) {
    VXAppEnvConfig::setPhoneCountryCodeForTesting(iso);
    EXPECT_EQ(VXAppEnvConfig::regionCode(), region) << iso;
  }
  VXAppEnvConfig::setPhoneCountryCodeForTesting("US");
  config().setCountryCode("86");
  EXPECT_EQ(VXAppEnvConfig::regionCode(), "AY") << "the chosen calling code wins over the phone";
  config().setAreaCode("IN");
  EXPECT_EQ(VXAppEnvConfig::regionCode(), "IN") << "the area code wins over the calling code";
  VXAppEnvRegionDomain domain;
  domain.regionCode = "AZ";
  signIn(domain);
  EXPECT_EQ(VXAppEnvConfig::regionCode(), "AZ") << "the account's region wins over both";
  signIn(VXAppEnvRegionDomain{});
  EXPECT_EQ(VXAppEnvConfig::regionCode(), "IN") << "an empty account region counts as none";
}

TEST_F(EnvConfigTest, BuiltInEndpointsWithoutRegionRecord) {
  struct Case {
    const char* env;
    const char* area;
    bool prepare;
    bool apiFromTable;
    bool brokers;
    bool media;
    bool quic;
  };
  const Case cases[] = {
      {kVXAppEnvPrepare, "AY", true, true, true, false, false},
      {kVXAppEnvPrepare, "AZ", true, true, true, false, false},
      {kVXAppEnvPrepare, "EU", true, true, true, false, false},
      {kVXAppEnvPrepare, "IN", true, true, false, false, false},
      {kVXAppEnvRelease, "AY", false, true, true, true, false},
      {kVXAppEnvRelease, "AZ", false, true, true, true, true},
      {kVXAppEnvRelease, "EU", false, true, true, true, true},
      {kVXAppEnvRelease, "IN", false, true, false, false, false},
      {"APP_ENV_SOMETHING", "EU", false, true, true, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.env) + " " + c.area);
    VXAppEnvConfig::setAppEnvConfig(c.env);
    config().setAreaCode(c.area);
    const auto& e = builtIn(c.prepare, c.area);
    const VXApiHostConfig api = VXAppEnvConfig::apiConfig();
    EXPECT_EQ(api.mbUrl, e.mobileApiUrl);
    EXPECT_EQ(api.speechUrl, e.speechUrl);
    EXPECT_TRUE(api.gwUrl.empty());
    EXPECT_EQ(api.mbUrl.rfind("https://", 0), 0u);
    const VXMqttHostConfig mqtt = VXAppEnvConfig::mqttConfig();
    EXPECT_EQ(!mqtt.mbHost.empty(), c.brokers);
    EXPECT_EQ(!mqtt.gwHost.empty(), c.brokers);
    EXPECT_EQ(!mqtt.mqDataHost.empty(), c.media);
    EXPECT_EQ(!mqtt.quicHost.empty(), c.quic);
    EXPECT_EQ(mqtt.port, 8883);
    EXPECT_EQ(mqtt.quicPort, 443);
  }
}

TEST_F(EnvConfigTest, UnknownRegionHasNoEndpoints) {
  config().setAreaCode("QQ");
  VXAppEnvConfig::setAppEnvConfig(kVXAppEnvRelease);
  EXPECT_EQ(VXAppEnvConfig::apiConfig(), VXApiHostConfig{});
  EXPECT_EQ(VXAppEnvConfig::mqttConfig(), VXMqttHostConfig::baseConfig());
  VXAppEnvConfig::setAppEnvConfig(kVXAppEnvPrepare);
  const VXApiHostConfig prepare = VXAppEnvConfig::apiConfig();
  EXPECT_TRUE(prepare.mbUrl.empty());
  EXPECT_EQ(prepare.speechUrl, VXAppEnvConfig::defaultHostTable().chinaPrepareSpeechUrl);
}

TEST_F(EnvConfigTest, DailyUsesItsOwnEndpoints) {
  VXAppEnvConfig::setAppEnvConfig(kVXAppEnvDaily);
  config().setBaseApiUrl("https://127.0.0.1:9");
  const auto& table = VXAppEnvConfig::defaultHostTable();
  const VXApiHostConfig api = VXAppEnvConfig::apiConfig();
  EXPECT_EQ(api.mbUrl, table.dailyMobileApiUrl);
  EXPECT_TRUE(api.mbUrl.ends_with("/api.json"));
  EXPECT_EQ(api.speechUrl, table.chinaPrepareSpeechUrl);
  const VXMqttHostConfig mqtt = VXAppEnvConfig::mqttConfig();
  EXPECT_EQ(mqtt.mbHost, table.dailyBroker);
  EXPECT_EQ(mqtt.gwHost, table.dailyBroker);

  VXAppEnvRegionDomain domain = fullDomain();
  domain.zivuroziHttpsUrl.clear();
  signIn(domain);
  const VXApiHostConfig signedIn = VXAppEnvConfig::apiConfig();
  EXPECT_EQ(signedIn.mbUrl, domain.mobileApiUrl);
  EXPECT_EQ(signedIn.gwUrl, domain.gwApiUrl);
  EXPECT_TRUE(signedIn.speechUrl.empty()) << "daily takes the account's speech address even when empty";
}

TEST_F(EnvConfigTest, BaseApiUrlUntilTheAccountNamesItsHost) {
  VXAppEnvConfig::setAppEnvConfig(kVXAppEnvRelease);
  config().setAreaCode("EU");
  config().setBaseApiUrl("https://127.0.0.1:8443");
  VXApiHostConfig api = VXAppEnvConfig::apiConfig();
  EXPECT_EQ(api.mbUrl, "https://127.0.0.1:8443");
  EXPECT_TRUE(api.speechUrl.empty()) << "nothing else comes from the built-in table";

  VXAppEnvConfig::setAppEnvConfig(kVXAppEnvPrepare);
  api = VXAppEnvConfig::apiConfig();
  EXPECT_EQ(api.mbUrl, "https://127.0.0.1:8443");
  EXPECT_EQ(api.speechUrl, VXAppEnvConfig::defaultHostTable().chinaPrepareSpeechUrl);

  VXAppEnvConfig::setAppEnvConfig(kVXAppEnvRelease);
  VXAppEnvRegionDomain domain = fullDomain();
  signIn(domain);
  api = VXAppEnvConfig::apiConfig();
  EXPECT_EQ(api.mbUrl, domain.mobileApiUrl);
  EXPECT_EQ(api.gwUrl, domain.gwApiUrl);
  EXPECT_EQ(api.speechUrl, domain.zivuroziHttpsUrl);

  // An account without a speech address keeps the region's built-in one.
  config().setBaseApiUrl("");
  domain.zivuroziHttpsUrl.clear();
  signIn(domain);
  EXPECT_EQ(VXAppEnvConfig::apiConfig().speechUrl, builtIn(false, "EU").speechUrl);
}

TEST_F(EnvConfigTest, MqttHostsFromRegionRecord) {
  const VXAppEnvRegionDomain full = fullDomain();
  VXAppEnvRegionDomain sparse = full;
  sparse.mobileMqttsUrl.clear();
  sparse.mobileMediaMqttUrl.clear();
  sparse.mqttQuicUrl.clear();
  struct Case {
    const char* env;
    const VXAppEnvRegionDomain* domain;
    std::string mbHost, mqDataHost, quicHost;
  };
  const Case cases[] = {
      {kVXAppEnvDaily, &full, full.mobileMqttsUrl, full.mobileMediaMqttUrl, full.mqttQuicUrl},
      {kVXAppEnvDaily, &sparse, sparse.mobileMqttUrl, "", ""},
      {kVXAppEnvPrepare, &full, full.mobileMqttsUrl, full.mobileMediaMqttUrl, full.mqttQuicUrl},
      {kVXAppEnvPrepare, &sparse, sparse.mobileMqttUrl, "", builtIn(true, "EU").quicHost},
      {kVXAppEnvRelease, &full, full.mobileMqttsUrl, full.mobileMediaMqttUrl, full.mqttQuicUrl},
      {kVXAppEnvRelease, &sparse, sparse.mobileMqttUrl, builtIn(false, "EU").mediaHost, builtIn(false, "EU").quicHost},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.env) + (c.domain == &full ? " full" : " sparse"));
    VXAppEnvConfig::setAppEnvConfig(c.env);
    signIn(*c.domain);
    const VXMqttHostConfig mqtt = VXAppEnvConfig::mqttConfig();
    EXPECT_EQ(mqtt.mbHost, c.mbHost);
    EXPECT_EQ(mqtt.gwHost, c.domain->gwMqttUrl);
    EXPECT_EQ(mqtt.mqDataHost, c.mqDataHost);
    EXPECT_EQ(mqtt.quicHost, c.quicHost);
    EXPECT_EQ(mqtt.port, 8883);
  }
  // A production account in "AY" without a QUIC address gets the region's
  // QUIC host, which the built-in table offers only with a record.
  sparse.regionCode = "AY";
  signIn(sparse);
  VXAppEnvConfig::setAppEnvConfig(kVXAppEnvRelease);
  EXPECT_EQ(VXAppEnvConfig::mqttConfig().quicHost, builtIn(false, "AY").quicHost);
  sparse.regionCode = "IN";
  signIn(sparse);
  EXPECT_TRUE(VXAppEnvConfig::mqttConfig().quicHost.empty());
}

TEST_F(EnvConfigTest, HostTableIsASetting) {
  VXAppEnvHostTable table = VXAppEnvConfig::defaultHostTable();
  table.release["EU"].mobileApiUrl = "https://127.0.0.1:1";
  table.release["XX"].mobileApiUrl = "https://127.0.0.1:2";
  table.kavoAppKeys = {"mykey"};
  table.brokerPort = 18883;
  table.quicPort = 10443;
  VXAppEnvConfig::setHostTable(table);
  config().setAreaCode("EU");
  EXPECT_EQ(VXAppEnvConfig::apiConfig().mbUrl, "https://127.0.0.1:1");
  for (const auto& mqtt : {VXMqttHostConfig::dailyConfig(), VXMqttHostConfig::prepareConfig(),
                           VXMqttHostConfig::releaseConfig()}) {
    EXPECT_EQ(mqtt.port, 18883);
    EXPECT_EQ(mqtt.quicPort, 10443);
  }
  config().setAreaCode("XX");
  EXPECT_EQ(VXAppEnvConfig::apiConfig().mbUrl, "https://127.0.0.1:2");
  config().setAppKey("mykey");
  EXPECT_TRUE(VXAppEnvConfig::isKavoApp());
  VXAppEnvConfig::resetForTesting();
  EXPECT_EQ(VXAppEnvConfig::hostTable().release.count("XX"), 0u);
}

// The stored session's region provider outlives a reset of the environment;
// one a caller installed does not.
TEST_F(EnvConfigTest, ResetKeepsOnlyTheSessionsRegionProvider) {
  signIn(fullDomain());
  ASSERT_TRUE(VXAppEnvConfig::regionDomain());
  VXAppEnvConfig::resetForTesting();
  EXPECT_FALSE(VXAppEnvConfig::regionDomain());  // the session's provider: nobody signed in

  VXAppEnvConfig::setSessionRegionDomainProvider([] { return std::optional<VXAppEnvRegionDomain>(fullDomain()); });
  VXAppEnvConfig::resetForTesting();
  ASSERT_TRUE(VXAppEnvConfig::regionDomain());
  EXPECT_EQ(VXAppEnvConfig::regionDomain()->regionCode, "EU");
  KavoUser::resetForTesting();  // the real session's provider again
}

TEST_F(EnvConfigTest, PhoneCodeList) {
  const vx::Array& list = VXAppEnvConfig::getDefaultPhoneCodeList();
  ASSERT_EQ(list.size(), 180u);
  std::set<std::string> isoCodes;
  std::map<std::string, int> perCallingCode;
  int withRegion = 0;
  for (const auto& record : list) {
    const std::string a = record["a"].asString(), c = record["c"].asString();
    EXPECT_EQ(a.size(), 2u);
    EXPECT_FALSE(c.empty());
    EXPECT_EQ(c.find_first_not_of("0123456789"), std::string::npos) << c;
    EXPECT_FALSE(record["n"].asString().empty());
    EXPECT_TRUE(isoCodes.insert(a).second) << "one record per country: " << a;
    ++perCallingCode[c];
    if (!record["r"].isNull()) {
      ++withRegion;
      const std::string r = record["r"].asString();
      const char* expected = a == "CN" ? "AY" : (a == "IT" || a == "NI") ? "EU" : "AZ";
      EXPECT_EQ(r, expected) << a;
    }
    if (VXAppEnvConfig::getCountryNumWithCountryCode(c) == "AZ") {
      EXPECT_EQ(record["r"].asString(), "AZ") << a;
    }
  }
  EXPECT_EQ(withRegion, 32);
  EXPECT_EQ(perCallingCode["1"], 2);
  EXPECT_EQ(perCallingCode["7"], 2);
  EXPECT_EQ(perCallingCode["44"], 2);
  EXPECT_EQ(perCallingCode.count("594"), 0u);
  for (const char* iso : {"US", "CA", "RU", "KZ", "GB", "IM", "CN", "DE", "IT", "NI"}) EXPECT_TRUE(isoCodes.count(iso)) << iso;
}

TEST_F(EnvConfigTest, RegionModelReadsServerKey) {
  auto model = vx::recordFromValue<VXRegionModel>(
      vx::Value::dict({{"name", "Europe"}, {"server", "EU"}, {"region", "AY"}, {"isDefault", true}}));
  ASSERT_TRUE(model.ok());
  EXPECT_EQ(model.value().name, "Europe");
  EXPECT_EQ(model.value().region, "EU");
  EXPECT_FALSE(model.value().isDefault) << "set by the region-list call, not read";
}

}  // namespace
