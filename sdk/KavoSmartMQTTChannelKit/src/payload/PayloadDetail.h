#pragma once
// Pieces of the payload codec that tests reach directly: the 2.3 build with
// a chosen nonce (production always draws a fresh random one) and the text
// that the signature hashes.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "vx/runtime/Error.h"
#include "vx/runtime/Value.h"

namespace vxmqtt_payload {

inline constexpr const char* kLogModule = "KavoSmartMQTTChannelKit";
inline constexpr std::size_t kNonceLength = 12;
inline constexpr std::size_t kGcmTagLength = 16;
inline constexpr std::size_t k22HeaderLength = 15;
inline constexpr std::size_t k23HeaderLength = 24;
inline constexpr std::size_t k23AadLength = 12;
inline constexpr std::size_t k21SignatureLength = 16;
inline constexpr std::size_t kFrameHeaderLength = 8;
inline constexpr std::size_t kFrameCrcLength = 4;

// The 2.3 payload with `nonce` (12 bytes) in its header.
std::optional<vx::Bytes> build23WithNonce(const vx::Dictionary& inner, std::string_view key, std::int64_t s,
                                          std::int64_t r, const vx::Bytes& nonce, vx::Error* error);

// The text whose MD5 is the signature of `fields` for version `pv`.
std::string signedText(const vx::Dictionary& fields, std::string_view key, double pv);

// zlib's CRC-32 (initial value 0).
std::uint32_t crc32Of(const std::uint8_t* data, std::size_t size);

}  // namespace vxmqtt_payload
