#pragma once
// Hexadecimal text of bytes.

#include <string>
#include <string_view>

#include "vx/crypto/ByteView.h"
#include "vx/runtime/Result.h"

namespace vx::crypto {

// Two lower-case digits per byte.
std::string hexEncode(ByteView bytes);

// Strict: an even number of hex digits of either case and nothing else (no
// spaces, no prefix); anything else is InvalidEncoding. Empty text gives no bytes.
Result<Bytes> hexDecode(std::string_view text);

}  // namespace vx::crypto
