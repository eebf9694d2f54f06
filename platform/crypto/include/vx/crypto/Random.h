#pragma once
// Secure random bytes and comparisons that do not leak where secrets differ.

#include <cstdint>
#include <span>

#include "vx/crypto/ByteView.h"
#include "vx/runtime/Result.h"

namespace vx::crypto {

// Bytes from the crypto library's seeded generator; RandomFailure when it
// cannot deliver (never silently weaker bytes).
Result<Bytes> randomBytes(std::size_t count);
Status fillRandom(std::span<std::uint8_t> out);

// Compares MACs, tags and other secrets in time that depends only on the
// lengths. Views of different lengths are unequal.
bool constantTimeEquals(ByteView a, ByteView b) noexcept;

}  // namespace vx::crypto
