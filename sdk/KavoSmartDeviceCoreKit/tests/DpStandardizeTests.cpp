#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "KavoSmartDeviceCoreKit/VXDeviceCoreError.h"
#include "KavoSmartDeviceCoreKit/VXDeviceModel.h"
#include "KavoSmartDeviceCoreKit/VXDpStandardizeService.h"

namespace {

VXSchemaModel coded(std::string id, std::string code) {
  VXSchemaModel s;
  s.dpId = std::move(id);
  s.code = std::move(code);
  s.mode = "rw";
  s.type = "obj";
  return s;
}

VXStandardFunctionSchemaModel function(std::string code, std::string strategy, std::string value,
                                       std::string type = "String") {
  VXStandardFunctionSchemaModel f;
  f.standardCode = std::move(code);
  f.strategyCode = std::move(strategy);
  f.strategyValue = std::move(value);
  f.standardType = std::move(type);
  return f;
}

VXStandardStatusSchemaModel status(std::string code, std::string strategy, std::string value,
                                   std::string type = "String") {
  VXStandardStatusSchemaModel s;
  s.dpCode = std::move(code);
  s.strategyCode = std::move(strategy);
  s.strategyValue = std::move(value);
  s.standardType = std::move(type);
  return s;
}

// A product whose DPs "switch_1" (1), "work_mode" (2) and "bright" (3) map
// to the standard codes "switch_led", "mode" and "level".
VXDeviceModel compatibleDevice() {
  VXDeviceModel d;
  d.devId = "dev1";
  d.productId = "pid1";
  d.schemaArray = VXSchemaArray{coded("1", "switch_1"), coded("2", "work_mode"), coded("3", "bright")};
  VXStandardSchemaModel s;
  s.functionSchemaList = {
      function("switch_led", "default", R"({"switch_1":"$"})"),
      function("mode", "enum", R"({"work_mode":"{\"white\":\"w\",\"colour\":\"c\"}"})"),
      function("level", "dj_v2_magic_alg", R"({"bright":"$"})"),
      function("scene", "default", R"({"work_mode":"scene"})"),
  };
  s.statusSchemaList = {
      status("switch_1", "default", R"({"switch_led":"$"})"),
      status("work_mode", "enum", R"({"mode":"{\"w\":\"white\"}","mode_is_white":"{\"w\":1}"})"),
      status("bright", "cz_unknown", R"({"level":"$"})"),
  };
  d.standSchemaModel = s;
  return d;
}

TEST(DpStandardizeTest, ConvertValueByMappingText) {
  const vx::Dictionary strategy{{"same", ""},
                                {"dollar", "$"},
                                {"table", R"({"1":"2","on":"yes"})"},
                                {"constant", "scene"},
                                {"number", 5}};
  struct Case {
    const char* name;
    vx::Value value;
    const char* type;
    vx::Value expected;
  };
  const std::vector<Case> cases = {
      {"found, untyped", 1, "String",
       vx::Value::dict({{"same", 1}, {"dollar", 1}, {"table", "2"}, {"constant", "scene"}, {"number", 5}})},
      {"missing, untyped: left out", 7, "String",
       vx::Value::dict({{"same", 7}, {"dollar", 7}, {"constant", "scene"}, {"number", 5}})},
      {"found text of 2 as Integer", 1, "Integer",
       vx::Value::dict({{"same", 1}, {"dollar", 1}, {"table", 2}, {"constant", "scene"}, {"number", 5}})},
      {"missing as Integer gives 0", "x", "Integer",
       vx::Value::dict({{"same", "x"}, {"dollar", "x"}, {"table", 0}, {"constant", "scene"}, {"number", 5}})},
      {"missing as Boolean gives false", "x", "Boolean",
       vx::Value::dict({{"same", "x"}, {"dollar", "x"}, {"table", false}, {"constant", "scene"}, {"number", 5}})},
      {"boolean value prints as 1", true, "String",
       vx::Value::dict({{"same", true}, {"dollar", true}, {"table", "2"}, {"constant", "scene"}, {"number", 5}})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(vx::Value(VXDpStandardizeService::convertValue(c.value, c.type, strategy)), c.expected);
  }
  EXPECT_EQ(vx::Value(VXDpStandardizeService::convertValue(1, "Boolean", {{"k", R"({"1":1})"}})),
            vx::Value::dict({{"k", true}}));
}

TEST(DpStandardizeTest, PublishDirection) {
  struct Case {
    const char* name;
    VXDeviceModel device;
    vx::Dictionary codes;
    vx::Value expected;
    bool error;
  };
  VXDeviceModel standard;
  standard.standard = true;
  standard.schemaArray = VXSchemaArray{coded("1", "switch_led"), coded("2", "mode")};
  VXDeviceModel incompatible;
  incompatible.schemaArray = VXSchemaArray{coded("1", "switch_led")};
  const std::vector<Case> cases = {
      {"standard device by its own codes", standard, {{"switch_led", true}, {"mode", "white"}},
       vx::Value::dict({{"1", true}, {"2", "white"}}), false},
      {"standard device, unlisted code", standard, {{"colour", "red"}}, vx::Value(vx::Dictionary{}), true},
      {"default strategy with $", compatibleDevice(), {{"switch_led", false}}, vx::Value::dict({{"1", false}}),
       false},
      {"enum table", compatibleDevice(), {{"mode", "colour"}}, vx::Value::dict({{"2", "c"}}), false},
      {"enum table without the value", compatibleDevice(), {{"mode", "rainbow"}}, vx::Value(vx::Dictionary{}),
       true},
      {"constant mapping", compatibleDevice(), {{"scene", 12}}, vx::Value::dict({{"2", "scene"}}), false},
      {"unsupported strategy skipped", compatibleDevice(), {{"level", 50}}, vx::Value(vx::Dictionary{}), true},
      {"code without a function entry", compatibleDevice(), {{"nope", 1}}, vx::Value(vx::Dictionary{}), true},
      {"incompatible product", incompatible, {{"switch_led", true}}, vx::Value(vx::Dictionary{}), true},
      {"empty input", compatibleDevice(), {}, vx::Value(vx::Dictionary{}), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<vx::Error> error;
    const auto out = VXDpStandardizeService::standardizePublishWithDpCodes(c.codes, c.device, &error);
    EXPECT_EQ(vx::Value(out), c.expected);
    EXPECT_EQ(error.has_value(), c.error);
    if (error) {
      EXPECT_EQ(error->code(), kVXDeviceCoreErrorDpDataIllegal);
    }
  }
}

TEST(DpStandardizeTest, ReportDirection) {
  VXDeviceModel standard;
  standard.standard = true;
  standard.schemaArray = VXSchemaArray{coded("1", "switch_led")};
  VXDeviceModel incompatible;
  incompatible.schemaArray = VXSchemaArray{coded("1", "switch_1")};
  struct Case {
    const char* name;
    VXDeviceModel device;
    vx::Dictionary dps;
    vx::Value expected;
    bool error;
  };
  const std::vector<Case> cases = {
      {"standard device", standard, {{"1", true}, {"9", 1}}, vx::Value::dict({{"switch_led", true}}), false},
      {"partial report is normal", compatibleDevice(), {{"1", true}, {"3", 40}},
       vx::Value::dict({{"switch_led", true}}), false},
      {"one DP giving two codes is an error", compatibleDevice(), {{"2", "w"}},
       vx::Value::dict({{"mode", "white"}, {"mode_is_white", 1}}), true},
      {"incompatible product: empty, no error", incompatible, {{"1", true}}, vx::Value(vx::Dictionary{}), false},
      {"empty input", compatibleDevice(), {}, vx::Value(vx::Dictionary{}), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<vx::Error> error;
    const auto out = VXDpStandardizeService::standardizeReportWithDps(c.dps, c.device, &error);
    EXPECT_EQ(vx::Value(out), c.expected);
    EXPECT_EQ(error.has_value(), c.error);
  }
}

TEST(DpStandardizeTest, SupportedStrategies) {
  for (const char* code : {"default", "enum", "dj_v1_hsv_alg", "dj_v1_scene_alg", "cz_timer1_alg", "cz_timer2_alg",
                           "dj_v2_color_alg", "dj_v2_contr_alg", "dj_v2_music_alg", "dj_v2_scene_alg"}) {
    EXPECT_TRUE(VXDpStandardizeService::isSupportedStrategyCode(code)) << code;
  }
  EXPECT_FALSE(VXDpStandardizeService::isSupportedStrategyCode(""));
  EXPECT_FALSE(VXDpStandardizeService::isSupportedStrategyCode("Default"));
}

}  // namespace
