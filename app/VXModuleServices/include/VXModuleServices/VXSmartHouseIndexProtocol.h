#pragma once
// The home page service, as other modules see it (found through
// VXModuleCenter::typedServiceOf<VXSmartHouseIndexProtocol>()). Header only:
// a module asking these questions does not link the home page.
#include <string_view>

class VXSmartHouseIndexProtocol {
 public:
  static constexpr std::string_view kProtocolName = "VXSmartHouseIndexProtocol";
  virtual ~VXSmartHouseIndexProtocol() = default;

  // Whether the home header shows its camera-preview button: the stored
  // camera switch is on and the current home has at least the stored
  // threshold of camera devices.
  virtual bool isShowIpcIcon() = 0;
  // Whether the home header shows its security button: the security feature
  // is enabled in the configuration and the home's last check allowed it.
  virtual bool isShowSecurityIcon() = 0;
};
