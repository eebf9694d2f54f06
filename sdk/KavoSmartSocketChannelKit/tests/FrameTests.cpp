// The frame encoders against frames computed apart from the kit (golden
// bytes), the decoders against device frames built from the layouts, the
// splitter, and the table of malformed input: every bad frame is dropped
// with a log line and a counter and never decodes to a record.

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "KavoSmartCryption/VXAppCredentials.h"
#include "KavoSmartSocketChannelKit/KavoSmartSocketWriteModel.h"
#include "LanTestSupport.h"
#include "frame/LanFrameSplitter.h"
#include "vx/runtime/Base64.h"

namespace lan_test {
namespace {

using Drop = KavoSmartSocketFrameDrop;

KavoSmartSocketWriteModel request(std::int32_t type, std::int32_t index, const std::string& lpv,
                                  std::optional<vx::Dictionary> body, bool encrypt = false,
                                  const std::string& localKey = kLocalKey) {
  KavoSmartSocketWriteModel r;
  r.setGwId("d1");
  r.setType(type);
  r.setIndex(index);
  r.setLpv(lpv);
  r.setBody(std::move(body));
  r.setEncrypt(encrypt);
  r.setLocalKey(localKey);
  return r;
}

const vx::Dictionary kDpBody{{"dps", vx::Value::dict({{"1", true}})}, {"s", 3}, {"o", 4}, {"t", 1700000000}};
const vx::Dictionary kQueryBody{{"devId", "d1"}, {"gwId", "d1"}};
const vx::Dictionary kTokenBody{{"token", "x"}};

// ---------------------------------------------------------------- writing

using FrameWriting = LanKeysFixture;

// Expected bytes computed apart from this code base (zlib CRC-32, AES-128-ECB
// with PKCS#7, HMAC-SHA256, AES-128-GCM; JSON compact with sorted keys).
TEST_F(FrameWriting, LegacyRequestsMatchTheirGoldenBytes) {
  struct Case {
    const char* name;
    KavoSmartSocketWriteModel model;
    const char* hex;
  };
  const std::vector<Case> cases = {
      {"no body: header, length 8, CRC, tail", request(9, 1, "3.3", std::nullopt),
       "000055aa00000001000000090000000872e818610000aa55"},
      {"3.3 query under the local key", request(10, 2, "3.3", kQueryBody),
       "000055aa000000020000000a000000288a97cc920bdec16c00bb755db30ede382d58c20af1b6e94adb14eeaf1c11c978819e0349"
       "0000aa55"},
      {"3.2 query in plain JSON", request(10, 2, "3.2", kQueryBody),
       "000055aa000000020000000a000000227b226465764964223a226431222c2267774964223a226431227da86b4bad0000aa55"},
      {"3.3 DP command with encrypt: versioned header, counters outside the JSON", request(7, 3, "3.3", kDpBody, true),
       "000055aa000000030000000700000047332e33000000000000000300000004c27ee03f8be481e63320de7dc6eb429663b24a59ee099b"
       "d2f7b35626f9034f7903000aeb4ff51d29188f82e4a162a1f653d793bc0000aa55"},
      {"3.3 DP command without encrypt: the whole body encrypted, no header", request(7, 3, "3.3", kDpBody, false),
       "000055aa000000030000000700000038c27ee03f8be481e63320de7dc6eb4296de3222744a6fa2b572d9aa1a0b2647cb503a98185696"
       "27bcd0b788d9db9a24766eebf98c0000aa55"},
      {"3.0 DP command with encrypt: hexadecimal text", request(7, 3, "3.0", kDpBody, true),
       "000055aa000000030000000700000068633237656530336638626534383165363333323064653764633665623432393664653332323237"
       "343461366661326235373264396161316130623236343763623530336139383138353639363237626364306237383864396462396132"
       "343736a1727a000000aa55"},
      {"3.3 token binding under the fixed key despite a local key", request(12, 4, "3.3", kTokenBody),
       "000055aa000000040000000c00000018c419a6fe5782903dbde983edf9d1860b775314660000aa55"},
      {"3.3 command 33 without a local key: fixed key", request(33, 4, "3.3", kTokenBody, false, ""),
       "000055aa000000040000002100000018c419a6fe5782903dbde983edf9d1860b484abfed0000aa55"},
      {"3.3 command 33 with a local key: local key", request(33, 4, "3.3", kTokenBody),
       "000055aa0000000400000021000000186da7fe0ea71b5ab66fe5c324b75a9d3fa4cabc310000aa55"},
  };
  for (const auto& c : cases) {
    auto frame = c.model.buildRequestData();
    ASSERT_TRUE(frame.has_value()) << c.name;
    EXPECT_EQ(hexOf(*frame), c.hex) << c.name;
  }
}

TEST_F(FrameWriting, HmacAndGcmFramesMatchTheirGoldenBytes) {
  const vx::Bytes key = bytesOf(kLocalKey);
  EXPECT_EQ(hexOf(KavoSmartSocketWriteModel::_3_4_requestDataWithType(7, 2, bytesOf("abc"), key)),
            "000055aa0000000200000007000000276162631af34954b8cd64d3d0aff8c2595a2a34e1a0023ebc90583ea9eb91ab1c5a5e03"
            "0000aa55");
  EXPECT_EQ(hexOf(KavoSmartSocketWriteModel::_3_4_requestDataWithType(9, 5, {}, key)),
            "000055aa000000050000000900000024a9e4be939ae784f58d0281afd01f7b39a96110d40ff03e3aa4d61772144707cf0000aa55");
  auto gcm = KavoSmartSocketWriteModel::_3_5_requestDataWithType(10, 3, bytesOf("{\"a\":1}"), key,
                                                                 bytesOf("0123456789ab"));
  ASSERT_TRUE(gcm.has_value());
  EXPECT_EQ(hexOf(*gcm),
            "000066990000000000030000000a0000002330313233343536373839616219606cd9145150b16436cfd88a88d04a60a47b318d52ac"
            "00009966");

  // A 3.4 request with a local key is the HMAC frame of the prepared payload.
  auto r = request(7, 2, "3.4", kDpBody);
  r.setData(bytesOf("abc"));
  r.setLocalKeyData(key);
  EXPECT_EQ(r.buildRequestData(), KavoSmartSocketWriteModel::_3_4_requestDataWithType(7, 2, bytesOf("abc"), key));
}

TEST_F(FrameWriting, UdpRequestsAreEncryptedWithTheSendKeyButAccessPointConfiguration) {
  const vx::Dictionary body{{"ssid", "s"}};
  EXPECT_EQ(hexOf(KavoSmartSocketChannel::udpRequestDataWithType(20, body, true).value()),
            "000055aa000000000000001400000018f632a2eae90db5c202c86f55f86c0111ed29e2130000aa55");
  EXPECT_EQ(hexOf(KavoSmartSocketChannel::udpRequestDataWithType(1, body, false).value()),
            "000055aa0000000000000001000000147b2273736964223a2273227dea5a49770000aa55");
}

TEST_F(FrameWriting, GcmRequestWithoutPayloadSealsOneZeroByteUnderAFreshNonce) {
  auto r = request(9, 1, "3.5", std::nullopt);
  r.setLocalKeyData(bytesOf(kLocalKey));
  auto first = r.buildRequestData();
  auto second = r.buildRequestData();
  ASSERT_TRUE(first && second);
  ASSERT_EQ(first->size(), 51u);
  EXPECT_EQ(hexOf(vx::Bytes(first->begin() + 14, first->begin() + 18)), "0000001d");  // length 29
  EXPECT_NE(vx::Bytes(first->begin() + 18, first->begin() + 30), vx::Bytes(second->begin() + 18, second->begin() + 30));
  const vx::Bytes aad(first->begin() + 4, first->begin() + 18);
  auto plain = vx::crypto::aesGcmDecrypt(bytesOf(kLocalKey), vx::Bytes(first->begin() + 18, first->begin() + 30),
                                         vx::Bytes(first->begin() + 30, first->end() - 4), aad);
  ASSERT_TRUE(plain.ok());
  EXPECT_EQ(plain.value(), vx::Bytes{0});
}

TEST_F(FrameWriting, UnsupportedVersionsAndMissingKeysBuildNothing) {
  LogLines log;
  EXPECT_FALSE(request(9, 1, "3.6", std::nullopt).buildRequestData().has_value());
  EXPECT_TRUE(log.contains("unsupport lpv: 3.6"));
  auto noKey = request(9, 1, "3.5", std::nullopt);  // no localKeyData
  EXPECT_FALSE(noKey.buildRequestData().has_value());
  EXPECT_TRUE(log.contains("vxsdk_aes128GCMEncrypt error"));
}

// A payload that must be encrypted under a key that is no AES-128 key is not
// replaced by an empty one: the request builds no frame at all.
TEST_F(FrameWriting, RequestsWhosePayloadCannotBeEncryptedBuildNothing) {
  const std::string shortKey = "short-key";
  auto settings = KavoSmartSocketChannel::sharedInstance().settings();
  settings.zigbeeActiveKey = bytesOf("short");
  settings.sendKey = bytesOf("short");
  KavoSmartSocketChannel::sharedInstance().setSettings(settings);
  struct Case {
    const char* name;
    KavoSmartSocketWriteModel model;
  };
  const std::vector<Case> cases = {
      {"3.3 DP command: versioned header", request(7, 3, "3.3", kDpBody, true, shortKey)},
      {"3.1 DP command: signed base64", request(7, 3, "3.1", kDpBody, true, shortKey)},
      {"3.0 DP command: hexadecimal text", request(7, 3, "3.0", kDpBody, true, shortKey)},
      {"3.3 group command without a local key", request(13, 3, "3.3", kDpBody, true, "")},
      {"3.3 query under the local key", request(10, 2, "3.3", kQueryBody, false, shortKey)},
      {"3.3 token binding under the fixed key", request(12, 4, "3.3", kTokenBody)},
      {"3.4 query of a device in pairing (no local key)", request(10, 2, "3.4", kQueryBody, false, "")},
  };
  for (const auto& c : cases) {
    LogLines log;
    EXPECT_FALSE(c.model.buildRequestData().has_value()) << c.name;
    EXPECT_TRUE(log.contains("payload encrypt error")) << c.name;
  }
  EXPECT_FALSE(KavoSmartSocketChannel::udpRequestDataWithType(20, vx::Dictionary{{"ssid", "s"}}, true).has_value());
  // What needs no key still builds: no body, or the plain UDP command 1.
  EXPECT_TRUE(request(9, 1, "3.3", std::nullopt, false, shortKey).buildRequestData().has_value());
  EXPECT_TRUE(KavoSmartSocketChannel::udpRequestDataWithType(1, vx::Dictionary{{"ssid", "s"}}, false).has_value());
}

// Versions compare by their exact numeric value: the frame generation of
// "3.49" is that of 3.4, not of 3.5 (where a rounding to tenths puts it),
// and "3.51" is above 3.5.
TEST_F(FrameWriting, VersionsChooseTheFrameGenerationByTheirExactValue) {
  const vx::Bytes key = bytesOf(kLocalKey);
  const vx::Dictionary answer{{"a", 1}};
  struct Case {
    const char* lpv;
    const char* generation;  // "crc", "hmac", "gcm" or "none"
  };
  const std::vector<Case> cases = {
      {"3.3", "crc"},  {"3.35", "crc"},  {"3.39", "crc"},  {"3.4", "hmac"}, {"3.40", "hmac"}, {"3.45", "hmac"},
      {"3.49", "hmac"}, {"3.5", "gcm"},  {"3.50", "gcm"},  {"3.51", "none"}, {"3.6", "none"},  {"10.0", "none"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lpv);
    const std::string generation = c.generation;
    // Writing.
    auto r = request(10, 2, c.lpv, kQueryBody);
    r.setData(bytesOf("abc"));
    r.setLocalKeyData(key);
    const auto frame = r.buildRequestData();
    std::string built = "none";
    if (frame && frame->size() > 8) {
      vx::Bytes crcField;
      putU32(crcField, crc(vx::Bytes(frame->begin(), frame->end() - 8)));
      if (vx::Bytes(frame->begin(), frame->begin() + 4) == vx::Bytes{0x00, 0x00, 0x66, 0x99}) {
        built = "gcm";
      } else if (*frame == KavoSmartSocketWriteModel::_3_4_requestDataWithType(10, 2, bytesOf("abc"), key)) {
        built = "hmac";
      } else if (vx::Bytes(frame->end() - 8, frame->end() - 4) == crcField) {
        built = "crc";
      }
    }
    EXPECT_EQ(built, generation);

    // Reading: a device's answer of that generation.
    vx::Bytes device;
    if (generation == "gcm") device = gcmFrame(10, 2, codeThen(0, bytesOf("{\"a\":1}")), key);
    if (generation == "hmac") device = hmacResponse(10, 2, 0, bytesOf("{\"a\":1}"), key);
    if (generation == "crc" || generation == "none") device = legacyResponse(10, 2, 0, aes(key, "{\"a\":1}"));
    auto read = KavoSmartSocketReadModel::tcpResponseWithData(device, "d1", c.lpv, kLocalKey, key);
    if (generation == "none") {
      EXPECT_FALSE(read.has_value());
      continue;
    }
    ASSERT_TRUE(read.has_value());
    ASSERT_EQ(read->size(), 1u);
    EXPECT_EQ(read->front()->code(), 0);
    if (generation == "hmac") {
      EXPECT_EQ(read->front()->data(), bytesOf("{\"a\":1}"));  // the channel opens 3.4 payloads
    } else {
      EXPECT_EQ(read->front()->body(), answer);
    }
  }
}

TEST_F(FrameWriting, BodyWithoutJsonFormTravelsAsAnEmptyPayload) {
  const vx::Dictionary body{{"n", std::numeric_limits<double>::quiet_NaN()}};
  auto frame = request(10, 1, "3.3", body).buildRequestData();
  ASSERT_TRUE(frame.has_value());
  EXPECT_EQ(frame->size(), 24u);
}

TEST_F(FrameWriting, CopiesAndDescriptionsLeaveOutTheKeysAndThePreparedPayload) {
  auto r = request(7, 3, "3.4", kDpBody, true);
  r.setData(bytesOf("abc"));
  r.setLocalKeyData(bytesOf(kLocalKey));
  r.setSuccessBlock([](const auto&) {});
  const auto copy = r.copy();
  EXPECT_EQ(copy.localKey(), kLocalKey);
  EXPECT_TRUE(copy.data().empty());
  EXPECT_TRUE(copy.localKeyData().empty());
  EXPECT_FALSE(copy.successBlock());
  const vx::Dictionary attributes = r.attributes();
  EXPECT_EQ(attributes.count("localKey"), 0u);
  EXPECT_EQ(vxsdk_JSONString(vx::Value(attributes)).value().find(kLocalKey), std::string::npos);
}

// ---------------------------------------------------------------- reading

using FrameReading = LanKeysFixture;

std::shared_ptr<KavoSmartSocketReadModel> readOne(const vx::Bytes& frame, const std::string& lpv,
                                                  const std::string& localKey = kLocalKey,
                                                  const vx::Bytes& keyData = {}) {
  auto frames = KavoSmartSocketReadModel::tcpResponseWithData(frame, "d1", lpv, localKey, keyData);
  if (!frames || frames->size() != 1) return nullptr;
  return frames->front();
}

TEST_F(FrameReading, LegacyResponsesDecodeByVersionAndCommand) {
  const vx::Bytes key = bytesOf(kLocalKey);
  // 3.3: AES under the local key; the payload is kept as received.
  const vx::Bytes sealed = aes(key, "{\"dps\":{\"1\":true}}");
  auto query = readOne(legacyResponse(10, 5, 0, sealed), "3.3");
  ASSERT_TRUE(query);
  EXPECT_EQ(query->index(), 5);
  EXPECT_EQ(query->type(), 10);
  EXPECT_EQ(query->code(), 0);
  EXPECT_EQ(query->body(), (vx::Dictionary{{"dps", vx::Value::dict({{"1", true}})}}));
  EXPECT_EQ(query->data(), sealed);

  // 3.3 status report: counters from the header join the decrypted JSON.
  auto report = readOne(legacyResponse(8, 0, 0, versioned("3.3", 7, 2, sealed)), "3.3");
  ASSERT_TRUE(report);
  EXPECT_EQ(report->body(), (vx::Dictionary{{"dps", vx::Value::dict({{"1", true}})}, {"s", 7}, {"o", 2}}));

  // 3.1: plain JSON for answers; a report signed with the local key.
  auto plain = readOne(legacyResponse(10, 5, 0, bytesOf("{\"a\":1}")), "3.1");
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->body(), (vx::Dictionary{{"a", 1}}));
  const std::string b = vx::base64Encode(aes(key, "{\"b\":2}"));
  const std::string signature = KavoSmartSocketWriteModel::signWithData(b, "3.1", kLocalKey);
  auto signedReport = readOne(legacyResponse(8, 0, 0, bytesOf("3.1" + signature + b)), "3.1");
  ASSERT_TRUE(signedReport);
  EXPECT_EQ(signedReport->body(), (vx::Dictionary{{"b", 2}}));

  // A return code of 1 or more carries the device's error text, no body.
  auto failed = readOne(legacyResponse(10, 5, 1, aes(key, "busy")), "3.3");
  ASSERT_TRUE(failed);
  EXPECT_EQ(failed->code(), 1);
  EXPECT_EQ(failed->error(), "busy");
  EXPECT_TRUE(failed->body().empty());
}

TEST_F(FrameReading, HmacResponsesKeepTheirPayloadForTheChannel) {
  const vx::Bytes key = bytesOf("session-key-16by");
  auto frame = readOne(hmacResponse(10, 6, 0, bytesOf("xyz"), key), "3.4", kLocalKey, key);
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->index(), 6);
  EXPECT_EQ(frame->type(), 10);
  EXPECT_EQ(frame->code(), 0);
  EXPECT_EQ(frame->data(), bytesOf("xyz"));
  // Empty payload: a frame of 56 bytes, the smallest there is.
  auto empty = readOne(hmacResponse(9, 7, 0, {}, key), "3.4", kLocalKey, key);
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->data().empty());
}

TEST_F(FrameReading, GcmResponsesCarryTheirCodeInThePlaintext) {
  const vx::Bytes key = bytesOf("session-key-16by");
  auto frame = readOne(gcmFrame(10, 7, codeThen(0, bytesOf("{\"a\":1}")), key), "3.5", kLocalKey, key);
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->index(), 7);
  EXPECT_EQ(frame->code(), 0);
  EXPECT_EQ(frame->body(), (vx::Dictionary{{"a", 1}}));
  EXPECT_EQ(frame->data(), bytesOf("{\"a\":1}"));
  auto noJson = readOne(gcmFrame(10, 7, codeThen(2, bytesOf("oops")), key), "3.5", kLocalKey, key);
  ASSERT_TRUE(noJson);
  EXPECT_EQ(noJson->code(), 2);
  EXPECT_TRUE(noJson->body().empty());
}

// A frame that passed its checks is the device's whatever its payload holds:
// another version text in a report's header, a payload that does not
// decrypt, a 3.1 report whose signature does not match. It is kept with what
// can be read of it (an empty body at worst), so it still settles its
// request and reaches the delegates.
TEST_F(FrameReading, FramesThatPassTheirChecksAreKeptWhateverTheirPayloadHolds) {
  const vx::Bytes key = bytesOf(kLocalKey);
  const vx::Bytes sealed = aes(key, "{\"dps\":{\"1\":true}}");
  const vx::Value dps = vx::Value::dict({{"1", true}});
  const std::string b = vx::base64Encode(aes(key, "{\"b\":2}"));
  struct Case {
    const char* name;
    const char* lpv;  // "" for a datagram
    vx::Bytes frame;
    vx::Dictionary body;
  };
  const std::vector<Case> cases = {
      {"3.3 report whose header carries 3.2", "3.3", legacyResponse(8, 0, 0, versioned("3.2", 7, 2, sealed)),
       {{"dps", dps}, {"s", 7}, {"o", 2}}},
      {"3.3 report whose header carries 3.4", "3.3", legacyResponse(8, 0, 0, versioned("3.4", 7, 2, sealed)),
       {{"dps", dps}, {"s", 7}, {"o", 2}}},
      {"3.2 report whose header carries no version", "3.2",
       legacyResponse(8, 0, 0, versioned(std::string(3, '\0'), 7, 2, sealed)), {{"dps", dps}, {"s", 7}, {"o", 2}}},
      {"3.3 report whose JSON does not decrypt", "3.3",
       legacyResponse(8, 0, 0, versioned("3.3", 7, 2, bytesOf("not sealed at all"))), {{"s", 7}, {"o", 2}}},
      {"3.3 answer that does not decrypt", "3.3", legacyResponse(10, 5, 0, bytesOf("not sealed at all")), {}},
      {"3.1 report with a wrong signature", "3.1", legacyResponse(8, 0, 0, bytesOf("3.1" + std::string(16, '0') + b)),
       {}},
      {"3.1 report too short to be signed", "3.1", legacyResponse(8, 0, 0, bytesOf("3.1abc")), {}},
      {"broadcast 19 under another key", "", legacyResponse(19, 0, 0, aes(kSendKey, "{\"gwId\":\"g\"}")), {}},
      {"message 21 that does not decrypt", "", legacyResponse(21, 0, 0, bytesOf("not sealed at all")), {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const vx::Bytes header(c.frame.begin() + 4, c.frame.begin() + 12);
    auto frames = *c.lpv ? KavoSmartSocketReadModel::tcpResponseWithData(c.frame, "d1", c.lpv, kLocalKey, {})
                         : std::optional(KavoSmartSocketReadModel::udpResponseWithData(c.frame));
    ASSERT_TRUE(frames.has_value());
    ASSERT_EQ(frames->size(), 1u);
    const auto& frame = frames->front();
    vx::Bytes sequenceAndCommand;
    putU32(sequenceAndCommand, static_cast<std::uint32_t>(frame->index()));
    putU32(sequenceAndCommand, static_cast<std::uint32_t>(frame->type()));
    EXPECT_EQ(sequenceAndCommand, header);
    EXPECT_EQ(frame->code(), 0);
    EXPECT_EQ(frame->body(), c.body);
  }
  EXPECT_EQ(KavoSmartSocketFrameCounters::total(), 0u);
}

TEST_F(FrameReading, DatagramsAreReadWithTheKeyOfTheirCommand) {
  const std::string json = "{\"gwId\":\"g\",\"ip\":\"127.0.0.1\"}";
  const vx::Dictionary body{{"gwId", "g"}, {"ip", "127.0.0.1"}};
  struct Case {
    const char* name;
    vx::Bytes datagram;
  };
  const std::vector<Case> cases = {
      {"plain broadcast", legacyResponse(0, 0, 0, bytesOf(json))},
      {"legacy broadcast 19 under the broadcast key", legacyResponse(19, 0, 0, aes(kBroadcastKey, json))},
      {"legacy broadcast 35 under the broadcast key", legacyResponse(35, 0, 0, aes(kBroadcastKey, json))},
      {"legacy message 21 under the send key", legacyResponse(21, 0, 0, aes(kSendKey, json))},
      {"GCM broadcast 35 under the broadcast key", gcmFrame(35, 0, codeThen(0, bytesOf(json)), kBroadcastKey)},
      {"GCM message 21 under the send key", gcmFrame(21, 0, codeThen(0, bytesOf(json)), kSendKey)},
  };
  for (const auto& c : cases) {
    auto frames = KavoSmartSocketReadModel::udpResponseWithData(c.datagram);
    ASSERT_EQ(frames.size(), 1u) << c.name;
    EXPECT_EQ(frames[0]->body(), body) << c.name;
  }
  // The wrong key for the command yields nothing.
  EXPECT_TRUE(KavoSmartSocketReadModel::udpResponseWithData(gcmFrame(21, 0, codeThen(0, bytesOf(json)), kBroadcastKey))
                  .empty());
}

TEST_F(FrameReading, KeysComeFromTheSettingsElseFromTheConfiguredDeviceKeys) {
  const std::string json = "{\"gwId\":\"g\"}";
  auto configured = VXAppCredentialSettings::deviceKeys();
  ASSERT_TRUE(configured.ok());
  const vx::Bytes builtIn = configured.value().sendKey;
  ASSERT_EQ(builtIn.size(), 16u);
  auto reads = [&](const vx::Bytes& key) {
    auto frames = KavoSmartSocketReadModel::udpResponseWithData(legacyResponse(21, 0, 0, aes(key, json)));
    return frames.size() == 1 && frames[0]->body() == vx::Dictionary{{"gwId", "g"}};
  };
  // With the key set, that key and no other.
  EXPECT_TRUE(reads(kSendKey));
  EXPECT_FALSE(reads(builtIn));
  // Unset, the keys the SDK loads (the built-in ones by default).
  KavoSmartSocketChannel::sharedInstance().setSettings({});
  EXPECT_TRUE(reads(builtIn));
  EXPECT_FALSE(reads(kSendKey));
}

TEST_F(FrameReading, UnsupportedVersionReadsNothing) {
  LogLines log;
  EXPECT_FALSE(KavoSmartSocketReadModel::tcpResponseWithData(legacyResponse(9, 1, 0, {}), "d1", "3.6", kLocalKey, {})
                   .has_value());
  EXPECT_TRUE(log.contains("unsupport lpv: 3.6"));
}

// ---------------------------------------------------------------- splitting

TEST(FrameSplitting, WholeFramesComeOutInOrderWhateverTheReadsLookLike) {
  const vx::Bytes a = legacyResponse(9, 1, 0, {});
  const vx::Bytes b = legacyResponse(10, 2, 0, bytesOf("{\"a\":1}"));
  vx::Bytes stream = bytesOf("junk");
  append(stream, a);
  append(stream, {0x00, 0x55});  // noise between frames, even a magic's prefix
  append(stream, b);

  // One read holding everything.
  LanFrameSplitter whole(KavoSmartSocketFrameFamily::Legacy);
  EXPECT_EQ(whole.feed(stream), (std::vector<vx::Bytes>{a, b}));
  EXPECT_EQ(whole.pending(), 0u);

  // Every cut of the stream into two reads gives the same frames.
  for (std::size_t cut = 0; cut <= stream.size(); ++cut) {
    LanFrameSplitter splitter(KavoSmartSocketFrameFamily::Legacy);
    auto frames = splitter.feed(vx::Bytes(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(cut)));
    auto rest = splitter.feed(vx::Bytes(stream.begin() + static_cast<std::ptrdiff_t>(cut), stream.end()));
    frames.insert(frames.end(), rest.begin(), rest.end());
    EXPECT_EQ(frames, (std::vector<vx::Bytes>{a, b})) << "cut at " << cut;
  }
}

TEST(FrameSplitting, TailBytesInsideAPayloadDoNotCutTheFrame) {
  const vx::Bytes payload{0x00, 0x00, 0xAA, 0x55, 0x01};
  const vx::Bytes frame = legacyResponse(10, 1, 0, payload);
  LanFrameSplitter splitter(KavoSmartSocketFrameFamily::Legacy);
  EXPECT_EQ(splitter.feed(frame), (std::vector<vx::Bytes>{frame}));
}

TEST(FrameSplitting, GcmFamilySplitsByItsOwnMagicAndLength) {
  const vx::Bytes key = bytesOf(kLocalKey);
  const vx::Bytes a = gcmFrame(9, 1, codeThen(0, {}), key);
  const vx::Bytes b = gcmFrame(10, 2, codeThen(0, bytesOf("{}")), key);
  vx::Bytes stream = a;
  append(stream, legacyResponse(9, 1, 0, {}));  // another family's frame is noise here
  append(stream, b);
  EXPECT_EQ(KavoSmartSocketReadModel::splitFrames(stream, KavoSmartSocketFrameFamily::Gcm),
            (std::vector<vx::Bytes>{a, b}));
}

TEST(FrameSplitting, BadLengthFieldsAreSkippedWithoutWaitingForBytes) {
  KavoSmartSocketFrameCounters::resetForTesting();
  const vx::Bytes good = legacyResponse(9, 1, 0, {});
  struct Case {
    const char* name;
    vx::Bytes head;
    Drop reason;
  };
  vx::Bytes oversize{0x00, 0x00, 0x55, 0xAA, 0, 0, 0, 1, 0, 0, 0, 9, 0x7F, 0xFF, 0xFF, 0xFF};
  vx::Bytes tooShort{0x00, 0x00, 0x55, 0xAA, 0, 0, 0, 1, 0, 0, 0, 9, 0, 0, 0, 4};
  vx::Bytes noTail = legacyResponse(9, 1, 0, {});
  noTail[noTail.size() - 1] = 0x00;
  const std::vector<Case> cases = {
      {"length beyond the limit", oversize, Drop::Length},
      {"length shorter than the tail", tooShort, Drop::Length},
      {"length that does not end on a tail", noTail, Drop::Magic},
  };
  for (const auto& c : cases) {
    const auto before = KavoSmartSocketFrameCounters::count(c.reason);
    LanFrameSplitter splitter(KavoSmartSocketFrameFamily::Legacy, 1024);
    vx::Bytes stream = c.head;
    append(stream, good);
    EXPECT_EQ(splitter.feed(stream), (std::vector<vx::Bytes>{good})) << c.name;
    EXPECT_EQ(KavoSmartSocketFrameCounters::count(c.reason), before + 1) << c.name;
    EXPECT_LT(splitter.pending(), 4u) << c.name;
  }
}

// ---------------------------------------------------------------- malformed input

using MalformedFrames = LanKeysFixture;

TEST_F(MalformedFrames, EveryBadFrameIsDroppedWithALogLineAndACounter) {
  const vx::Bytes key = bytesOf(kLocalKey);
  const vx::Bytes sessionKey = bytesOf("session-key-16by");
  const vx::Bytes sealed = aes(key, "{\"a\":1}");

  vx::Bytes wrongCrc = legacyResponse(10, 1, 0, sealed);
  wrongCrc[wrongCrc.size() - 5] ^= 0x01;
  vx::Bytes wrongGcmTag = gcmFrame(10, 1, codeThen(0, bytesOf("{}")), sessionKey);
  wrongGcmTag[wrongGcmTag.size() - 5] ^= 0x01;
  vx::Bytes wrongGcmAad = gcmFrame(10, 1, codeThen(0, bytesOf("{}")), sessionKey);
  wrongGcmAad[9] ^= 0x01;  // sequence altered: the additional data no longer matches
  vx::Bytes gcmLength31 = gcmFrame(10, 1, codeThen(0, {}), sessionKey);
  gcmLength31[17] = 31;
  vx::Bytes gcmWrongTail = gcmFrame(10, 1, codeThen(0, {}), sessionKey);
  gcmWrongTail[gcmWrongTail.size() - 1] = 0x00;
  vx::Bytes wrongLength = legacyResponse(10, 1, 0, sealed);
  wrongLength[15] += 1;  // the length field disagrees with the frame
  const vx::Bytes shortFrame{0x00, 0x00, 0x55, 0xAA, 0, 0, 0, 1, 0, 0, 0x0A, 0x55};

  struct Case {
    const char* name;
    std::function<std::shared_ptr<KavoSmartSocketReadModel>()> decode;
    Drop reason;
    const char* logged;
  };
  const std::vector<Case> cases = {
      {"wrong CRC-32 on a 3.3 link",
       [&] { return KavoSmartSocketReadModel::legacyResponseWithFrame(wrongCrc, true, "d1", "3.3", kLocalKey); },
       Drop::Crc, "drop lan frame (crc)"},
      {"length field that disagrees with the frame",
       [&] { return KavoSmartSocketReadModel::legacyResponseWithFrame(wrongLength, true, "d1", "3.3", kLocalKey); },
       Drop::Length, "SocketModel: size"},
      {"frame shorter than any legacy frame",
       [&] { return KavoSmartSocketReadModel::legacyResponseWithFrame(shortFrame, true, "d1", "3.3", kLocalKey); },
       Drop::Length, "drop lan frame (length)"},
      {"command beyond the protocol's numbers",
       [&] {
         return KavoSmartSocketReadModel::legacyResponseWithFrame(legacyResponse(0x1000, 1, 0, sealed), true, "d1",
                                                                   "3.3", kLocalKey);
       },
       Drop::Command, "drop lan frame (command)"},
      {"status report too short for its header",
       [&] {
         return KavoSmartSocketReadModel::legacyResponseWithFrame(legacyResponse(8, 0, 0, bytesOf("3.3 short")),
                                                                   true, "d1", "3.3", kLocalKey);
       },
       Drop::Length, "drop lan frame (length)"},
      {"wrong GCM tag",
       [&] { return KavoSmartSocketReadModel::_3_5_responseWithFrame(wrongGcmTag, "d1", kLocalKey, sessionKey); },
       Drop::Tag, "vxsdk_aes128GCMDencrypt error"},
      {"header altered under the GCM tag",
       [&] { return KavoSmartSocketReadModel::_3_5_responseWithFrame(wrongGcmAad, "d1", kLocalKey, sessionKey); },
       Drop::Tag, "vxsdk_aes128GCMDencrypt error"},
      {"GCM frame under another key",
       [&] {
         return KavoSmartSocketReadModel::_3_5_responseWithFrame(gcmFrame(10, 1, codeThen(0, {}), key), "d1",
                                                                  kLocalKey, sessionKey);
       },
       Drop::Tag, "vxsdk_aes128GCMDencrypt error"},
      {"GCM length field 31", [&] { return KavoSmartSocketReadModel::_3_5_responseWithFrame(gcmLength31, "d1", kLocalKey, sessionKey); },
       Drop::Length, "wrong length"},
      {"GCM tail", [&] { return KavoSmartSocketReadModel::_3_5_responseWithFrame(gcmWrongTail, "d1", kLocalKey, sessionKey); },
       Drop::Magic, "tail not match 0x9966"},
      {"GCM magic on a legacy frame",
       [&] {
         return KavoSmartSocketReadModel::_3_5_responseWithFrame(legacyResponse(9, 1, 0, {}), "d1", kLocalKey,
                                                                  sessionKey);
       },
       Drop::Magic, "header not match 0x6699"},
      {"datagram of no family",
       [&] { return KavoSmartSocketReadModel::responseWithFrame(bytesOf("hello, anybody there?")); }, Drop::Magic,
       "drop lan frame (magic)"},
  };
  for (const auto& c : cases) {
    LogLines log;
    const auto before = KavoSmartSocketFrameCounters::count(c.reason);
    EXPECT_EQ(c.decode(), nullptr) << c.name;
    EXPECT_EQ(KavoSmartSocketFrameCounters::count(c.reason), before + 1) << c.name;
    EXPECT_TRUE(log.contains(c.logged)) << c.name;
  }
}

TEST_F(MalformedFrames, HmacFrameChecksGiveCodeMinusOneWithTheirMessage) {
  const vx::Bytes key = bytesOf("session-key-16by");
  vx::Bytes wrongMac = hmacResponse(10, 1, 0, bytesOf("xyz"), key);
  wrongMac[25] ^= 0x01;
  vx::Bytes wrongTail = hmacResponse(10, 1, 0, bytesOf("xyz"), key);
  wrongTail[wrongTail.size() - 1] = 0;
  // A length field that claims more payload than the frame holds (the HMAC
  // is computed over the altered header, so only the length check can stop it).
  vx::Bytes longLength{0x00, 0x00, 0x55, 0xAA, 0, 0, 0, 1, 0, 0, 0, 10, 0, 0, 0x10, 0, 0, 0, 0, 0};
  append(longLength, bytesOf("xyz"));
  append(longLength, hmac(key, longLength));
  append(longLength, {0x00, 0x00, 0xAA, 0x55});
  struct Case {
    const char* name;
    vx::Bytes frame;
    const char* error;
    Drop reason;
  };
  const std::vector<Case> cases = {
      {"wrong HMAC", wrongMac, "sha256 error", Drop::Hmac},
      {"wrong tail", wrongTail, "header or footer not 0x55aa", Drop::Magic},
      {"length beyond the frame", longLength, "data length is error", Drop::Length},
  };
  for (const auto& c : cases) {
    LogLines log;
    const auto before = KavoSmartSocketFrameCounters::count(c.reason);
    auto frame = KavoSmartSocketReadModel::_3_4_responseWithFrame(c.frame, key);
    ASSERT_TRUE(frame) << c.name;
    EXPECT_EQ(frame->code(), -1) << c.name;
    EXPECT_EQ(frame->error(), c.error) << c.name;
    EXPECT_TRUE(frame->body().empty() && frame->data().empty()) << c.name;
    EXPECT_EQ(KavoSmartSocketFrameCounters::count(c.reason), before + 1) << c.name;
    EXPECT_TRUE(log.contains(c.error)) << c.name;
  }
  // Shorter than the smallest response: nothing at all.
  EXPECT_EQ(KavoSmartSocketReadModel::_3_4_responseWithFrame(vx::Bytes(55, 0), key), nullptr);
}

// Older links and datagrams are not held to the CRC-32 (their devices rely
// on that); the mismatch is logged and counted, the frame still read.
TEST_F(MalformedFrames, CrcMismatchIsToleratedOnlyWhereTheDevicesAreNotHeldToIt) {
  vx::Bytes frame = legacyResponse(10, 1, 0, bytesOf("{\"a\":1}"));
  frame[frame.size() - 5] ^= 0x01;
  struct Case {
    const char* name;
    bool isTcp;
    const char* lpv;
    bool read;
  };
  const std::vector<Case> cases = {
      {"TCP 3.1", true, "3.1", true},
      {"datagram", false, "", true},
      {"TCP 3.2", true, "3.2", false},
  };
  for (const auto& c : cases) {
    LogLines log;
    const auto tolerated = KavoSmartSocketFrameCounters::toleratedCrcCount();
    auto decoded = KavoSmartSocketReadModel::legacyResponseWithFrame(frame, c.isTcp, "d1", c.lpv, kLocalKey);
    EXPECT_EQ(decoded != nullptr, c.read) << c.name;
    if (c.read) {
      EXPECT_EQ(decoded->body(), (vx::Dictionary{{"a", 1}})) << c.name;
      EXPECT_EQ(KavoSmartSocketFrameCounters::toleratedCrcCount(), tolerated + 1) << c.name;
      EXPECT_TRUE(log.contains("crc mismatch tolerated")) << c.name;
    }
  }
}

TEST_F(MalformedFrames, DecodersNeverLogTheKeys) {
  LogLines log;
  const vx::Bytes key = bytesOf(kLocalKey);
  vx::Bytes bad = legacyResponse(10, 1, 0, bytesOf("not-sealed"));
  (void)KavoSmartSocketReadModel::legacyResponseWithFrame(bad, true, "d1", "3.3", kLocalKey);
  (void)KavoSmartSocketReadModel::_3_4_responseWithFrame(hmacResponse(10, 1, 0, {}, key), bytesOf("other-key-16byte"));
  (void)KavoSmartSocketReadModel::_3_5_responseWithFrame(gcmFrame(10, 1, codeThen(0, {}), key), "d1", kLocalKey,
                                                         bytesOf("other-key-16byte"));
  ASSERT_FALSE(log.lines().empty());
  for (const auto& line : log.lines()) {
    EXPECT_EQ(line.find(kLocalKey), std::string::npos) << line;
    EXPECT_EQ(line.find(hexOf(key)), std::string::npos) << line;
  }
}

}  // namespace
}  // namespace lan_test
