#pragma once
// The privacy policy and service agreement pages, as the sign-up pages
// reach them through VXPrivacyAndServiceModuleProtocol: both documents open
// in the web container at the addresses the domain query service keeps
// ("privacy", "service_url"); the agreement alert asks for consent over
// whatever is on screen. Main thread only.
#include <functional>
#include <memory>

#include "VXModuleServices/VXPrivacyAndServiceModuleProtocol.h"
#include "vx/runtime/Class.h"
#include "vx/runtime/Object.h"
#include "vx/runtime/Result.h"
#include "vx/runtime/Value.h"

class VXAlertView;

// Page keys of the domain query service.
inline constexpr const char* kVXPrivacyPageKey = "privacy";
inline constexpr const char* kVXServicePageKey = "service_url";
// Link values of the alert's text.
inline constexpr const char* kVXPrivacyAlertServiceLink = "agreement://";
inline constexpr const char* kVXPrivacyAlertPrivacyLink = "privacy://";

// The module implementation: one service record.
class VXPrivacyAndServiceModuleImpl : public vx::Object {
  VX_DECLARE_CLASS(VXPrivacyAndServiceModuleImpl, vx::Object)

 public:
  VXPrivacyAndServiceModuleImpl() = default;
  vx::Array registModuleServices() const;

 private:
  static void defineClass(vx::ClassBuilder<VXPrivacyAndServiceModuleImpl>& c);
};

class VXPrivacyAndServiceModuleProtocolImpl : public vx::Object, public VXPrivacyAndServiceModuleProtocol {
  VX_DECLARE_CLASS(VXPrivacyAndServiceModuleProtocolImpl, vx::Object)

 public:
  VXPrivacyAndServiceModuleProtocolImpl() = default;

  // Through the domain query service; nothing when it is not served.
  void pushPrivacyVC() override;
  void pushServiceVC() override;
  // "vx_disagree" ("privacy_disagree") only closes the alert; "vx_agree"
  // ("privacy_agree") closes it and runs `agreed`.
  void presentPrivacyAgreementVC(std::function<void()> agreed) override;

  // The alert shown last (null when none was shown).
  std::shared_ptr<VXAlertView> lastAlert() const { return lastAlert_.lock(); }

 private:
  static void defineClass(vx::ClassBuilder<VXPrivacyAndServiceModuleProtocolImpl>& c);
  std::weak_ptr<VXAlertView> lastAlert_;
};

// Registers the module's classes by name (for the module list).
vx::Status VXPrivacyAndServiceModuleRegisterClasses();
