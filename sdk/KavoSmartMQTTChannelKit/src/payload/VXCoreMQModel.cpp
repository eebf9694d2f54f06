#include "KavoSmartMQTTChannelKit/VXCoreMQModel.h"

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

#include "KavoSmartBaseKit/VXSDKLog.h"
#include "KavoSmartUtil/VXSDKCrypto.h"
#include "KavoSmartUtil/VXSDKValue.h"
#include "payload/PayloadDetail.h"
#include "vx/crypto/Random.h"
#include "vx/runtime/Base64.h"
#include "vx/runtime/Json.h"
#include "vx/runtime/Utf8.h"

using vx::Bytes;
using vx::Dictionary;
using vx::Error;
using vx::Value;
using namespace vxmqtt_payload;

namespace {

std::atomic<std::size_t> gMaxPayloadLength{VXMQTTPayloadSettings::kDefaultMaxPayloadLength};

// Separators of the signed text; devices build the same text.
constexpr std::string_view kSignPairSeparator = "=";
constexpr std::string_view kSignFieldSeparator = "||";

constexpr int kVersion20 = 20;
constexpr int kVersion21 = 21;
constexpr int kVersion22 = 22;
constexpr int kVersion23 = 23;

Error payloadError(VXMQTTPayloadErrorCode code, std::string message) {
  return Error(kVXMQTTPayloadErrorDomain, code, std::move(message));
}

// Stores the error when the caller asked for it; answers "no result".
std::nullopt_t fail(Error* out, VXMQTTPayloadErrorCode code, std::string message) {
  if (out) *out = payloadError(code, std::move(message));
  return std::nullopt;
}

Bytes keyBytes(std::string_view key) { return Bytes(key.begin(), key.end()); }

Bytes textBytes(std::string_view text) { return Bytes(text.begin(), text.end()); }

std::string_view bytesText(const Bytes& bytes) {
  return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

void appendBigEndian32(Bytes& out, std::uint32_t value) {
  out.push_back(static_cast<std::uint8_t>(value >> 24));
  out.push_back(static_cast<std::uint8_t>(value >> 16));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
  out.push_back(static_cast<std::uint8_t>(value));
}

std::uint32_t readBigEndian32(const Bytes& in, std::size_t offset) {
  return (std::uint32_t{in[offset]} << 24) | (std::uint32_t{in[offset + 1]} << 16) |
         (std::uint32_t{in[offset + 2]} << 8) | std::uint32_t{in[offset + 3]};
}

std::uint16_t readBigEndian16(const Bytes& in, std::size_t offset) {
  return static_cast<std::uint16_t>((in[offset] << 8) | in[offset + 1]);
}

std::string upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
  return text;
}

// Plain text of a value in the signed text: strings unchanged, integral
// numbers without a decimal point, other numbers in their shortest form.
std::string plainText(const Value& value) {
  if (value.isString()) return value.asString();
  if (value.isBool()) return value.asBool() ? "1" : "0";
  return vx::toJson(value);
}

// Text of an id or type field (strings, or numbers written as text).
std::string idText(const Value& value) { return vxsdk_toString(value).value_or(std::string()); }

std::optional<std::string> jsonText(const Value& value) { return vxsdk_JSONString(value); }

// The content a key protects, as compact JSON bytes.
std::optional<Bytes> jsonBytes(const Dictionary& object) {
  auto text = jsonText(Value(object));
  if (!text) return std::nullopt;
  return textBytes(*text);
}

// A JSON object from decrypted bytes, or none.
std::optional<Dictionary> jsonObject(const Bytes& plain) {
  const std::string_view text = bytesText(plain);
  if (!vx::isValidUtf8(text)) return std::nullopt;
  auto parsed = vx::parseJson(text, vx::JsonReadOptions{.allowFragments = false});
  if (!parsed.ok() || !parsed.value().isDictionary()) return std::nullopt;
  return parsed.value().asDictionary();
}

// Byte offset of the `count`-th code point of valid UTF-8 text (its size
// when the text has fewer).
std::size_t codePointOffset(std::string_view text, std::size_t count) {
  std::size_t offset = 0;
  for (std::size_t seen = 0; offset < text.size() && seen < count; ++seen) {
    ++offset;
    while (offset < text.size() && (static_cast<unsigned char>(text[offset]) & 0xC0) == 0x80) ++offset;
  }
  return offset;
}

std::size_t codePointCount(std::string_view text) {
  std::size_t count = 0;
  for (unsigned char c : text) {
    if ((c & 0xC0) != 0x80) ++count;
  }
  return count;
}

// The leading decimal number of a short text, as the phone's text-to-number
// reading does it ("2.3" -> 2.3, "2.x" -> 2, "abc" -> 0).
double leadingNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  std::string number;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) number += text[i++];
  bool dot = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (std::isdigit(static_cast<unsigned char>(c))) {
      number += c;
    } else if (c == '.' && !dot) {
      dot = true;
      number += c;
    } else {
      break;
    }
  }
  if (number.empty()) return 0;
  const double value = std::strtod(number.c_str(), nullptr);
  return std::isfinite(value) ? value : 0;
}

bool startsWithDeviceIn(std::string_view topic) { return topic.starts_with(kVXMQTTDeviceInTopicPrefix); }

// Key of the 16 bytes every version uses; a key of another length cannot be
// a device key and is refused before any cipher runs.
std::optional<Bytes> aesKey(std::string_view key, Error* error) {
  if (key.size() != 16) {
    if (error) *error = payloadError(VXMQTTPayloadErrorBadKey, "the local key is not 16 bytes");
    return std::nullopt;
  }
  return keyBytes(key);
}

// ---- Building

Dictionary innerObject(std::int64_t protocol, double time, const Dictionary& body) {
  return Dictionary{{"protocol", Value(protocol)}, {"t", Value(time)}, {"data", Value(body)}};
}

std::optional<Bytes> build20(std::string_view devId, const Dictionary& body, std::string_view key,
                             std::int64_t protocol, double time, Error* error) {
  auto aes = aesKey(key, error);
  if (!aes) return std::nullopt;
  auto plain = jsonBytes(body);
  if (!plain) return fail(error, VXMQTTPayloadErrorEncryption, "the body is not JSON");
  auto cipher = vxsdk_aes128EncryptWithKeyData(*plain, *aes);
  const std::string hex = cipher ? upper(vxsdk_hexString(*cipher)) : std::string();
  if (hex.empty()) return fail(error, VXMQTTPayloadErrorEncryption, "aes encryption failed");
  Dictionary envelope{{"protocol", Value(protocol)}, {"gwId", Value(std::string(devId))}, {"data", Value(hex)},
                      {"t", Value(time)},           {"pv", Value("2.0")}};
  envelope["sign"] = Value(VXCoreMQModel::signFields(envelope, key, 2.0));
  auto text = jsonText(Value(envelope));
  if (!text) return fail(error, VXMQTTPayloadErrorEncryption, "the envelope is not JSON");
  return textBytes(*text);
}

std::optional<Bytes> build21(const Dictionary& body, std::string_view key, std::int64_t protocol, double time,
                             std::int64_t s, Error* error) {
  auto aes = aesKey(key, error);
  if (!aes) return std::nullopt;
  Dictionary inner = innerObject(protocol, time, body);
  inner["s"] = Value(s);
  auto plain = jsonBytes(inner);
  if (!plain) return fail(error, VXMQTTPayloadErrorEncryption, "the body is not JSON");
  auto cipher = vxsdk_aes128EncryptWithKeyData(*plain, *aes);
  const std::string b64 = cipher ? vx::base64Encode(*cipher) : std::string();
  if (b64.empty()) return fail(error, VXMQTTPayloadErrorEncryption, "aes encryption failed");
  const std::string signature =
      VXCoreMQModel::signFields(Dictionary{{"pv", Value("2.1")}, {"data", Value(b64)}}, key, 2.1);
  return textBytes("2.1" + signature + b64);
}

std::optional<Bytes> build22(const Dictionary& body, std::string_view key, std::int64_t protocol, double time,
                             std::int64_t s, std::int64_t r, Error* error) {
  auto aes = aesKey(key, error);
  if (!aes) return std::nullopt;
  auto plain = jsonBytes(innerObject(protocol, time, body));
  if (!plain) return fail(error, VXMQTTPayloadErrorEncryption, "the body is not JSON");
  auto cipher = vxsdk_aes128EncryptWithKeyData(*plain, *aes);
  if (!cipher) return fail(error, VXMQTTPayloadErrorEncryption, "aes encryption failed");
  Bytes checked;  // s + r + C: what the CRC covers
  checked.reserve(8 + cipher->size());
  appendBigEndian32(checked, static_cast<std::uint32_t>(s));
  appendBigEndian32(checked, static_cast<std::uint32_t>(r));
  checked.insert(checked.end(), cipher->begin(), cipher->end());
  Bytes out = textBytes("2.2");
  appendBigEndian32(out, crc32Of(checked.data(), checked.size()));
  out.insert(out.end(), checked.begin(), checked.end());
  return out;
}

// ---- Reading

struct Header23 {
  std::uint32_t s;
  std::uint32_t r;
};

// Fills the model from the decrypted JSON object of 2.1, 2.2 and 2.3.
VXMQTTMessageModel fillFromInner(VXMQTTMessageModel model, const Dictionary& inner, std::string_view topic) {
  const Value object(inner);
  model.setData(object["data"]);
  model.setProtocol(vxsdk_toInt(object["protocol"]));
  model.setTime(vxsdk_toDouble(object["t"]) * 1000);
  if (const auto* data = model.data().dictPtr()) {
    if (auto devId = data->find("devId"); devId != data->end()) {
      model.setDevId(idText(devId->second));
      model.setGwId(model.devId());
    }
  }
  if (model.devId().empty() && startsWithDeviceIn(topic)) {
    model.setDevId(std::string(vxmqtt_topicLastComponent(topic)));
    model.setGwId(model.devId());
  }
  if (const Value* type = object.find("type")) model.setType(idText(*type));
  return model;
}

// Common tail of 2.0 and plain messages.
VXMQTTMessageModel finishPlain(VXMQTTMessageModel model, const Value& object) {
  if (const auto* dict = object.dictPtr()) {
    if (auto protocol = dict->find("protocol"); protocol != dict->end()) {
      model.setProtocol(vxsdk_toInt(protocol->second));
    }
  }
  if (const auto* data = model.data().dictPtr()) {
    const Value& d = model.data();
    const std::string id = d.contains("gwId") ? idText(d["gwId"]) : idText(d["devId"]);
    (void)data;
    model.setGwId(id);
    model.setDevId(id);
  }
  return model;
}

std::optional<VXMQTTMessageModel> parse23(VXMQTTMessageModel model, const Value& object, std::string_view topic,
                                          std::string_view key, Error* error) {
  if (!object.isBytes()) return fail(error, VXMQTTPayloadErrorWrongKind, "a 2.3 payload must be bytes");
  const Bytes& in = object.asBytes();
  if (in.size() < k23HeaderLength + 1) return fail(error, VXMQTTPayloadErrorTooShort, "2.3 payload too short");
  const Header23 header{readBigEndian32(in, 3), readBigEndian32(in, 7)};
  if (in[11] != 0) return fail(error, VXMQTTPayloadErrorBadFlag, "2.3 flag is not 0");
  auto aes = aesKey(key, error);
  if (!aes) return std::nullopt;
  const Bytes nonce(in.begin() + k23AadLength, in.begin() + k23HeaderLength);
  const Bytes aad(in.begin(), in.begin() + k23AadLength);
  const Bytes sealed(in.begin() + k23HeaderLength, in.end());
  Error gcmError;
  auto plain = vxsdk_aes128GCMDencryptWithKeyData(sealed, *aes, nonce, aad, &gcmError);
  if (!plain) {
    VXSDKLogError(kLogModule, "vxsdk_aes128GCMDencrypt error: %s", gcmError.description().c_str());
    return fail(error, VXMQTTPayloadErrorBadTag, "2.3 authentication failed");
  }
  auto inner = jsonObject(*plain);
  if (!inner) return fail(error, VXMQTTPayloadErrorNotJsonObject, "2.3 content is not a JSON object");
  model = fillFromInner(std::move(model), *inner, topic);
  model.setS(header.s);
  model.setR(header.r);
  return model;
}

std::optional<VXMQTTMessageModel> parse22(VXMQTTMessageModel model, const Value& object, std::string_view topic,
                                          std::string_view key, Error* error) {
  if (!object.isBytes()) return fail(error, VXMQTTPayloadErrorWrongKind, "a 2.2 payload must be bytes");
  const Bytes& in = object.asBytes();
  if (in.size() < k22HeaderLength) return fail(error, VXMQTTPayloadErrorTooShort, "2.2 payload too short");
  if (crc32Of(in.data() + 7, in.size() - 7) != readBigEndian32(in, 3)) {
    VXSDKLogError(kLogModule, "mqtt 2.2 signature error");
    return fail(error, VXMQTTPayloadErrorBadChecksum, "2.2 CRC-32 mismatch");
  }
  const std::uint32_t s = readBigEndian32(in, 7);
  const std::uint32_t r = readBigEndian32(in, 11);
  auto aes = aesKey(key, error);
  if (!aes) return std::nullopt;
  auto plain = vxsdk_aes128DecryptWithKeyData(Bytes(in.begin() + k22HeaderLength, in.end()), *aes);
  if (!plain) return fail(error, VXMQTTPayloadErrorDecryption, "2.2 content does not decrypt");
  auto inner = jsonObject(*plain);
  if (!inner) return fail(error, VXMQTTPayloadErrorNotJsonObject, "2.2 content is not a JSON object");
  model = fillFromInner(std::move(model), *inner, topic);
  model.setS(s);
  model.setR(r);
  return model;
}

std::optional<VXMQTTMessageModel> parse21(VXMQTTMessageModel model, const Value& object, std::string_view topic,
                                          std::string_view key, Error* error) {
  if (!object.isString()) return fail(error, VXMQTTPayloadErrorWrongKind, "a 2.1 payload must be text");
  const std::string& text = object.asString();
  if (codePointCount(text) < 20) return fail(error, VXMQTTPayloadErrorTooShort, "2.1 payload too short");
  const std::size_t signatureStart = codePointOffset(text, 3);
  const std::size_t dataStart = codePointOffset(text, 3 + k21SignatureLength);
  const std::string version = text.substr(0, signatureStart);
  const std::string signature = text.substr(signatureStart, dataStart - signatureStart);
  const std::string b64 = text.substr(dataStart);
  const std::string expected = VXCoreMQModel::signFields(
      Dictionary{{"pv", Value(version)}, {"data", Value(b64)}}, key, leadingNumber(version));
  if (signature != expected) {
    VXSDKLogError(kLogModule, "mqtt 2.1 signature error ");
    return fail(error, VXMQTTPayloadErrorBadSignature, "2.1 signature mismatch");
  }
  auto cipher = vx::base64Decode(b64);
  if (!cipher) return fail(error, VXMQTTPayloadErrorBadEncoding, "2.1 content is not base64");
  auto aes = aesKey(key, error);
  if (!aes) return std::nullopt;
  auto plain = vxsdk_aes128DecryptWithKeyData(*cipher, *aes);
  if (!plain) return fail(error, VXMQTTPayloadErrorDecryption, "2.1 content does not decrypt");
  auto inner = jsonObject(*plain);
  if (!inner) return fail(error, VXMQTTPayloadErrorNotJsonObject, "2.1 content is not a JSON object");
  model = fillFromInner(std::move(model), *inner, topic);
  const Value innerValue(*inner);
  model.setS(innerValue.contains("s") ? vxsdk_toInt(innerValue["s"]) : -1);
  return model;
}

std::optional<VXMQTTMessageModel> parse20(VXMQTTMessageModel model, const Value& object, std::string_view topic,
                                          std::string_view key, Error* error) {
  if (startsWithDeviceIn(topic) && object.isDictionary()) {
    const Dictionary& envelope = object.asDictionary();
    const std::string sign = upper(idText(object["sign"]));
    if (upper(VXCoreMQModel::signFields(envelope, key, 2.0)) != sign) {
      VXSDKLogError(kLogModule, "mqtt 2.0 signature error");
      return fail(error, VXMQTTPayloadErrorBadSignature, "2.0 signature mismatch");
    }
    auto cipher = vxsdk_dataFromHexString(object["data"].asString());
    if (!cipher) return fail(error, VXMQTTPayloadErrorBadEncoding, "2.0 data is not hex text");
    auto aes = aesKey(key, error);
    if (!aes) return std::nullopt;
    auto plain = vxsdk_aes128DecryptWithKeyData(*cipher, *aes);
    if (!plain) return fail(error, VXMQTTPayloadErrorDecryption, "2.0 data does not decrypt");
    auto data = jsonObject(*plain);
    if (!data) return fail(error, VXMQTTPayloadErrorNotJsonObject, "2.0 data is not a JSON object");
    model.setData(Value(std::move(*data)));
    if (const Value* type = object.find("type")) model.setType(idText(*type));
    if (const Value* time = object.find("t")) model.setTime(vxsdk_toDouble(*time));
  } else {
    // Not a report the key can check: the message goes on without data.
    VXSDKLogError(kLogModule, "mqtt 2.0 data no nsdictionary class");
  }
  return finishPlain(std::move(model), object);
}

std::optional<VXMQTTMessageModel> parseFrame(const Bytes& in, std::string_view key, bool honourFlag, Error* error) {
  if (in.size() > VXMQTTPayloadSettings::maxPayloadLength()) {
    return fail(error, VXMQTTPayloadErrorOversize, "frame too long");
  }
  if (in.size() < kFrameHeaderLength + kFrameCrcLength) return fail(error, VXMQTTPayloadErrorTooShort, "frame too short");
  const std::uint16_t flag = readBigEndian16(in, 4);
  const std::size_t length = readBigEndian16(in, 6);
  // The payload must end before the CRC that closes the frame.
  if (kFrameHeaderLength + length > in.size() - kFrameCrcLength) {
    return fail(error, VXMQTTPayloadErrorTooShort, "frame shorter than its declared payload");
  }
  const std::size_t crcAt = in.size() - kFrameCrcLength;
  if (crc32Of(in.data(), crcAt) != readBigEndian32(in, crcAt)) {
    return fail(error, VXMQTTPayloadErrorBadChecksum, "frame CRC-32 mismatch");
  }
  Bytes payload(in.begin() + kFrameHeaderLength, in.begin() + static_cast<std::ptrdiff_t>(kFrameHeaderLength + length));
  VXMQTTMessageModel model;
  if (!honourFlag || flag == 0) {
    auto aes = aesKey(key, error);
    if (!aes) return std::nullopt;
    auto plain = vxsdk_aes128DecryptWithKeyData(payload, *aes);
    if (!plain) return fail(error, VXMQTTPayloadErrorDecryption, "frame payload does not decrypt");
    model.setData(Value(std::move(*plain)));
  } else {
    model.setData(Value(std::move(payload)));
  }
  return model;
}

}  // namespace

// ---- Detail

namespace vxmqtt_payload {

std::uint32_t crc32Of(const std::uint8_t* data, std::size_t size) {
  uLong crc = crc32(0L, Z_NULL, 0);
  // zlib takes lengths as uInt; feed large inputs in pieces.
  while (size > 0) {
    const uInt piece = static_cast<uInt>(std::min<std::size_t>(size, std::numeric_limits<uInt>::max()));
    crc = crc32(crc, data, piece);
    data += piece;
    size -= piece;
  }
  return static_cast<std::uint32_t>(crc);
}

std::string signedText(const Dictionary& fields, std::string_view key, double pv) {
  std::vector<std::string> names = VXCoreMQModel::versionTenths(pv) == kVersion20
                                       ? std::vector<std::string>{"data", "gwId", "protocol", "pv", "t", "type"}
                                       : std::vector<std::string>{"data", "pv"};
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](unsigned char x, unsigned char y) {
      return std::tolower(x) < std::tolower(y);
    });
  });
  std::string text;
  for (const auto& name : names) {
    auto it = fields.find(name);
    if (it == fields.end() || it->second.isNull()) continue;
    text.append(name).append(kSignPairSeparator).append(plainText(it->second)).append(kSignFieldSeparator);
  }
  text.append(key);
  return text;
}

std::optional<Bytes> build23WithNonce(const Dictionary& inner, std::string_view key, std::int64_t s, std::int64_t r,
                                      const Bytes& nonce, Error* error) {
  auto aes = aesKey(key, error);
  if (!aes) return std::nullopt;
  if (nonce.size() != kNonceLength) return fail(error, VXMQTTPayloadErrorEncryption, "nonce must be 12 bytes");
  auto plain = jsonBytes(inner);
  if (!plain) return fail(error, VXMQTTPayloadErrorEncryption, "the body is not JSON");
  Bytes out = textBytes("2.3");
  appendBigEndian32(out, static_cast<std::uint32_t>(s));
  appendBigEndian32(out, static_cast<std::uint32_t>(r));
  out.push_back(0);  // flag
  out.insert(out.end(), nonce.begin(), nonce.end());
  const Bytes aad(out.begin(), out.begin() + k23AadLength);
  Error gcmError;
  auto sealed = vxsdk_aes128GCMEncryptWithKeyData(*plain, *aes, nonce, aad, &gcmError);
  if (!sealed) {
    VXSDKLogError(kLogModule, "vxsdk_aes128GCMEncrypt error: %s", gcmError.description().c_str());
    return fail(error, VXMQTTPayloadErrorEncryption, "aes-gcm encryption failed");
  }
  out.insert(out.end(), sealed->begin(), sealed->end());
  return out;
}

}  // namespace vxmqtt_payload

// ---- Settings

std::size_t VXMQTTPayloadSettings::maxPayloadLength() { return gMaxPayloadLength.load(); }

void VXMQTTPayloadSettings::setMaxPayloadLength(std::size_t length) { gMaxPayloadLength.store(length); }

// ---- Operations

int VXCoreMQModel::versionTenths(double pv) {
  if (!std::isfinite(pv) || pv < 0 || pv > 1e6) return -1;
  // The small allowance keeps 2.3 (stored as 2.2999...) at 23 tenths.
  return static_cast<int>(std::floor(pv * 10 + 1e-6));
}

bool VXCoreMQModel::isNotDeviceTopic(std::string_view topic) {
  return !(vxmqtt_isDeviceTopic(topic) || vxmqtt_isGroupTopic(topic));
}

std::string VXCoreMQModel::signFields(const Dictionary& fields, std::string_view key, double pv) {
  const std::string md5 = vxsdk_md5String(signedText(fields, key, pv));
  if (versionTenths(pv) == kVersion20) return md5;
  return md5.size() >= 24 ? md5.substr(8, 16) : std::string();
}

std::optional<Bytes> VXCoreMQModel::buildPayload(double pv, std::string_view devId, const Dictionary& body,
                                                 std::string_view key, std::int64_t protocol, double time,
                                                 std::int64_t s, std::int64_t r, Error* error) {
  switch (versionTenths(pv)) {
    case kVersion20:
      return build20(devId, body, key, protocol, time, error);
    case kVersion21:
      return build21(body, key, protocol, time, s, error);
    case kVersion22:
      return build22(body, key, protocol, time, s, r, error);
    case kVersion23: {
      // The nonce travels in the header, so it can be fully random: 96 bits
      // from the system's random source for every message.
      auto nonce = vx::crypto::randomBytes(kNonceLength);
      if (!nonce.ok()) return fail(error, VXMQTTPayloadErrorEncryption, "no random nonce");
      return build23WithNonce(innerObject(protocol, time, body), key, s, r, nonce.value(), error);
    }
    default:
      return fail(error, VXMQTTPayloadErrorUnknownVersion, "no payload form for this protocol version");
  }
}

std::optional<VXMQTTMessageModel> VXCoreMQModel::parsePayload(const Bytes& data, std::string_view topic,
                                                              std::string_view key, double pv, Error* error) {
  if (data.size() > VXMQTTPayloadSettings::maxPayloadLength()) {
    return fail(error, VXMQTTPayloadErrorOversize, "payload too long");
  }
  const std::string_view text = bytesText(data);
  auto json = vx::parseJson(text, vx::JsonReadOptions{.allowFragments = false});
  Value object;
  if (json.ok()) {
    object = std::move(json).value();
  } else if (versionTenths(pv) < kVersion22 || isNotDeviceTopic(topic)) {
    // Older versions travel as text; anything else goes on as bytes.
    object = vx::isValidUtf8(text) ? Value(std::string(text)) : Value(data);
  } else {
    object = Value(data);
  }
  return parseMessageObject(object, topic, key, pv, error);
}

std::optional<VXMQTTMessageModel> VXCoreMQModel::parseMessageObject(const Value& object, std::string_view topic,
                                                                    std::string_view key, double pv, Error* error) {
  VXMQTTMessageModel model;
  model.setS(-1);

  // Protocol 16 is plain JSON on any topic, unsigned and unencrypted.
  if (object.isDictionary() && object.contains("protocol") && !object["protocol"].isNull() &&
      vxsdk_toInt(object["protocol"]) == 16) {
    model.setProtocol(16);
    model.setType(idText(object["type"]));
    model.setData(object["data"]);
    if (model.data().isDictionary()) {
      const Value& d = model.data();
      const std::string id = d.contains("gwId") ? idText(d["gwId"]) : idText(d["devId"]);
      model.setGwId(id);
      model.setDevId(id);
    }
    return model;
  }

  // The version written at the front of a text or binary payload wins over
  // the stored one; both are compared as whole tenths.
  int version = versionTenths(pv);
  if (object.isBytes() || object.isString()) {
    std::string prefix;
    if (object.isBytes()) {
      const Bytes& bytes = object.asBytes();
      if (bytes.size() < 3) return fail(error, VXMQTTPayloadErrorTooShort, "payload shorter than its version");
      prefix.assign(bytes.begin(), bytes.begin() + 3);
    } else {
      const std::string& text = object.asString();
      if (codePointCount(text) < 3) return fail(error, VXMQTTPayloadErrorTooShort, "payload shorter than its version");
      prefix = text.substr(0, codePointOffset(text, 3));
    }
    version = versionTenths(leadingNumber(prefix));
  }

  const bool deviceTopic = !isNotDeviceTopic(topic);
  if (deviceTopic && version == kVersion23) return parse23(std::move(model), object, topic, key, error);
  if (deviceTopic && version == kVersion22) return parse22(std::move(model), object, topic, key, error);
  if (deviceTopic && version == kVersion21) return parse21(std::move(model), object, topic, key, error);
  if (deviceTopic && version == kVersion20) return parse20(std::move(model), object, topic, key, error);

  if (!object.isDictionary()) return fail(error, VXMQTTPayloadErrorWrongKind, "plain message is not a JSON object");
  model.setType(idText(object["type"]));
  model.setData(object["data"]);
  return finishPlain(std::move(model), object);
}

std::optional<VXMQTTMessageModel> VXCoreMQModel::parseDataChannelFrame(const Bytes& data, std::string_view,
                                                                       std::string_view key, Error* error) {
  return parseFrame(data, key, true, error);
}

std::optional<VXMQTTMessageModel> VXCoreMQModel::parseFramedPayload(const Bytes& data, std::string_view,
                                                                    std::string_view key, Error* error) {
  return parseFrame(data, key, false, error);
}

vx::Result<Bytes> VXCoreMQModel::buildDataChannelFrame(const Bytes& payload, std::string_view key, bool encrypt) {
  Error error;
  Bytes content = payload;
  if (encrypt) {
    auto aes = aesKey(key, &error);
    if (!aes) return error;
    auto cipher = vxsdk_aes128EncryptWithKeyData(payload, *aes);
    if (!cipher) return payloadError(VXMQTTPayloadErrorEncryption, "aes encryption failed");
    content = std::move(*cipher);
  }
  if (content.size() > std::numeric_limits<std::uint16_t>::max()) {
    return payloadError(VXMQTTPayloadErrorOversize, "frame payload longer than 65535 bytes");
  }
  Bytes out(4, 0);  // not read by receivers
  const std::uint16_t flag = encrypt ? 0 : 1;
  out.push_back(static_cast<std::uint8_t>(flag >> 8));
  out.push_back(static_cast<std::uint8_t>(flag));
  out.push_back(static_cast<std::uint8_t>(content.size() >> 8));
  out.push_back(static_cast<std::uint8_t>(content.size()));
  out.insert(out.end(), content.begin(), content.end());
  appendBigEndian32(out, crc32Of(out.data(), out.size()));
  return out;
}

vx::Result<Bytes> VXCoreMQModel::encodeMessage(const VXMQTTPublishModel& model) {
  Error error;
  auto payload = buildPayload(model.pv(), model.devId(), model.body(), model.localKey(), model.protocol(), model.time(),
                              model.publishS(), model.publishR(), &error);
  if (!payload) return error;
  return std::move(*payload);
}

vx::Result<VXMQTTMessageModel> VXCoreMQModel::decodeMessage(const Bytes& payload, std::string_view topic,
                                                            const Dictionary& devInfo) {
  const Value info(devInfo);
  const std::string key = info["localKey"].asString();
  Error error;
  std::optional<VXMQTTMessageModel> model;
  if (vxmqtt_isDeviceTopic(topic) || vxmqtt_isGroupTopic(topic)) {
    model = parsePayload(payload, topic, key, vxsdk_toDouble(info["pv"]), &error);
  } else if (vxmqtt_isDataChannelTopic(topic)) {
    model = parseDataChannelFrame(payload, topic, key, &error);
  } else {
    model = parsePayload(payload, topic, {}, 0, &error);
  }
  if (!model) return error;
  return std::move(*model);
}
