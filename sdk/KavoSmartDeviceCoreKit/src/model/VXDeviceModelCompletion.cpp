// The completion steps that run once after a device record has been read
// from cloud JSON: they fill what the cloud spreads over nested objects and
// derive the device type from the capability bits. Later steps see the
// results of earlier ones, so the order below is part of the behaviour.

#include <cinttypes>
#include <cstdio>
#include <cstdlib>

#include "KavoSmartDeviceCoreKit/VXDeviceModel.h"
#include "KavoSmartDeviceCoreKit/VXDeviceModelEnvironment.h"
#include "model/ModelConverters.h"

using vxdevicecore::textOf;

namespace {

// gwType of a virtual (simulated) device.

bool bit(std::uint64_t bits, unsigned n) { return ((bits >> n) & 1u) != 0; }

// A non-empty object member, or null.
const vx::Dictionary* nonEmptyObject(const vx::Value& v) {
  const vx::Dictionary* d = v.dictPtr();
  return d && !d->empty() ? d : nullptr;
}

const vx::Value& member(const vx::Dictionary& d, std::string_view key) {
  auto it = d.find(key);
  return it == d.end() ? vx::Value::null() : it->second;
}

// "000123_1.0.2" -> {"000123", "1.0.2"}; anything not exactly two parts
// leaves both unchanged.
void splitPanelId(const std::string& ui, std::string& uiId, std::string& uiVersion) {
  std::size_t first = ui.find('_');
  if (first == std::string::npos || ui.find('_', first + 1) != std::string::npos) return;
  uiId = ui.substr(0, first);
  uiVersion = ui.substr(first + 1);
}

// A mesh node's hexadecimal address as decimal text of at least two digits
// ("0a" -> "10", "1f" -> "31"); reading stops at the first non-hex
// character, as a scanner would.
std::string decimalNodeIdFromHex(const std::string& hex) {
  unsigned long long value = std::strtoull(hex.c_str(), nullptr, 16);
  char text[24];
  std::snprintf(text, sizeof text, "%02llu", value);
  return text;
}

// "%.1f" of the protocol version, as the Wi-Fi module entry stores it.
std::string oneDecimal(double v) {
  char text[64];
  std::snprintf(text, sizeof text, "%.1f", v);
  return text;
}

double numberOf(const std::string& text) {
  double d = 0;
  vx::ValueCodec<double>::read(vx::Value(text), d);
  return d;
}

// The module that supplies the record's main-module values: first present of
// wifi, nbIot, bluetooth, gprs, zigbee, infrared, subpieces (never the MCU).
struct MainModule {
  const VXDeviceModuleModel* module = nullptr;
  const std::string* pv = nullptr;  // null: the module supplies no pv
  const std::string* bv = nullptr;
};

MainModule mainModuleOf(const VXDeviceModuleMap& map) {
  if (map.wifi) return {&*map.wifi, &map.wifi->pv, &map.wifi->bv};
  if (map.nbIot) return {&*map.nbIot, &map.nbIot->pv, &map.nbIot->bv};
  if (map.bluetooth) return {&*map.bluetooth, &map.bluetooth->pv, nullptr};
  if (map.gprs) return {&*map.gprs, &map.gprs->pv, &map.gprs->bv};
  if (map.zigbee) return {&*map.zigbee, nullptr, nullptr};
  if (map.infrared) return {&*map.infrared, nullptr, nullptr};
  if (map.subpieces) return {&*map.subpieces, nullptr, nullptr};
  return {};
}

// A module of the map is being upgraded ("upgradeStatus" 2, also as text).
bool anyModuleUpgrading(const vx::Dictionary& json) {
  const vx::Dictionary* modules = nonEmptyObject(member(json, "moduleMap"));
  if (!modules) {
    if (const vx::Dictionary* ota = member(json, "otaInfo").dictPtr()) {
      modules = nonEmptyObject(member(*ota, "otaModuleMap"));
    }
  }
  if (!modules) return false;
  for (const auto& [key, entry] : *modules) {
    (void)key;
    std::int64_t status = 0;
    if (vx::ValueCodec<std::int64_t>::read(entry["upgradeStatus"], status) && status == 2) return true;
  }
  return false;
}

}  // namespace

namespace vxdevicecore {

// Device type from the capability bits when the record carries
// communication information: every test that holds overwrites the type, so
// the last one wins.
void deriveTypeWithCommunication(VXDeviceModel& m, const vx::Value& json) {
  const bool canBeGateway = bit(m.capability, 0) || bit(m.capability, 1);
  if (bit(m.baseAttribute, 9)) {
    m.parentId = m.meshId;
    m.deviceType = static_cast<std::uint64_t>(VXDeviceType::MeshNode);
    if (!m.nodeId.empty()) m.nodeId = decimalNodeIdFromHex(m.nodeId);
    return;
  }
  const auto protocolBits = static_cast<std::uint64_t>(m.protocolAttribute);
  auto set = [&m](VXDeviceType t) { m.deviceType = static_cast<std::uint64_t>(t); };
  if (bit(m.capability, 3)) set(VXDeviceType::NbIot);
  if (bit(m.capability, 2)) set(VXDeviceType::Gprs);
  if (bit(m.capability, 13)) set(canBeGateway ? VXDeviceType::InfraredGateway : VXDeviceType::InfraredSubDevice);
  if (bit(m.capability, 14) || bit(protocolBits, 2)) {
    set(canBeGateway ? VXDeviceType::Cap14Gateway : VXDeviceType::Cap14SubDevice);
  }
  if (bit(m.capability, 10)) {
    set(VXDeviceType::Ble);
    if (m.nodeId.empty()) m.ability = 5;
  }
  if (bit(m.capability, 20)) set(VXDeviceType::Cap20Device);
  if (bit(m.capability, 21)) {
    set(VXDeviceType::Beacon);
    m.ability = 5;
  }
  if (bit(m.capability, 15)) {
    if (canBeGateway) {
      set(VXDeviceType::SigMeshGateway);
      if (!m.parentId.empty()) m.gatewayMeshId = m.parentId;
      m.parentId.clear();
    } else {
      set(VXDeviceType::SigMeshSubDevice);
      if (m.nodeId.size() == 2) m.nodeId = "00" + m.nodeId;
      if (m.pcc.empty()) m.pcc = textOf(json["meta"]["meshCategory"]);
    }
  }
  if (bit(m.capability, 12) || bit(protocolBits, 1)) {
    set(canBeGateway ? VXDeviceType::ZigbeeGateway : VXDeviceType::ZigbeeSubDevice);
  }
}

// Without communication information the first capability bit found in this
// order decides; the rest are skipped.
void deriveTypeWithoutCommunication(VXDeviceModel& m) {
  const bool wifi = bit(m.capability, 0);
  auto set = [&m](VXDeviceType t) { m.deviceType = static_cast<std::uint64_t>(t); };
  if (bit(m.capability, 20)) {
    set(VXDeviceType::Cap20Device);
  } else if (bit(m.capability, 15)) {
    if (wifi) {
      set(VXDeviceType::SigMeshGateway);
      if (!m.parentId.empty()) m.gatewayMeshId = m.parentId;
      m.parentId.clear();
    } else {
      set(VXDeviceType::SigMeshSubDevice);
      if (m.nodeId.size() == 2) m.nodeId = "00" + m.nodeId;
    }
  } else if (bit(m.capability, 14)) {
    set(wifi ? VXDeviceType::Cap14Gateway : VXDeviceType::Cap14SubDevice);
  } else if (bit(m.capability, 13)) {
    set(wifi ? VXDeviceType::InfraredGateway : VXDeviceType::InfraredSubDevice);
  } else if (bit(m.capability, 12)) {
    set(wifi ? VXDeviceType::ZigbeeGateway : VXDeviceType::ZigbeeSubDevice);
  } else if (bit(m.capability, 11)) {
    set(VXDeviceType::MeshNode);
    if (!m.nodeId.empty()) m.nodeId = decimalNodeIdFromHex(m.nodeId);
  } else if (bit(m.capability, 10)) {
    set(VXDeviceType::Ble);
    if (m.nodeId.empty()) m.ability = 5;
  } else if (bit(m.capability, 3)) {
    set(VXDeviceType::NbIot);
  } else if (bit(m.capability, 2)) {
    set(VXDeviceType::Gprs);
  } else if (bit(m.capability, 0)) {
    set(VXDeviceType::Wifi);
  }
}

}  // namespace vxdevicecore

void VXDeviceModel::completeWithDictionary(const vx::Value& json) {
  const vx::Dictionary& j = json.asDictionary();

  // 1. Ids from "id" where the object names none of its own.
  if (const vx::Value* id = json.find("id")) {
    if (!json.contains("devId")) devId = textOf(*id);
    if (!json.contains("productId")) productId = textOf(*id);
  }
  // 2.
  originJson = j;
  // 3. Panel information.
  if (const vx::Dictionary* info = nonEmptyObject(json["uiInfo"])) {
    uiPhase = textOf(member(*info, "phase"));
    std::string panel = textOf(member(*info, "ui"));
    splitPanelId(panel, uiId, uiVersion);
    ui = std::move(panel);
    const vx::Value& find = member(*info, "rnFind");
    rnFind = true;
    if (info->contains("rnFind")) vx::readValue(find, rnFind);
    uiType = textOf(member(*info, "type"));
    uiName = textOf(member(*info, "name"));
  }
  // 4.
  if (const vx::Value* panel = json.find("ui")) {
    splitPanelId(textOf(*panel), uiId, uiVersion);
    if (!json.contains("rnFind")) rnFind = true;
  }
  // 5. Shortcut lists.
  if (const vx::Dictionary* shortcut = nonEmptyObject(json["shortcut"])) {
    auto listOf = [shortcut](std::string_view key) {
      const vx::Value& v = member(*shortcut, key);
      return v.isArray() ? v.asArray() : vx::Array{};
    };
    quickOpDps = listOf("quickOpDps");
    faultDps = listOf("faultDps");
    displayDps = listOf("displayDps");
    displayMsgs = member(*shortcut, "displayMsgs").asDictionary();
    switchDps = listOf("switchDps");
    if (switchDps.size() == 1) switchDp = switchDps.front();
  }
  // 6.
  if (const vx::Dictionary* schemaInfo = nonEmptyObject(json["schemaInfo"])) {
    vxdevicecore::JsonTextConverter text;
    schema.clear();
    schemaExt.clear();
    text.read(member(*schemaInfo, "schema"), schema);
    text.read(member(*schemaInfo, "schemaExt"), schemaExt);
  }
  // 7.
  schemaArray = VXSchemaModel::schemaArrayWithJsonString(schema);
  // 8.
  if (const vx::Value* standardSchema = json.find("sSchema")) {
    standSchemaModel = VXStandardSchemaModel::standardSchemaWithValue(*standardSchema);
  }
  // 9. is the key table's: latitude and longitude read "lat" and "lon".
  // 10.
  bool isVirtual = false;
  if (vx::ValueCodec<bool>::read(json["virtual"], isVirtual) && isVirtual) gwType = std::string(kVXVirtualGatewayType);
  // 11. Only the DPs the schema knows (none without a schema).
  dps = VXDeviceModelEnvironment::shared()->filterReportDps(dps, devId, schemaArray);
  // 12.
  if (const vx::Value* mesh = json.find("meshId")) parentId = textOf(*mesh);
  // 13.
  if (anyModuleUpgrading(j)) upgrading = true;
  // 14. Values of the main module, pv and bv converted from text.
  if (moduleMap) {
    MainModule main = mainModuleOf(*moduleMap);
    if (main.module) {
      if (main.pv) pv = numberOf(*main.pv);
      if (main.bv) bv = numberOf(*main.bv);
      isOnline_ = main.module->isOnline;
      verSw = main.module->verSw;
    }
  }
  // 15. deviceType is still the JSON's value here.
  isNewFirmware = bv >= 3.0 || deviceType == static_cast<std::uint64_t>(VXDeviceType::Ble);
  // 16.
  const vx::Value& category = json["meshCategory"];
  vendorInfo = textOf(category);
  pcc = vendorInfo.substr(0, vendorInfo.find(','));
  // 17. / 18.
  if (communication) {
    const std::string topoParent = json["deviceTopo"]["parentDevId"].asString();
    if (!topoParent.empty()) parentId = topoParent;
    if (parentId.empty() && !meshId.empty()) parentId = meshId;

    for (const VXCommunicationModeModel& mode : communication->communicationModes) {
      switch (mode.type) {
        case 1:
          if (communication->communicationNode == devId) pv = mode.pv;
          break;
        case 2:
        case 3:
          if (pv == 0) pv = mode.pv;
          break;
        default: break;
      }
    }

    if (moduleMap && moduleMap->wifi) {
      VXWifiModuleModel& wifi = *moduleMap->wifi;
      if (!cadv.empty()) wifi.cadv = cadv;
      wifi.pv = oneDecimal(pv);
      wifi.isOnline = cloudOnline;
    }
    isOnline_ = cloudOnline;
    vxdevicecore::deriveTypeWithCommunication(*this, json);
  } else {
    vxdevicecore::deriveTypeWithoutCommunication(*this);
  }
  // 19.
  if (isVirtualDevice && pv == 0) pv = 2.0;
}
