#include "storage/TaggedJson.h"

#include <gtest/gtest.h>

namespace vx::storage {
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
    ASSERT_TRUE(decoded.ok()) << c.text;
    EXPECT_EQ(decoded.value(), c.bytes);
  }
}

TEST(Base64, RejectsMalformedText) {
  for (const char* bad : {"Zg=", "Zg", "Z===", "Zg=a", "Zm9v!A==", "Zg==Zg==", "Zm 9v"}) {
    EXPECT_FALSE(base64Decode(bad).ok()) << bad;
  }
}

TEST(TaggedJson, WritesOurTagsForBytesDatesAndLookalikeDictionaries) {
  auto text = encodeTagged(Value::dict({{"b", Bytes{1}}, {"d", Date{2.5}}, {"x", Value::dict({{"$date", 1}})}}));
  ASSERT_TRUE(text.ok());
  EXPECT_EQ(text.value(), R"({"b":{"$bytes":"AQ=="},"d":{"$date":2.5},"x":{"$dict":{"$date":1}}})");
}

}  // namespace
}  // namespace vx::storage
