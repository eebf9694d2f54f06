// Lenient conversions from Value to typed fields, as models read server JSON.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "vx/runtime/ValueCodec.h"

namespace {

// For each row: the input, whether it converts, and the result.
template <class T>
struct Row {
  vx::Value input;
  bool converts;
  T expected;
};

template <class T>
void checkTable(const std::vector<Row<T>>& rows, T initial) {
  for (const auto& row : rows) {
    T out = initial;
    bool converted = vx::readValue(row.input, out);
    EXPECT_EQ(converted, row.converts) << row.input.description();
    EXPECT_EQ(out, row.converts ? row.expected : initial) << row.input.description();
  }
}

TEST(ValueCodecTest, Integers) {
  checkTable<std::int64_t>(
      {
          {vx::Value(42), true, 42},
          {vx::Value(true), true, 1},
          {vx::Value(3.9), true, 3},
          {vx::Value(-3.9), true, -3},
          {vx::Value(1e300), true, INT64_MAX},
          {vx::Value(-1e300), true, INT64_MIN},
          {vx::Value("17"), true, 17},
          {vx::Value(" -17 "), true, -17},
          {vx::Value("+5"), true, 5},
          {vx::Value("12.7"), true, 12},
          {vx::Value("1e3"), true, 1000},
          {vx::Value("true"), true, 1},
          {vx::Value("No"), true, 0},
          {vx::Value("99999999999999999999"), true, INT64_MAX},
          {vx::Value(), true, 0},  // null resets
          {vx::Value("12abc"), false, 0},
          {vx::Value("abc"), false, 0},
          {vx::Value(""), false, 0},
          {vx::Value("+-1"), false, 0},
          {vx::Value("nan"), false, 0},
          {vx::Value("inf"), false, 0},
          {vx::Value::array({1}), false, 0},
          {vx::Value(vx::Date{5}), false, 0},
      },
      -1);
}

TEST(ValueCodecTest, NarrowAndUnsignedIntegersSaturate) {
  checkTable<std::int8_t>({{vx::Value(300), true, 127}, {vx::Value(-300), true, -128}, {vx::Value("-7"), true, -7}},
                          0);
  checkTable<std::uint16_t>({{vx::Value(-5), true, 0}, {vx::Value(70000), true, 65535}, {vx::Value("8"), true, 8}},
                            1);
  checkTable<std::uint64_t>(
      {
          {vx::Value("18446744073709551615"), true, UINT64_MAX},
          {vx::Value(1.8e19), true, 18000000000000000000ull},
          {vx::Value(1e30), true, UINT64_MAX},
          {vx::Value("-3"), true, 0},
      },
      1);
}

TEST(ValueCodecTest, Booleans) {
  checkTable<bool>(
      {
          {vx::Value(true), true, true},
          {vx::Value(0), true, false},
          {vx::Value(2), true, true},
          {vx::Value(0.0), true, false},
          {vx::Value("1"), true, true},
          {vx::Value("0"), true, false},
          {vx::Value("TRUE"), true, true},
          {vx::Value("yes"), true, true},
          {vx::Value("false"), true, false},
          {vx::Value("0.5"), true, true},
          {vx::Value("maybe"), false, false},
          {vx::Value::dict({}), false, false},
      },
      false);
}

TEST(ValueCodecTest, Doubles) {
  checkTable<double>(
      {
          {vx::Value(1.25), true, 1.25},
          {vx::Value(7), true, 7.0},
          {vx::Value("2.5"), true, 2.5},
          {vx::Value("-1e-3"), true, -0.001},
          {vx::Value("1e400"), false, 0},  // not finite
          {vx::Value("x"), false, 0},
      },
      0.0);
  checkTable<float>({{vx::Value(1e300), true, std::numeric_limits<float>::max()}}, 0.0f);
}

TEST(ValueCodecTest, Strings) {
  checkTable<std::string>(
      {
          {vx::Value("text"), true, "text"},
          {vx::Value(12), true, "12"},
          {vx::Value(-3.0), true, "-3"},
          {vx::Value(0.1), true, "0.1"},
          {vx::Value(1e20), true, "1e+20"},
          {vx::Value(true), true, "1"},
          {vx::Value(), true, ""},
          {vx::Value::array({}), false, ""},
          {vx::Value(vx::Bytes{1}), false, ""},
      },
      std::string("initial"));
}

TEST(ValueCodecTest, Dates) {
  checkTable<vx::Date>(
      {
          {vx::Value(vx::Date{10}), true, vx::Date{10}},
          {vx::Value(1700000000), true, vx::Date{1700000000}},
          {vx::Value("1.5"), true, vx::Date{1.5}},
          {vx::Value(true), false, vx::Date{}},
          {vx::Value("tomorrow"), false, vx::Date{}},
      },
      vx::Date{-1});
}

TEST(ValueCodecTest, BytesFromBytesOrSmallNumbers) {
  checkTable<vx::Bytes>(
      {
          {vx::Value(vx::Bytes{1, 2}), true, vx::Bytes{1, 2}},
          {vx::Value::array({0, 255}), true, vx::Bytes{0, 255}},
          {vx::Value::array({256}), false, {}},
          {vx::Value("AQI="), false, {}},
      },
      vx::Bytes{9});
}

enum class Mode : std::uint8_t { Local = 0, Cloud = 1, Auto = 2 };

TEST(ValueCodecTest, EnumsReadAsTheirNumbers) {
  checkTable<Mode>({{vx::Value(2), true, Mode::Auto}, {vx::Value("1"), true, Mode::Cloud}, {vx::Value("auto"), false, {}}},
                   Mode::Local);
  EXPECT_EQ(vx::writeValue(Mode::Auto), vx::Value(2));
}

TEST(ValueCodecTest, ContainersSkipElementsThatDoNotConvert) {
  std::vector<int> numbers;
  EXPECT_TRUE(vx::readValue(vx::Value::array({1, "2", vx::Value(), "x", 3.5}), numbers));
  EXPECT_EQ(numbers, (std::vector<int>{1, 2, 3}));

  // Element types that can hold null keep it.
  std::vector<std::optional<int>> optionals;
  EXPECT_TRUE(vx::readValue(vx::Value::array({1, vx::Value()}), optionals));
  EXPECT_EQ(optionals, (std::vector<std::optional<int>>{1, std::nullopt}));

  std::map<std::string, double> byName;
  EXPECT_TRUE(vx::readValue(vx::Value::dict({{"a", "1.5"}, {"b", vx::Value::array({})}}), byName));
  EXPECT_EQ(byName, (std::map<std::string, double>{{"a", 1.5}}));

  EXPECT_FALSE(vx::readValue(vx::Value("not a list"), numbers));
  EXPECT_EQ(numbers, (std::vector<int>{1, 2, 3}));
}

TEST(ValueCodecTest, OptionalsDistinguishNullFromAbsentConversion) {
  std::optional<int> value = 5;
  EXPECT_TRUE(vx::readValue(vx::Value("7"), value));
  EXPECT_EQ(value, 7);
  EXPECT_FALSE(vx::readValue(vx::Value("x"), value));
  EXPECT_EQ(value, 7);
  EXPECT_TRUE(vx::readValue(vx::Value(), value));
  EXPECT_EQ(value, std::nullopt);
  EXPECT_TRUE(vx::writeValue(value).isNull());
}

TEST(ValueCodecTest, WritingKeepsTypes) {
  EXPECT_EQ(vx::writeValue(std::vector<std::string>{"a"}), vx::Value::array({"a"}));
  EXPECT_EQ(vx::writeValue(std::map<std::string, bool>{{"k", true}}), vx::Value::dict({{"k", true}}));
  EXPECT_TRUE(vx::writeValue(std::uint64_t{UINT64_MAX}).isDouble());
  EXPECT_TRUE(vx::writeValue(vx::Date{3}).isDate());
}

}  // namespace
