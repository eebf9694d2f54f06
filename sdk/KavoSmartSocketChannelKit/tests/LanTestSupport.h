#pragma once
// What the LAN kit's tests share: fixed keys set as channel settings, hex
// helpers, and frames of a device built here from the frame layouts (with
// OpenSSL and zlib directly, not with the kit's encoders), so that a fault in
// the kit's code cannot cancel itself out.

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "KavoSmartBaseKit/KavoSmartSDK.h"
#include "KavoSmartSocketChannelKit/KavoSmartSocketChannel.h"
#include "KavoSmartSocketChannelKit/KavoSmartSocketReadModel.h"
#include "KavoSmartUtil/VXSDKValue.h"
#include "VXLogMacro/VXLogMacro.h"
#include "vx/crypto/Aes.h"
#include "vx/crypto/Digest.h"
#include "vx/sys/NotificationCenter.h"

namespace lan_test {

inline const std::string kLocalKey = "0123456789abcdef";
inline vx::Bytes bytesOf(const std::string& text) { return vx::Bytes(text.begin(), text.end()); }
inline const vx::Bytes kSendKey = bytesOf("SEND-KEY-16bytes");
inline const vx::Bytes kBroadcastKey = bytesOf("BCAST-KEY-16byte");
inline const vx::Bytes kZigbeeKey = bytesOf("ZIGBEE-KEY-16byt");

inline std::string hexOf(const vx::Bytes& bytes) { return vxsdk_hexString(bytes); }
inline vx::Bytes fromHex(const std::string& hex) { return vxsdk_dataFromHexString(hex).value(); }

inline void putU32(vx::Bytes& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}
inline void append(vx::Bytes& out, const vx::Bytes& more) { out.insert(out.end(), more.begin(), more.end()); }

inline vx::Bytes aes(const vx::Bytes& key, const vx::Bytes& data) {
  return vx::crypto::aesEcbEncrypt(key, data, vx::crypto::Padding::Pkcs7).value();
}
inline vx::Bytes aes(const vx::Bytes& key, const std::string& text) { return aes(key, bytesOf(text)); }
inline vx::Bytes hmac(const vx::Bytes& key, const vx::Bytes& data) { return vx::crypto::hmacSha256(key, data).value(); }
inline std::uint32_t crc(const vx::Bytes& data) {
  return static_cast<std::uint32_t>(::crc32(::crc32(0L, Z_NULL, 0), data.data(), static_cast<uInt>(data.size())));
}

inline vx::Bytes versioned(const std::string& version, std::uint32_t s, std::uint32_t o, const vx::Bytes& rest) {
  vx::Bytes out = bytesOf(version.substr(0, 3));
  putU32(out, 0);
  putU32(out, s);
  putU32(out, o);
  append(out, rest);
  return out;
}

// A legacy response frame of a device (return code before the payload).
inline vx::Bytes legacyResponse(std::int32_t type, std::int32_t index, std::int32_t code, const vx::Bytes& payload) {
  vx::Bytes out{0x00, 0x00, 0x55, 0xAA};
  putU32(out, static_cast<std::uint32_t>(index));
  putU32(out, static_cast<std::uint32_t>(type));
  putU32(out, static_cast<std::uint32_t>(payload.size() + 12));
  putU32(out, static_cast<std::uint32_t>(code));
  append(out, payload);
  putU32(out, crc(out));
  append(out, {0x00, 0x00, 0xAA, 0x55});
  return out;
}

// A 3.4 response frame (return code, payload, HMAC-SHA256 keyed with key).
inline vx::Bytes hmacResponse(std::int32_t type, std::int32_t index, std::int32_t code, const vx::Bytes& payload,
                              const vx::Bytes& key) {
  vx::Bytes out{0x00, 0x00, 0x55, 0xAA};
  putU32(out, static_cast<std::uint32_t>(index));
  putU32(out, static_cast<std::uint32_t>(type));
  putU32(out, static_cast<std::uint32_t>(payload.size() + 40));
  putU32(out, static_cast<std::uint32_t>(code));
  append(out, payload);
  append(out, hmac(key, out));
  append(out, {0x00, 0x00, 0xAA, 0x55});
  return out;
}

// A 3.5 frame around a plaintext (for a response: return code then payload).
inline vx::Bytes gcmFrame(std::int32_t type, std::int32_t index, const vx::Bytes& plaintext, const vx::Bytes& key,
                          const vx::Bytes& nonce = bytesOf("nonce-12byte")) {
  vx::Bytes out{0x00, 0x00, 0x66, 0x99, 0x00, 0x00};
  putU32(out, static_cast<std::uint32_t>(index));
  putU32(out, static_cast<std::uint32_t>(type));
  putU32(out, static_cast<std::uint32_t>(12 + plaintext.size() + 16));
  const vx::Bytes aad(out.begin() + 4, out.begin() + 18);
  append(out, nonce);
  append(out, vx::crypto::aesGcmEncrypt(key, nonce, plaintext, aad).value());
  append(out, {0x00, 0x00, 0x99, 0x66});
  return out;
}

inline vx::Bytes codeThen(std::int32_t code, const vx::Bytes& payload) {
  vx::Bytes out;
  putU32(out, static_cast<std::uint32_t>(code));
  append(out, payload);
  return out;
}

// The channel with the test keys as settings; every drop counter at zero.
class LanKeysFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    KavoSmartSocketChannel::sharedInstance().resetForTesting();
    KavoSmartSocketChannelSettings settings;
    settings.sendKey = kSendKey;
    settings.broadcastKey = kBroadcastKey;
    settings.zigbeeActiveKey = kZigbeeKey;
    KavoSmartSocketChannel::sharedInstance().setSettings(settings);
    KavoSmartSocketFrameCounters::resetForTesting();
  }
  void TearDown() override { KavoSmartSocketChannel::sharedInstance().resetForTesting(); }
};

// Collects the SDK's log lines while it lives.
class LogLines {
 public:
  LogLines() {
    sdk_ = KavoSmartSDK::sharedInstance();
    previous_ = sdk_->valueForKey("logToVXLogLibrary");
    sdk_->setValue(true, "logToVXLogLibrary");
    token_ = vx::NotificationCenter::defaultCenter().addObserver(
        std::string(kKavoSmartLogNotification),
        [this](const vx::Notification& n) {
          std::lock_guard lock(mutex_);
          lines_.push_back(n.userInfo.contains("message") ? n.userInfo.at("message").asString() : "");
        });
  }
  ~LogLines() {
    vx::NotificationCenter::defaultCenter().removeObserver(token_);
    sdk_->setValue(previous_, "logToVXLogLibrary");
  }
  bool contains(const std::string& text) const {
    for (const auto& line : lines()) {
      if (line.find(text) != std::string::npos) return true;
    }
    return false;
  }
  std::vector<std::string> lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
  std::shared_ptr<KavoSmartSDK> sdk_;
  vx::Value previous_;
  vx::ObserverToken token_;
};

}  // namespace lan_test
