#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "KavoSmartDeviceCoreKit/VXDeviceCoreError.h"
#include "KavoSmartDeviceCoreKit/VXDpFilterService.h"
#include "vx/runtime/Value.h"

namespace {

VXSchemaModel dp(std::string id, std::string mode, std::string type, std::string kind = {},
                 std::optional<VXSchemaPropertyModel> property = std::nullopt) {
  VXSchemaModel s;
  s.dpId = std::move(id);
  s.mode = std::move(mode);
  s.type = std::move(type);
  if (!property && !kind.empty()) property.emplace();
  if (property) property->type = std::move(kind);
  s.property = std::move(property);
  return s;
}

VXSchemaPropertyModel bounds(double min, double max) {
  VXSchemaPropertyModel p;
  p.min = min;
  p.max = max;
  return p;
}

VXSchemaPropertyModel maxlen(std::int64_t n) {
  VXSchemaPropertyModel p;
  p.maxlen = n;
  return p;
}

VXSchemaPropertyModel range(std::vector<std::string> r) {
  VXSchemaPropertyModel p;
  p.range = std::move(r);
  return p;
}

// One schema for every case: each DP id stands for one kind of rule.
const VXSchemaArray& schema() {
  static const VXSchemaArray s = {
      dp("1", "rw", "obj", "bool"),
      dp("2", "rw", "obj", "value", bounds(0, 100)),
      dp("3", "rw", "obj", "bitmap", maxlen(3)),
      dp("4", "rw", "obj", "string", maxlen(4)),
      dp("5", "rw", "obj", "enum", range({"low", "high"})),
      dp("6", "ro", "obj", "bool"),
      dp("7", "rw", "raw"),
      dp("8", "rw", "obj", "fancy"),
      dp("9", "rw", "file"),
      dp("10", "rw", "obj", "enum"),  // no range at all
      dp("11", "rw", "obj", "bitmap", maxlen(64)),
      dp("2", "rw", "obj", "bool"),  // a later duplicate id never wins
  };
  return s;
}

struct Case {
  const char* name;
  const char* dpId;
  vx::Value value;
  bool isPublish;
  std::optional<vx::Value> expected;  // none: refused
};

TEST(DpFilterTest, RulesPerEntry) {
  const std::vector<Case> cases = {
      {"bool true", "1", true, true, vx::Value(true)},
      {"bool false", "1", false, true, vx::Value(false)},
      {"bool as number 1", "1", 1, true, std::nullopt},
      {"bool as number 0", "1", 0, true, std::nullopt},
      {"bool as text", "1", "true", true, std::nullopt},
      {"value at max", "2", 100, true, vx::Value(100)},
      {"value at min", "2", 0, true, vx::Value(0)},
      {"value above max", "2", 101, true, std::nullopt},
      {"value below min", "2", -1, true, std::nullopt},
      {"value as text", "2", "100", true, vx::Value("100")},
      {"value text above max", "2", "101", true, std::nullopt},
      {"bitmap full", "3", 7, true, vx::Value(7)},
      {"bitmap too wide", "3", 8, true, std::nullopt},
      {"bitmap negative", "3", -1, true, std::nullopt},
      {"bitmap of 64 bits saturates", "11", INT64_MAX, true, vx::Value(INT64_MAX)},
      {"string of four", "4", "abcd", true, vx::Value("abcd")},
      {"string of five", "4", "abcde", true, std::nullopt},
      {"string counts UTF-16 units", "4", "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", true,
       vx::Value("\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9")},
      {"string with two astral characters is four units", "4", "\xF0\x9F\x98\x80\xF0\x9F\x98\x80", true,
       vx::Value("\xF0\x9F\x98\x80\xF0\x9F\x98\x80")},
      {"string with three astral characters is six units", "4",
       "\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80", true, std::nullopt},
      {"string from a number", "4", 1234, true, vx::Value(1234)},
      {"string from a dictionary", "4", vx::Value::dict({{"a", 1}}), true, std::nullopt},
      {"enum in range", "5", "high", true, vx::Value("high")},
      {"enum out of range", "5", "mid", true, std::nullopt},
      {"enum without range", "10", "x", true, std::nullopt},
      {"read-only in publish", "6", true, true, std::nullopt},
      {"read-only in report", "6", true, false, vx::Value(true)},
      {"null passes a read-only publish", "6", vx::Value(), true, vx::Value()},
      {"null passes an unknown kind", "9", vx::Value(), true, vx::Value()},
      {"unknown property kind kept", "8", vx::Value::array({1}), true, vx::Value::array({1})},
      {"unknown schema type refused", "9", 1, true, std::nullopt},
      {"unlisted id in publish", "99", true, true, std::nullopt},
      {"unlisted id in report", "99", true, false, std::nullopt},
      {"null of an unlisted id", "99", vx::Value(), false, std::nullopt},
      {"raw publish hex to base64", "7", "0a1b", true, vx::Value("Chs=")},
      {"raw publish upper-case hex", "7", "0A1B", true, vx::Value("Chs=")},
      {"raw publish empty", "7", "", true, vx::Value("")},
      {"raw publish odd length", "7", "0a1", true, std::nullopt},
      {"raw publish letter after f", "7", "0g", true, std::nullopt},
      {"raw report base64 to hex", "7", "Chs=", false, vx::Value("0a1b")},
      {"raw report that is not base64 kept", "7", "not base64!", false, vx::Value("not base64!")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<vx::Error> error;
    const vx::Dictionary out = VXDpFilterService::filter({{c.dpId, c.value}}, "dev1", schema(), c.isPublish, &error);
    if (c.expected) {
      ASSERT_EQ(out.size(), 1u);
      EXPECT_EQ(out.at(c.dpId), *c.expected);
      EXPECT_FALSE(error);
    } else {
      EXPECT_TRUE(out.empty());
      ASSERT_TRUE(error);
      EXPECT_EQ(error->domain(), kVXDeviceCoreKitErrorDomain);
      EXPECT_EQ(error->code(), 3005);
    }
  }
}

TEST(DpFilterTest, RefusedEntriesLeaveTheRestAndReportTheError) {
  std::optional<vx::Error> error;
  const vx::Dictionary out =
      VXDpFilterService::filter({{"1", true}, {"2", 500}, {"7", "0a"}}, "dev1", schema(), true, &error);
  EXPECT_EQ(vx::Value(out), vx::Value::dict({{"1", true}, {"7", "Cg=="}}));
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code(), kVXDeviceCoreErrorDpDataIllegal);
}

TEST(DpFilterTest, EmptyInputAndMissingSchema) {
  std::optional<vx::Error> error;
  EXPECT_TRUE(VXDpFilterService::filter({}, "dev1", schema(), true, &error).empty());
  EXPECT_TRUE(error) << "an empty command is an error";

  error.reset();
  EXPECT_TRUE(VXDpFilterService::filter({{"1", true}}, "dev1", std::optional<VXSchemaArray>(), false, &error).empty());
  EXPECT_TRUE(error) << "without a schema every entry is refused";

  // No place for the error: the result alone.
  EXPECT_EQ(VXDpFilterService::filter({{"1", true}, {"2", 1000}}, "d", schema(), true).size(), 1u);
}

TEST(DpFilterTest, SchemaLookupAndHexCheck) {
  const VXSchemaModel* found = VXDpFilterService::getSchemaModel("2", schema());
  ASSERT_TRUE(found);
  EXPECT_EQ(found->property->type, "value") << "the first entry with the id wins";
  EXPECT_EQ(VXDpFilterService::getSchemaModel("42", schema()), nullptr);

  struct Hex {
    const char* text;
    bool error;
  };
  for (const Hex& h : {Hex{"", false}, Hex{"00ff", false}, Hex{"ABCDEF", false}, Hex{"0", true}, Hex{"0x", true},
                       Hex{"g0", true}, Hex{"/0", true}, Hex{":0", true}, Hex{"`0", true}, Hex{"0 ", true}}) {
    EXPECT_EQ(VXDpFilterService::isRawError(h.text), h.error) << '"' << h.text << '"';
  }
}

}  // namespace
