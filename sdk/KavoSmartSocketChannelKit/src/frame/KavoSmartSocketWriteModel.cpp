#include "KavoSmartSocketChannelKit/KavoSmartSocketWriteModel.h"

#include "KavoSmartBaseKit/VXSDKLog.h"
#include "KavoSmartSocketChannelKit/KavoSmartSocketChannel.h"
#include "KavoSmartUtil/VXSDKCrypto.h"
#include "KavoSmartUtil/VXSDKValue.h"
#include "frame/LanFrameSupport.h"
#include "vx/runtime/Base64.h"

using namespace vxlanframe;

namespace {

// The body without the counters that the versioned header carries.
vx::Dictionary withoutCounters(vx::Dictionary body) {
  body.erase("s");
  body.erase("o");
  return body;
}

std::int64_t counterOf(const vx::Dictionary& body, const char* key) {
  auto it = body.find(key);
  return it == body.end() ? 0 : vxsdk_toInt(it->second);
}

vx::Bytes header(std::int32_t type, std::int32_t index, std::size_t length) {
  vx::Bytes out;
  out.reserve(kLegacyHeaderSize + length);
  append(out, kLegacyMagic);
  putU32(out, static_cast<std::uint32_t>(index));
  putU32(out, static_cast<std::uint32_t>(type));
  putU32(out, static_cast<std::uint32_t>(length));
  return out;
}

// The payload of a legacy request, in the order the devices read it; empty
// without a body (or with one that has no JSON form), nothing when it must be
// encrypted and cannot be (a key that is no AES-128 key): an empty payload
// in its place would reach the device as a request without its content.
std::optional<vx::Bytes> legacyPayload(std::int32_t type, const std::optional<vx::Dictionary>& body,
                                       const std::string& localKey, const std::string& lpv, bool encrypt) {
  if (!body) return vx::Bytes{};
  const std::optional<std::string> json = jsonText(*body);
  if (!json) return vx::Bytes{};
  const vx::Bytes key = bytesOfText(localKey);
  if ((type == kDpControl || type == kGroupControl) && encrypt) {
    if (versionAtLeast(lpv, "3.2")) {
      const std::optional<std::string> rest = jsonText(withoutCounters(*body));
      auto encrypted = aesEncrypt(bytesOfText(rest.value_or("{}")), key);
      if (!encrypted) return std::nullopt;
      return KavoSmartSocketWriteModel::versionedPayload(lpv, counterOf(*body, "s"), counterOf(*body, "o"),
                                                         *encrypted);
    }
    auto encrypted = aesEncrypt(bytesOfText(*json), key);
    if (!encrypted) return std::nullopt;
    if (versionIs(lpv, "3.1")) {
      const std::string b = vx::base64Encode(*encrypted);
      return bytesOfText(lpv + KavoSmartSocketWriteModel::signWithData(b, lpv, localKey) + b);
    }
    return bytesOfText(vxsdk_hexString(*encrypted));
  }
  if (versionAtLeast(lpv, "3.3") && !body->empty()) {
    const bool fixedKey = type == kTokenBind || type == kCommand240 || (type == kCommand33 && localKey.empty());
    return aesEncrypt(bytesOfText(*json), fixedKey ? zigbeeActiveKey() : key);
  }
  return bytesOfText(*json);
}

}  // namespace

KavoSmartSocketWriteModel KavoSmartSocketWriteModel::copy() const {
  KavoSmartSocketWriteModel out;
  out.gwId_ = gwId_;
  out.encrypt_ = encrypt_;
  out.index_ = index_;
  out.type_ = type_;
  out.lpv_ = lpv_;
  out.body_ = body_;
  out.localKey_ = localKey_;
  return out;
}

vx::Dictionary KavoSmartSocketWriteModel::attributes() const {
  vx::Dictionary out{{"gwId", gwId_},
                     {"encrypt", encrypt_},
                     {"index", static_cast<std::int64_t>(index_)},
                     {"type", static_cast<std::int64_t>(type_)},
                     {"lpv", lpv_}};
  if (body_) out["body"] = *body_;
  return out;
}

std::optional<vx::Bytes> KavoSmartSocketWriteModel::buildRequestData() const {
  if (!versionAtLeast(lpv_, "3.5")) return _legacy_buildRequestData();
  if (versionIs(lpv_, "3.5")) return _3_5_buildRequestData();
  VXSDKLogError(kKavoSmartSocketChannelLogModule, "unsupport lpv: %s", lpv_.c_str());
  return std::nullopt;
}

std::optional<vx::Bytes> KavoSmartSocketWriteModel::_legacy_buildRequestData() const {
  if (versionAtLeast(lpv_, "3.4") && !localKey_.empty()) {
    return _3_4_requestDataWithType(type_, index_, data_, localKeyData_);
  }
  return legacyRequestDataWithGwId(gwId_, type_, index_, body_, localKey_, lpv_, encrypt_);
}

std::optional<vx::Bytes> KavoSmartSocketWriteModel::_3_5_buildRequestData() const {
  vx::Bytes plaintext;
  if (!data_.empty()) {
    plaintext = data_;
  } else if (auto json = body_ ? jsonText(*body_) : std::nullopt) {
    plaintext = bytesOfText(*json);
  }
  if (plaintext.empty()) plaintext.push_back(0);
  // A fresh random nonce per frame: the key lives long, so nonces must
  // never repeat under it.
  auto frame = _3_5_requestDataWithType(type_, index_, plaintext, localKeyData_, randomBytes(kNonceSize));
  if (!frame) VXSDKLogError(kKavoSmartSocketChannelLogModule, "vxsdk_aes128GCMEncrypt error: %s", "invalid key");
  return frame;
}

vx::Bytes KavoSmartSocketWriteModel::_3_4_requestDataWithType(std::int32_t type, std::int32_t index,
                                                               const vx::Bytes& data, const vx::Bytes& keyData) {
  vx::Bytes out = header(type, index, data.size() + kHmacSize + 4);
  out.reserve(out.size() + data.size() + kHmacSize + 4);
  append(out, data);
  const vx::Bytes mac = hmacSha256(keyData, out);
  append(out, mac);
  append(out, kLegacyTail);
  return out;
}

vx::Bytes KavoSmartSocketWriteModel::legacyFrameWithPayload(std::int32_t type, std::int32_t index,
                                                             const vx::Bytes& payload) {
  vx::Bytes out = header(type, index, payload.size() + 8);
  append(out, payload);
  putU32(out, crc32Of(out));
  append(out, kLegacyTail);
  return out;
}

std::optional<vx::Bytes> KavoSmartSocketWriteModel::legacyRequestDataWithGwId(
    const std::string& gwId, std::int32_t type, std::int32_t index, const std::optional<vx::Dictionary>& body,
    const std::string& localKey, const std::string& lpv, bool encrypt) {
  (void)gwId;
  auto payload = legacyPayload(type, body, localKey, lpv, encrypt);
  if (!payload) {
    VXSDKLogError(kKavoSmartSocketChannelLogModule, "lan request type %d: payload encrypt error", type);
    return std::nullopt;
  }
  return legacyFrameWithPayload(type, index, *payload);
}

std::optional<vx::Bytes> KavoSmartSocketWriteModel::_3_5_requestDataWithType(std::int32_t type, std::int32_t index,
                                                                              const vx::Bytes& plaintext,
                                                                              const vx::Bytes& keyData,
                                                                              const vx::Bytes& nonce) {
  if (keyData.size() != kKeySize || nonce.size() != kNonceSize) return std::nullopt;
  vx::Bytes out;
  out.reserve(kGcmHeaderSize + kNonceSize + plaintext.size() + kTagSize + 4);
  append(out, kGcmMagic);
  out.push_back(0);
  out.push_back(0);
  putU32(out, static_cast<std::uint32_t>(index));
  putU32(out, static_cast<std::uint32_t>(type));
  putU32(out, static_cast<std::uint32_t>(kNonceSize + plaintext.size() + kTagSize));
  append(out, nonce);
  auto sealed = gcmEncrypt(keyData, nonce, plaintext, View(out).subspan(4, 14));
  if (!sealed) return std::nullopt;
  append(out, *sealed);
  append(out, kGcmTail);
  return out;
}

vx::Bytes KavoSmartSocketWriteModel::versionedPayload(std::string_view versionText, std::int64_t s, std::int64_t o,
                                                      const vx::Bytes& rest) {
  vx::Bytes out;
  out.reserve(kVersionedHeaderSize + rest.size());
  for (std::size_t i = 0; i < 3; ++i) out.push_back(i < versionText.size() ? versionText[i] : 0);
  putU32(out, 0);
  putU32(out, static_cast<std::uint32_t>(s));
  putU32(out, static_cast<std::uint32_t>(o));
  append(out, rest);
  return out;
}

std::string KavoSmartSocketWriteModel::signWithData(std::string_view data, std::string_view lpv,
                                                    std::string_view localKey) {
  std::string text = "data=";
  text.append(data).append("||lpv=").append(lpv).append("||").append(localKey);
  return vxsdk_md5String(text).substr(8, 16);
}
