#pragma once
// Read-only views of bytes taken by every operation of the layer, so that
// callers can pass vx::Bytes, arrays, parts of frames or text without copying.

#include <cstdint>
#include <span>
#include <string_view>

#include "vx/runtime/Value.h"

namespace vx::crypto {

using ByteView = std::span<const std::uint8_t>;

// The bytes of a text (UTF-8 in this system) as a view; the text must
// outlive the view.
inline ByteView bytesOf(std::string_view text) noexcept {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

inline Bytes toBytes(ByteView view) { return Bytes(view.begin(), view.end()); }

}  // namespace vx::crypto
