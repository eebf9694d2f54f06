#include "KavoSmartDeviceCoreKit/VXDeviceModuleModel.h"

#include "KavoSmartDeviceCoreKit/VXDeviceCommunicationModel.h"

const vx::RecordTable<VXDeviceModuleModel>& VXDeviceModuleModel::recordTable() {
  using M = VXDeviceModuleModel;
  static const vx::RecordTable<M> table("VXDeviceModuleModel", {
      vx::field(&M::isOnline, "isOnline"),
      vx::field(&M::verSw, "verSw"),
      vx::field(&M::type, "type"),
      vx::field(&M::upgradeStatus, "upgradeStatus"),
  });
  return table;
}

const vx::RecordTable<VXWifiModuleModel>& VXWifiModuleModel::recordTable() {
  using M = VXWifiModuleModel;
  static const vx::RecordTable<M> table("VXWifiModuleModel", VXDeviceModuleModel::recordTable(), {
      vx::field(&M::pv, "pv"),
      vx::field(&M::bv, "bv"),
      vx::field(&M::cadv, "cadv"),
      vx::field(&M::cdv, "cdv"),
  });
  return table;
}

const vx::RecordTable<VXNbIotModuleModel>& VXNbIotModuleModel::recordTable() {
  using M = VXNbIotModuleModel;
  static const vx::RecordTable<M> table("VXNbIotModuleModel", VXDeviceModuleModel::recordTable(), {
      vx::field(&M::pv, "pv"),
      vx::field(&M::bv, "bv"),
  });
  return table;
}

const vx::RecordTable<VXBluetoothModuleModel>& VXBluetoothModuleModel::recordTable() {
  using M = VXBluetoothModuleModel;
  static const vx::RecordTable<M> table("VXBluetoothModuleModel", VXDeviceModuleModel::recordTable(), {
      vx::field(&M::pv, "pv"),
  });
  return table;
}

const vx::RecordTable<VXMcuModuleModel>& VXMcuModuleModel::recordTable() {
  using M = VXMcuModuleModel;
  static const vx::RecordTable<M> table("VXMcuModuleModel", VXDeviceModuleModel::recordTable(), {
      vx::field(&M::pv, "pv"),
      vx::field(&M::bv, "bv"),
  });
  return table;
}

const vx::RecordTable<VXGprsModuleModel>& VXGprsModuleModel::recordTable() {
  using M = VXGprsModuleModel;
  static const vx::RecordTable<M> table("VXGprsModuleModel", VXDeviceModuleModel::recordTable(), {
      vx::field(&M::pv, "pv"),
      vx::field(&M::bv, "bv"),
  });
  return table;
}

const vx::RecordTable<VXZigbeeModuleModel>& VXZigbeeModuleModel::recordTable() {
  static const vx::RecordTable<VXZigbeeModuleModel> table("VXZigbeeModuleModel",
                                                          VXDeviceModuleModel::recordTable(), {});
  return table;
}

const vx::RecordTable<VXInfraredModuleModel>& VXInfraredModuleModel::recordTable() {
  using M = VXInfraredModuleModel;
  static const vx::RecordTable<M> table("VXInfraredModuleModel", VXDeviceModuleModel::recordTable(), {
      vx::field(&M::cadv, "cadv"),
      vx::field(&M::cdv, "cdv"),
  });
  return table;
}

const vx::RecordTable<VXSubpiecesModuleModel>& VXSubpiecesModuleModel::recordTable() {
  static const vx::RecordTable<VXSubpiecesModuleModel> table("VXSubpiecesModuleModel",
                                                             VXDeviceModuleModel::recordTable(), {});
  return table;
}

const vx::RecordTable<VXDeviceModuleMap>& VXDeviceModuleMap::recordTable() {
  using M = VXDeviceModuleMap;
  static const vx::RecordTable<M> table("VXDeviceModuleMap", {
      vx::field(&M::wifi, "wifi"),
      vx::field(&M::nbIot, "nbIot"),
      vx::field(&M::bluetooth, "bluetooth"),
      vx::field(&M::mcu, "mcu"),
      vx::field(&M::gprs, "gprs"),
      vx::field(&M::zigbee, "zigbee"),
      vx::field(&M::infrared, "infrared"),
      vx::field(&M::subpieces, "subpieces"),
  });
  return table;
}

// ---- Communication modes

const vx::RecordTable<VXCommunicationModeModel>& VXCommunicationModeModel::recordTable() {
  using M = VXCommunicationModeModel;
  static const vx::RecordTable<M> table("VXCommunicationModeModel", {
      vx::field(&M::type, "type"),
      vx::field(&M::pv, "pv"),
  });
  return table;
}

const vx::RecordTable<VXDeviceCommunicationModel>& VXDeviceCommunicationModel::recordTable() {
  using M = VXDeviceCommunicationModel;
  static const vx::RecordTable<M> table("VXDeviceCommunicationModel", {
      vx::field(&M::communicationModes, "communicationModes"),
      vx::field(&M::communicationNode, "communicationNode"),
  });
  return table;
}
