// The device payload codec: fixed byte forms of every protocol version (the
// expected bytes below were computed with an independent AES/GCM/CRC
// implementation), decoding of reports, the malformed-input table, and the
// rules of plain, protocol-16 and data-channel messages.

#include <gtest/gtest.h>

#include <cctype>
#include <mutex>
#include <string>
#include <vector>

#include "KavoSmartBaseKit/KavoSmartSDK.h"
#include "KavoSmartBaseKit/VXSDKLog.h"
#include "KavoSmartMQTTChannelKit/VXCoreMQModel.h"
#include "KavoSmartMQTTChannelKit/VXMQTTResponseModel.h"
#include "KavoSmartUtil/VXSDKCrypto.h"
#include "KavoSmartUtil/VXSDKValue.h"
#include "payload/PayloadDetail.h"
#include "vx/runtime/Base64.h"
#include "vx/runtime/Json.h"
#include "vx/sys/NotificationCenter.h"

namespace {

using vx::Bytes;
using vx::Dictionary;
using vx::Value;

constexpr const char* kKey = "0123456789abcdef";
constexpr const char* kOtherKey = "fedcba9876543210";
constexpr const char* kInTopic = "smart/mb/in/dev1";
constexpr double kTime = 1700000000;

Bytes fromHex(const std::string& hex) { return *vxsdk_dataFromHexString(hex); }
Bytes fromText(const std::string& text) { return Bytes(text.begin(), text.end()); }
std::string asText(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }
Dictionary body() { return Dictionary{{"1", Value(true)}}; }

// Golden payloads of the command {protocol 5, t 1700000000, data {"1": true}}
// with s 7 and r 3 under kKey (2.3 with the nonce "ABCDEFGHIJKL").
const std::string kGolden20 =
    R"({"data":"AD3E1F435B5E6D56048089B34EED6004","gwId":"dev1","protocol":5,"pv":"2.0",)"
    R"("sign":"777997a2e011ea245609f12fa41da125","t":1700000000})";
const std::string kGolden21 =
    "2.169e4671abd85a18aofJmZdgwk5J99iPDWH64vhAGC3piJaENehZY7BDQ6WmEC6VUOC7A4qwVH0HLSAdOkZn/nMQllISbayMtbWkOOQ==";
const std::string kGolden22 =
    "322e3299c8187c0000000700000003a1f26665d83093927df623c3587eb8be10060b7a6225a10d7a1658ec10d0e96969de3f0a80be6c0f"
    "06c736ea76216987";
const std::string kGolden23 =
    "322e330000000700000003004142434445464748494a4b4cc8d5be2e083d49c593307f0ca74f591d0e091a5907fb62abd27adfe914eb59"
    "83790a817dee7d74c833f6d6578171a44c220a4f791e3e2ec519180e0c69b32a";
// Device reports {protocol 4, t 1700000001, s 9, r 4}: 2.2 with "devId" in
// its data, 2.3 without.
const std::string kReport22 =
    "322e324bfd9f540000000900000004e8232f952b6f981d4da7f5fe87fc59b5419b11806b3b9dee3fd6ec3a11e7a15a248d5fbd997dcb41"
    "37b4fc69889c17a3e86d18d43c50d57a97e392c60839f0613ed0f11afce322098b728261328fae5f";
const std::string kReport23 =
    "322e330000000900000004004142434445464748494a4b4cc8d5be2e083d49c593302a5eee1911134945144111e861acd864cda914a11e"
    "c02f11c028b3687ecc2fe492458b70ee7efb17281878a7e417158a38654d1d468b82c11f82e177dff3";
// Data-channel frames around "hello": flag 0 (encrypted) and flag 1 (plain).
const std::string kFrameEncrypted = "0000000000000010674c7ef38e78cabd9cec9c125823a6393d66a2d0";
const std::string kFramePlain = "000000000001000568656c6c6f63218634";

// Collects the SDK log records made while it lives.
class LogCapture {
 public:
  LogCapture() {
    KavoSmartSDK::sharedInstance()->setValue(Value(true), "logToVXLogLibrary");
    token_ = vx::NotificationCenter::defaultCenter().addObserver(
        std::string(kKavoSmartLogNotification), [this](const vx::Notification& n) {
          std::lock_guard lock(mutex_);
          lines_.push_back(n.userInfo.at("message").asString());
        });
  }
  ~LogCapture() {
    token_.remove();
    KavoSmartSDK::sharedInstance()->setValue(Value(), "logToVXLogLibrary");
  }
  std::vector<std::string> lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
  vx::ObserverToken token_;
};

TEST(PayloadCodec, BuildsTheFixedFormOfEachVersion) {
  struct Case {
    double pv;
    Bytes expected;
  };
  const Case cases[] = {{2.0, fromText(kGolden20)}, {2.1, fromText(kGolden21)}, {2.2, fromHex(kGolden22)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pv);
    vx::Error error;
    auto payload = VXCoreMQModel::buildPayload(c.pv, "dev1", body(), kKey, 5, kTime, 7, 3, &error);
    ASSERT_TRUE(payload) << error.description();
    EXPECT_EQ(*payload, c.expected);
  }
  const Dictionary inner{{"protocol", Value(5)}, {"t", Value(kTime)}, {"data", Value(body())}};
  auto payload = vxmqtt_payload::build23WithNonce(inner, kKey, 7, 3, fromText("ABCDEFGHIJKL"), nullptr);
  ASSERT_TRUE(payload);
  EXPECT_EQ(*payload, fromHex(kGolden23));
}

TEST(PayloadCodec, Version23UsesAFreshRandomNonceInItsFixedPlace) {
  VXMQTTPublishModel model;
  model.setPv(2.3);
  model.setDevId("dev1");
  model.setBody(body());
  model.setLocalKey(kKey);
  model.setProtocol(5);
  model.setTime(kTime);
  model.setPublishS(7);
  model.setPublishR(3);
  auto first = VXCoreMQModel::encodeMessage(model);
  auto second = VXCoreMQModel::encodeMessage(model);
  ASSERT_TRUE(first.ok() && second.ok());
  const std::string inner = R"({"data":{"1":true},"protocol":5,"t":1700000000})";
  ASSERT_EQ(first.value().size(), 24 + inner.size() + 16);
  // Header up to the flag is fixed; the nonces differ.
  const Bytes golden = fromHex(kGolden23);
  EXPECT_TRUE(std::equal(golden.begin(), golden.begin() + 12, first.value().begin()));
  EXPECT_EQ(first.value()[11], 0);
  EXPECT_NE(Bytes(first.value().begin() + 12, first.value().begin() + 24),
            Bytes(second.value().begin() + 12, second.value().begin() + 24));
  auto decoded = VXCoreMQModel::decodeMessage(first.value(), kInTopic,
                                              Dictionary{{"gwId", Value("dev1")}, {"localKey", Value(kKey)},
                                                         {"pv", Value(2.3)}});
  ASSERT_TRUE(decoded.ok()) << decoded.error().description();
  EXPECT_EQ(decoded.value().data(), Value(body()));
}

TEST(PayloadCodec, BinaryFormsHaveTheirStatedLengths) {
  // An empty body still carries one AES block of its JSON object.
  auto v22 = VXCoreMQModel::buildPayload(2.2, "d", {}, kKey, 5, kTime, 1, 1);
  ASSERT_TRUE(v22);
  EXPECT_EQ((v22->size() - 15) % 16, 0u);
  auto v21 = VXCoreMQModel::buildPayload(2.1, "d", {}, kKey, 5, kTime, 1, 1);
  ASSERT_TRUE(v21);
  EXPECT_EQ(asText(*v21).substr(0, 3), "2.1");
  EXPECT_TRUE(vx::base64Decode(asText(*v21).substr(19)).has_value());
}

TEST(PayloadCodec, UnknownVersionAndBadKeyGiveNoPayload) {
  struct Case {
    double pv;
    std::string key;
    std::int64_t code;
  };
  const Case cases[] = {{1.0, kKey, VXMQTTPayloadErrorUnknownVersion},
                        {2.4, kKey, VXMQTTPayloadErrorUnknownVersion},
                        {0, kKey, VXMQTTPayloadErrorUnknownVersion},
                        {2.2, "short", VXMQTTPayloadErrorBadKey},
                        {2.3, "", VXMQTTPayloadErrorBadKey}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pv);
    vx::Error error;
    EXPECT_FALSE(VXCoreMQModel::buildPayload(c.pv, "d", body(), c.key, 5, kTime, 1, 1, &error));
    EXPECT_EQ(error.domain(), kVXMQTTPayloadErrorDomain);
    EXPECT_EQ(error.code(), c.code);
  }
}

TEST(PayloadCodec, DecodesDeviceReportsOfBinaryVersions) {
  struct Case {
    std::string name;
    Bytes payload;
    std::string topic;
    double pv;
    std::string devId;
  };
  const Case cases[] = {
      {"2.2 with devId in data", fromHex(kReport22), kInTopic, 2.2, "dev1"},
      {"2.3 takes the topic's id", fromHex(kReport23), "smart/mb/in/abc", 2.3, "abc"},
      {"2.3 on a group topic keeps no id", fromHex(kReport23), "m/dg/g1", 2.3, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    vx::Error error;
    auto model = VXCoreMQModel::parsePayload(c.payload, c.topic, kKey, c.pv, &error);
    ASSERT_TRUE(model) << error.description();
    EXPECT_EQ(model->protocol(), 4);
    EXPECT_EQ(model->s(), 9);
    EXPECT_EQ(model->r(), 4);
    EXPECT_DOUBLE_EQ(model->time(), 1700000001000.0);  // "t" in milliseconds
    EXPECT_EQ(model->devId(), c.devId);
    EXPECT_EQ(model->gwId(), c.devId);
    EXPECT_EQ(model->data()["dps"]["1"], Value(false));
  }
}

TEST(PayloadCodec, TextVersionsRoundTripWithTheirOwnTimeAndCounters) {
  auto v20 = VXCoreMQModel::parsePayload(fromText(kGolden20), kInTopic, kKey, 2.0);
  ASSERT_TRUE(v20);
  EXPECT_EQ(v20->data(), Value(body()));
  EXPECT_EQ(v20->protocol(), 5);
  EXPECT_DOUBLE_EQ(v20->time(), kTime);  // 2.0 keeps seconds
  EXPECT_EQ(v20->s(), -1);
  EXPECT_EQ(v20->gwId(), "");  // its data names no device

  auto v21 = VXCoreMQModel::parsePayload(fromText(kGolden21), kInTopic, kKey, 2.1);
  ASSERT_TRUE(v21);
  EXPECT_EQ(v21->data(), Value(body()));
  EXPECT_EQ(v21->s(), 7);
  EXPECT_EQ(v21->r(), 0);
  EXPECT_DOUBLE_EQ(v21->time(), kTime * 1000);
  EXPECT_EQ(v21->devId(), "dev1");  // from the topic
}

TEST(PayloadCodec, PayloadVersionAndStoredVersionCompareInOnePrecision) {
  // A record may hold the version in single precision; 2.3f is not 2.3.
  const double stored = static_cast<double>(2.3f);
  EXPECT_EQ(VXCoreMQModel::versionTenths(stored), 23);
  EXPECT_EQ(VXCoreMQModel::versionTenths(2.3), 23);
  EXPECT_EQ(VXCoreMQModel::versionTenths(static_cast<double>(2.2f)), 22);
  EXPECT_TRUE(VXCoreMQModel::parsePayload(fromHex(kReport23), kInTopic, kKey, stored));
  // The version at the front of the payload wins over the stored one.
  EXPECT_TRUE(VXCoreMQModel::parsePayload(fromHex(kReport23), kInTopic, kKey, 2.2));
  auto built = VXCoreMQModel::buildPayload(stored, "d", body(), kKey, 5, kTime, 1, 1);
  ASSERT_TRUE(built);
  EXPECT_EQ(asText(Bytes(built->begin(), built->begin() + 3)), "2.3");
}

struct Malformed {
  std::string name;
  Bytes payload;
  std::string topic;
  std::string key;
  double pv;
  std::int64_t code;
  std::string logLine;  // the record the codec must make, if any
};

Bytes flipped(Bytes bytes, std::size_t index) {
  bytes.at(index) ^= 0x01;
  return bytes;
}

// A 2.1 text whose signature is right but whose content is not base64.
Bytes signedNonBase64() {
  const std::string b = "!!!!not-base64!!!!";
  return fromText("2.1" + VXCoreMQModel::signFields({{"pv", Value("2.1")}, {"data", Value(b)}}, kKey, 2.1) + b);
}

// A 2.2 payload with a correct CRC over a content that is not AES output.
Bytes crcValidGarbage22() {
  Bytes tail = fromHex("0000000100000001");
  tail.insert(tail.end(), 16, 0x42);
  Bytes out = fromText("2.2");
  const std::uint32_t crc = vxmqtt_payload::crc32Of(tail.data(), tail.size());
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(crc >> shift));
  out.insert(out.end(), tail.begin(), tail.end());
  return out;
}

std::vector<Malformed> malformedCases() {
  const Bytes g22 = fromHex(kGolden22);
  const Bytes g23 = fromHex(kGolden23);
  std::string badSign20 = kGolden20;
  badSign20.replace(badSign20.find("777997"), 6, "000000");
  std::string badSign21 = kGolden21;
  badSign21[5] = badSign21[5] == 'a' ? 'b' : 'a';
  return {
      {"2.2 shorter than its header", Bytes(g22.begin(), g22.begin() + 14), kInTopic, kKey, 2.2,
       VXMQTTPayloadErrorTooShort, ""},
      {"2.3 of 24 bytes", Bytes(g23.begin(), g23.begin() + 24), kInTopic, kKey, 2.3, VXMQTTPayloadErrorTooShort, ""},
      {"two bytes", fromText("2."), kInTopic, kKey, 2.2, VXMQTTPayloadErrorTooShort, ""},
      {"2.1 of 19 characters", fromText(kGolden21.substr(0, 19)), kInTopic, kKey, 2.1, VXMQTTPayloadErrorTooShort,
       ""},
      {"2.2 wrong CRC", flipped(g22, 3), kInTopic, kKey, 2.2, VXMQTTPayloadErrorBadChecksum,
       "mqtt 2.2 signature error"},
      {"2.2 content changed", flipped(g22, g22.size() - 1), kInTopic, kKey, 2.2, VXMQTTPayloadErrorBadChecksum,
       "mqtt 2.2 signature error"},
      {"2.2 right CRC, wrong key", g22, kInTopic, kOtherKey, 2.2, VXMQTTPayloadErrorDecryption, ""},
      {"2.2 right CRC, not AES output", crcValidGarbage22(), kInTopic, kKey, 2.2, VXMQTTPayloadErrorDecryption, ""},
      {"2.3 wrong tag", flipped(g23, g23.size() - 1), kInTopic, kKey, 2.3, VXMQTTPayloadErrorBadTag,
       "vxsdk_aes128GCMDencrypt error: "},
      {"2.3 header counter changed", flipped(g23, 6), kInTopic, kKey, 2.3, VXMQTTPayloadErrorBadTag,
       "vxsdk_aes128GCMDencrypt error: "},
      {"2.3 wrong key", g23, kInTopic, kOtherKey, 2.3, VXMQTTPayloadErrorBadTag, "vxsdk_aes128GCMDencrypt error: "},
      {"2.3 flag not 0", flipped(g23, 11), kInTopic, kKey, 2.3, VXMQTTPayloadErrorBadFlag, ""},
      {"2.0 wrong signature", fromText(badSign20), kInTopic, kKey, 2.0, VXMQTTPayloadErrorBadSignature,
       "mqtt 2.0 signature error"},
      {"2.0 wrong key", fromText(kGolden20), kInTopic, kOtherKey, 2.0, VXMQTTPayloadErrorBadSignature,
       "mqtt 2.0 signature error"},
      {"2.1 wrong signature", fromText(badSign21), kInTopic, kKey, 2.1, VXMQTTPayloadErrorBadSignature,
       "mqtt 2.1 signature error "},
      {"2.1 bad base64", signedNonBase64(), kInTopic, kKey, 2.1, VXMQTTPayloadErrorBadEncoding, ""},
      {"plain JSON for a 2.2 device", fromText(R"({"protocol":4,"data":{"1":true}})"), kInTopic, kKey, 2.2,
       VXMQTTPayloadErrorWrongKind, ""},
      {"plain topic, not JSON", fromText("hello there"), "m/ug/1", "", 0, VXMQTTPayloadErrorWrongKind, ""},
      {"oversize", Bytes(VXMQTTPayloadSettings::maxPayloadLength() + 1, '2'), kInTopic, kKey, 2.2,
       VXMQTTPayloadErrorOversize, ""},
  };
}

TEST(PayloadCodec, MalformedPayloadsGiveTheirErrorAndNoModel) {
  for (const auto& c : malformedCases()) {
    SCOPED_TRACE(c.name);
    LogCapture log;
    vx::Error error;
    EXPECT_FALSE(VXCoreMQModel::parsePayload(c.payload, c.topic, c.key, c.pv, &error));
    EXPECT_EQ(error.domain(), kVXMQTTPayloadErrorDomain);
    EXPECT_EQ(error.code(), c.code) << error.description();
    const auto lines = log.lines();
    if (!c.logLine.empty()) {
      ASSERT_EQ(lines.size(), 1u);
      EXPECT_TRUE(lines[0].starts_with(c.logLine)) << lines[0];
    }
    for (const auto& line : lines) {
      EXPECT_EQ(line.find(kKey), std::string::npos);
      EXPECT_EQ(line.find(kOtherKey), std::string::npos);
    }
  }
}

TEST(PayloadCodec, EveryPrefixAndByteFlipOfValidPayloadsIsHandled) {
  // No crash, no read outside the input (the sanitizer build checks), and a
  // change anywhere in a 2.2 or 2.3 payload never yields data (a changed
  // version byte reads as a 2.0 message, which carries none off its envelope).
  struct Case {
    Bytes payload;
    double pv;
    bool authenticated;
  };
  const Case cases[] = {{fromHex(kGolden22), 2.2, true},
                        {fromHex(kGolden23), 2.3, true},
                        {fromText(kGolden21), 2.1, false},
                        {fromText(kGolden20), 2.0, false}};
  for (const auto& c : cases) {
    for (std::size_t n = 0; n < c.payload.size(); ++n) {
      (void)VXCoreMQModel::parsePayload(Bytes(c.payload.begin(), c.payload.begin() + n), kInTopic, kKey, c.pv);
      const Bytes changed = flipped(c.payload, n);
      auto model = VXCoreMQModel::parsePayload(changed, kInTopic, kKey, c.pv);
      if (c.authenticated) {
        EXPECT_TRUE(!model || model->data().isNull()) << "byte " << n;
      }
    }
  }
}

TEST(PayloadCodec, Protocol16IsPlainJsonOnAnyTopicAndVersion) {
  const Bytes message = fromText(R"({"protocol":16,"type":"info","data":{"devId":"d9","x":1}})");
  for (const std::string topic : {"smart/mb/in/dev1", "m/dg/g1", "m/ug/12"}) {
    for (double pv : {0.0, 2.0, 2.2, 2.3}) {
      SCOPED_TRACE(topic + " " + std::to_string(pv));
      auto model = VXCoreMQModel::parsePayload(message, topic, kKey, pv);
      ASSERT_TRUE(model);
      EXPECT_EQ(model->protocol(), 16);
      EXPECT_EQ(model->type(), "info");
      EXPECT_EQ(model->gwId(), "d9");
      EXPECT_EQ(model->devId(), "d9");
      EXPECT_EQ(model->s(), -1);
    }
  }
}

TEST(PayloadCodec, PlainMessagesOnOtherTopicsAndVersion20OffItsReportTopic) {
  struct Case {
    std::string name;
    std::string topic;
    double pv;
    std::string payload;
    std::int64_t protocol;
    Value data;
    std::string gwId;
    bool logsNoDictionary;
  };
  const Case cases[] = {
      {"home notice", "m/ug/12", 0, R"({"protocol":37,"type":"t","data":{"gwId":"g7"}})", 37,
       Value::dict({{"gwId", Value("g7")}}), "g7", false},
      {"user notice takes devId without gwId", "smart/mb/u1", 0, R"({"protocol":0,"data":{"devId":"d1"}})", 0,
       Value::dict({{"devId", Value("d1")}}), "d1", false},
      {"2.0 on a group topic", "m/dg/g1", 2.0, R"({"protocol":4,"data":"ABCD","t":1})", 4, Value(), "", true},
      {"2.0 on a command topic", "smart/mb/out/dev1", 2.0, R"({"protocol":5})", 5, Value(), "", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture log;
    auto model = VXCoreMQModel::parsePayload(fromText(c.payload), c.topic, kKey, c.pv);
    ASSERT_TRUE(model);
    EXPECT_EQ(model->protocol(), c.protocol);
    EXPECT_EQ(model->data(), c.data);
    EXPECT_EQ(model->gwId(), c.gwId);
    const auto lines = log.lines();
    EXPECT_EQ(!lines.empty() && lines[0] == "mqtt 2.0 data no nsdictionary class", c.logsNoDictionary);
  }
}

TEST(PayloadCodec, Version20SignsItsFieldsInOrderWithTheKeyLast) {
  const Dictionary envelope{{"t", Value(12)},        {"pv", Value("2.0")},   {"protocol", Value(5)},
                            {"gwId", Value("g")},    {"data", Value("AB")},  {"sign", Value("ignored")},
                            {"type", Value("query")}};
  EXPECT_EQ(vxmqtt_payload::signedText(envelope, kKey, 2.0),
            std::string("data=AB||gwId=g||protocol=5||pv=2.0||t=12||type=query||") + kKey);
  EXPECT_EQ(vxmqtt_payload::signedText(envelope, kKey, 2.1), std::string("data=AB||pv=2.0||") + kKey);
  const std::string md5 = vxsdk_md5String(vxmqtt_payload::signedText(envelope, kKey, 2.0));
  EXPECT_EQ(VXCoreMQModel::signFields(envelope, kKey, 2.0), md5);
  EXPECT_EQ(VXCoreMQModel::signFields(envelope, kKey, 2.1),
            vxsdk_md5String(vxmqtt_payload::signedText(envelope, kKey, 2.1)).substr(8, 16));
  // A received envelope with "type" is checked with it.
  Dictionary typed = vx::parseJson(kGolden20).value().asDictionary();
  typed["type"] = Value("query");
  typed["sign"] = Value(VXCoreMQModel::signFields(typed, kKey, 2.0));
  auto model = VXCoreMQModel::parsePayload(fromText(vx::toJson(Value(typed))), kInTopic, kKey, 2.0);
  ASSERT_TRUE(model);
  EXPECT_EQ(model->type(), "query");
  // The 2.0 signature is compared without regard to case.
  Dictionary upperSigned = vx::parseJson(kGolden20).value().asDictionary();
  std::string sign = upperSigned["sign"].asString();
  for (auto& ch : sign) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  upperSigned["sign"] = Value(sign);
  EXPECT_TRUE(VXCoreMQModel::parsePayload(fromText(vx::toJson(Value(upperSigned))), kInTopic, kKey, 2.0));
}

TEST(PayloadCodec, TopicKinds) {
  struct Case {
    std::string topic;
    bool notDevice;
  };
  const Case cases[] = {{"smart/mb/in/d", false}, {"smart/mb/out/d", false}, {"m/dg/g", false},
                        {"m/m/i/d", true},        {"m/ug/1", true},          {"smart/mb/u", true},
                        {"", true}};
  for (const auto& c : cases) {
    EXPECT_EQ(VXCoreMQModel::isNotDeviceTopic(c.topic), c.notDevice) << c.topic;
  }
}

TEST(PayloadCodec, DataChannelFrames) {
  struct Case {
    std::string name;
    Bytes frame;
    bool framed;  // parseFramedPayload: always decrypts
    std::optional<Bytes> data;
    std::int64_t code;
  };
  const Bytes encrypted = fromHex(kFrameEncrypted);
  const Bytes plain = fromHex(kFramePlain);
  Bytes longer = plain;  // declared length beyond the bytes
  longer[7] = 0x40;
  const Case cases[] = {
      {"flag 0 decrypts", encrypted, false, fromText("hello"), 0},
      {"flag 1 passes the bytes on", plain, false, fromText("hello"), 0},
      {"framed form decrypts whatever the flag", encrypted, true, fromText("hello"), 0},
      {"framed form refuses plain bytes", plain, true, std::nullopt, VXMQTTPayloadErrorDecryption},
      {"wrong CRC", flipped(plain, plain.size() - 1), false, std::nullopt, VXMQTTPayloadErrorBadChecksum},
      {"payload changed", flipped(plain, 9), false, std::nullopt, VXMQTTPayloadErrorBadChecksum},
      {"declared payload beyond the frame", longer, false, std::nullopt, VXMQTTPayloadErrorTooShort},
      {"seven bytes", Bytes(plain.begin(), plain.begin() + 7), false, std::nullopt, VXMQTTPayloadErrorTooShort},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture log;
    vx::Error error;
    auto model = c.framed ? VXCoreMQModel::parseFramedPayload(c.frame, "m/m/i/d", kKey, &error)
                          : VXCoreMQModel::parseDataChannelFrame(c.frame, "m/m/i/d", kKey, &error);
    EXPECT_TRUE(log.lines().empty());  // frames fail silently
    if (!c.data) {
      EXPECT_FALSE(model);
      EXPECT_EQ(error.code(), c.code);
      continue;
    }
    ASSERT_TRUE(model) << error.description();
    EXPECT_EQ(model->data(), Value(*c.data));
    EXPECT_EQ(model->s(), 0);
    EXPECT_EQ(model->r(), 0);
    EXPECT_EQ(model->protocol(), 0);
  }
  EXPECT_EQ(VXCoreMQModel::buildDataChannelFrame(fromText("hello"), kKey, true).value(), encrypted);
  EXPECT_EQ(VXCoreMQModel::buildDataChannelFrame(fromText("hello"), kKey, false).value(), plain);
}

TEST(PayloadCodec, ChannelEntryRoutesByTopicWithTheDeviceInformation) {
  const Dictionary info{{"gwId", Value("dev1")}, {"localKey", Value(kKey)}, {"pv", Value(2.2)}};
  auto report = VXCoreMQModel::decodeMessage(fromHex(kReport22), kInTopic, info);
  ASSERT_TRUE(report.ok());
  EXPECT_EQ(report.value().s(), 9);

  auto frame = VXCoreMQModel::decodeMessage(fromHex(kFrameEncrypted), "m/m/i/dev1", info);
  ASSERT_TRUE(frame.ok());
  EXPECT_EQ(frame.value().data(), Value(fromText("hello")));

  // Other topics are plain JSON, read without the key.
  auto home = VXCoreMQModel::decodeMessage(fromText(R"({"protocol":39,"data":{}})"), "m/ug/5", info);
  ASSERT_TRUE(home.ok());
  EXPECT_EQ(home.value().protocol(), 39);

  // A device topic without information has no key: a clear error, no crash.
  auto keyless = VXCoreMQModel::decodeMessage(fromHex(kReport22), kInTopic, {});
  ASSERT_FALSE(keyless.ok());
  EXPECT_EQ(keyless.error().code(), VXMQTTPayloadErrorBadKey);
}

TEST(PayloadCodec, ResponseTakesTheMessageFieldsUnderItsOwnNames) {
  VXMQTTMessageModel message;
  message.setGwId("gw");
  message.setDevId("dev");
  message.setData(Value::dict({{"a", Value(1)}}));
  message.setProtocol(4);
  message.setS(11);
  message.setR(12);
  message.setType("report");
  message.setTime(1500.5);
  auto response = VXMQTTResponseModel::responseWithMessageModel(message);
  EXPECT_EQ(response->devId(), "gw");
  EXPECT_EQ(response->message(), message.data());
  EXPECT_EQ(response->protocol(), 4);
  EXPECT_EQ(response->responseS(), 11);
  EXPECT_EQ(response->responseR(), 12);
  EXPECT_EQ(response->type(), "report");
  EXPECT_DOUBLE_EQ(response->time(), 1500.5);
  EXPECT_NE(response, VXMQTTResponseModel::responseWithMessageModel(message));
}

}  // namespace
