#pragma once
// The record of one device group (devices of one product addressed as one,
// with shared DP values), and of one device offered as a group member.
//
// A group holds no schema of its own: its product information, schema,
// standard schema and member records are looked up in the device cache at
// each call (through VXDeviceModelEnvironment), so they follow the cache.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "KavoSmartDeviceCoreKit/VXSchemaModel.h"
#include "KavoSmartDeviceCoreKit/VXStandardSchemaModel.h"
#include "vx/runtime/Record.h"
#include "vx/runtime/Value.h"

class VXDeviceModel;

class VXGroupModel {
 public:
  std::string groupId;  // JSON "id", a number or a text
  std::string productId;
  std::string name;
  std::string iconUrl;
  std::int64_t time = 0;
  // Second kind field; 2 to 4 take precedence over the stored type.
  std::uint64_t groupType = 0;
  bool isShare = false;
  // DP id (decimal text) -> value.
  vx::Dictionary dps;
  vx::Dictionary dpCodes;
  vx::Dictionary dpName;
  // With pv, the secret of the group's MQTT messages.
  std::string localKey;
  // Used by beacon group commands.
  std::string groupKey;
  double pv = 0;
  std::int64_t deviceNum = 0;
  std::int64_t homeId = 0;
  std::int64_t roomId = 0;
  std::int64_t displayOrder = 0;
  std::int64_t homeDisplayOrder = 0;
  // Local group address in the gateway or mesh.
  std::string localId;
  std::string pcc;  // JSON "category"
  // Mesh id, or for a Zigbee group the gateway's device id.
  std::string meshId;
  bool standard = false;

  // Reads the fields, then filters the DPs by the product's schema when the
  // product is already cached (the DPs stay as read when the filter refuses
  // any of them). Never fails.
  static VXGroupModel modelWithDictionary(const vx::Value& json);

  // groupType when it is 2, 3 or 4; otherwise the stored type.
  std::uint64_t type() const noexcept;
  std::uint64_t storedType() const noexcept { return type_; }
  void setType(std::uint64_t type) noexcept { type_ = type; }

  // The group product's information from the device cache; null when the
  // product is not cached.
  std::optional<vx::Dictionary> productInfo() const;
  // The schema list of productInfo's "schemaInfo"."schema" (a list or its
  // JSON text); empty without one, null when it cannot be parsed.
  std::optional<std::vector<VXSchemaModel>> schemaArray() const;
  // The standard schema of productInfo's "sSchema"; null when absent.
  std::optional<VXStandardSchemaModel> standSchemaModel() const;
  // The cached records of the members, in member order.
  std::vector<std::shared_ptr<const VXDeviceModel>> deviceList() const;

  static const vx::RecordTable<VXGroupModel>& recordTable();
  VX_RECORD_EQUALITY(VXGroupModel)

 private:
  std::uint64_t type_ = 0;
};

// One device offered as a member by the group member-list calls.
class VXGroupDeviceListItemModel {
 public:
  std::string devId;
  std::string gwId;
  std::string name;  // JSON "gwName"; a "name" member is not read
  std::string iconUrl;
  std::string productId;
  std::string nodeId;
  // When built: the device and its gateway are both online.
  bool online = false;
  // Selected as a member (the group screens toggle it).
  bool checked = false;

  static VXGroupDeviceListItemModel modelWithDictionary(const vx::Value& json);

  static const vx::RecordTable<VXGroupDeviceListItemModel>& recordTable();
  VX_RECORD_EQUALITY(VXGroupDeviceListItemModel)
};
