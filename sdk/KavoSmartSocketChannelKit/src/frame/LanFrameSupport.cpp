#include "frame/LanFrameSupport.h"

#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "KavoSmartCryption/VXAppCredentials.h"
#include "KavoSmartCryption/VXAppKeyStore.h"
#include "KavoSmartCryption/VXCryptionUtils.h"
#include "KavoSmartUtil/VXSDKValue.h"
#include "vx/crypto/Aes.h"
#include "vx/crypto/Digest.h"
#include "vx/crypto/Random.h"

namespace vxlanframe {

void putU32(vx::Bytes& out, std::uint32_t value) {
  out.push_back(static_cast<std::uint8_t>(value >> 24));
  out.push_back(static_cast<std::uint8_t>(value >> 16));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
  out.push_back(static_cast<std::uint8_t>(value));
}

std::uint32_t readU32(View bytes, std::size_t offset) {
  return (std::uint32_t{bytes[offset]} << 24) | (std::uint32_t{bytes[offset + 1]} << 16) |
         (std::uint32_t{bytes[offset + 2]} << 8) | std::uint32_t{bytes[offset + 3]};
}

void append(vx::Bytes& out, View bytes) { out.insert(out.end(), bytes.begin(), bytes.end()); }

bool startsWith(View bytes, std::size_t offset, const std::array<std::uint8_t, 4>& pattern) {
  if (offset > bytes.size() || bytes.size() - offset < pattern.size()) return false;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (bytes[offset + i] != pattern[i]) return false;
  }
  return true;
}

namespace {

// The digits of a version's leading decimal number, without the zeros that
// do not change its value.
struct VersionDigits {
  std::string_view whole;     // no leading zeros
  std::string_view fraction;  // no trailing zeros
};

VersionDigits versionDigits(std::string_view lpv) {
  auto digitsFrom = [&](std::size_t from) {
    std::size_t end = from;
    while (end < lpv.size() && lpv[end] >= '0' && lpv[end] <= '9') ++end;
    return end;
  };
  const std::size_t wholeEnd = digitsFrom(0);
  VersionDigits out{lpv.substr(0, wholeEnd), {}};
  if (wholeEnd < lpv.size() && lpv[wholeEnd] == '.') {
    out.fraction = lpv.substr(wholeEnd + 1, digitsFrom(wholeEnd + 1) - wholeEnd - 1);
  }
  while (!out.whole.empty() && out.whole.front() == '0') out.whole.remove_prefix(1);
  while (!out.fraction.empty() && out.fraction.back() == '0') out.fraction.remove_suffix(1);
  return out;
}

}  // namespace

double versionNumber(std::string_view lpv) {
  const VersionDigits digits = versionDigits(lpv);
  if (digits.whole.empty() && digits.fraction.empty()) return 0;
  std::string number(digits.whole);
  number.append(".").append(digits.fraction);
  const double value = std::strtod(number.c_str(), nullptr);
  return std::isfinite(value) ? value : 0;
}

int compareVersions(std::string_view lpv, std::string_view other) {
  const VersionDigits a = versionDigits(lpv);
  const VersionDigits b = versionDigits(other);
  // Whole parts without leading zeros: the longer is the larger, else the
  // digits decide. Fractions without trailing zeros compare as texts.
  if (a.whole.size() != b.whole.size()) return a.whole.size() < b.whole.size() ? -1 : 1;
  if (const int c = a.whole.compare(b.whole); c != 0) return c < 0 ? -1 : 1;
  if (const int c = a.fraction.compare(b.fraction); c != 0) return c < 0 ? -1 : 1;
  return 0;
}

std::string versionWithOneDecimal(std::string_view lpv) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", versionNumber(lpv));
  return text;
}

vx::Bytes bytesOfText(std::string_view text) { return vx::Bytes(text.begin(), text.end()); }

namespace {

struct ConfiguredKeys {
  std::mutex mutex;
  vx::Bytes send;
  vx::Bytes broadcast;
  vx::Bytes zigbeeActive;
};

ConfiguredKeys& configuredKeys() {
  static ConfiguredKeys* keys = new ConfiguredKeys();  // read by decoders on any thread until exit
  return *keys;
}

enum class KeyRole { Send, Broadcast, ZigbeeActive };

vx::Bytes keyFor(KeyRole role) {
  {
    auto& keys = configuredKeys();
    std::lock_guard lock(keys.mutex);
    const vx::Bytes& set = role == KeyRole::Send ? keys.send : role == KeyRole::Broadcast ? keys.broadcast
                                                                                         : keys.zigbeeActive;
    if (!set.empty()) return set;
  }
  const auto& store = VXAppKeyStore::sharedInstance();
  vx::Bytes stored = role == KeyRole::Send        ? store->sendKey()
                     : role == KeyRole::Broadcast ? store->broadcastKey()
                                                  : store->zigbeeActiveKey();
  if (!stored.empty()) return stored;
  auto fallback = VXAppCredentialSettings::deviceKeys();
  if (!fallback.ok()) return {};
  return role == KeyRole::Send        ? fallback.value().sendKey
         : role == KeyRole::Broadcast ? fallback.value().broadcastKey
                                      : fallback.value().zigbeeActiveKey;
}

}  // namespace

vx::Bytes sendKey() { return keyFor(KeyRole::Send); }
vx::Bytes broadcastKey() { return keyFor(KeyRole::Broadcast); }
vx::Bytes zigbeeActiveKey() { return keyFor(KeyRole::ZigbeeActive); }

void setConfiguredKeys(vx::Bytes send, vx::Bytes broadcast, vx::Bytes zigbeeActive) {
  auto& keys = configuredKeys();
  std::lock_guard lock(keys.mutex);
  keys.send = std::move(send);
  keys.broadcast = std::move(broadcast);
  keys.zigbeeActive = std::move(zigbeeActive);
}

std::optional<vx::Bytes> aesEncrypt(View data, View key) {
  if (key.size() != kKeySize) return std::nullopt;
  auto out = vx::crypto::aesEcbEncrypt(key, data, vx::crypto::Padding::Pkcs7);
  if (!out) return std::nullopt;
  return std::move(out).value();
}

std::optional<vx::Bytes> aesDecrypt(View data, View key) {
  if (key.size() != kKeySize || data.empty()) return std::nullopt;
  auto out = vx::crypto::aesEcbDecrypt(key, data, vx::crypto::Padding::Pkcs7);
  if (!out) return std::nullopt;
  return std::move(out).value();
}

vx::Bytes hmacSha256(View key, View data) {
  auto out = vx::crypto::hmacSha256(key, data);
  return out ? std::move(out).value() : vx::Bytes{};
}

std::optional<vx::Bytes> gcmEncrypt(View key, View nonce, View plaintext, View aad) {
  if (key.size() != kKeySize || nonce.size() != kNonceSize) return std::nullopt;
  auto out = vx::crypto::aesGcmEncrypt(key, nonce, plaintext, aad, kTagSize);
  if (!out) return std::nullopt;
  return std::move(out).value();
}

std::optional<vx::Bytes> gcmDecrypt(View key, View nonce, View ciphertextAndTag, View aad) {
  if (key.size() != kKeySize || nonce.size() != kNonceSize || ciphertextAndTag.size() < kTagSize) {
    return std::nullopt;
  }
  auto out = vx::crypto::aesGcmDecrypt(key, nonce, ciphertextAndTag, aad, kTagSize);
  if (!out) return std::nullopt;
  return std::move(out).value();
}

bool constantTimeEqual(View a, View b) { return vx::crypto::constantTimeEquals(a, b); }

std::uint32_t crc32Of(View data) {
  uLong crc = ::crc32(0L, Z_NULL, 0);
  // zlib takes at most 4 GiB per call; frames are far smaller.
  crc = ::crc32(crc, data.data(), static_cast<uInt>(data.size()));
  return static_cast<std::uint32_t>(crc);
}

vx::Bytes randomBytes(std::size_t count) {
  auto out = vx::crypto::randomBytes(count);
  if (out) return std::move(out).value();
  // The system's random source does not fail on Linux; a failure here must
  // not leave a predictable nonce, so stop rather than go on.
  std::abort();
}

std::optional<std::string> jsonText(const vx::Dictionary& body) { return vxsdk_JSONString(vx::Value(body)); }

std::optional<vx::Dictionary> jsonObject(std::string_view text) {
  // Only an object is wanted: anything not starting with "{" is refused
  // before the parser (whose error path is far dearer than this check).
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos || text[first] != '{') return std::nullopt;
  vx::Value value = vxsdk_objectFromJSONString(text);
  if (!value.isDictionary()) return std::nullopt;
  return value.asDictionary();
}

std::string repairedText(View bytes) { return vx_utf8StringRepairingInvalid(bytes); }

}  // namespace vxlanframe
