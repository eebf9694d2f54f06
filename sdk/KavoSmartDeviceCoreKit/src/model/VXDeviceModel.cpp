#include "KavoSmartDeviceCoreKit/VXDeviceModel.h"

#include <functional>

#include "KavoSmartDeviceCoreKit/VXDeviceModelEnvironment.h"
#include "model/ModelConverters.h"
#include "vx/runtime/Json.h"

using vxdevicecore::BitSetConverter;
using vxdevicecore::JsonTextConverter;
using vxdevicecore::OmitEmptyConverter;

namespace {
using Text = OmitEmptyConverter<std::string>;
using Dict = OmitEmptyConverter<vx::Dictionary>;
using List = OmitEmptyConverter<vx::Array>;
}  // namespace

// Fields with a list of keys read the first key present and write the
// first; dotted keys are paths into nested objects.
const vx::RecordTable<VXDeviceModel>& VXDeviceModel::recordTable() {
  using M = VXDeviceModel;
  static const vx::RecordTable<M> table("VXDeviceModel", {
      // Identity and naming
      vx::field(&M::devId, "devId", Text{}),
      vx::field(&M::productId, "productId", Text{}),
      vx::field(&M::name, "name", Text{}),
      vx::field(&M::iconUrl, "iconUrl", Text{}),
      vx::field(&M::uuid, "uuid", Text{}),
      vx::field(&M::mac, "mac", Text{}),
      vx::field(&M::ip, "ip", Text{}),
      vx::field(&M::cloudId, "cloudId", Text{}),
      vx::field(&M::category, "category", Text{}),
      vx::field(&M::categoryCode, "categoryCode", Text{}),
      vx::field(&M::timezoneId, "timezoneId", Text{}),
      vx::field(&M::latitude, "lat", Text{}),
      vx::field(&M::longitude, "lon", Text{}),
      vx::field(&M::runtimeEnv, "runtimeEnv", Text{}),
      vx::field(&M::originJson, "originJson", Dict{}),
      // Panel and presentation
      vx::field(&M::ui, "ui", Text{}),
      vx::field(&M::uiId, "uiId", Text{}),
      vx::field(&M::uiVersion, "uiVersion", Text{}),
      vx::field(&M::uiPhase, "uiPhase", Text{}),
      vx::field(&M::uiType, "uiType", Text{}),
      vx::field(&M::uiName, "uiName", Text{}),
      vx::field(&M::rnFind, "rnFind"),
      vx::field(&M::uiConfig, "uiConfig", Dict{}),
      vx::field(&M::panelConfig, "panelConfig", Dict{}),
      vx::field(&M::i18nTime, "i18nTime"),
      vx::field(&M::quickOpDps, "quickOpDps", List{}),
      vx::field(&M::faultDps, "faultDps", List{}),
      vx::field(&M::displayDps, "displayDps", List{}),
      vx::field(&M::displayMsgs, "displayMsgs", Dict{}),
      vx::field(&M::switchDps, "switchDps", List{}),
      vx::field(&M::switchDp, "switchDp"),
      vx::field(&M::skills, "skills", Dict{}),
      vx::field(&M::meta, "meta", Dict{}),
      vx::field(&M::configMetas, "configMetas", Dict{}),
      // Schema and DP values
      vx::field(&M::schema, "schema", JsonTextConverter{.omitEmpty = true}),
      vx::field(&M::schemaExt, "schemaExt", JsonTextConverter{.omitEmpty = true}),
      vx::field(&M::schemaArray, "schemaArray"),
      vx::field(&M::standSchemaModel, "sSchema"),
      vx::field(&M::standard, "standard"),
      vx::field(&M::dps, {"dps", "dataPointInfo.dps"}),
      vx::field(&M::dpsTime, {"dpsTime", "dataPointInfo.dpsTime"}, Dict{}),
      vx::field(&M::dpMaxTime, {"dpMaxTime", "dataPointInfo.dpMaxTime"}),
      vx::field(&M::dpName, {"dpName", "dataPointInfo.dpName"}, Dict{}),
      // Keys and versions
      vx::field(&M::localKey, "localKey", Text{}),
      vx::field(&M::devKey, "devKey", Text{}),
      vx::field(&M::pv, "pv"),
      vx::field(&M::lpv_, "lpv"),
      vx::field(&M::bv, "bv"),
      vx::field(&M::verSw, "verSw", Text{}),
      vx::field(&M::cadv, "gatewayVerCAD", Text{}),
      vx::field(&M::isNewFirmware, "isNewFirmware"),
      // Online state
      vx::field(&M::isOnline_, "isOnline"),
      vx::field(&M::cloudOnline, "cloudOnline"),
      vx::field(&M::isCloudOnline_, "isCloudOnline"),
      vx::field(&M::isLocalOnline_, "isLocalOnline"),
      vx::field(&M::isMeshBleOnline, "isMeshBleOnline"),
      vx::field(&M::onlineType_, "onlineType", BitSetConverter{}),
      vx::field(&M::activeTime, "activeTime"),
      vx::field(&M::errorCode, "errorCode"),
      // Capability, attribute and type
      vx::field(&M::capability, "capability", BitSetConverter{}),
      vx::field(&M::attribute, "attribute", BitSetConverter{}),
      vx::field(&M::devAttribute, "devAttribute", BitSetConverter{}),
      vx::field(&M::baseAttribute, "baseAttribute", BitSetConverter{}),
      vx::field(&M::protocolAttribute, "protocolAttribute"),
      vx::field(&M::bizAttribute, "bizAttribute", BitSetConverter{}),
      vx::field(&M::ability, "ability"),
      vx::field(&M::deviceType, "deviceType"),
      vx::field(&M::gwType, "gwType", Text{}),
      vx::field(&M::isVirtualDevice, "virtual"),
      vx::field(&M::supportGroup, "supportGroup"),
      vx::field(&M::supportSGroup, "supportSGroup"),
      // Topology
      vx::field(&M::nodeId, {"nodeId", "deviceTopo.nodeId"}, Text{}),
      vx::field(&M::parentId, "parentId", Text{}),
      vx::field(&M::meshId, {"meshId", "deviceTopo.meshId"}, Text{}),
      vx::field(&M::gatewayMeshId, "gatewayMeshId", Text{}),
      vx::field(&M::pcc, "pcc", Text{}),
      vx::field(&M::vendorInfo, "vendorInfo", Text{}),
      // Placement and sharing
      vx::field(&M::homeId, {"homeId", "ownerId"}),
      vx::field(&M::roomId, "roomId"),
      vx::field(&M::displayOrder, "displayOrder"),
      vx::field(&M::homeDisplayOrder, "homeDisplayOrder"),
      vx::field(&M::isShare, "isShare"),
      vx::field(&M::sharedTime, {"sharedTime", "shareInfo.sharedTime"}),
      // Firmware and communication
      vx::field(&M::moduleMap, {"moduleMap", "otaInfo.otaModuleMap"}),
      vx::field(&M::upgrading, "upgrading"),
      vx::field(&M::supportAuto, "otaInfo.supportAuto"),
      vx::field(&M::otaUpgradeModes, "otaInfo.otaUpgradeModes", List{}),
      vx::field(&M::communication, "communication"),
  });
  return table;
}

VXDeviceModel VXDeviceModel::modelWithDictionary(const vx::Value& json) {
  VXDeviceModel model;
  const vx::Value& source = json.isDictionary() ? json : vx::Value(vx::Dictionary{});
  recordTable().read(source, model);
  model.completeWithDictionary(source);
  return model;
}

vx::Value VXDeviceModel::toJSONObject() const {
  vx::Value out = recordTable().write(*this);
  // The schema entries travel as the `schema` text only.
  out.erase("schemaArray");
  out.set("isOnline", vx::Value(isOnline()));
  out.set("isCloudOnline", vx::Value(isCloudOnline()));
  out.set("isLocalOnline", vx::Value(isLocalOnline()));
  out.set("lpv", vx::Value(lpv()));
  out.set("onlineType", BitSetConverter{}.write(onlineType()));
  return out;
}

std::size_t VXDeviceModel::hash() const {
  return std::hash<std::string>{}(vx::toJson(vx::recordToValue(*this)));
}

// ---- Bits

namespace {
constexpr bool bitOf(std::uint64_t bits, unsigned n) noexcept { return ((bits >> (n & 63u)) & 1u) != 0; }
}  // namespace

bool VXDeviceModel::attributeIsSupport(unsigned n) const noexcept { return bitOf(attribute, n); }
bool VXDeviceModel::devAttributeIsSupport(unsigned n) const noexcept { return bitOf(devAttribute, n); }
bool VXDeviceModel::capabilityIsSupport(unsigned n) const noexcept { return bitOf(capability, n); }
bool VXDeviceModel::baseAttributeIsSupport(unsigned n) const noexcept { return bitOf(baseAttribute, n); }
bool VXDeviceModel::protocolAttributeIsSupport(unsigned n) const noexcept {
  return bitOf(static_cast<std::uint64_t>(protocolAttribute), n);
}

// ---- Switch DPs

vx::Dictionary VXDeviceModel::switchDpsMapFromDps(const vx::Dictionary& values) const {
  vx::Dictionary result;
  for (const vx::Value& id : switchDps) {
    std::string key = vxdevicecore::textOf(id);
    if (key.empty()) continue;
    auto it = values.find(key);
    if (it != values.end() && it->second.isNumber()) result.emplace(std::move(key), it->second);
  }
  return result;
}

bool VXDeviceModel::switchDpsValueFromDps(const vx::Dictionary& values) const {
  for (const auto& [key, value] : switchDpsMapFromDps(values)) {
    (void)key;
    if (value.isDouble() ? value.asDouble() != 0 : value.asInt() != 0) return true;
  }
  return false;
}

std::optional<vx::Dictionary> VXDeviceModel::dpCodes() const {
  return VXDeviceModelEnvironment::shared()->standardizeReportDps(dps, *this);
}

double VXDeviceModel::lpv() const { return VXDeviceModelEnvironment::shared()->lpvForDevId(devId); }
