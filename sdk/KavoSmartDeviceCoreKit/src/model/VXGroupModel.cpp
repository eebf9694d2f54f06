#include "KavoSmartDeviceCoreKit/VXGroupModel.h"

#include "KavoSmartDeviceCoreKit/VXDeviceModel.h"
#include "KavoSmartDeviceCoreKit/VXDeviceModelEnvironment.h"

const vx::RecordTable<VXGroupModel>& VXGroupModel::recordTable() {
  using M = VXGroupModel;
  static const vx::RecordTable<M> table("VXGroupModel", {
      vx::field(&M::groupId, "id"),
      vx::field(&M::productId, "productId"),
      vx::field(&M::name, "name"),
      vx::field(&M::iconUrl, "iconUrl"),
      vx::field(&M::time, "time"),
      vx::field(&M::type_, "type"),
      vx::field(&M::groupType, "groupType"),
      vx::field(&M::isShare, "isShare"),
      vx::field(&M::dps, "dps"),
      vx::field(&M::dpCodes, "dpCodes"),
      vx::field(&M::dpName, "dpName"),
      vx::field(&M::localKey, "localKey"),
      vx::field(&M::groupKey, "groupKey"),
      vx::field(&M::pv, "pv"),
      vx::field(&M::deviceNum, "deviceNum"),
      vx::field(&M::homeId, "homeId"),
      vx::field(&M::roomId, "roomId"),
      vx::field(&M::displayOrder, "displayOrder"),
      vx::field(&M::homeDisplayOrder, "homeDisplayOrder"),
      vx::field(&M::localId, "localId"),
      vx::field(&M::pcc, "category"),
      vx::field(&M::meshId, "meshId"),
      vx::field(&M::standard, "standard"),
  });
  return table;
}

VXGroupModel VXGroupModel::modelWithDictionary(const vx::Value& json) {
  VXGroupModel group;
  vx::readRecord(json, group);
  // "pv" converts by the table's lenient rules (text 2.2 -> 2.2, absent -> 0).
  std::optional<std::vector<VXSchemaModel>> schema = group.schemaArray();
  if (schema && !schema->empty() && !group.dps.empty()) {
    std::optional<vx::Error> error;
    vx::Dictionary filtered =
        VXDeviceModelEnvironment::shared()->filterReportDps(group.dps, group.groupId, schema, &error);
    if (!error) group.dps = std::move(filtered);
  }
  return group;
}

std::uint64_t VXGroupModel::type() const noexcept {
  return groupType >= 2 && groupType <= 4 ? groupType : type_;
}

std::optional<vx::Dictionary> VXGroupModel::productInfo() const {
  return VXDeviceModelEnvironment::shared()->groupProduct(productId);
}

std::optional<std::vector<VXSchemaModel>> VXGroupModel::schemaArray() const {
  std::optional<vx::Dictionary> product = productInfo();
  if (!product) return std::vector<VXSchemaModel>{};
  auto info = product->find("schemaInfo");
  if (info == product->end() || !info->second.contains("schema")) return std::vector<VXSchemaModel>{};
  return VXSchemaModel::schemaArrayWithValue(info->second["schema"]);
}

std::optional<VXStandardSchemaModel> VXGroupModel::standSchemaModel() const {
  std::optional<vx::Dictionary> product = productInfo();
  if (!product) return std::nullopt;
  auto standard = product->find("sSchema");
  if (standard == product->end()) return std::nullopt;
  return VXStandardSchemaModel::standardSchemaWithValue(standard->second);
}

std::vector<std::shared_ptr<const VXDeviceModel>> VXGroupModel::deviceList() const {
  std::int64_t id = 0;
  if (!vx::ValueCodec<std::int64_t>::read(vx::Value(groupId), id)) return {};
  return VXDeviceModelEnvironment::shared()->groupMembers(id);
}

// ---- Member items

const vx::RecordTable<VXGroupDeviceListItemModel>& VXGroupDeviceListItemModel::recordTable() {
  using M = VXGroupDeviceListItemModel;
  static const vx::RecordTable<M> table("VXGroupDeviceListItemModel", {
      vx::field(&M::devId, "devId"),
      vx::field(&M::gwId, "gwId"),
      vx::field(&M::name, "gwName"),
      vx::field(&M::iconUrl, "iconUrl"),
      vx::field(&M::productId, "productId"),
      vx::field(&M::nodeId, "nodeId"),
      vx::field(&M::online, "online"),
      vx::field(&M::checked, "checked"),
  });
  return table;
}

VXGroupDeviceListItemModel VXGroupDeviceListItemModel::modelWithDictionary(const vx::Value& json) {
  VXGroupDeviceListItemModel item;
  vx::readRecord(json, item);
  bool deviceOnline = false;
  bool gatewayOnline = false;
  vx::ValueCodec<bool>::read(json["devOnline"], deviceOnline);
  if (deviceOnline) vx::ValueCodec<bool>::read(json["gwOnline"], gatewayOnline);
  item.online = deviceOnline && gatewayOnline;
  return item;
}
