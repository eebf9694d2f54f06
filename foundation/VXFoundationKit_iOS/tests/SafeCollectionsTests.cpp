#include <gtest/gtest.h>

#include <limits>

#include "VXFoundationKit_iOS/VXSafeCollections.h"
#include "vx/runtime/Json.h"

namespace {
vx::Value json(const char* text) { return vx::parseJson(text).value(); }
}  // namespace

TEST(VXSafeCollections, PlatformStringToNumberRules) {
  struct Case {
    const char* text;
    std::int64_t integer;
    std::int32_t int32;
    double dbl;
    bool boolean;
  } cases[] = {
      {"12abc", 12, 12, 12, true},
      {"  -7", -7, -7, -7, true},
      {"+3.75x", 3, 3, 3.75, true},
      {"abc", 0, 0, 0, false},
      {"", 0, 0, 0, false},
      {"99999999999", 99999999999, std::numeric_limits<std::int32_t>::max(), 99999999999.0, true},
      {"-99999999999", -99999999999, std::numeric_limits<std::int32_t>::min(), -99999999999.0, true},
      {"99999999999999999999", std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int32_t>::max(),
       1e20, true},
      {"-9223372036854775808", std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int32_t>::min(),
       -9223372036854775808.0, true},
      {"1e3", 1, 1, 1000, true},
      {".5", 0, 0, 0.5, false},
      {"0x1A", 0, 0, 0, false},
      {"inf", 0, 0, 0, false},
      {"yes", 0, 0, 0, true},
      {"True", 0, 0, 0, true},
      {"false", 0, 0, 0, false},
      {"  -0009", -9, -9, -9, true},
      {"000", 0, 0, 0, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(vx_integerValue(c.text), c.integer) << c.text;
    EXPECT_EQ(vx_intValue(c.text), c.int32) << c.text;
    EXPECT_DOUBLE_EQ(vx_doubleValue(c.text), c.dbl) << c.text;
    EXPECT_EQ(vx_boolValue(c.text), c.boolean) << c.text;
  }
  EXPECT_EQ(vx_numberValue("12"), vx::Value(12));
  EXPECT_EQ(vx_numberValue("-2.5"), vx::Value(-2.5));
  EXPECT_TRUE(vx_numberValue("12abc").isNull());
  EXPECT_TRUE(vx_numberValue("").isNull());
  EXPECT_TRUE(vx_numberValue(" 1").isNull());
}

TEST(VXSafeCollections, ElementAccess) {
  vx::Array array{1, 2};
  EXPECT_EQ(vx_safeObjectAtIndex(array, 1).asInt(), 2);
  EXPECT_TRUE(vx_safeObjectAtIndex(array, 2).isNull());
  EXPECT_TRUE(vx_safeObjectAtIndex(array, static_cast<std::uint64_t>(-1)).isNull());
  EXPECT_TRUE(vx_safeObjectAtIndex(vx::Value("not an array"), 0).isNull());

  vx_safeAddObject(array, std::nullopt);
  EXPECT_EQ(array.size(), 2u);
  vx_safeInsertObject(array, vx::Value(3), 2);  // == count: appends
  EXPECT_EQ(array.size(), 3u);
  EXPECT_EQ(array[2].asInt(), 3);
  vx_safeInsertObject(array, vx::Value(9), 4);  // above count: nothing
  EXPECT_EQ(array.size(), 3u);
  vx_safeInsertObject(array, vx::Value(0), 0);
  EXPECT_EQ(array[0].asInt(), 0);

  vx::Dictionary dict;
  vx_safeSetObject(dict, vx::Value(1), static_cast<const char*>(nullptr));
  vx_safeSetObject(dict, std::nullopt, "a");
  EXPECT_TRUE(dict.empty());
  vx_safeSetObject(dict, vx::Value(), "n");  // the JSON null is stored as it is
  EXPECT_EQ(dict.size(), 1u);
}

TEST(VXSafeCollections, TypedDictionaryReads) {
  vx::Value d = json(R"({"null":null,"n12":12,"s12":"12","s12abc":"12abc","big":"99999999999","f":2.5,
    "s0":"0","sfalse":"false","strue":"true","syes":"yes","s1":"1","arr":[1],"dict":{"k":1},"b":true})");
  EXPECT_TRUE(vx_safeObjectForKey(d, "null").isNull());
  EXPECT_TRUE(vx_safeObjectForKey(d, static_cast<const char*>(nullptr)).isNull());
  EXPECT_FALSE(vx_stringForKey(d, "null"));
  EXPECT_EQ(vx_intForKey(d, "null"), 0);
  EXPECT_FALSE(vx_boolForKey(d, "null"));
  EXPECT_EQ(vx_stringForKey(d, "n12"), "12");
  EXPECT_EQ(vx_stringForKey(d, "f"), "2.5");
  EXPECT_EQ(vx_numberForKey(d, "s12"), vx::Value(12));
  EXPECT_TRUE(vx_numberForKey(d, "s12abc").isNull());
  EXPECT_EQ(vx_intForKey(d, "s12abc"), 12);
  EXPECT_EQ(vx_intForKey(d, "big"), std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(vx_longForKey(d, "big"), 99999999999);
  EXPECT_EQ(vx_integerForKey(d, "f"), 2);
  EXPECT_DOUBLE_EQ(vx_floatForKey(d, "f"), 2.5);
  for (const char* key : {"s0", "sfalse", "missing", "arr"}) EXPECT_FALSE(vx_boolForKey(d, key)) << key;
  for (const char* key : {"strue", "syes", "s1", "b", "n12"}) EXPECT_TRUE(vx_boolForKey(d, key)) << key;
  ASSERT_TRUE(vx_arrayForKey(d, "arr"));
  EXPECT_FALSE(vx_arrayForKey(d, "dict"));
  ASSERT_TRUE(vx_dictionaryForKey(d, "dict"));
  EXPECT_TRUE(vx_safeObjectForKey(d, "s12", vx::Value::Type::Int).isNull());
  EXPECT_EQ(vx_safeObjectForKey(d, "f", vx::Value::Type::Int).asDouble(), 2.5);
  ASSERT_TRUE(vx_mutableArrayForKey(d, "arr"));
  vx_mutableArrayForKey(d, "arr")->push_back(2);
  EXPECT_EQ(vx_arrayForKey(d, "arr")->size(), 2u);
}

TEST(VXSafeCollections, ValueConversions) {
  struct Case {
    vx::Value value;
    std::int64_t i;
    double d;
    bool b;
    std::optional<std::string> s;
  } cases[] = {
      {vx::Value(), 0, 0, false, std::nullopt},
      {vx::Value("null"), 0, 0, false, std::nullopt},
      {vx::Value("NULL"), 0, 0, false, std::nullopt},
      {vx::Value("Null"), 0, 0, false, std::nullopt},
      {vx::Value("0"), 0, 0, true, "0"},
      {vx::Value("false"), 0, 0, true, "false"},
      {vx::Value(""), 0, 0, true, ""},
      {vx::Value("42abc"), 42, 42, true, "42abc"},
      {vx::Value(1.5), 1, 1.5, true, "1.5"},
      {vx::Value(7), 7, 7, true, "7"},
      {vx::Value(true), 1, 1, true, "1"},
      {vx::Value(0), 0, 0, false, "0"},
      {vx::Value::array({1}), 0, 0, true, "[1]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value.description());
    EXPECT_EQ(vx_int(c.value), c.i);
    EXPECT_DOUBLE_EQ(vx_double(c.value), c.d);
    EXPECT_EQ(vx_bool(c.value), c.b);
    EXPECT_EQ(vx_string(c.value), c.s);
  }
  EXPECT_EQ(vx_uInt(vx::Value("-1")), std::numeric_limits<std::uint64_t>::max());
  EXPECT_DOUBLE_EQ(vx_float(vx::Value(0.1)), static_cast<double>(0.1f));
  EXPECT_TRUE(vx_isStringAndNotEmpty(vx::Value("a")));
  EXPECT_FALSE(vx_isStringAndNotEmpty(vx::Value("")));
  EXPECT_TRUE(vx_isArrayAndNotEmpty(vx::Value::array({1})));
  EXPECT_FALSE(vx_isArrayAndNotEmpty(vx::Value(vx::Array{})));
  EXPECT_TRUE(vx_isDictionaryAndNotEmpty(vx::Value::dict({{"a", 1}})));
  EXPECT_FALSE(vx_array(vx::Value(1)));
  EXPECT_FALSE(vx_dictionary(vx::Value("x")));
  // The null value answers size/empty like any other: 0 and no fault.
  EXPECT_EQ(vx::Value().size(), 0u);
}

TEST(VXSafeCollections, StringValidity) {
  EXPECT_FALSE(isValid(vx::Value()));
  EXPECT_FALSE(isValid(std::string_view(" \t\n\r ")));
  EXPECT_TRUE(isValid(std::string_view(" a ")));
  EXPECT_EQ(vx_safeString(std::string_view(" \n")), "");
  EXPECT_EQ(vx_safeString(std::string_view(" a ")), " a ");
  EXPECT_EQ(vx_safeString(vx::Value(3)), "");
}
