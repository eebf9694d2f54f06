#pragma once
// Base64 for PEM bodies (standard alphabet, '=' padding).

#include <string>
#include <string_view>

#include "vx/crypto/ByteView.h"
#include "vx/runtime/Result.h"

namespace vx::crypto::detail {

// Lines of at most 64 characters, each ending in "\n", as PEM writes them.
std::string base64EncodeLines(ByteView bytes);

// Strict: whole groups of four, padding only at the end; whitespace must
// already be removed. InvalidEncoding otherwise.
Result<Bytes> base64Decode(std::string_view text);

}  // namespace vx::crypto::detail
