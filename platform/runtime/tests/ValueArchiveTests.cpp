// The binary Value archive: exact round trips and refusal of bad input.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "vx/runtime/Object.h"
#include "vx/runtime/ValueArchive.h"

namespace {

vx::Bytes header() { return {'V', 'X', 'A', 'R', vx::kArchiveVersion}; }

vx::Bytes withHeader(std::initializer_list<std::uint8_t> body) {
  vx::Bytes out = header();
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

TEST(ValueArchiveTest, RoundTripKeepsTypesExactly) {
  std::vector<vx::Value> values = {
      vx::Value(),
      vx::Value(false),
      vx::Value(true),
      vx::Value(0),
      vx::Value(-1),
      vx::Value(INT64_MIN),
      vx::Value(INT64_MAX),
      vx::Value(3.0),  // stays a double
      vx::Value(-0.0),
      vx::Value(0.1),
      vx::Value(""),
      vx::Value("tëxt\n\0x"),
      vx::Value(vx::Bytes{}),
      vx::Value(vx::Bytes{0, 1, 255}),
      vx::Value(vx::Date{-12.5}),
      vx::Value::array({1, "a", vx::Value::array({})}),
      vx::Value::dict({{"", 1}, {"b", vx::Value::dict({{"c", vx::Value()}})}}),
  };
  for (const vx::Value& v : values) {
    auto archived = vx::archiveValue(v);
    ASSERT_TRUE(archived.ok());
    auto back = vx::unarchiveValue(archived.value());
    ASSERT_TRUE(back.ok()) << v.description() << ": " << back.error().description();
    EXPECT_EQ(back.value().type(), v.type()) << v.description();
    EXPECT_EQ(back.value(), v) << v.description();
  }
}

TEST(ValueArchiveTest, NonFiniteDoublesSurvive) {
  auto archived = vx::archiveValue(vx::Value(std::nan("")));
  ASSERT_TRUE(archived.ok());
  EXPECT_TRUE(std::isnan(vx::unarchiveValue(archived.value()).value().asDouble()));
}

TEST(ValueArchiveTest, ObjectsCannotBeArchived) {
  auto result = vx::archiveValue(vx::Value::array({vx::Value(std::make_shared<vx::Object>())}));
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error().code(), static_cast<int>(vx::ArchiveError::NotArchivable));
}

TEST(ValueArchiveTest, BadInputIsRefused) {
  struct Case {
    const char* what;
    vx::Bytes input;
    vx::ArchiveError error;
  };
  const std::vector<Case> cases = {
      {"empty", {}, vx::ArchiveError::NotAnArchive},
      {"wrong magic", {'V', 'X', 'A', 'X', 1, 0}, vx::ArchiveError::NotAnArchive},
      {"newer version", {'V', 'X', 'A', 'R', 2, 0}, vx::ArchiveError::UnsupportedVersion},
      {"header only", header(), vx::ArchiveError::Malformed},
      {"unknown tag", withHeader({42}), vx::ArchiveError::Malformed},
      {"trailing bytes", withHeader({0, 0}), vx::ArchiveError::Malformed},
      {"truncated double", withHeader({4, 1, 2, 3}), vx::ArchiveError::Malformed},
      {"unterminated number", withHeader({3, 0x80, 0x80}), vx::ArchiveError::Malformed},
      {"padded number", withHeader({3, 0x81, 0x00}), vx::ArchiveError::Malformed},
      {"number beyond 64 bits", withHeader({3, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}),
       vx::ArchiveError::Malformed},
      {"string longer than input", withHeader({5, 10, 'a'}), vx::ArchiveError::Malformed},
      {"huge array count", withHeader({8, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F}), vx::ArchiveError::Malformed},
      {"bad UTF-8", withHeader({5, 2, 0xC0, 0x80}), vx::ArchiveError::Malformed},
      {"surrogate in text", withHeader({5, 3, 0xED, 0xA0, 0x80}), vx::ArchiveError::Malformed},
      {"repeated key", withHeader({9, 2, 1, 'a', 0, 1, 'a', 0}), vx::ArchiveError::Malformed},
      {"keys out of order", withHeader({9, 2, 1, 'b', 0, 1, 'a', 0}), vx::ArchiveError::Malformed},
  };
  for (const Case& c : cases) {
    auto result = vx::unarchiveValue(c.input);
    ASSERT_FALSE(result.ok()) << c.what;
    EXPECT_EQ(result.error().domain(), vx::kArchiveErrorDomain) << c.what;
    EXPECT_EQ(result.error().code(), static_cast<int>(c.error)) << c.what << ": " << result.error().description();
  }
}

TEST(ValueArchiveTest, NestingIsBounded) {
  // Reading: arrays nested one level beyond the limit.
  vx::Bytes deep = header();
  for (int i = 0; i <= vx::kArchiveMaxDepth + 1; ++i) {
    deep.push_back(8);
    deep.push_back(1);
  }
  deep.push_back(0);
  auto read = vx::unarchiveValue(deep);
  ASSERT_FALSE(read.ok());
  EXPECT_EQ(read.error().code(), static_cast<int>(vx::ArchiveError::TooDeep));

  // Writing refuses what reading would refuse.
  vx::Value nested;
  for (int i = 0; i <= vx::kArchiveMaxDepth + 1; ++i) nested = vx::Value(vx::Array{std::move(nested)});
  auto written = vx::archiveValue(nested);
  ASSERT_FALSE(written.ok());
  EXPECT_EQ(written.error().code(), static_cast<int>(vx::ArchiveError::TooDeep));

  // At the limit both work.
  vx::Value atLimit;
  for (int i = 0; i < vx::kArchiveMaxDepth; ++i) atLimit = vx::Value(vx::Array{std::move(atLimit)});
  auto ok = vx::archiveValue(atLimit);
  ASSERT_TRUE(ok.ok());
  EXPECT_TRUE(vx::unarchiveValue(ok.value()).ok());
}

}  // namespace
