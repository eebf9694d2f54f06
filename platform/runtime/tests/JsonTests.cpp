#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "vx/runtime/Json.h"
#include "vx/runtime/Object.h"

namespace vx {
namespace {

using namespace std::string_literals;

Value parsed(std::string_view text) {
  auto result = parseJson(text);
  EXPECT_TRUE(result.ok()) << text << ": " << (result.ok() ? "" : result.error().description());
  return result.ok() ? result.value() : Value();
}

std::int64_t errorPosition(const Error& error) { return error.userInfo().at("position").asInt(-1); }

// Text that is already in the writer's canonical form reads and writes back
// to the same bytes, and the Value read has the expected content.
struct RoundTripCase {
  const char* name;
  std::string text;
  Value value;
};

TEST(JsonTest, CanonicalTextRoundTripsThroughValue) {
  const RoundTripCase cases[] = {
      {"empty containers", R"({"a":[],"b":{}})", Value::dict({{"a", Value::array({})}, {"b", Value::dict({})}})},
      {"nested", R"({"devs":[{"dps":{"1":true,"2":25},"id":"x"}],"n":null})",
       Value::dict({{"devs", Value::array({Value::dict({{"dps", Value::dict({{"1", true}, {"2", 25}})},
                                                          {"id", "x"}})})},
                    {"n", Value()}})},
      {"unicode kept as UTF-8", "[\"h\xC3\xA9llo \xE4\xB8\xAD \xF0\x9F\x98\x80\"]",
       Value::array({"h\xC3\xA9llo \xE4\xB8\xAD \xF0\x9F\x98\x80"})},
      {"escapes", R"(["q\"b\\s/\b\f\n\r\t\u0001\u001f"])", Value::array({"q\"b\\s/\b\f\n\r\t\x01\x1f"})},
      {"nul character", R"(["a\u0000b"])", Value::array({"a\0b"s})},
      {"int64 limits", "[-9223372036854775808,9223372036854775807]", Value::array({INT64_MIN, INT64_MAX})},
      {"doubles", "[0.1,-2.5,1e+300,5e-324,1.7976931348623157e+308,123.456]",
       Value::array({0.1, -2.5, 1e300, 5e-324, 1.7976931348623157e308, 123.456})},
      {"negative zero keeps its sign", "[-0.0]", Value::array({-0.0})},
      {"bools", "[true,false]", Value::array({true, false})},
      {"string fragment", R"("just text")", Value("just text")},
      {"number fragment", "42", Value(42)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Value v = parsed(c.text);
    EXPECT_EQ(v, c.value) << v.description();
    EXPECT_EQ(toJson(v), c.text);
  }
}

TEST(JsonTest, NumbersReadAsIntWhenTheyFitAndDoubleOtherwise) {
  struct Case {
    const char* text;
    Value::Type type;
    double value;
  };
  const Case cases[] = {
      {"0", Value::Type::Int, 0},
      {"-0", Value::Type::Int, 0},
      {"9223372036854775807", Value::Type::Int, 9223372036854775807.0},
      {"9223372036854775808", Value::Type::Double, 9223372036854775808.0},
      {"18446744073709551615", Value::Type::Double, 18446744073709551615.0},
      {"99999999999999999999999", Value::Type::Double, 1e23},
      {"-9223372036854775809", Value::Type::Double, -9223372036854775808.0},
      {"1.0", Value::Type::Double, 1.0},
      {"1e2", Value::Type::Double, 100},
      {"-1.5E-3", Value::Type::Double, -0.0015},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Value v = parsed(c.text);
    EXPECT_EQ(v.type(), c.type);
    EXPECT_EQ(v.asDouble(), c.value);
  }
  EXPECT_EQ(parsed("-9223372036854775808").asInt(), INT64_MIN);
  EXPECT_TRUE(std::signbit(parsed("-0.0").asDouble()));
}

TEST(JsonTest, WriterNumberForms) {
  struct Case {
    const char* name;
    Value value;
    const char* text;
  };
  const Case cases[] = {
      {"integral double as integer", Value(3.0), "3"},
      {"negative integral double", Value(-42.0), "-42"},
      {"large integral double is exact", Value(4611686018427387904.0), "4611686018427387904"},
      {"2^63", Value(9223372036854775808.0), "9223372036854775808"},
      {"above 2^64", Value(1e20), "1e+20"},
      {"zero", Value(0.0), "0"},
      {"negative zero", Value(-0.0), "-0.0"},
      {"shortest fraction", Value(0.1 + 0.2), "0.30000000000000004"},
      {"small", Value(1e-7), "1e-07"},
      {"int", Value(-17), "-17"},
      {"date as seconds", Value(Date{1700000000.5}), "1700000000.5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(toJson(c.value), c.text);
  }
}

TEST(JsonTest, WrittenDoublesReadBackExactly) {
  // Random bit patterns reach subnormals, huge exponents and integral values
  // near the 64-bit edges, where a writer that rounds or prints too few digits
  // would read back a different number.
  std::mt19937_64 rng(7);
  for (int i = 0; i < 20000; ++i) {
    std::uint64_t bits = rng();
    double d;
    std::memcpy(&d, &bits, sizeof d);
    if (!std::isfinite(d)) continue;
    // Every other one integral, up to 2^72: around 2^63 integers and
    // shortest digits meet.
    if (i % 2) d = std::ldexp(static_cast<double>(rng() >> 11), static_cast<int>(rng() % 20)) * (i % 4 == 1 ? 1 : -1);
    std::string text = toJson(Value(d));
    Value back = parsed(text);
    ASSERT_EQ(back.asDouble(), d) << text;
    ASSERT_EQ(back, Value(d)) << text;
    ASSERT_EQ(std::signbit(back.asDouble()), std::signbit(d)) << text;
  }
}

TEST(JsonTest, StringEscapingAndInvalidUtf8) {
  struct Case {
    const char* name;
    std::string input;
    std::string json;
  };
  const std::string fffd = "\xEF\xBF\xBD";
  const Case cases[] = {
      {"control characters", "\x01\x1f\x7f", R"("\u0001\u001f)" "\x7f\""},
      {"short escapes", "\"\\\b\f\n\r\t/", R"("\"\\\b\f\n\r\t/")"},
      {"valid multi-byte kept", "\xC3\xA9\xE2\x82\xAC\xF4\x8F\xBF\xBF", "\"\xC3\xA9\xE2\x82\xAC\xF4\x8F\xBF\xBF\""},
      {"stray continuation byte", "a\x80z", "\"a" + fffd + "z\""},
      {"truncated sequence is one replacement", "a\xE2\x82", "\"a" + fffd + "\""},
      {"truncated then ASCII", "\xE2\x82z", "\"" + fffd + "z\""},
      {"overlong two-byte", "\xC0\xAF", "\"" + fffd + fffd + "\""},
      {"overlong three-byte", "\xE0\x80\xAF", "\"" + fffd + fffd + fffd + "\""},
      {"encoded surrogate", "\xED\xA0\x80", "\"" + fffd + fffd + fffd + "\""},
      {"above U+10FFFF", "\xF4\x90\x80\x80", "\"" + fffd + fffd + fffd + fffd + "\""},
      {"invalid lead byte", "\xFF", "\"" + fffd + "\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string json = toJson(Value(c.input));
    EXPECT_EQ(json, c.json);
    EXPECT_TRUE(parseJson(json).ok()) << "writer produced invalid JSON";
  }
  std::string key = toJson(Value::dict({{"k\xFF", 1}}));
  EXPECT_EQ(key, "{\"k" + fffd + "\":1}");
}

TEST(JsonTest, ReaderDecodesEscapesAndKeepsTheLastDuplicateKey) {
  EXPECT_EQ(parsed(R"("\u00e9\u4E2D\ud83d\ude00")").asString(), "\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80");
  EXPECT_EQ(parsed(R"({"a":1,"b":2,"a":{"x":[1]}})"), Value::dict({{"a", Value::dict({{"x", Value::array({1})}})},
                                                                   {"b", 2}}));
  EXPECT_EQ(parsed(" \t\r\n[ 1 , { \"k\" : [ ] } ]\n"), Value::array({1, Value::dict({{"k", Value::array({})}})}));
}

TEST(JsonTest, PrettyStyleIndentsByFourSpaces) {
  Value v = Value::dict({{"a", Value::array({1, Value::dict({})})}, {"b", Value::array({})}, {"c", "x"}});
  EXPECT_EQ(toJson(v, JsonStyle::Pretty),
            "{\n"
            "    \"a\": [\n"
            "        1,\n"
            "        {}\n"
            "    ],\n"
            "    \"b\": [],\n"
            "    \"c\": \"x\"\n"
            "}");
  EXPECT_EQ(parsed(toJson(v, JsonStyle::Pretty)), v);
  EXPECT_EQ(toJson(Value(5), JsonStyle::Pretty), "5");
}

TEST(JsonTest, NonJsonValuesAreWrittenLenientlyOrRefused) {
  auto lamp = std::make_shared<Object>();
  EXPECT_EQ(toJson(Value::array({Value(Bytes{}), Value(Bytes{'f'}), Value(Bytes{'f', 'o'}),
                                 Value(Bytes{'f', 'o', 'o'}), Value(Bytes{'f', 'o', 'o', 'b', 0xff})})),
            R"(["","Zg==","Zm8=","Zm9v","Zm9vYv8="])");
  EXPECT_EQ(toJson(Value::array({Value(lamp), Value(std::nan("")), Value(-HUGE_VAL)})), "[null,null,null]");

  struct Case {
    const char* name;
    Value value;
    bool checkedOk;
    bool strictOk;
  };
  const Case cases[] = {
      {"plain document", Value::dict({{"a", Value::array({1, 2.5, "s", true, Value()})}}), true, true},
      {"nan", Value::array({std::nan("")}), false, false},
      {"infinity deep inside", Value::dict({{"a", Value::dict({{"b", HUGE_VAL}})}}), false, false},
      {"infinite date", Value(Date{HUGE_VAL}), false, false},
      {"date", Value(Date{1}), true, false},
      {"bytes", Value::array({Value(Bytes{1})}), true, false},
      {"object", Value::dict({{"o", Value(lamp)}}), true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto checked = toJsonChecked(c.value);
    auto strict = toJsonStrict(c.value);
    EXPECT_EQ(checked.ok(), c.checkedOk);
    EXPECT_EQ(strict.ok(), c.strictOk);
    if (checked.ok()) {
      EXPECT_EQ(checked.value(), toJson(c.value));
    }
    for (const auto* result : {&checked, &strict}) {
      if (result->ok()) continue;
      EXPECT_EQ(result->error().domain(), kJsonErrorDomain);
      EXPECT_EQ(result->error().code(), static_cast<int>(JsonError::NotJson));
    }
  }
}

// Every bad text gives a Syntax error in the JSON domain naming the byte
// where reading stopped, with a plain ASCII message.
TEST(JsonTest, BadTextGivesAnErrorWithThePosition) {
  struct Case {
    const char* name;
    std::string text;
    std::int64_t position;
    const char* mentions;  // part of the explanation
  };
  const Case cases[] = {
      {"empty text", "", 0, "end of input"},
      {"only white space", "  \n", 3, "end of input"},
      {"truncated array", "[1,2", 4, "expected ']'"},
      {"truncated object", R"({"a":)", 5, "end of input"},
      {"truncated string", R"(["abc)", 5, "closing quote"},
      {"truncated literal", "[tru", 4, "invalid literal"},
      {"trailing garbage", "[1] x", 4, "expected end of input"},
      {"second document", "{} {}", 3, "expected end of input"},
      {"trailing comma", "[1,]", 3, "unexpected ']'"},
      {"missing colon", R"({"a" 1})", 5, "expected ':'"},
      {"unquoted key", "{a:1}", 1, "invalid literal"},
      {"bad escape", R"(["\x"])", 3, "backslash"},
      {"short unicode escape", R"(["\u12"])", 6, "\\u"},
      {"lone high surrogate", R"(["\ud800"])", 8, "surrogate"},
      {"lone low surrogate", R"(["\udc00"])", 7, "surrogate"},
      {"raw control character", "[\"a\x01\"]", 3, "control character"},
      {"invalid UTF-8 byte", "[\"a\xFF\"]", 3, "UTF-8"},
      {"overlong UTF-8", "[\"\xC0\xAF\"]", 2, "UTF-8"},
      {"encoded surrogate", "[\"\xED\xA0\x80\"]", 3, "UTF-8"},
      {"leading zero", "01", 1, "expected end of input"},
      {"bare minus", "-", 1, "digit"},
      {"number overflow", "[1e999]", 5, "overflow"},
      {"NaN literal", "NaN", 0, "invalid literal"},
      {"single quotes", "['a']", 1, "invalid literal"},
      {"comment", "[1]// no", 3, "expected end of input"},
      // A 0 byte is never part of JSON text, wherever it stands; nothing
      // after it may be dropped unseen.
      {"0 byte after a number", std::string("123\0garbage", 11), 3, "0 byte"},
      {"0 byte after a document", std::string("[1]\0[2]", 7), 3, "0 byte"},
      {"0 byte after white space", std::string("{} \0", 4), 3, "0 byte"},
      {"0 byte first", std::string("\0[1]", 4), 0, "0 byte"},
      {"0 byte inside an array", std::string("[1,\0 2]", 7), 3, "0 byte"},
      {"0 byte inside a number", std::string("[1\0002]", 5), 2, "0 byte"},
      {"0 byte inside a literal", std::string("[tr\0ue]", 7), 3, "0 byte"},
      {"0 byte inside a string", std::string("[\"a\0b\"]", 7), 3, "0 byte"},
      {"0 byte after an earlier error", std::string("[1 x]\0", 6), 3, "invalid literal"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto result = parseJson(c.text);
    ASSERT_FALSE(result.ok());
    const Error& error = result.error();
    EXPECT_EQ(error.domain(), kJsonErrorDomain);
    EXPECT_EQ(error.code(), static_cast<int>(JsonError::Syntax));
    EXPECT_EQ(errorPosition(error), c.position);
    const std::string& message = error.localizedDescription();
    EXPECT_NE(message.find("at byte " + std::to_string(c.position)), std::string::npos) << message;
    EXPECT_NE(message.find(c.mentions), std::string::npos) << message;
    for (char ch : message) {
      EXPECT_TRUE(ch >= 0x20 && ch < 0x7f) << message;
    }
  }
}

TEST(JsonTest, NestingIsLimitedWithoutExhaustingTheStack) {
  auto nested = [](int depth, const char* open, const char* close) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += open;
    text += "1";
    for (int i = 0; i < depth; ++i) text += close;
    return text;
  };
  auto deepest = parseJson(nested(kJsonMaxDepth, "[", "]"));
  ASSERT_TRUE(deepest.ok());
  const Value* inner = &deepest.value();
  for (int i = 0; i < kJsonMaxDepth; ++i) inner = &(*inner)[0];
  EXPECT_EQ(*inner, Value(1));

  struct Case {
    const char* name;
    std::string text;
    std::int64_t position;
  };
  const Case cases[] = {
      {"one level too deep", nested(kJsonMaxDepth + 1, "[", "]"), kJsonMaxDepth},
      {"objects", nested(kJsonMaxDepth + 1, "{\"k\":", "}"), 5 * kJsonMaxDepth},
      {"strings with brackets on the way", "[\"[{\\\"\"," + nested(kJsonMaxDepth, "[", "]") + "]", 8 + kJsonMaxDepth - 1},
      {"hostile depth, unterminated", std::string(1000000, '['), kJsonMaxDepth},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto result = parseJson(c.text);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().code(), static_cast<int>(JsonError::TooDeep));
    EXPECT_EQ(errorPosition(result.error()), c.position);
  }
}

TEST(JsonTest, FragmentsCanBeRefused) {
  JsonReadOptions strict{.allowFragments = false};
  for (const char* text : {"\"text\"", "12", "  true", "null"}) {
    SCOPED_TRACE(text);
    EXPECT_TRUE(parseJson(text).ok());
    auto result = parseJson(text, strict);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().code(), static_cast<int>(JsonError::Syntax));
    EXPECT_EQ(errorPosition(result.error()), std::string_view(text).find_first_not_of(' '));
  }
  EXPECT_EQ(parseJson("[\"text\"]", strict).value(), Value::array({"text"}));
  EXPECT_EQ(parseJson("{}", strict).value(), Value::dict({}));
}

}  // namespace
}  // namespace vx
