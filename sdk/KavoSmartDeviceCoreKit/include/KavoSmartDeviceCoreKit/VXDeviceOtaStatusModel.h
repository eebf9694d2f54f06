#pragma once
// The firmware upgrade status of one device within a home: the home data
// loads a list of them, the device cache keeps one per device id.

#include <cstdint>
#include <string>

#include "vx/runtime/Record.h"

class VXDeviceOtaStatusModel {
 public:
  std::string devId;
  // 2 while an upgrade runs, 0 otherwise.
  std::uint64_t otaUpgradeStatus = 0;
  std::string beaconCategory;

  static const vx::RecordTable<VXDeviceOtaStatusModel>& recordTable();
  VX_RECORD_EQUALITY(VXDeviceOtaStatusModel)
};
