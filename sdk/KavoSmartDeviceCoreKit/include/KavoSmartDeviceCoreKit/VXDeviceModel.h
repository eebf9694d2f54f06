#pragma once
// The record of one device as the cloud describes it: identity, panel,
// schema and current DP values, keys and versions, online state, capability
// bits and the device type derived from them, topology, firmware modules and
// communication modes.
//
// Built from the device JSON of the cloud by modelWithDictionary(), which
// reads every field by its key table and then runs the completion steps once
// (ids from "id", panel information, shortcut lists, schema parsing, DP
// filtering, main-module values, device type). Unarchiving and reading with
// the plain field table (vx::recordFromValue) set the fields only.
//
// Plain fields are public members. The online answers, `lpv` and `dpCodes`
// are computed at each call from the shared services (see
// VXDeviceModelEnvironment); their stored values are what JSON and reports
// set and what archives, copies and comparisons carry.
//
// No lock of its own: the device cache creates and replaces records on its
// queue; report paths change single fields in place.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "KavoSmartDeviceCoreKit/VXDeviceCommunicationModel.h"
#include "KavoSmartDeviceCoreKit/VXDeviceModuleModel.h"
#include "KavoSmartDeviceCoreKit/VXSchemaModel.h"
#include "KavoSmartDeviceCoreKit/VXStandardSchemaModel.h"
#include "vx/runtime/Record.h"
#include "vx/runtime/Value.h"

// Device types, derived from the capability bits when a record is built.
enum class VXDeviceType : std::uint64_t {
  Wifi = 0,
  Ble = 1,
  Gprs = 2,
  NbIot = 3,
  ZigbeeGateway = 4,
  ZigbeeSubDevice = 5,
  MeshNode = 6,  // the maker's own Bluetooth mesh
  InfraredGateway = 7,
  InfraredSubDevice = 8,
  Cap14Gateway = 9,
  Cap14SubDevice = 10,
  SigMeshGateway = 11,
  SigMeshSubDevice = 12,
  Beacon = 13,
  Cap20Device = 14,
};

// The same as the plain numbers records store in deviceType.
inline constexpr std::uint64_t kVXDeviceTypeBle = static_cast<std::uint64_t>(VXDeviceType::Ble);
inline constexpr std::uint64_t kVXDeviceTypeMeshNode = static_cast<std::uint64_t>(VXDeviceType::MeshNode);
inline constexpr std::uint64_t kVXDeviceTypeSigMeshGateway = static_cast<std::uint64_t>(VXDeviceType::SigMeshGateway);
// gwType of a virtual device.
inline constexpr const char* kVXVirtualGatewayType = "v";

// Bits of `onlineType`.
inline constexpr std::uint64_t kVXOnlineTypeWifi = 1 << 0;
inline constexpr std::uint64_t kVXOnlineTypeLocal = 1 << 1;
inline constexpr std::uint64_t kVXOnlineTypeBle = 1 << 2;
inline constexpr std::uint64_t kVXOnlineTypeMeshBle = 1 << 3;

class VXDeviceModel {
 public:
  // ---- Identity and naming
  std::string devId;
  std::string productId;
  std::string name;
  std::string iconUrl;
  std::string uuid;
  std::string mac;
  std::string ip;
  std::string cloudId;
  std::string category;
  std::string categoryCode;
  std::string timezoneId;
  std::string latitude;   // JSON "lat"
  std::string longitude;  // JSON "lon"
  std::string runtimeEnv;
  // The whole JSON object the record was built from.
  vx::Dictionary originJson;

  // ---- Panel and presentation
  std::string ui;  // uiId and uiVersion joined by "_"
  std::string uiId;
  std::string uiVersion;
  std::string uiPhase;
  std::string uiType;
  std::string uiName;
  bool rnFind = false;
  vx::Dictionary uiConfig;
  vx::Dictionary panelConfig;
  std::int64_t i18nTime = 0;
  vx::Array quickOpDps;
  vx::Array faultDps;
  vx::Array displayDps;
  vx::Dictionary displayMsgs;
  // DP ids (text or numbers, as the cloud sends them) of the on/off switches.
  vx::Array switchDps;
  // The only switch DP when switchDps has exactly one member; else null.
  vx::Value switchDp;
  vx::Dictionary skills;
  vx::Dictionary meta;
  vx::Dictionary configMetas;

  // ---- Schema and DP values
  std::string schema;  // JSON text of the DP entries
  std::string schemaExt;
  // Parsed from `schema` when built; null when `schema` is not a JSON array.
  // Archived and compared, but never written to the JSON output.
  std::optional<std::vector<VXSchemaModel>> schemaArray;
  std::optional<VXStandardSchemaModel> standSchemaModel;  // JSON "sSchema"
  bool standard = false;
  // DP id (decimal text) -> value; after building only the DPs the schema knows.
  vx::Dictionary dps;
  vx::Dictionary dpsTime;
  double dpMaxTime = 0;
  vx::Dictionary dpName;

  // ---- Keys and versions
  std::string localKey;
  std::string devKey;
  double pv = 0;
  double bv = 0;
  std::string verSw;
  std::string cadv;  // JSON "gatewayVerCAD"
  bool isNewFirmware = false;

  // ---- Online state (the computed answers are member functions below)
  bool cloudOnline = false;
  // Set from outside: reachable over the phone's Bluetooth mesh link.
  bool isMeshBleOnline = false;
  double activeTime = 0;
  std::int64_t errorCode = 0;

  // ---- Capability, attribute and type
  std::uint64_t capability = 0;
  std::uint64_t attribute = 0;
  std::uint64_t devAttribute = 0;
  std::uint64_t baseAttribute = 0;
  std::int64_t protocolAttribute = 0;
  std::uint64_t bizAttribute = 0;
  std::int64_t ability = 0;
  std::uint64_t deviceType = 0;  // a VXDeviceType value
  std::string gwType;            // "v" for a virtual device
  bool isVirtualDevice = false;  // JSON "virtual"
  bool supportGroup = false;
  bool supportSGroup = false;

  // ---- Topology
  std::string nodeId;
  // Gateway device id or mesh id of a sub-device; empty when stand-alone.
  std::string parentId;
  std::string meshId;
  std::string gatewayMeshId;
  std::string pcc;         // category code of a mesh node
  std::string vendorInfo;  // the whole "meshCategory" text

  // ---- Placement and sharing
  std::int64_t homeId = 0;
  std::int64_t roomId = 0;
  std::int64_t displayOrder = 0;
  std::int64_t homeDisplayOrder = 0;
  bool isShare = false;
  std::int64_t sharedTime = 0;

  // ---- Firmware and communication
  std::optional<VXDeviceModuleMap> moduleMap;
  bool upgrading = false;
  bool supportAuto = false;  // JSON "otaInfo.supportAuto"
  vx::Array otaUpgradeModes;
  std::optional<VXDeviceCommunicationModel> communication;

  // ---- Building and writing out

  // Reads every field by the key table, then runs the completion steps.
  // Never fails: a value that is not a dictionary gives a record completed
  // over an empty object.
  static VXDeviceModel modelWithDictionary(const vx::Value& json);
  // The JSON form handed to device panels: every settable field under its
  // key (nested for dotted keys), empty texts and collections left out,
  // the online answers and `lpv` as computed now, no `schemaArray`.
  vx::Value toJSONObject() const;

  static const vx::RecordTable<VXDeviceModel>& recordTable();
  VX_RECORD_EQUALITY(VXDeviceModel)
  std::size_t hash() const;

  // ---- Online state

  // Online by the device type's rules (parent gateway, Bluetooth and mesh
  // stores, LAN link).
  bool isOnline() const;
  // Stored: online as the cloud or the last report said.
  bool storedIsOnline() const noexcept { return isOnline_; }
  void setIsOnline(bool online) noexcept { isOnline_ = online; }

  bool isCloudOnline() const;
  void setIsCloudOnline(bool online) noexcept { isCloudOnline_ = online; }
  // The LAN channel holds a TCP client for devId.
  bool isLocalOnline() const;
  void setIsLocalOnline(bool online) noexcept { isLocalOnline_ = online; }
  // The stored isOnline, or else isLocalOnline.
  bool isWifiOnline() const;
  // kVXOnlineType* bits of the channels the device is reachable over.
  std::uint64_t onlineType() const;
  void setOnlineType(std::uint64_t type) noexcept { onlineType_ = type; }

  // The LAN protocol version the LAN service recorded for devId; 0 when none.
  double lpv() const;
  void setLpv(double lpv) noexcept { lpv_ = lpv; }

  // The DP values as standard codes; null when standardization fails.
  std::optional<vx::Dictionary> dpCodes() const;

  // ---- Bits (only the low six bits of n count)
  bool attributeIsSupport(unsigned n) const noexcept;
  bool devAttributeIsSupport(unsigned n) const noexcept;
  bool capabilityIsSupport(unsigned n) const noexcept;
  bool baseAttributeIsSupport(unsigned n) const noexcept;
  bool protocolAttributeIsSupport(unsigned n) const noexcept;

  // ---- Switch DPs

  // For each id of switchDps in order (as decimal text), the value `dps`
  // holds under it when that value is a number or a bool.
  vx::Dictionary switchDpsMapFromDps(const vx::Dictionary& dps) const;
  // Whether any value of that map is true (non-zero).
  bool switchDpsValueFromDps(const vx::Dictionary& dps) const;
  vx::Dictionary switchDpsMap() const { return switchDpsMapFromDps(dps); }
  bool switchDpsValue() const { return switchDpsValueFromDps(dps); }

 private:
  bool onlineAtDepth(int depth) const;
  bool parentIsOnline(int depth) const;
  void completeWithDictionary(const vx::Value& json);

  bool isOnline_ = false;
  bool isCloudOnline_ = false;
  bool isLocalOnline_ = false;
  std::uint64_t onlineType_ = 0;
  double lpv_ = 0;
};
