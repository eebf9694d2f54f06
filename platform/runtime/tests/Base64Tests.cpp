#include "vx/runtime/Base64.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

TEST(Base64, EncodesAndDecodesEveryTailLength) {
  const struct {
    Bytes bytes;
    const char* text;
  } cases[] = {
      {{}, ""}, {{'f'}, "Zg=="}, {{'f', 'o'}, "Zm8="}, {{'f', 'o', 'o'}, "Zm9v"}, {{0xfb, 0xff, 0xfe, 0x00}, "+//+AA=="},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(base64Encode(c.bytes), c.text);
    auto decoded = base64Decode(c.text);
    ASSERT_TRUE(decoded) << c.text;
    EXPECT_EQ(*decoded, c.bytes);
  }
}

TEST(Base64, StrictDecodingRejectsMalformedText) {
  for (const char* bad : {"Zg=", "Zg", "Z===", "Zg=a", "Zm9v!A==", "Zg==Zg==", "Zm 9v", "Zm9v\n"}) {
    EXPECT_FALSE(base64Decode(bad)) << bad;
  }
}

TEST(Base64, LenientDecodingSkipsCharactersOutsideTheAlphabet) {
  const struct {
    const char* text;
    std::optional<Bytes> bytes;
  } cases[] = {
      {"Zm9v\nYmFy\n", Bytes{'f', 'o', 'o', 'b', 'a', 'r'}},
      {" Zg ==", Bytes{'f'}},
      {"Zm!9v", Bytes{'f', 'o', 'o'}},
      {"Zg=", std::nullopt},  // still whole groups once the noise is gone
  };
  for (const auto& c : cases) {
    EXPECT_EQ(base64Decode(c.text, Base64Decoding::IgnoreUnknown), c.bytes) << c.text;
  }
}

}  // namespace
}  // namespace vx
