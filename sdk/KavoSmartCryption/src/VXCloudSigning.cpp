#include "KavoSmartCryption/VXCloudSigning.h"

#include <cmath>
#include <cstdio>

#include "KavoSmartCryption/VXCryptionUtils.h"
#include "vx/crypto/Digest.h"
#include "vx/crypto/Hex.h"
#include "vx/crypto/Random.h"
#include "vx/runtime/Base64.h"
#include "vx/runtime/Json.h"
#include "vx/runtime/ValueCodec.h"

namespace {

// Joins key-text parts with "_", the separator of every key text.
std::string joinKeyText(std::initializer_list<std::string_view> parts) {
  std::string out;
  bool first = true;
  for (std::string_view part : parts) {
    if (!first) out += '_';
    out += part;
    first = false;
  }
  return out;
}

std::string md5Hex(std::string_view text) {
  auto digest = vx::crypto::md5(vx_bytesOfText(text));
  if (!digest.ok()) return {};
  return vx::crypto::hexEncode(digest.value());
}

void appendEntry(std::string& text, std::string_view name, std::string_view value) {
  if (!text.empty()) text += "||";
  text += name;
  text += '=';
  text += value;
}

}  // namespace

const std::vector<std::string_view>& vxCloudStandardSignedNames() {
  static const std::vector<std::string_view> names = {
      "a",    "appVersion", "clientId", "deviceId", "et",       "h5Token", "imei",
      "imsi", "isH5",       "lang",     "lat",      "lon",      "n4h5",    "os",
      "postData", "requestId", "sid",   "sp",       "time",     "ttid",    "v"};
  return names;
}

const std::vector<std::string_view>& vxCloudFirstPartySignedNames() {
  static const std::vector<std::string_view> names = [] {
    std::vector<std::string_view> out;
    for (std::string_view name : vxCloudStandardSignedNames()) {
      if (name != "postData" && name != "sid" && name != "time") out.push_back(name);
    }
    return out;
  }();
  return names;
}

std::optional<std::string> vxCloudParamText(const vx::Value& value) {
  switch (value.type()) {
    case vx::Value::Type::Null:
      return std::nullopt;
    case vx::Value::Type::String:
      return value.asString();
    case vx::Value::Type::Bool:
      return std::string(value.asBool() ? "1" : "0");
    case vx::Value::Type::Int:
      return std::to_string(value.asInt());
    case vx::Value::Type::Double: {
      const double d = value.asDouble();
      if (!std::isfinite(d)) return std::nullopt;
      // The JSON writer gives the shortest text that reads back to the same
      // double, and integral values without a fraction.
      return vx::toJson(value);
    }
    default:
      return vx::toJson(value);
  }
}

std::string vxCloudReorderedMd5(std::string_view text) {
  const std::string hex = md5Hex(text);
  if (hex.size() != 32) return {};
  return hex.substr(8, 8) + hex.substr(0, 8) + hex.substr(24, 8) + hex.substr(16, 8);
}

std::optional<std::string> vxCloudPostDataDigest(const vx::Value& postData) {
  if (const auto* dict = postData.dictPtr()) {
    if (dict->empty()) return std::nullopt;
    auto text = vx_JSONText(*dict);
    if (!text) return std::nullopt;
    return vxCloudReorderedMd5(*text);
  }
  if (postData.isString() && !postData.asString().empty()) return vxCloudReorderedMd5(postData.asString());
  return std::nullopt;
}

std::string vxCloudSigningKeyText(const VXCloudCredentials& c) {
  if (c.appSecret.empty()) return joinKeyText({c.bundleId, c.secretPicKey});
  return joinKeyText({c.bundleId, c.secretPicKey, c.appSecret});
}

std::string vxCloudFirstPartySigningKeyText(const VXCloudCredentials& c) {
  return joinKeyText({c.bundleId, c.secretPicKey, c.appSecret});
}

std::string vxCloudPostDataKeyText(const VXCloudCredentials& c, std::string_view ecode) {
  if (ecode.empty()) return joinKeyText({c.bundleId, c.secretPicKey, c.appSecret});
  return joinKeyText({c.bundleId, c.secretPicKey, c.appSecret, ecode});
}

bool vxCloudHasSigningSecret(const VXCloudCredentials& c) { return !c.secretPicKey.empty() || !c.appSecret.empty(); }

std::string vxCloudStandardSignText(const vx::Dictionary& commonParams, const vx::Value& postData) {
  std::string text;
  for (std::string_view name : vxCloudStandardSignedNames()) {
    if (name == "postData") {
      // Post data is never taken from the common parameters: a peer may pass
      // the received form fields as they are.
      if (auto digest = vxCloudPostDataDigest(postData)) appendEntry(text, name, *digest);
      continue;
    }
    auto it = commonParams.find(name);
    if (it == commonParams.end()) continue;
    if (auto value = vxCloudParamText(it->second)) appendEntry(text, name, *value);
  }
  return text;
}

std::string vxCloudFirstPartySignText(const vx::Dictionary& commonParams) {
  std::string text;
  for (std::string_view name : vxCloudFirstPartySignedNames()) {
    auto it = commonParams.find(name);
    if (it == commonParams.end()) continue;
    if (auto value = vxCloudParamText(it->second)) appendEntry(text, name, *value);
  }
  return text;
}

std::string vxCloudStandardSign(const VXCloudCredentials& credentials, const vx::Dictionary& commonParams,
                                const vx::Value& postData) {
  return vx_hmacSHA256HexWithKey(vxCloudStandardSignText(commonParams, postData), vxCloudSigningKeyText(credentials));
}

std::string vxCloudFirstPartySign(const VXCloudCredentials& credentials, const vx::Dictionary& commonParams) {
  return vx_hmacSHA256HexWithKey(vxCloudFirstPartySignText(commonParams),
                                 vxCloudFirstPartySigningKeyText(credentials));
}

std::string vxCloudPostDataKey(const VXCloudCredentials& credentials, std::string_view ecode,
                               std::string_view requestId) {
  // The request id keys the HMAC and the secret key text is its message.
  return vx_hmacSHA256HexWithKey(vxCloudPostDataKeyText(credentials, ecode), requestId).substr(0, 16);
}

std::optional<std::string> vxCloudEncryptText(std::string_view plaintext, std::string_view key) {
  auto cipher = vx_aes128EcbEncryptWithKey(vx_bytesOfText(plaintext), key);
  if (!cipher) return std::nullopt;
  return vx::base64Encode(*cipher);
}

std::optional<std::string> vxCloudDecryptText(std::string_view base64, std::string_view key) {
  auto cipher = vx::base64Decode(base64);
  if (!cipher || cipher->empty()) return std::nullopt;
  auto plain = vx_aes128EcbDecryptWithKey(*cipher, key);
  if (!plain) return std::nullopt;
  return std::string(plain->begin(), plain->end());
}

std::string vxCloudLogChannelKey(const VXCloudCredentials& credentials, std::string_view requestId) {
  return vx_hmacSHA256HexWithKey(vxCloudSigningKeyText(credentials), requestId).substr(0, 16);
}

std::optional<std::string> vxCloudEncryptLogPostData(const VXCloudCredentials& credentials,
                                                     const vx::Dictionary& postData, std::string_view requestId) {
  auto text = vx_JSONText(postData);
  if (!text) return std::nullopt;
  return vxCloudEncryptText(*text, vxCloudLogChannelKey(credentials, requestId));
}

std::optional<std::string> vxCloudDecryptLogPostData(const VXCloudCredentials& credentials, std::string_view base64,
                                                     std::string_view requestId) {
  return vxCloudDecryptText(base64, vxCloudLogChannelKey(credentials, requestId));
}

std::string vxCloudAnswerSign(std::string_view resultText, std::int64_t t, std::string_view key) {
  std::string text = "result=";
  text += resultText;
  text += "||t=";
  text += std::to_string(t);
  text += "||";
  text += key;
  return md5Hex(text);
}

bool vxCloudAnswerSignMatches(std::string_view resultText, std::int64_t t, std::string_view key,
                              std::string_view receivedSign) {
  const std::string expected = vxCloudAnswerSign(resultText, t, key);
  if (expected.empty()) return false;
  return vx::crypto::constantTimeEquals(vx_bytesOfText(expected), vx_bytesOfText(receivedSign));
}

std::optional<vx::Dictionary> vxCloudSealAnswer(const vx::Value& innerAnswer, std::int64_t t, std::string_view key) {
  auto text = vx::toJsonChecked(innerAnswer);
  if (!text.ok()) return std::nullopt;
  auto result = vxCloudEncryptText(text.value(), key);
  if (!result) return std::nullopt;
  vx::Dictionary sealed;
  sealed["success"] = vx::Value(innerAnswer["success"].asBool());
  sealed["t"] = vx::Value(t);
  sealed["sign"] = vx::Value(vxCloudAnswerSign(*result, t, key));
  sealed["result"] = vx::Value(std::move(*result));
  return sealed;
}

namespace {

// "t" as the 64-bit integer that is signed: a number (truncated) or a numeric text.
std::int64_t answerTime(const vx::Value& t) {
  if (t.isDouble()) {
    const double d = t.asDouble();
    if (!std::isfinite(d) || d >= 9.2e18 || d <= -9.2e18) return 0;
    return static_cast<std::int64_t>(d);
  }
  std::int64_t out = 0;
  if (t.isString()) {
    double d = 0;
    if (vx::detail::lenientDouble(t, d) && std::isfinite(d) && d < 9.2e18 && d > -9.2e18) {
      return static_cast<std::int64_t>(d);
    }
    return 0;
  }
  vx::detail::lenientInt64(t, out);
  return out;
}

}  // namespace

VXCloudOpenedAnswer vxCloudOpenAnswer(const vx::Dictionary& sealedAnswer, std::string_view key) {
  VXCloudOpenedAnswer opened;
  auto field = [&](std::string_view name) -> const vx::Value& {
    auto it = sealedAnswer.find(name);
    return it == sealedAnswer.end() ? vx::Value::null() : it->second;
  };
  const vx::Value& result = field("result");
  const std::string resultText = vxCloudParamText(result).value_or("");
  const std::string sign = vxCloudParamText(field("sign")).value_or("");
  if (!vxCloudAnswerSignMatches(resultText, answerTime(field("t")), key, sign)) {
    opened.status = VXCloudOpenedAnswer::Status::SignMismatch;
    return opened;
  }
  opened.status = VXCloudOpenedAnswer::Status::Undecodable;
  if (!result.isString()) return opened;
  auto plain = vxCloudDecryptText(result.asString(), key);
  if (!plain) return opened;
  auto parsed = vx::parseJson(*plain);
  if (!parsed.ok()) return opened;
  opened.status = VXCloudOpenedAnswer::Status::Opened;
  opened.answer = std::move(parsed).value();
  return opened;
}
