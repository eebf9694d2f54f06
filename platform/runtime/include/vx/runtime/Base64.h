#pragma once
// Base64 in the standard alphabet with '=' padding: one implementation for
// JSON bytes, stored data and key files.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "vx/runtime/Value.h"

namespace vx {

void appendBase64(std::string& out, const std::uint8_t* data, std::size_t size);
inline std::string base64Encode(const std::uint8_t* data, std::size_t size) {
  std::string out;
  appendBase64(out, data, size);
  return out;
}
inline std::string base64Encode(const Bytes& bytes) { return base64Encode(bytes.data(), bytes.size()); }

enum class Base64Decoding {
  Strict,         // whole groups of four, padding only at the end, nothing else
  IgnoreUnknown,  // characters outside the alphabet (line breaks, spaces) are skipped first
};

// Empty when the text is not Base64 under the chosen rules.
std::optional<Bytes> base64Decode(std::string_view text, Base64Decoding mode = Base64Decoding::Strict);

}  // namespace vx
