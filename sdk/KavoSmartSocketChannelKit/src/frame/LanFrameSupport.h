#pragma once
// What the LAN frame encoders, decoders and the channel share: byte order,
// version numbers, the frame constants, the keys by role and the ciphers
// in the forms the frames use.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "vx/runtime/Value.h"

namespace vxlanframe {

using View = std::span<const std::uint8_t>;

inline constexpr std::array<std::uint8_t, 4> kLegacyMagic{0x00, 0x00, 0x55, 0xAA};
inline constexpr std::array<std::uint8_t, 4> kLegacyTail{0x00, 0x00, 0xAA, 0x55};
inline constexpr std::array<std::uint8_t, 4> kGcmMagic{0x00, 0x00, 0x66, 0x99};
inline constexpr std::array<std::uint8_t, 4> kGcmTail{0x00, 0x00, 0x99, 0x66};

inline constexpr std::size_t kLegacyHeaderSize = 16;  // magic, sequence, command, length
inline constexpr std::size_t kGcmHeaderSize = 18;     // magic, reserved, sequence, command, length
inline constexpr std::size_t kHmacSize = 32;
inline constexpr std::size_t kNonceSize = 12;
inline constexpr std::size_t kTagSize = 16;
inline constexpr std::size_t kKeySize = 16;
inline constexpr std::size_t kVersionedHeaderSize = 15;
// Frames longer than this are refused by the decoders (a device frame is a
// few kilobytes at most).
inline constexpr std::size_t kDefaultMaxFrameLength = 64 * 1024;

// Commands the frame layer treats specially.
enum Command : std::int32_t {
  kDiscovery = 0,
  kApConfig = 1,
  kActivate = 2,
  kNegotiationStart = 3,
  kNegotiationAnswer = 4,
  kNegotiationFinish = 5,
  kDpControl = 7,
  kStatusReport = 8,
  kHeartbeat = 9,
  kQuery = 10,
  kTokenBind = 12,
  kGroupControl = 13,
  kDiscoveryEncrypted = 19,
  kApConfigEncrypted = 20,
  kUdpMessage = 21,
  kCommand33 = 33,
  kDiscoveryNew = 35,
  kCommand240 = 240,
};
// A command field outside one byte names no command of the protocol.
inline bool isKnownCommand(std::int64_t command) { return command >= 0 && command <= 255; }

void putU32(vx::Bytes& out, std::uint32_t value);
std::uint32_t readU32(View bytes, std::size_t offset);
inline std::int32_t readI32(View bytes, std::size_t offset) { return static_cast<std::int32_t>(readU32(bytes, offset)); }
void append(vx::Bytes& out, View bytes);
bool startsWith(View bytes, std::size_t offset, const std::array<std::uint8_t, 4>& pattern);

// LAN protocol versions ("3.3") are read by their numeric value: the
// leading decimal number of the text (digits with at most one point); a
// missing or non-numeric text is 0. So "3.49" is below "3.5" and "3.40" is
// "3.4".
double versionNumber(std::string_view lpv);
// Compares two version texts by that value, exactly: digit by digit, never
// through a binary fraction or a rounding to tenths (which reads "3.49" as
// 3.5). Below zero, zero or above zero as `lpv` is below, equal to or above
// `other`.
int compareVersions(std::string_view lpv, std::string_view other);
inline bool versionAtLeast(std::string_view lpv, std::string_view threshold) {
  return compareVersions(lpv, threshold) >= 0;
}
inline bool versionIs(std::string_view lpv, std::string_view version) { return compareVersions(lpv, version) == 0; }
inline bool versionAbove(std::string_view lpv, std::string_view threshold) {
  return compareVersions(lpv, threshold) > 0;
}
// The version with one decimal ("3.4"), as the versioned payload header of
// 3.4 and 3.5 frames carries it.
std::string versionWithOneDecimal(std::string_view lpv);

vx::Bytes bytesOfText(std::string_view text);

// The fixed device keys by role. Each is the key the channel settings give;
// an empty setting takes the app key store's key, and before the SDK has
// filled the store, the configured device keys (built-in by default).
vx::Bytes sendKey();
vx::Bytes broadcastKey();
vx::Bytes zigbeeActiveKey();
// Called by the channel when its settings change; empty keys fall back.
void setConfiguredKeys(vx::Bytes send, vx::Bytes broadcast, vx::Bytes zigbeeActive);

// AES-128 without IV (ECB, PKCS#7), as the devices and the utility library share it.
std::optional<vx::Bytes> aesEncrypt(View data, View key);
std::optional<vx::Bytes> aesDecrypt(View data, View key);
vx::Bytes hmacSha256(View key, View data);
std::optional<vx::Bytes> gcmEncrypt(View key, View nonce, View plaintext, View aad);
std::optional<vx::Bytes> gcmDecrypt(View key, View nonce, View ciphertextAndTag, View aad);
bool constantTimeEqual(View a, View b);
std::uint32_t crc32Of(View data);
vx::Bytes randomBytes(std::size_t count);

// The JSON text of a dictionary (compact UTF-8); none when it holds values
// that have no JSON form.
std::optional<std::string> jsonText(const vx::Dictionary& body);
// The JSON object of a text; none when it is no object.
std::optional<vx::Dictionary> jsonObject(std::string_view text);
// The bytes as text with invalid UTF-8 sequences repaired.
std::string repairedText(View bytes);

}  // namespace vxlanframe
