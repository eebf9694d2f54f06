// The built-in endpoints of each environment and region, and the maker's own
// app keys. They are deployment configuration: the defaults of the host
// table setting, replaceable as a whole through VXAppEnvConfig::setHostTable.

#include "KavoSmartBaseKit/VXAppEnvConfig.h"
#include "KavoSmartCryption/VXRequestSigner.h"

namespace {

VXAppEnvHostTable makeDefaultHostTable() {
  VXAppEnvHostTable t;
  t.dailyMobileApiUrl = "https://a1-daily.kavo-cloud.example/api.json";
  t.dailyBroker = "m1-daily.kavo-cloud.example";
  t.chinaPrepareSpeechUrl = "https://speech-pre-cn.kavo-cloud.example";

  // Pre-release: API and speech per region; brokers for cn, us and eu; the
  // QUIC host only stands in for a region record that has none.
  t.prepare[kVXRegionCodeAY] = {"https://a1-pre-cn.kavo-cloud.example", t.chinaPrepareSpeechUrl,
                                "m1-pre-cn.kavo-cloud.example", "m2-pre-cn.kavo-cloud.example", "",
                                "q1-pre-cn.kavo-cloud.example", false};
  t.prepare[kVXRegionCodeAZ] = {"https://a1-pre-us.kavo-cloud.example", "https://speech-pre-us.kavo-cloud.example",
                                "m1-pre-us.kavo-cloud.example", "m2-pre-us.kavo-cloud.example", "",
                                "q1-pre-us.kavo-cloud.example", false};
  t.prepare[kVXRegionCodeEU] = {"https://a1-pre-eu.kavo-cloud.example", "https://speech-pre-eu.kavo-cloud.example",
                                "m1-pre-eu.kavo-cloud.example", "m2-pre-eu.kavo-cloud.example", "",
                                "q1-pre-eu.kavo-cloud.example", false};
  t.prepare[kVXRegionCodeIN] = {"https://a1-pre-in.kavo-cloud.example", "https://speech-pre-in.kavo-cloud.example",
                                "", "", "", "", false};

  // Production: cn has no QUIC before a region record names one.
  t.release[kVXRegionCodeAY] = {"https://a1-cn.kavo-cloud.example", "https://speech-cn.kavo-cloud.example",
                                "m1-cn.kavo-cloud.example", "m2-cn.kavo-cloud.example",
                                "media-cn.kavo-cloud.example", "q1-cn.kavo-cloud.example", false};
  t.release[kVXRegionCodeAZ] = {"https://a1-us.kavo-cloud.example", "https://speech-us.kavo-cloud.example",
                                "m1-us.kavo-cloud.example", "m2-us.kavo-cloud.example",
                                "media-us.kavo-cloud.example", "q1-us.kavo-cloud.example", true};
  t.release[kVXRegionCodeEU] = {"https://a1-eu.kavo-cloud.example", "https://speech-eu.kavo-cloud.example",
                                "m1-eu.kavo-cloud.example", "m2-eu.kavo-cloud.example",
                                "media-eu.kavo-cloud.example", "q1-eu.kavo-cloud.example", true};
  t.release[kVXRegionCodeIN] = {"https://a1-ind.kavo-cloud.example", "https://speech-ind.kavo-cloud.example",
                                "", "", "", "", false};

  // The maker's own app keys are the ones the request signing knows.
  t.kavoAppKeys = {kVXFirstPartyAppKey, kVXFirstPartySigningAppKey};
  t.homeNexusAppKeys = {"p3nd8s6k2w9qh4mz7xvb", "35"};
  return t;
}

}  // namespace

const VXAppEnvHostTable& VXAppEnvConfig::defaultHostTable() {
  static const VXAppEnvHostTable table = makeDefaultHostTable();
  return table;
}
