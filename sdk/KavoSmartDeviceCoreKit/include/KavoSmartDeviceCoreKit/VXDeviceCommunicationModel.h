#pragma once
// How a device may be reached: its ordered communication modes (one DP
// publish stage per mode) and the node it communicates through.

#include <cstdint>
#include <string>
#include <vector>

#include "vx/runtime/Record.h"

class VXCommunicationModeModel {
 public:
  // 0 LAN, 1 cloud, 2 NB-IoT, 3 Bluetooth LE, 4 mesh, 5 and 6 family-only.
  std::uint64_t type = 0;
  // Protocol version over that channel.
  double pv = 0;

  static const vx::RecordTable<VXCommunicationModeModel>& recordTable();
  VX_RECORD_EQUALITY(VXCommunicationModeModel)
};

class VXDeviceCommunicationModel {
 public:
  // The channels to try, first to last.
  std::vector<VXCommunicationModeModel> communicationModes;
  // The id of the node this device talks through; its cloud-online state
  // decides the cloud stage.
  std::string communicationNode;

  static const vx::RecordTable<VXDeviceCommunicationModel>& recordTable();
  VX_RECORD_EQUALITY(VXDeviceCommunicationModel)
};
