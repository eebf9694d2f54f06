#pragma once
// The privacy policy and service agreement pages of the settings module, as
// the sign-up pages reach them (VXModuleCenter::typedServiceOf<...>()).
#include <functional>
#include <string_view>

class VXPrivacyAndServiceModuleProtocol {
 public:
  static constexpr std::string_view kProtocolName = "VXPrivacyAndServiceModuleProtocol";
  virtual ~VXPrivacyAndServiceModuleProtocol() = default;
  // Opens the privacy policy page (the web address kept under "privacy").
  virtual void pushPrivacyVC() = 0;
  // Opens the service agreement page (the address under "service_url").
  virtual void pushServiceVC() = 0;
  // Shows the agreement alert over the topmost screen: "vx_disagree" only
  // closes it, "vx_agree" closes it and runs `agreed`.
  virtual void presentPrivacyAgreementVC(std::function<void()> agreed) = 0;
};
