#pragma once
// One backup Wi-Fi network of a device: a network it may switch to when its
// current one fails. Towards the device a network it has stored is named by
// a digest instead of its password.

#include <string>
#include <string_view>

#include "vx/runtime/Record.h"

class VXBackupWifiModel {
 public:
  std::string ssid;
  // Set for a network the device has not stored yet.
  std::string password;
  // JSON "hash": the digest naming a network the device has stored.
  std::string hashValue;

  static const vx::RecordTable<VXBackupWifiModel>& recordTable();
  VX_RECORD_EQUALITY(VXBackupWifiModel)

  // Base64 (with padding, 44 characters) of SHA-256 over the device's local
  // key, the network name and the password joined without separator.
  static std::string getBase64HashValueWithLocalKey(std::string_view localKey, std::string_view ssid,
                                                    std::string_view psw);
};
