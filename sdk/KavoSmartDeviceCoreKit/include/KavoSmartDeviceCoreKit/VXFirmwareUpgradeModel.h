#pragma once
// Firmware upgrade records: the upgrade information the cloud gives for one
// module, and the upgrade status notice handed to device delegates.

#include <cstdint>
#include <string>
#include <vector>

#include "vx/runtime/Record.h"
#include "vx/runtime/Value.h"

class VXFirmwareUpgradeModel {
 public:
  // Module (firmware) type; the "type" the confirm and cancel calls take.
  std::int64_t type = 0;
  std::string typeDesc;
  // 0 no upgrade, 1 available, 2 upgrading; further values belong to the
  // upgrade screens.
  std::int64_t upgradeStatus = 0;
  // 2 marks a forced upgrade.
  std::int64_t upgradeType = 0;
  std::string version;
  std::string currentVersion;
  std::string desc;
  std::string waitingDesc;
  std::string upgradingDesc;
  std::string downloadingDesc;
  std::int64_t timeout = 0;
  std::int64_t devType = 0;
  std::string url;
  std::string md5;
  std::string fileSize;
  std::string sign;
  std::int64_t lastUpgradeTime = 0;
  std::int64_t firmwareDeployTime = 0;
  bool controlType = false;

  static constexpr std::int64_t kUpgradeTypeForced = 2;

  static const vx::RecordTable<VXFirmwareUpgradeModel>& recordTable();
  VX_RECORD_EQUALITY(VXFirmwareUpgradeModel)

  // One record per object: the value itself when it is an object, each
  // object element when it is a list; nothing else gives an empty list.
  static std::vector<VXFirmwareUpgradeModel> listWithValue(const vx::Value& value);
};

// Built by code when an upgrade runs, not from cloud JSON.
class VXFirmwareUpgradeStatusModel {
 public:
  // 2 upgrading, 3 succeeded, 4 failed.
  std::uint64_t upgradeStatus = 0;
  // The module type the notice is about.
  std::int64_t type = 0;
  std::string statusText;
  std::string statusTitle;

  static constexpr std::uint64_t kStatusUpgrading = 2;
  static constexpr std::uint64_t kStatusSucceeded = 3;
  static constexpr std::uint64_t kStatusFailed = 4;

  static const vx::RecordTable<VXFirmwareUpgradeStatusModel>& recordTable();
  VX_RECORD_EQUALITY(VXFirmwareUpgradeStatusModel)
};
