#pragma once
// The settings service of the settings module.
#include <string_view>

class VXSettingsProtocol {
 public:
  static constexpr std::string_view kProtocolName = "VXSettingsProtocol";
  virtual ~VXSettingsProtocol() = default;
  // Asks the cloud for a newer application version and shows the upgrade
  // alert when one is due.
  virtual void appUpgradeViewCheckVersion() = 0;
};
