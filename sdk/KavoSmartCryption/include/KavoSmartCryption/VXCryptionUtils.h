#pragma once
// Small data, text and dictionary operations the request signing is made of,
// and the UTF-8 repair the local-network frame reader uses.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "vx/runtime/Result.h"
#include "vx/runtime/Value.h"

using VXByteSpan = std::span<const std::uint8_t>;

inline VXByteSpan vx_bytesOfText(std::string_view text) noexcept {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Writing options of vx_JSONTextWithOptions.
enum VXJSONWritingOptions : unsigned {
  VXJSONWritingCompact = 0,
  VXJSONWritingPrettyPrinted = 1,
};

// Compact JSON text of the dictionary (keys in byte order, so both ends of a
// call produce the same text); none when it holds a value JSON cannot carry.
std::optional<std::string> vx_JSONText(const vx::Dictionary& dictionary);
vx::Result<std::string> vx_JSONTextWithOptions(const vx::Dictionary& dictionary, unsigned options);

// HMAC-SHA256 of the text's UTF-8 bytes keyed with the key's UTF-8 bytes, as
// 64 lower-case hex digits.
std::string vx_hmacSHA256HexWithKey(std::string_view text, std::string_view key);

// Lower-case hex, two digits per byte.
std::string vx_hexStringOfBytes(const std::uint8_t* bytes, std::size_t length);

// AES-128 in ECB mode with PKCS#7 padding. The key is the text's UTF-8 bytes
// (at most 16) zero-filled to 16 bytes; a missing or empty key or a failure
// gives none. ECB is what the cloud gateway speaks for these payloads; every
// key is fresh per request, which is what keeps repeated blocks from
// meaning anything across calls.
enum class VXAesOperation { Encrypt, Decrypt };
std::optional<vx::Bytes> vx_aes128Operation(VXAesOperation operation, VXByteSpan data, std::string_view key,
                                            std::string_view iv);
std::optional<vx::Bytes> vx_aes128EcbEncryptWithKey(VXByteSpan data, std::string_view key);
// The IV has no effect in ECB mode; the form exists for callers that pass one.
std::optional<vx::Bytes> vx_aes128EcbEncryptWithKey(VXByteSpan data, std::string_view key, std::string_view iv);
std::optional<vx::Bytes> vx_aes128EcbDecryptWithKey(VXByteSpan data, std::string_view key);

// The bytes as UTF-8 text, repaired by vx_dataRepairingInvalidUTF8 when they
// are not valid UTF-8.
std::string vx_utf8StringRepairingInvalid(VXByteSpan data);
// A copy in which every bad sequence is replaced by U+FFFD as a whole (the
// bytes its lead byte announced); a sequence cut by the end of the data ends
// the output.
vx::Bytes vx_dataRepairingInvalidUTF8(VXByteSpan data);
