#pragma once
// JSON text to a value, failing the test when the text is not JSON.

#include <gtest/gtest.h>

#include <string_view>

#include "vx/runtime/Json.h"
#include "vx/runtime/Value.h"

namespace devicecore_test {

inline vx::Value json(std::string_view text) {
  auto v = vx::parseJson(text);
  EXPECT_TRUE(v.ok()) << text;
  return v ? v.value() : vx::Value();
}

}  // namespace devicecore_test
