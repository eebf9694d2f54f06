#include <gtest/gtest.h>

#include "KavoSmartDeviceCoreKit/VXGroupModel.h"
#include "ModelTestSupport.h"

namespace {

using modeltest::json;
using modeltest::ModelEnvironmentTest;

constexpr std::string_view kProduct = R"({"id":"p1",
  "schemaInfo":{"schema":"[{\"id\":1,\"code\":\"switch\",\"mode\":\"rw\",\"type\":\"obj\",\"property\":{\"type\":\"bool\"}},{\"id\":2,\"code\":\"bright\",\"mode\":\"rw\",\"type\":\"obj\",\"property\":{\"type\":\"value\",\"min\":0,\"max\":100}}]"},
  "sSchema":{"functionSchemaList":[{"standardCode":"switch_led"}]}})";

class ModelGroup : public ModelEnvironmentTest {
 protected:
  void cacheProduct() { env().groupProducts["p1"] = json(kProduct).asDictionary(); }
};

TEST_F(ModelGroup, FieldsAndKeys) {
  VXGroupModel g = VXGroupModel::modelWithDictionary(json(R"({"id":1234,"productId":"p1","name":"Lights",
      "category":"dj","type":"1","groupType":0,"pv":"2.2","localId":"8001","meshId":"gw","homeId":"9",
      "dpName":{"1":"Main"},"unknown":1})"));
  EXPECT_EQ(g.groupId, "1234");
  EXPECT_EQ(g.pcc, "dj");
  EXPECT_EQ(g.storedType(), 1u);
  EXPECT_DOUBLE_EQ(g.pv, 2.2);
  EXPECT_EQ(g.homeId, 9);
  EXPECT_EQ(g.dpName.at("1").asString(), "Main");
  EXPECT_DOUBLE_EQ(VXGroupModel::modelWithDictionary(json(R"({"id":"g"})")).pv, 0);
}

TEST_F(ModelGroup, TypeAnswer) {
  struct Case {
    std::uint64_t type;
    std::uint64_t groupType;
    std::uint64_t answer;
  } cases[] = {{0, 3, 3}, {1, 5, 1}, {1, 2, 2}, {3, 4, 4}, {3, 1, 3}, {0, 0, 0}};
  for (const auto& c : cases) {
    VXGroupModel g;
    g.setType(c.type);
    g.groupType = c.groupType;
    EXPECT_EQ(g.type(), c.answer) << c.type << "/" << c.groupType;
  }
}

TEST_F(ModelGroup, DpsFilteredOnlyWithACachedProductAndNoRefusal) {
  const char* text = R"({"id":"5","productId":"p1","dps":{"1":true,"2":50}})";
  EXPECT_EQ(VXGroupModel::modelWithDictionary(json(text)).dps.size(), 2u) << "product not cached: taken as read";

  cacheProduct();
  EXPECT_EQ(VXGroupModel::modelWithDictionary(json(text)).dps.size(), 2u);
  // One DP the schema does not know: the filter refuses, so the DPs stay as read.
  VXGroupModel refused =
      VXGroupModel::modelWithDictionary(json(R"({"id":"5","productId":"p1","dps":{"1":true,"9":1}})"));
  EXPECT_EQ(refused.dps.size(), 2u);
}

TEST_F(ModelGroup, LookedUpAnswersFollowTheCache) {
  VXGroupModel g = VXGroupModel::modelWithDictionary(json(R"({"id":"77","productId":"p1"})"));
  EXPECT_FALSE(g.productInfo().has_value());
  ASSERT_TRUE(g.schemaArray().has_value());
  EXPECT_TRUE(g.schemaArray()->empty());
  EXPECT_FALSE(g.standSchemaModel().has_value());

  cacheProduct();
  ASSERT_TRUE(g.productInfo().has_value());
  ASSERT_TRUE(g.schemaArray().has_value());
  EXPECT_EQ(g.schemaArray()->size(), 2u);
  ASSERT_TRUE(g.standSchemaModel().has_value());
  EXPECT_TRUE(g.standSchemaModel()->isProductCompatibled());

  env().groupProducts["p1"]["schemaInfo"] = json(R"({"schema":"not json"})");
  EXPECT_FALSE(g.schemaArray().has_value());
  env().groupProducts["p1"]["schemaInfo"] = json(R"({"schemaExt":"[]"})");
  ASSERT_TRUE(g.schemaArray().has_value());
  EXPECT_TRUE(g.schemaArray()->empty());

  auto member = std::make_shared<VXDeviceModel>();
  env().groupMemberLists[77] = {member};
  ASSERT_EQ(g.deviceList().size(), 1u);
  EXPECT_EQ(g.deviceList()[0], member);  // the cached record itself
  g.groupId = "not a number";
  EXPECT_TRUE(g.deviceList().empty());
}

TEST_F(ModelGroup, ArchiveAndCompare) {
  VXGroupModel g = VXGroupModel::modelWithDictionary(json(R"({"id":"5","type":3,"dps":{"1":true},"pv":2.2})"));
  auto restored = vx::unarchiveRecord<VXGroupModel>(vx::archiveRecord(g).value());
  ASSERT_TRUE(restored.ok());
  EXPECT_EQ(restored.value(), g);
  EXPECT_EQ(restored.value().storedType(), 3u);
  VXGroupModel other = g;
  other.setType(1);
  EXPECT_NE(other, g);
}

TEST_F(ModelGroup, MemberItemOnlineNeedsDeviceAndGateway) {
  struct Case {
    const char* json;
    bool online;
  } cases[] = {
      {R"({"devOnline":true,"gwOnline":true})", true},
      {R"({"devOnline":true,"gwOnline":false})", false},
      {R"({"devOnline":true})", false},
      {R"({"devOnline":false,"gwOnline":true})", false},
      {R"({"gwOnline":true,"online":true})", false},
      {R"({"devOnline":"1","gwOnline":1})", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(VXGroupDeviceListItemModel::modelWithDictionary(json(c.json)).online, c.online) << c.json;
  }
  auto item = VXGroupDeviceListItemModel::modelWithDictionary(
      json(R"({"devId":"d","gwName":"Kitchen","name":"ignored","nodeId":12,"checked":true})"));
  EXPECT_EQ(item.name, "Kitchen");
  EXPECT_EQ(item.nodeId, "12");
  EXPECT_TRUE(item.checked);
}

}  // namespace
