#include "ConfigHubTestSupport.h"

namespace {

struct ConversionCase {
  const char* label;
  VXConfigValueClass valueClass;
  vx::Value raw;
  vx::Value expected;
};

using ConfigValueTest = ConfigHubTest;

TEST_F(ConfigValueTest, ConvertsOnlyTextsToTheWantedKind) {
  const vx::Value def("default");
  auto model = VXConfigValueClass::model("Point", [](const vx::Value& json) {
    return json.isDictionary() ? vx::Value(json["x"].asInt() * 10) : vx::Value();
  });
  const ConversionCase cases[] = {
      {"number from TRUE", VXConfigValueClass::number(), "TRUE", true},
      {"number from false", VXConfigValueClass::number(), "False", false},
      {"number with a point", VXConfigValueClass::number(), "1.5", 1.5},
      {"integer", VXConfigValueClass::number(), "42", 42},
      {"negative integer", VXConfigValueClass::number(), "-7", -7},
      {"no number reads 0, not the default", VXConfigValueClass::number(), "abc", 0},
      {"a JSON number is no text", VXConfigValueClass::number(), 42, def},
      {"missing", VXConfigValueClass::number(), vx::Value(), def},
      {"text as is", VXConfigValueClass::string(), "hello", "hello"},
      {"dictionary", VXConfigValueClass::dictionary(), R"({"a":1})", vx::Value::dict({{"a", 1}})},
      {"list", VXConfigValueClass::array(), "[1,2]", vx::Value::array({1, 2})},
      {"kind is not checked", VXConfigValueClass::dictionary(), "[1]", vx::Value::array({1})},
      {"not JSON", VXConfigValueClass::dictionary(), "{oops", def},
      {"model", model, R"({"x":4})", 40},
      {"model refusing", model, "[1]", def},
      {"model from no JSON", model, "nope", def},
      {"no class", VXConfigValueClass(), "text", def},
  };
  auto value = VXConfigValue::initWithKey("k", "n", "g", VXConfigValueClass::string(), def, {});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(value->convertConfigValue(c.raw, c.valueClass), c.expected);
  }
}

TEST_F(ConfigValueTest, ReadsTheCurrentRawValueAndDescribesItself) {
  auto hub = startHub();
  hub->setConfig(*VXConfigMetaData::createMetaDataWithGroup("hybrid", "config", 1, std::nullopt),
                 {{"hosts", R"(["a","b"])"}, {"name", "web"}});
  auto hosts = VXConfigValue::initWithPath(VXConfigKeyPath::initWithGroup("hybrid", "config", "hosts"),
                                           VXConfigValueClass::array(), vx::Value(), {});
  EXPECT_EQ(hosts->value(), vx::Value::array({"a", "b"}));
  EXPECT_EQ(hosts->group(), "hybrid");
  auto name = VXConfigValue::initWithKey("name", "config", "hybrid", VXConfigValueClass::string(), {}, {});
  EXPECT_EQ(name->description(), "Group: hybrid\nName: config\nKey: name\nValue: web");
  auto absent = VXConfigValue::initWithKey("none", "config", "hybrid", VXConfigValueClass::string(), {}, {});
  EXPECT_EQ(absent->description(), "Group: hybrid\nName: config\nKey: none\nValue: (null)");
}

}  // namespace
