#include "storage/TaggedJson.h"

#include <gtest/gtest.h>

namespace vx::storage {
namespace {

TEST(TaggedJson, WritesOurTagsForBytesDatesAndLookalikeDictionaries) {
  auto text = encodeTagged(Value::dict({{"b", Bytes{1}}, {"d", Date{2.5}}, {"x", Value::dict({{"$date", 1}})}}));
  ASSERT_TRUE(text.ok());
  EXPECT_EQ(text.value(), R"({"b":{"$bytes":"AQ=="},"d":{"$date":2.5},"x":{"$dict":{"$date":1}}})");
}

}  // namespace
}  // namespace vx::storage
