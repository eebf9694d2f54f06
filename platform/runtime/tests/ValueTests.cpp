#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "vx/runtime/Error.h"
#include "vx/runtime/Object.h"
#include "vx/runtime/Result.h"
#include "vx/runtime/Value.h"

namespace vx {
namespace {

class Lamp : public Object {
 public:
  std::string_view className() const override { return "Lamp"; }
};

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

struct ReadCase {
  const char* name;
  Value value;
  Value::Type type;
  bool asBool;    // with default true
  std::int64_t asInt;  // with default 99
  double asDouble;     // with default 9.5
};

// Typed reads never fail: numbers convert among bool, integer and double;
// anything else answers the caller's default.
TEST(ValueTest, TypedReadsConvertNumbersAndOtherwiseAnswerTheDefault) {
  const ReadCase cases[] = {
      {"null", Value(), Value::Type::Null, true, 99, 9.5},
      {"true", Value(true), Value::Type::Bool, true, 1, 1.0},
      {"false", Value(false), Value::Type::Bool, false, 0, 0.0},
      {"int", Value(-3), Value::Type::Int, true, -3, -3.0},
      {"zero", Value(0), Value::Type::Int, false, 0, 0.0},
      {"double truncates", Value(2.7), Value::Type::Double, true, 2, 2.7},
      {"negative double truncates", Value(-2.7), Value::Type::Double, true, -2, -2.7},
      {"huge double saturates", Value(1e300), Value::Type::Double, true, INT64_MAX, 1e300},
      {"huge negative saturates", Value(-1e300), Value::Type::Double, true, INT64_MIN, -1e300},
      {"infinity saturates", Value(kInf), Value::Type::Double, true, INT64_MAX, kInf},
      {"string is not a number", Value("12"), Value::Type::String, true, 99, 9.5},
      {"bytes", Value(Bytes{1, 2}), Value::Type::Bytes, true, 99, 9.5},
      {"date", Value(Date{5}), Value::Type::Date, true, 99, 9.5},
      {"array", Value::array({1}), Value::Type::Array, true, 99, 9.5},
      {"dictionary", Value::dict({{"a", 1}}), Value::Type::Dictionary, true, 99, 9.5},
      {"object", Value(std::make_shared<Lamp>()), Value::Type::Object, true, 99, 9.5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.value.type(), c.type);
    EXPECT_EQ(c.value.asBool(true), c.asBool);
    EXPECT_EQ(c.value.asInt(99), c.asInt);
    EXPECT_EQ(c.value.asDouble(9.5), c.asDouble);
  }
  // NaN has no integer value: the default, not an undefined conversion.
  EXPECT_EQ(Value(kNaN).asInt(42), 42);
  EXPECT_TRUE(Value(true).isNumber());
  EXPECT_FALSE(Value("1").isNumber());
}

TEST(ValueTest, ConstructorsChooseTheType) {
  EXPECT_EQ(Value(std::uint64_t{7}).type(), Value::Type::Int);
  EXPECT_EQ(Value(std::uint64_t{INT64_MAX}).asInt(), INT64_MAX);
  // Beyond the signed range only a double holds the magnitude.
  Value big(std::numeric_limits<std::uint64_t>::max());
  EXPECT_EQ(big.type(), Value::Type::Double);
  EXPECT_EQ(big.asDouble(), 18446744073709551616.0);
  EXPECT_EQ(Value(std::size_t{3}).type(), Value::Type::Int);
  EXPECT_EQ(Value(4294967295u).asInt(), 4294967295);
  EXPECT_EQ(Value(1.5f).asDouble(), 1.5);
  EXPECT_EQ(Value(static_cast<const char*>(nullptr)).type(), Value::Type::String);
  EXPECT_EQ(Value(std::string_view("ab")).asString(), "ab");
  EXPECT_EQ(Value(nullptr).type(), Value::Type::Null);
  auto lamp = std::make_shared<Lamp>();
  Value object(lamp);
  EXPECT_EQ(object.asObjectOf<Lamp>(), lamp);
  EXPECT_EQ(Value(1).asObject(), nullptr);
}

TEST(ValueTest, ReferenceReadsOfAnotherTypeAnswerEmptyValues) {
  Value number(5);
  EXPECT_EQ(number.asString(), "");
  EXPECT_TRUE(number.asBytes().empty());
  EXPECT_TRUE(number.asArray().empty());
  EXPECT_TRUE(number.asDictionary().empty());
  EXPECT_EQ(number.asDate(), Date{});
  EXPECT_EQ(number.stringPtr(), nullptr);
  EXPECT_EQ(number.dictPtr(), nullptr);
}

TEST(ValueTest, MemberReadsAreNilTolerant) {
  const Value doc = Value::dict({{"list", Value::array({10, 20})}, {"name", "lamp"}});
  EXPECT_EQ(doc["name"].asString(), "lamp");
  EXPECT_EQ(doc[std::string("name")].asString(), "lamp");
  EXPECT_TRUE(doc["missing"].isNull());
  EXPECT_TRUE(doc["name"]["deeper"].isNull());
  EXPECT_TRUE(doc["list"]["key"].isNull());
  EXPECT_EQ(doc["list"][1].asInt(), 20);
  EXPECT_EQ(doc["list"][std::size_t{0}].asInt(), 10);
  EXPECT_EQ(doc["list"][1u].asInt(), 20);
  EXPECT_EQ(doc["list"][1L].asInt(), 20);
  EXPECT_TRUE(doc["list"][2].isNull());
  EXPECT_TRUE(doc["list"][-1].isNull());
  EXPECT_TRUE(doc["list"][-1L].isNull());
  EXPECT_TRUE(doc[0].isNull());
  EXPECT_TRUE(doc.contains("list"));
  EXPECT_FALSE(doc["list"].contains("list"));
  EXPECT_EQ(doc.find("missing"), nullptr);
  EXPECT_EQ(&doc["missing"], &Value::null());
}

TEST(ValueTest, SizeCountsElementsEntriesAndBytes) {
  EXPECT_EQ(Value("héllo").size(), 6u);  // UTF-8 bytes
  EXPECT_EQ(Value(Bytes{1, 2, 3}).size(), 3u);
  EXPECT_EQ(Value::array({1, 2}).size(), 2u);
  EXPECT_EQ(Value::dict({{"a", 1}}).size(), 1u);
  EXPECT_EQ(Value(12).size(), 0u);
  EXPECT_TRUE(Value().empty());
}

TEST(ValueTest, WritesTurnNullOrOtherKindsIntoTheNeededContainer) {
  Value v;
  // set answers the stored value, so writes chain into nested dictionaries.
  v.set("a", 1).set("inner", 0);
  EXPECT_EQ(v, Value::dict({{"a", Value::dict({{"inner", 0}})}}));

  Value d;
  d.set("k", 1);
  d.set("k", "two");  // replaces
  EXPECT_EQ(d.size(), 1u);
  EXPECT_EQ(d["k"].asString(), "two");

  Value& inserted = d.mutableAt("new");
  EXPECT_TRUE(inserted.isNull());
  inserted = 3;
  EXPECT_EQ(d["new"].asInt(), 3);
  d.mutableAt("new").push_back("x");  // an Int becomes an array
  EXPECT_EQ(d["new"], Value::array({"x"}));

  d.erase("k");
  d.erase("absent");
  EXPECT_FALSE(d.contains("k"));

  Value text("text");
  text.push_back(1);
  EXPECT_EQ(text, Value::array({1}));
  text.set("k", 1);
  EXPECT_EQ(text, Value::dict({{"k", 1}}));

  Value number(5);
  number.erase("k");  // erasing from a non-dictionary changes nothing
  EXPECT_EQ(number, Value(5));
}

struct EqualityCase {
  const char* name;
  Value a;
  Value b;
  bool equal;
};

TEST(ValueTest, EqualityComparesContentNumbersByExactValue) {
  auto lamp = std::make_shared<Lamp>();
  const EqualityCase cases[] = {
      {"null", Value(), Value(), true},
      {"int and equal double", Value(2), Value(2.0), true},
      {"double and equal int", Value(-7.0), Value(-7), true},
      {"int and fractional double", Value(2), Value(2.5), false},
      {"2^53+1 is not the double 2^53", Value(std::int64_t{9007199254740993}), Value(9007199254740992.0), false},
      {"int max is not 2^63", Value(INT64_MAX), Value(9223372036854775808.0), false},
      {"int min equals -2^63", Value(INT64_MIN), Value(-9223372036854775808.0), true},
      {"zero and negative zero", Value(0), Value(-0.0), true},
      {"nan equals nothing", Value(kNaN), Value(kNaN), false},
      {"bool is not a number", Value(true), Value(1), false},
      {"bool is not a double", Value(false), Value(0.0), false},
      {"bools", Value(true), Value(true), true},
      {"string and bytes", Value("a"), Value(Bytes{'a'}), false},
      {"strings", Value("a"), Value(std::string("a")), true},
      {"dates", Value(Date{1.5}), Value(Date{1.5}), true},
      {"date and its number", Value(Date{1.5}), Value(1.5), false},
      {"arrays compare numbers by value", Value::array({1, Value::array({2.0})}), Value::array({1.0, Value::array({2})}),
       true},
      {"array lengths", Value::array({1}), Value::array({1, 1}), false},
      {"dictionaries", Value::dict({{"a", 1}, {"b", "x"}}), Value::dict({{"b", "x"}, {"a", 1.0}}), true},
      {"dictionary keys", Value::dict({{"a", 1}}), Value::dict({{"b", 1}}), false},
      {"same object", Value(lamp), Value(lamp), true},
      {"different objects", Value(lamp), Value(std::make_shared<Lamp>()), false},
      {"empty array and null", Value::array({}), Value(), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.a == c.b, c.equal);
    EXPECT_EQ(c.b == c.a, c.equal);
    EXPECT_EQ(c.a != c.b, !c.equal);
  }
}

TEST(ValueTest, DescriptionIsReadableForEveryType) {
  Value v = Value::dict({
      {"bytes", Value(Bytes{0x0a, 0xff})},
      {"date", Value(Date{1.25})},
      {"lamp", Value(std::make_shared<Lamp>())},
      {"nil", Value(ObjectRef())},
      {"list", Value::array({1, "t\"x", 2.5, true, Value(), kNaN, -kInf})},
  });
  EXPECT_EQ(v.description(),
            R"({"bytes":<0aff>,"date":@1.250,"lamp":<Lamp>,"list":[1,"t\"x",2.5,true,null,nan,-inf],"nil":<nil>})");
}

TEST(ErrorTest, CarriesDomainCodeMessageUserInfoAndUnderlyingError) {
  Error cause("Net", -1001, "timed out");
  Error error("Api", 7, "request failed");
  error.setUserInfo("url", "https://127.0.0.1/").setUnderlyingError(cause);
  EXPECT_EQ(error.description(), "Api 7: request failed (Net -1001: timed out)");
  EXPECT_EQ(error.userInfo().at("url").asString(), "https://127.0.0.1/");
  ASSERT_NE(error.underlyingError(), nullptr);
  EXPECT_EQ(*error.underlyingError(), cause);
  EXPECT_EQ(Error("Api", 7), error);  // equality is domain and code
  EXPECT_NE(Error("Api", 8), error);
}

TEST(ResultTest, HoldsEitherTheValueOrTheError) {
  Result<Value> good(Value(3));
  ASSERT_TRUE(good.ok());
  EXPECT_EQ(good.value().asInt(), 3);
  Result<Value> bad(Error("D", 1));
  EXPECT_FALSE(bad);
  EXPECT_EQ(bad.error().code(), 1);
  EXPECT_EQ(bad.valueOr(Value("fallback")).asString(), "fallback");
  EXPECT_TRUE(okStatus().ok());
}

}  // namespace
}  // namespace vx
