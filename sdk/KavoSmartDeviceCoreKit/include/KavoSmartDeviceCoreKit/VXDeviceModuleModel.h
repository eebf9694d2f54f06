#pragma once
// The firmware modules of a device (Wi-Fi module, MCU, radios, sub-pieces),
// each with its own version and upgrade state, and the module map the device
// record holds.

#include <cstdint>
#include <optional>
#include <string>

#include "vx/runtime/Record.h"

// The fields every module has.
class VXDeviceModuleModel {
 public:
  bool isOnline = false;
  std::string verSw;
  // Module type as the cloud names it.
  std::string type;
  // 2 while an upgrade is under way.
  std::uint64_t upgradeStatus = 0;

  static constexpr std::uint64_t kUpgradeStatusUpgrading = 2;

  static const vx::RecordTable<VXDeviceModuleModel>& recordTable();
  VX_RECORD_EQUALITY(VXDeviceModuleModel)
};

class VXWifiModuleModel : public VXDeviceModuleModel {
 public:
  std::string pv;
  std::string bv;
  // A non-empty cadv selects the newer firmware calls.
  std::string cadv;
  std::string cdv;

  static const vx::RecordTable<VXWifiModuleModel>& recordTable();
  VX_RECORD_EQUALITY(VXWifiModuleModel)
};

class VXNbIotModuleModel : public VXDeviceModuleModel {
 public:
  std::string pv;
  std::string bv;

  static const vx::RecordTable<VXNbIotModuleModel>& recordTable();
  VX_RECORD_EQUALITY(VXNbIotModuleModel)
};

class VXBluetoothModuleModel : public VXDeviceModuleModel {
 public:
  std::string pv;

  static const vx::RecordTable<VXBluetoothModuleModel>& recordTable();
  VX_RECORD_EQUALITY(VXBluetoothModuleModel)
};

class VXMcuModuleModel : public VXDeviceModuleModel {
 public:
  std::string pv;
  std::string bv;

  static const vx::RecordTable<VXMcuModuleModel>& recordTable();
  VX_RECORD_EQUALITY(VXMcuModuleModel)
};

class VXGprsModuleModel : public VXDeviceModuleModel {
 public:
  std::string pv;
  std::string bv;

  static const vx::RecordTable<VXGprsModuleModel>& recordTable();
  VX_RECORD_EQUALITY(VXGprsModuleModel)
};

class VXZigbeeModuleModel : public VXDeviceModuleModel {
 public:
  static const vx::RecordTable<VXZigbeeModuleModel>& recordTable();
  VX_RECORD_EQUALITY(VXZigbeeModuleModel)
};

class VXInfraredModuleModel : public VXDeviceModuleModel {
 public:
  std::string cadv;
  std::string cdv;

  static const vx::RecordTable<VXInfraredModuleModel>& recordTable();
  VX_RECORD_EQUALITY(VXInfraredModuleModel)
};

class VXSubpiecesModuleModel : public VXDeviceModuleModel {
 public:
  static const vx::RecordTable<VXSubpiecesModuleModel>& recordTable();
  VX_RECORD_EQUALITY(VXSubpiecesModuleModel)
};

// One optional record per module, under the map's JSON keys.
class VXDeviceModuleMap {
 public:
  std::optional<VXWifiModuleModel> wifi;
  std::optional<VXNbIotModuleModel> nbIot;
  std::optional<VXBluetoothModuleModel> bluetooth;
  std::optional<VXMcuModuleModel> mcu;
  std::optional<VXGprsModuleModel> gprs;
  std::optional<VXZigbeeModuleModel> zigbee;
  std::optional<VXInfraredModuleModel> infrared;
  std::optional<VXSubpiecesModuleModel> subpieces;

  static const vx::RecordTable<VXDeviceModuleMap>& recordTable();
  VX_RECORD_EQUALITY(VXDeviceModuleMap)
};
