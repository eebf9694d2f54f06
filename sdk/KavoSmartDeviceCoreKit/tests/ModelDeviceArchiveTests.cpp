#include <gtest/gtest.h>

#include "KavoSmartDeviceCoreKit/VXDeviceModel.h"
#include "ModelTestSupport.h"

namespace {

using modeltest::device;
using modeltest::json;
using modeltest::ModelEnvironmentTest;

// A device with every kind of field: nested records, lists, bit sets, paths.
constexpr std::string_view kRichDevice = R"({
  "devId":"d1","productId":"p1","name":"Lamp","lat":"30.2","lon":"120.1","homeId":9,
  "uiInfo":{"ui":"000123_1.0.2","phase":"release"},
  "shortcut":{"switchDps":[1],"displayDps":[2]},
  "schema":"[{\"id\":1,\"code\":\"switch\",\"mode\":\"rw\",\"type\":\"obj\",\"property\":{\"type\":\"bool\"}},{\"id\":2,\"code\":\"mode\",\"mode\":\"rw\",\"type\":\"obj\",\"property\":{\"type\":\"enum\",\"range\":[\"a\",\"b\"]}}]",
  "sSchema":{"statusSchemaList":[{"dpCode":"switch_led","relationDpIdMaps":{"switch":1}}]},
  "dataPointInfo":{"dps":{"1":true,"2":"a","7":1},"dpsTime":{"1":1700000000}},
  "capability":9223372036854775809,"attribute":4096,"protocolAttribute":-1,
  "otaInfo":{"supportAuto":true,"otaUpgradeModes":[0],"otaModuleMap":{"wifi":{"pv":"2.2","bv":"3.0","verSw":"1.0.0","upgradeStatus":"2"},"mcu":{"verSw":"2.0"}}},
  "communication":{"communicationNode":"d1","communicationModes":[{"type":0,"pv":3.3},{"type":1,"pv":2.2}]},
  "meshCategory":"4215,ab","cloudOnline":true,"virtual":false
})";

class ModelDeviceArchive : public ModelEnvironmentTest {};

TEST_F(ModelDeviceArchive, ArchiveRoundTripKeepsEveryField) {
  VXDeviceModel original = device(kRichDevice);
  ASSERT_TRUE(original.schemaArray && original.standSchemaModel && original.moduleMap && original.communication);
  auto bytes = vx::archiveRecord(original);
  ASSERT_TRUE(bytes.ok()) << bytes.error().description();
  auto restored = vx::unarchiveRecord<VXDeviceModel>(bytes.value());
  ASSERT_TRUE(restored.ok()) << restored.error().description();
  EXPECT_EQ(restored.value(), original);
  EXPECT_EQ(restored.value().capability, original.capability);  // bit 63 survives exactly
  EXPECT_EQ(restored.value().schemaArray, original.schemaArray);
  EXPECT_EQ(restored.value().storedIsOnline(), original.storedIsOnline());
  EXPECT_EQ(restored.value().hash(), original.hash());
}

TEST_F(ModelDeviceArchive, UnarchivingSetsFieldsWithoutCompletion) {
  VXDeviceModel m;
  m.devId = "d2";
  m.dps = json(R"({"5":1})").asDictionary();  // no schema: building from JSON would drop it
  m.nodeId = "1f";
  m.capability = 2048;  // building from JSON would turn the node id into decimal
  auto restored = vx::unarchiveRecord<VXDeviceModel>(vx::archiveRecord(m).value());
  ASSERT_TRUE(restored.ok());
  EXPECT_EQ(restored.value().dps.size(), 1u);
  EXPECT_EQ(restored.value().nodeId, "1f");
  EXPECT_EQ(restored.value().deviceType, 0u);
}

TEST_F(ModelDeviceArchive, ArchivesOfOtherRecordsOrBadBytesAreRefused) {
  VXSchemaModel schema;
  schema.dpId = "1";
  auto other = vx::archiveRecord(schema);
  ASSERT_TRUE(other.ok());
  EXPECT_FALSE(vx::unarchiveRecord<VXDeviceModel>(other.value()).ok());
  auto bytes = vx::archiveRecord(device(kRichDevice)).value();
  bytes.resize(bytes.size() / 2);
  EXPECT_FALSE(vx::unarchiveRecord<VXDeviceModel>(bytes).ok());
}

TEST_F(ModelDeviceArchive, CopiesAreEqualAndIndependent) {
  const VXDeviceModel original = device(kRichDevice);
  VXDeviceModel copy = original;
  EXPECT_EQ(copy, original);

  const std::vector<std::pair<const char*, std::function<void(VXDeviceModel&)>>> changes = {
      {"name", [](auto& m) { m.name = "Other"; }},
      {"stored online", [](auto& m) { m.setIsOnline(!m.storedIsOnline()); }},
      {"stored lpv", [](auto& m) { m.setLpv(3.4); }},
      {"a DP value", [](auto& m) { m.dps["1"] = vx::Value(false); }},
      {"a nested module", [](auto& m) { m.moduleMap->wifi->pv = "9.9"; }},
      {"a schema range", [](auto& m) { (*m.schemaArray)[1].property->range->push_back("c"); }},
      {"a communication mode", [](auto& m) { m.communication->communicationModes[0].pv = 1; }},
      {"the standard schema", [](auto& m) { m.standSchemaModel.reset(); }},
      {"a bit", [](auto& m) { m.attribute ^= 1; }},
  };
  for (const auto& [what, change] : changes) {
    VXDeviceModel changed = original;
    change(changed);
    EXPECT_NE(changed, original) << what;
    EXPECT_EQ(device(kRichDevice), original) << "the original is untouched by " << what;
  }
}

TEST_F(ModelDeviceArchive, WriteOutUsesFirstKeysPathsAndComputedAnswers) {
  VXDeviceModel m = device(kRichDevice);
  env().tcpClients.insert("d1");
  env().lpvs["d1"] = 3.5;
  vx::Value out = m.toJSONObject();

  EXPECT_FALSE(out.contains("schemaArray"));
  EXPECT_TRUE(out.contains("schema"));
  EXPECT_EQ(out["devId"].asString(), "d1");
  EXPECT_EQ(out["lat"].asString(), "30.2");
  EXPECT_TRUE(out["dps"].isDictionary());  // the first key of the list, not the path
  EXPECT_FALSE(out.contains("dataPointInfo"));
  EXPECT_TRUE(out["otaInfo"]["supportAuto"].asBool());
  EXPECT_EQ(out["otaInfo"]["otaUpgradeModes"].size(), 1u);
  EXPECT_EQ(out["moduleMap"]["wifi"]["pv"].asString(), "2.2");
  EXPECT_EQ(out["sSchema"]["statusSchemaList"].size(), 1u);
  EXPECT_EQ(out["gatewayVerCAD"], vx::Value());  // empty texts are left out
  EXPECT_FALSE(out.contains("gwType"));
  // Computed now, not the stored flags.
  EXPECT_TRUE(out["isLocalOnline"].asBool());
  EXPECT_DOUBLE_EQ(out["lpv"].asDouble(), 3.5);
  EXPECT_EQ(out["onlineType"].asInt() & static_cast<std::int64_t>(kVXOnlineTypeLocal),
            static_cast<std::int64_t>(kVXOnlineTypeLocal));

  VXDeviceModel again = VXDeviceModel::modelWithDictionary(out);
  EXPECT_EQ(again.schemaArray, m.schemaArray);  // rebuilt from `schema`
  EXPECT_EQ(again.dps, m.dps);
  EXPECT_EQ(again.uiId, "000123");
}

TEST_F(ModelDeviceArchive, EmptyDpsAreWrittenAsAnEmptyObject) {
  vx::Value out = device("{}").toJSONObject();
  ASSERT_TRUE(out.contains("dps"));
  EXPECT_TRUE(out["dps"].isDictionary());
  EXPECT_TRUE(out["dps"].empty());
}

}  // namespace
