#pragma once
// Helpers shared by the crypto tests: hex literals with spaces and a matcher
// for this layer's error codes.

#include <gmock/gmock.h>

#include <string>
#include <string_view>

#include "vx/crypto/CryptoError.h"
#include "vx/crypto/Hex.h"
#include "vx/runtime/Result.h"

namespace vx::crypto::testing {

// Hex text as published in the standards, spaces and line breaks allowed.
inline Bytes unhex(std::string_view text) {
  std::string compact;
  for (char c : text) {
    if (c != ' ' && c != '\n') compact += c;
  }
  auto bytes = hexDecode(compact);
  EXPECT_TRUE(bytes.ok()) << "bad hex literal in test: " << text;
  return bytes.ok() ? bytes.value() : Bytes{};
}

// The value of a result expected to succeed; records a failure and answers
// an empty value otherwise.
template <class T>
T okValue(Result<T> result) {
  EXPECT_TRUE(result.ok()) << (result.ok() ? std::string() : result.error().description());
  return result.ok() ? std::move(result).value() : T{};
}

inline Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

inline std::string codeName(CryptoErrorCode code) { return std::to_string(static_cast<int>(code)); }

// Matches a failed vx::Result whose error is this layer's `code`.
MATCHER_P(FailsWith, code, "fails with crypto error " + codeName(code)) {
  if (arg.ok()) {
    *result_listener << "succeeded";
    return false;
  }
  *result_listener << "failed with " << arg.error().description();
  return isCryptoError(arg.error(), code);
}

}  // namespace vx::crypto::testing
