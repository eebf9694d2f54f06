#include <gtest/gtest.h>

#include "KavoSmartDeviceCoreKit/VXDeviceModel.h"
#include "ModelTestSupport.h"

namespace {

using modeltest::device;
using modeltest::json;
using modeltest::ModelEnvironmentTest;

constexpr std::string_view kSchema =
    R"([{\"id\":1,\"code\":\"switch\",\"mode\":\"rw\",\"type\":\"obj\",\"property\":{\"type\":\"bool\"}},)"
    R"({\"id\":2,\"code\":\"bright\",\"mode\":\"rw\",\"type\":\"obj\",\"property\":{\"type\":\"value\",\"min\":0,\"max\":100}}])";

std::string withSchema(std::string_view members) {
  return "{\"schema\":\"" + std::string(kSchema) + "\"," + std::string(members) + "}";
}

class ModelDevice : public ModelEnvironmentTest {};

// ---- Key table: alternative keys, paths and conversions

struct KeyCase {
  const char* json;
  std::function<bool(const VXDeviceModel&)> check;
  const char* what;
};

TEST_F(ModelDevice, KeyVariantsAndConversions) {
  const KeyCase cases[] = {
      {R"({"devId":123})", [](auto& m) { return m.devId == "123"; }, "number into text"},
      {R"({"homeId":"42"})", [](auto& m) { return m.homeId == 42; }, "text into number"},
      {R"({"ownerId":7})", [](auto& m) { return m.homeId == 7; }, "second key"},
      {R"({"homeId":5,"ownerId":7})", [](auto& m) { return m.homeId == 5; }, "first present key wins"},
      {R"({"nodeId":"","deviceTopo":{"nodeId":"9"}})", [](auto& m) { return m.nodeId.empty(); },
       "a present first key wins even when empty"},
      {R"({"deviceTopo":{"nodeId":"0a","meshId":"m1"}})",
       [](auto& m) { return m.nodeId == "0a" && m.meshId == "m1"; }, "paths into deviceTopo"},
      {R"({"shareInfo":{"sharedTime":99}})", [](auto& m) { return m.sharedTime == 99; }, "shareInfo path"},
      {R"({"dataPointInfo":{"dpsTime":{"1":5},"dpMaxTime":"7.5","dpName":{"1":"Main"}}})",
       [](auto& m) { return m.dpsTime.at("1").asInt() == 5 && m.dpMaxTime == 7.5 && m.dpName.at("1") == vx::Value("Main"); },
       "dataPointInfo paths"},
      {R"({"otaInfo":{"supportAuto":1,"otaUpgradeModes":[0,1]}})",
       [](auto& m) { return m.supportAuto && m.otaUpgradeModes.size() == 2; }, "otaInfo paths"},
      {R"({"gatewayVerCAD":"1.0.1","cadv":"x"})", [](auto& m) { return m.cadv == "1.0.1"; }, "cadv key"},
      {R"({"virtual":"true"})", [](auto& m) { return m.isVirtualDevice && m.gwType == "v"; }, "virtual flag"},
      {R"({"lat":"30.1","lon":120.5,"latitude":"9"})",
       [](auto& m) { return m.latitude == "30.1" && m.longitude == "120.5"; }, "lat and lon"},
      {R"({"capability":"4097","isShare":"yes","errorCode":"-3"})",
       [](auto& m) { return m.capability == 4097 && m.isShare && m.errorCode == -3; }, "texts into bits, bool, int"},
      {R"({"name":{"x":1},"roomId":[1],"unknownKey":1})",
       [](auto& m) { return m.name.empty() && m.roomId == 0; }, "ill-typed values keep defaults"},
      {R"({"communication":{"communicationNode":"d","communicationModes":[{"type":1,"pv":"2.3"},{"type":"3"}]}})",
       [](auto& m) {
         return m.communication && m.communication->communicationModes.size() == 2 &&
                m.communication->communicationModes[0].pv == 2.3 && m.communication->communicationModes[1].type == 3;
       },
       "communication sub-record"},
  };
  for (const auto& c : cases) EXPECT_TRUE(c.check(device(c.json))) << c.what << ": " << c.json;
}

TEST_F(ModelDevice, NonDictionaryStillGivesACompletedRecord) {
  VXDeviceModel m = VXDeviceModel::modelWithDictionary(vx::Value("text"));
  EXPECT_TRUE(m.devId.empty());
  EXPECT_TRUE(m.dps.empty());
  EXPECT_TRUE(m.originJson.empty());
  EXPECT_EQ(m.deviceType, 0u);
}

// ---- Completion steps

TEST_F(ModelDevice, IdFillsDevIdAndProductIdOnlyWhereMissing) {
  VXDeviceModel only = device(R"({"id":88})");
  EXPECT_EQ(only.devId, "88");
  EXPECT_EQ(only.productId, "88");
  VXDeviceModel both = device(R"({"id":"p1","devId":"d1"})");
  EXPECT_EQ(both.devId, "d1");
  EXPECT_EQ(both.productId, "p1");
  EXPECT_EQ(both.originJson.at("id").asString(), "p1");  // the whole object is kept
}

TEST_F(ModelDevice, PanelIdentifierSplitsOnlyIntoExactlyTwoParts) {
  struct Case {
    const char* ui;
    const char* uiId;
    const char* uiVersion;
  } cases[] = {
      {"000123_1.0.2", "000123", "1.0.2"},
      {"abc", "keep", "keep"},
      {"a_b_c", "keep", "keep"},
  };
  for (const auto& c : cases) {
    std::string text = std::string(R"({"uiId":"keep","uiVersion":"keep","ui":")") + c.ui + "\"}";
    VXDeviceModel m = device(text);
    EXPECT_EQ(m.uiId, c.uiId) << c.ui;
    EXPECT_EQ(m.uiVersion, c.uiVersion) << c.ui;
    EXPECT_EQ(m.ui, c.ui);
    EXPECT_TRUE(m.rnFind) << "a ui without rnFind turns it on";
  }
}

TEST_F(ModelDevice, PanelInformationObject) {
  VXDeviceModel m = device(R"({"uiInfo":{"ui":"77_2.0","phase":"release","type":"RN","name":"Panel"},
                               "rnFind":false})");
  EXPECT_EQ(m.ui, "77_2.0");
  EXPECT_EQ(m.uiId, "77");
  EXPECT_EQ(m.uiVersion, "2.0");
  EXPECT_EQ(m.uiPhase, "release");
  EXPECT_EQ(m.uiType, "RN");
  EXPECT_EQ(m.uiName, "Panel");
  EXPECT_TRUE(m.rnFind);  // uiInfo without rnFind sets it, whatever the top level said

  EXPECT_FALSE(device(R"({"uiInfo":{"ui":"1_2","rnFind":0}})").rnFind);
  EXPECT_FALSE(device(R"({"uiInfo":{}})").rnFind);  // an empty object is skipped
  EXPECT_FALSE(device(R"({"ui":"1_2","rnFind":false})").rnFind);
  EXPECT_FALSE(device(R"({})").rnFind);
}

TEST_F(ModelDevice, ShortcutListsAndTheOnlySwitchDp) {
  VXDeviceModel one = device(R"({"shortcut":{"switchDps":[1],"quickOpDps":[1,"3"],"displayMsgs":{"a":"b"}}})");
  EXPECT_EQ(one.switchDp, vx::Value(1));
  EXPECT_EQ(one.quickOpDps.size(), 2u);
  EXPECT_EQ(one.displayMsgs.at("a").asString(), "b");
  VXDeviceModel two = device(R"({"shortcut":{"switchDps":[1,2]}})");
  EXPECT_TRUE(two.switchDp.isNull());
  EXPECT_EQ(two.switchDps.size(), 2u);
}

TEST_F(ModelDevice, MeshCategoryGivesCategoryCodeAndVendorInfo) {
  VXDeviceModel m = device(R"({"meshCategory":"4215,ab"})");
  EXPECT_EQ(m.pcc, "4215");
  EXPECT_EQ(m.vendorInfo, "4215,ab");
  EXPECT_EQ(device(R"({"meshCategory":"10"})").pcc, "10");
  VXDeviceModel none = device(R"({"pcc":"9999","vendorInfo":"x"})");
  EXPECT_TRUE(none.pcc.empty());
  EXPECT_TRUE(none.vendorInfo.empty());
}

TEST_F(ModelDevice, UpgradingFromAnyModuleEntry) {
  struct Case {
    const char* json;
    bool upgrading;
  } cases[] = {
      {R"({"moduleMap":{"wifi":{"upgradeStatus":2}}})", true},
      {R"({"moduleMap":{"mcu":{"upgradeStatus":"2"}}})", true},
      {R"({"otaInfo":{"otaModuleMap":{"zigbee":{"upgradeStatus":2}}}})", true},
      {R"({"moduleMap":{},"otaInfo":{"otaModuleMap":{"zigbee":{"upgradeStatus":2}}}})", true},
      {R"({"moduleMap":{"wifi":{"upgradeStatus":1}}})", false},
      {R"({"moduleMap":{"wifi":{"upgradeStatus":1}},"upgrading":true})", true},
  };
  for (const auto& c : cases) EXPECT_EQ(device(c.json).upgrading, c.upgrading) << c.json;
}

TEST_F(ModelDevice, MainModuleSuppliesVersionsAndOnlineState) {
  struct Case {
    const char* json;
    double pv;
    double bv;
    bool online;
    const char* verSw;
  } cases[] = {
      {R"({"moduleMap":{"wifi":{"pv":"2.2","bv":"3.0","isOnline":true,"verSw":"1.1"}}})", 2.2, 3.0, true, "1.1"},
      {R"({"pv":9,"bv":9,"isOnline":true,"verSw":"j","moduleMap":{"mcu":{"pv":"1","bv":"1","verSw":"m"}}})", 9, 9,
       true, "j"},
      {R"({"bv":9,"moduleMap":{"bluetooth":{"pv":"1.5","verSw":"b"},"wifi":{"pv":"2.1","bv":"4","verSw":"w"}}})", 2.1,
       4, false, "w"},
      {R"({"bv":9,"moduleMap":{"bluetooth":{"pv":"1.5","isOnline":1,"verSw":"b"}}})", 1.5, 9, true, "b"},
      {R"({"pv":3,"bv":3,"moduleMap":{"zigbee":{"verSw":"z","isOnline":1}}})", 3, 3, true, "z"},
      {R"({"pv":3,"moduleMap":{"nbIot":{"bv":"2"}}})", 0, 2, false, ""},
  };
  for (const auto& c : cases) {
    VXDeviceModel m = device(c.json);
    EXPECT_DOUBLE_EQ(m.pv, c.pv) << c.json;
    EXPECT_DOUBLE_EQ(m.bv, c.bv) << c.json;
    EXPECT_EQ(m.storedIsOnline(), c.online) << c.json;
    EXPECT_EQ(m.verSw, c.verSw) << c.json;
  }
}

TEST_F(ModelDevice, NewFirmwareFromBaseVersionOrBluetoothTypeInTheJson) {
  EXPECT_TRUE(device(R"({"moduleMap":{"wifi":{"pv":"2.2","bv":"3.0"}}})").isNewFirmware);
  EXPECT_FALSE(device(R"({"bv":2.9})").isNewFirmware);
  EXPECT_TRUE(device(R"({"deviceType":1})").isNewFirmware);
  // The derived type does not count: capability bit 10 makes type 1 later.
  EXPECT_FALSE(device(R"({"capability":1024})").isNewFirmware);
}

TEST_F(ModelDevice, DpsKeepOnlyWhatTheSchemaDeclares) {
  VXDeviceModel kept = device(withSchema(R"("dps":{"1":true,"2":50,"9":"x"})"));
  ASSERT_TRUE(kept.schemaArray.has_value());
  EXPECT_EQ(kept.schemaArray->size(), 2u);
  EXPECT_EQ(kept.dps.size(), 2u);
  EXPECT_FALSE(kept.dps.contains("9"));

  VXDeviceModel noSchema = device(R"({"dps":{"1":true}})");
  EXPECT_FALSE(noSchema.schemaArray.has_value());
  EXPECT_TRUE(noSchema.dps.empty());

  VXDeviceModel badSchema = device(R"({"schema":"[{","dps":{"1":true}})");
  EXPECT_FALSE(badSchema.schemaArray.has_value());
  EXPECT_TRUE(badSchema.dps.empty());

  VXDeviceModel fromPath = device(withSchema(R"("dataPointInfo":{"dps":{"2":7}})"));
  EXPECT_EQ(fromPath.dps.at("2").asInt(), 7);
}

TEST_F(ModelDevice, SchemaFromSchemaInfoAndStandardSchema) {
  std::string text = R"({"schema":"[]","schemaInfo":{"schema":")" + std::string(kSchema) +
                     R"(","schemaExt":"[]"},"sSchema":"{\"statusSchemaList\":[{\"dpCode\":\"c\"}]}"})";
  VXDeviceModel m = device(text);
  ASSERT_TRUE(m.schemaArray.has_value());
  EXPECT_EQ(m.schemaArray->size(), 2u);
  EXPECT_EQ(m.schemaExt, "[]");
  ASSERT_TRUE(m.standSchemaModel.has_value());
  EXPECT_TRUE(m.standSchemaModel->isProductCompatibled());
}

TEST_F(ModelDevice, VirtualDeviceWithoutVersionGetsTwo) {
  VXDeviceModel m = device(R"({"virtual":true})");
  EXPECT_DOUBLE_EQ(m.pv, 2.0);
  EXPECT_EQ(m.gwType, "v");
  EXPECT_DOUBLE_EQ(device(R"({"virtual":true,"pv":2.3})").pv, 2.3);
  EXPECT_DOUBLE_EQ(device(R"({"pv":0})").pv, 0);
}

// ---- Device type from capability bits

struct TypeCase {
  const char* json;
  std::uint64_t type;
  const char* what;
};

TEST_F(ModelDevice, DeviceTypeWithoutCommunication) {
  const TypeCase cases[] = {
      {R"({})", 0, "no bits"},
      {R"({"deviceType":3})", 3, "no test holds: the JSON's type stays"},
      {R"({"capability":1})", 0, "bit 0"},
      {R"({"capability":4})", 2, "bit 2"},
      {R"({"capability":8})", 3, "bit 3"},
      {R"({"capability":5})", 2, "bit 2 before bit 0"},
      {R"({"capability":1024})", 1, "bit 10"},
      {R"({"capability":2048})", 6, "bit 11"},
      {R"({"capability":4097})", 4, "bits 0 and 12"},
      {R"({"capability":4096})", 5, "bit 12"},
      {R"({"capability":5120})", 5, "bits 10 and 12: bit 12 first"},
      {R"({"capability":8193})", 7, "bits 0 and 13"},
      {R"({"capability":8194})", 8, "bits 1 and 13: only bit 0 counts here"},
      {R"({"capability":16385})", 9, "bits 0 and 14"},
      {R"({"capability":16384})", 10, "bit 14"},
      {R"({"capability":32769})", 11, "bits 0 and 15"},
      {R"({"capability":32768})", 12, "bit 15"},
      {R"({"capability":1048576})", 14, "bit 20"},
      {R"({"capability":1081344})", 14, "bits 15 and 20: bit 20 first"},
      {R"({"capability":2097152})", 0, "bit 21 alone has no meaning here"},
      {R"({"capability":0,"protocolAttribute":2})", 0, "protocol bits only count with communication"},
  };
  for (const auto& c : cases) EXPECT_EQ(device(c.json).deviceType, c.type) << c.what;
}

TEST_F(ModelDevice, DeviceTypeWithCommunication) {
  auto comm = [](const std::string& members) { return "{\"communication\":{}," + members + "}"; };
  const struct {
    std::string json;
    std::uint64_t type;
    const char* what;
  } cases[] = {
      {comm(R"("deviceType":3)"), 3, "no test holds"},
      {comm(R"("capability":8)"), 3, "bit 3"},
      {comm(R"("capability":12)"), 2, "bits 2 and 3: bit 2 later"},
      {comm(R"("capability":8194)"), 7, "bits 1 and 13: bit 1 counts here"},
      {comm(R"("capability":8192)"), 8, "bit 13"},
      {comm(R"("protocolAttribute":4)"), 10, "protocol bit 2"},
      {comm(R"("capability":16385)"), 9, "bits 0 and 14"},
      {comm(R"("capability":5120)"), 5, "bits 10 and 12: bit 12 tested last"},
      {comm(R"("protocolAttribute":2,"capability":1)"), 4, "protocol bit 1 with bit 0"},
      {comm(R"("capability":1049600)"), 14, "bits 10 and 20"},
      {comm(R"("capability":2098176)"), 13, "bits 10 and 21"},
      {comm(R"("capability":32769)"), 11, "bits 0 and 15"},
      {comm(R"("capability":36864)"), 5, "bits 12 and 15: bit 12 last"},
      {comm(R"("baseAttribute":512,"capability":4096)"), 6, "base bit 9 decides alone"},
  };
  for (const auto& c : cases) EXPECT_EQ(device(c.json).deviceType, c.type) << c.what;
}

TEST_F(ModelDevice, TypeDerivationSideEffects) {
  VXDeviceModel ble = device(R"({"capability":1024})");
  EXPECT_EQ(ble.ability, 5);
  EXPECT_EQ(device(R"({"capability":1024,"nodeId":"3"})").ability, 0);

  VXDeviceModel beacon = device(R"({"communication":{},"capability":2098176,"nodeId":"1"})");
  EXPECT_EQ(beacon.deviceType, 13u);
  EXPECT_EQ(beacon.ability, 5);

  EXPECT_EQ(device(R"({"capability":2048,"nodeId":"1f"})").nodeId, "31");
  EXPECT_EQ(device(R"({"capability":2048,"nodeId":"0a"})").nodeId, "10");
  EXPECT_EQ(device(R"({"capability":2048,"nodeId":"5"})").nodeId, "05");

  VXDeviceModel maker = device(R"({"communication":{},"baseAttribute":512,"meshId":"m9","nodeId":"ff"})");
  EXPECT_EQ(maker.parentId, "m9");
  EXPECT_EQ(maker.nodeId, "255");

  VXDeviceModel sigSub = device(R"({"capability":32768,"nodeId":"a1"})");
  EXPECT_EQ(sigSub.nodeId, "00a1");
  EXPECT_EQ(device(R"({"capability":32768,"nodeId":"a12"})").nodeId, "a12");

  VXDeviceModel sigSubComm =
      device(R"({"communication":{},"capability":32768,"nodeId":"b2","meta":{"meshCategory":"02,x"}})");
  EXPECT_EQ(sigSubComm.nodeId, "00b2");
  EXPECT_EQ(sigSubComm.pcc, "02,x");  // the whole text from meta

  VXDeviceModel sigGateway = device(R"({"capability":32769,"meshId":"mesh1"})");
  EXPECT_EQ(sigGateway.gatewayMeshId, "mesh1");
  EXPECT_TRUE(sigGateway.parentId.empty());
}

TEST_F(ModelDevice, CommunicationCompletion) {
  VXDeviceModel m = device(R"({
    "devId":"d1","gatewayVerCAD":"1.0.3","cloudOnline":true,"isOnline":false,
    "deviceTopo":{"parentDevId":"gw1"},
    "moduleMap":{"wifi":{"pv":"1.0","isOnline":false}},
    "communication":{"communicationNode":"d1","communicationModes":[{"type":3,"pv":1.1},{"type":1,"pv":2.25}]}})");
  EXPECT_EQ(m.parentId, "gw1");
  // Main module gives 1.0; the Bluetooth mode does not replace a non-zero pv;
  // the cloud mode of this node does.
  EXPECT_DOUBLE_EQ(m.pv, 2.25);
  ASSERT_TRUE(m.moduleMap && m.moduleMap->wifi);
  EXPECT_EQ(m.moduleMap->wifi->pv, "2.2");
  EXPECT_EQ(m.moduleMap->wifi->cadv, "1.0.3");
  EXPECT_TRUE(m.moduleMap->wifi->isOnline);
  EXPECT_TRUE(m.storedIsOnline());

  VXDeviceModel zero = device(R"({"meshId":"m1","communication":{"communicationNode":"other",
      "communicationModes":[{"type":1,"pv":2.2},{"type":2,"pv":1.5},{"type":3,"pv":1.8}]}})");
  EXPECT_DOUBLE_EQ(zero.pv, 1.5);  // the node differs; the first NB-IoT/Bluetooth mode fills 0
  EXPECT_EQ(zero.parentId, "m1");
  EXPECT_FALSE(zero.moduleMap.has_value());
}

// ---- Derived answers

TEST_F(ModelDevice, BitQueriesUseTheLowSixBits) {
  VXDeviceModel m = device(R"({"capability":1025,"attribute":4096,"devAttribute":2,"baseAttribute":512,
                               "protocolAttribute":-9223372036854775808})");
  EXPECT_TRUE(m.capabilityIsSupport(0));
  EXPECT_TRUE(m.capabilityIsSupport(10));
  EXPECT_TRUE(m.capabilityIsSupport(64));  // 64 & 63 == 0
  EXPECT_FALSE(m.capabilityIsSupport(1));
  EXPECT_TRUE(m.attributeIsSupport(12));
  EXPECT_TRUE(m.devAttributeIsSupport(1));
  EXPECT_TRUE(m.baseAttributeIsSupport(9));
  EXPECT_TRUE(m.protocolAttributeIsSupport(63));
}

TEST_F(ModelDevice, SwitchDpsMapTakesNumbersOnly) {
  VXDeviceModel m = device(R"({"shortcut":{"switchDps":["1",2,3]}})");
  vx::Dictionary dps = json(R"({"1":false,"2":true,"3":"on"})").asDictionary();
  vx::Dictionary map = m.switchDpsMapFromDps(dps);
  EXPECT_EQ(map.size(), 2u);
  EXPECT_TRUE(m.switchDpsValueFromDps(dps));
  EXPECT_FALSE(m.switchDpsValueFromDps(json(R"({"1":"true","2":0})").asDictionary()));
  EXPECT_TRUE(m.switchDpsValueFromDps(json(R"({"2":0.5})").asDictionary()));
  EXPECT_FALSE(m.switchDpsValueFromDps({}));
  m.dps = json(R"({"1":1})").asDictionary();
  EXPECT_TRUE(m.switchDpsValue());
}

TEST_F(ModelDevice, LpvAndDpCodesAskTheServices) {
  VXDeviceModel m = device(R"({"devId":"d1"})");
  EXPECT_EQ(m.lpv(), 0);
  env().lpvs["d1"] = 3.4;
  EXPECT_DOUBLE_EQ(m.lpv(), 3.4);
  EXPECT_FALSE(m.dpCodes().has_value());
  env().standardized = json(R"({"switch_led":true})").asDictionary();
  ASSERT_TRUE(m.dpCodes().has_value());
  EXPECT_TRUE(m.dpCodes()->at("switch_led").asBool());
}

}  // namespace
