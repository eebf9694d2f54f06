#include <gtest/gtest.h>

#include "JsonTestSupport.h"
#include "KavoSmartDeviceCoreKit/VXSchemaModel.h"
#include "KavoSmartDeviceCoreKit/VXStandardSchemaModel.h"
#include "vx/runtime/Json.h"

namespace {

using devicecore_test::json;

constexpr std::string_view kSchemaText = R"([
  {"id":1,"code":"switch","name":"Switch","mode":"rw","type":"obj","iconname":"icon-power",
   "property":{"type":"bool"}},
  {"id":"2","code":"temp_set","mode":"rw","type":"obj",
   "property":{"type":"value","unit":"C","min":"10","max":30,"step":1,"scale":1,"extra":true}},
  {"id":3,"code":"mode","mode":"ro","type":"obj","property":{"type":"enum","range":["cold",2,"hot"]}},
  {"id":101,"code":"blob","mode":"wr","type":"raw"},
  "not a dp"
])";

TEST(ModelSchema, ListFromTextInOrderWithConversions) {
  auto list = VXSchemaModel::schemaArrayWithJsonString(kSchemaText);
  ASSERT_TRUE(list.has_value());
  ASSERT_EQ(list->size(), 4u);  // the text element is not a DP

  const VXSchemaModel& sw = (*list)[0];
  EXPECT_EQ(sw.dpId, "1");  // numeric id becomes the DP value key
  EXPECT_EQ(sw.code, "switch");
  EXPECT_EQ(sw.name, "Switch");
  EXPECT_EQ(sw.iconname, "icon-power");
  ASSERT_TRUE(sw.property.has_value());
  EXPECT_EQ(sw.property->type, "bool");
  EXPECT_FALSE(sw.property->range.has_value());

  const VXSchemaModel& temp = (*list)[1];
  EXPECT_EQ(temp.dpId, "2");
  ASSERT_TRUE(temp.property.has_value());
  EXPECT_EQ(temp.property->unit, "C");
  EXPECT_DOUBLE_EQ(temp.property->min, 10);  // text converts to the number
  EXPECT_DOUBLE_EQ(temp.property->max, 30);
  EXPECT_EQ(temp.property->scale, 1);

  const VXSchemaModel& mode = (*list)[2];
  EXPECT_EQ(mode.mode, "ro");
  ASSERT_TRUE(mode.property && mode.property->range);
  EXPECT_EQ(*mode.property->range, (std::vector<std::string>{"cold", "2", "hot"}));

  const VXSchemaModel& blob = (*list)[3];
  EXPECT_EQ(blob.dpId, "101");
  EXPECT_EQ(blob.type, "raw");
  EXPECT_FALSE(blob.property.has_value());
}

TEST(ModelSchema, TextThatIsNoArrayYieldsNull) {
  for (std::string_view text : {"", "not json", "{\"id\":1}", "[1,", "42"}) {
    EXPECT_FALSE(VXSchemaModel::schemaArrayWithJsonString(text).has_value()) << text;
  }
  auto empty = VXSchemaModel::schemaArrayWithJsonString("[]");
  ASSERT_TRUE(empty.has_value());
  EXPECT_TRUE(empty->empty());
}

TEST(ModelSchema, ValueFormsAgreeWithText) {
  auto fromText = VXSchemaModel::schemaArrayWithJsonString(kSchemaText);
  auto fromArray = VXSchemaModel::schemaArrayWithValue(json(kSchemaText));
  auto fromString = VXSchemaModel::schemaArrayWithValue(vx::Value(std::string(kSchemaText)));
  ASSERT_TRUE(fromText && fromArray && fromString);
  EXPECT_EQ(*fromText, *fromArray);
  EXPECT_EQ(*fromText, *fromString);
  EXPECT_FALSE(VXSchemaModel::schemaArrayWithValue(vx::Value()).has_value());
}

TEST(ModelSchema, ArchiveRoundTripAndCompare) {
  auto list = VXSchemaModel::schemaArrayWithJsonString(kSchemaText);
  ASSERT_TRUE(list);
  for (const VXSchemaModel& entry : *list) {
    auto bytes = vx::archiveRecord(entry);
    ASSERT_TRUE(bytes.ok());
    auto back = vx::unarchiveRecord<VXSchemaModel>(bytes.value());
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back.value(), entry);
  }
  VXSchemaModel changed = (*list)[2];
  EXPECT_EQ(changed, (*list)[2]);
  changed.property->range->push_back("auto");
  EXPECT_NE(changed, (*list)[2]);  // nested list takes part in equality
  changed = (*list)[2];
  changed.property->selectedValue = 2;
  EXPECT_NE(changed, (*list)[2]);
}

constexpr std::string_view kStandardText = R"({
  "statusSchemaList":[{"dpCode":"switch_led","strategyCode":"boolMap",
      "strategyValue":{"true":"on"},"standardType":"Boolean","valueRange":"{}",
      "relationDpIdMaps":{"switch":1}}],
  "functionSchemaList":[{"standardCode":"switch_led","strategyCode":"boolMap",
      "strategyValue":"{\"on\":true}","relationDpIdMaps":{"switch":1}}],
  "isProductCompatibled":false
})";

TEST(ModelSchema, StandardSchemaFromObjectOrText) {
  for (const vx::Value& input : {json(kStandardText), vx::Value(std::string(kStandardText))}) {
    auto model = VXStandardSchemaModel::standardSchemaWithValue(input);
    ASSERT_TRUE(model.has_value());
    ASSERT_EQ(model->statusSchemaList.size(), 1u);
    ASSERT_EQ(model->functionSchemaList.size(), 1u);
    const auto& status = model->statusSchemaList[0];
    EXPECT_EQ(status.dpCode, "switch_led");
    EXPECT_EQ(status.strategyValue, R"({"true":"on"})");  // nested object kept as its text
    EXPECT_EQ(status.relationDpIdMaps.at("switch").asInt(), 1);
    EXPECT_EQ(model->functionSchemaList[0].strategyValue, R"({"on":true})");
    EXPECT_TRUE(model->isProductCompatibled());  // computed, the JSON's false is ignored
  }
}

TEST(ModelSchema, StandardSchemaWithoutEntriesIsNotCompatible) {
  for (std::string_view text : {R"({"isProductCompatibled":true})",
                                R"({"statusSchemaList":[],"functionSchemaList":[],"isProductCompatibled":true})"}) {
    auto model = VXStandardSchemaModel::standardSchemaWithValue(json(text));
    ASSERT_TRUE(model.has_value()) << text;
    EXPECT_FALSE(model->isProductCompatibled()) << text;
  }
  for (const vx::Value& bad : {vx::Value(), vx::Value("x"), vx::Value(""), vx::Value(3), json("[1]")}) {
    EXPECT_FALSE(VXStandardSchemaModel::standardSchemaWithValue(bad).has_value()) << bad.description();
  }
}

TEST(ModelSchema, StandardSchemaArchiveRoundTrip) {
  auto model = VXStandardSchemaModel::standardSchemaWithValue(json(kStandardText));
  ASSERT_TRUE(model);
  auto bytes = vx::archiveRecord(*model);
  ASSERT_TRUE(bytes.ok());
  auto back = vx::unarchiveRecord<VXStandardSchemaModel>(bytes.value());
  ASSERT_TRUE(back.ok());
  EXPECT_EQ(back.value(), *model);
  EXPECT_TRUE(back.value().isProductCompatibled());
}

}  // namespace
