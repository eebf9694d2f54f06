#include "KavoSmartDeviceCoreKit/VXDeviceOtaStatusModel.h"
#include "KavoSmartDeviceCoreKit/VXFirmwareUpgradeModel.h"

const vx::RecordTable<VXFirmwareUpgradeModel>& VXFirmwareUpgradeModel::recordTable() {
  using M = VXFirmwareUpgradeModel;
  static const vx::RecordTable<M> table("VXFirmwareUpgradeModel", {
      vx::field(&M::type, "type"),
      vx::field(&M::typeDesc, "typeDesc"),
      vx::field(&M::upgradeStatus, "upgradeStatus"),
      vx::field(&M::upgradeType, "upgradeType"),
      vx::field(&M::version, "version"),
      vx::field(&M::currentVersion, "currentVersion"),
      vx::field(&M::desc, "desc"),
      vx::field(&M::waitingDesc, "waitingDesc"),
      vx::field(&M::upgradingDesc, "upgradingDesc"),
      vx::field(&M::downloadingDesc, "downloadingDesc"),
      vx::field(&M::timeout, "timeout"),
      vx::field(&M::devType, "devType"),
      vx::field(&M::url, "url"),
      vx::field(&M::md5, "md5"),
      vx::field(&M::fileSize, "fileSize"),
      vx::field(&M::sign, "sign"),
      vx::field(&M::lastUpgradeTime, "lastUpgradeTime"),
      vx::field(&M::firmwareDeployTime, "firmwareDeployTime"),
      vx::field(&M::controlType, "controlType"),
  });
  return table;
}

std::vector<VXFirmwareUpgradeModel> VXFirmwareUpgradeModel::listWithValue(const vx::Value& value) {
  std::vector<VXFirmwareUpgradeModel> list;
  if (value.isDictionary()) {
    list.push_back(vx::recordFromValue<VXFirmwareUpgradeModel>(value).value());
  } else if (const vx::Array* items = value.arrayPtr()) {
    for (const vx::Value& item : *items) {
      if (auto model = vx::recordFromValue<VXFirmwareUpgradeModel>(item)) list.push_back(std::move(model.value()));
    }
  }
  return list;
}

const vx::RecordTable<VXFirmwareUpgradeStatusModel>& VXFirmwareUpgradeStatusModel::recordTable() {
  using M = VXFirmwareUpgradeStatusModel;
  static const vx::RecordTable<M> table("VXFirmwareUpgradeStatusModel", {
      vx::field(&M::upgradeStatus, "upgradeStatus"),
      vx::field(&M::type, "type"),
      vx::field(&M::statusText, "statusText"),
      vx::field(&M::statusTitle, "statusTitle"),
  });
  return table;
}

const vx::RecordTable<VXDeviceOtaStatusModel>& VXDeviceOtaStatusModel::recordTable() {
  using M = VXDeviceOtaStatusModel;
  static const vx::RecordTable<M> table("VXDeviceOtaStatusModel", {
      vx::field(&M::devId, "devId"),
      vx::field(&M::otaUpgradeStatus, "otaUpgradeStatus"),
      vx::field(&M::beaconCategory, "beaconCategory"),
  });
  return table;
}
