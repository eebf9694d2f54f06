#include "VXPrivacyAndServiceModule/VXPrivacyAndServiceModuleImpl.h"

#include "VXAlertView/VXAlertView.h"
#include "VXFoundationKit_iOS/VXLocalizedBundleManager.h"
#include "VXHybridContainer/VXHybridContainerProtocol.h"
#include "VXModuleManager/VXModuleCenter.h"
#include "VXOEMConfig_iOS/VXTheme.h"
#include "VXOEMConfig_iOS/VXThemeHelpers.h"
#include "VXSmartBusinessLibrary/VXThemedControls.h"
#include "vx/ui/Font.h"

namespace {

void vxPrivacyOpenPage(const char* key, const char* titleKey) {
  auto domain = VXModuleCenter::typedServiceOf<VXDomainQueryProtocol>();
  if (!domain) return;
  domain->gotoWebViewWithKey(key, vx_localized(titleKey), nullptr, nullptr);
}

}  // namespace

void VXPrivacyAndServiceModuleImpl::defineClass(vx::ClassBuilder<VXPrivacyAndServiceModuleImpl>& c) {
  c.method("registModuleServices", &VXPrivacyAndServiceModuleImpl::registModuleServices);
}

vx::Array VXPrivacyAndServiceModuleImpl::registModuleServices() const {
  return {vx::Value(vxServiceInfo<VXPrivacyAndServiceModuleProtocol, VXPrivacyAndServiceModuleProtocolImpl>())};
}

void VXPrivacyAndServiceModuleProtocolImpl::defineClass(vx::ClassBuilder<VXPrivacyAndServiceModuleProtocolImpl>& c) {
  c.adopts<VXPrivacyAndServiceModuleProtocol>();
}

void VXPrivacyAndServiceModuleProtocolImpl::pushPrivacyVC() { vxPrivacyOpenPage(kVXPrivacyPageKey, "privacy"); }

void VXPrivacyAndServiceModuleProtocolImpl::pushServiceVC() {
  vxPrivacyOpenPage(kVXServicePageKey, "service_agreement");
}

void VXPrivacyAndServiceModuleProtocolImpl::presentPrivacyAgreementVC(std::function<void()> agreed) {
  // The body: one sentence whose two document names open the documents.
  const auto theme = VXTheme::theme();
  const std::string service = vx_localized("service_agreement");
  const std::string privacy = vx_localized("privacy");
  auto body = std::make_shared<VXLinkTextView>();
  body->setFullText(vx_localized("vx_private_user_agree_tip") + " " + service + " " + vx_localized("login_and") + " " +
                        privacy,
                    vx::Font::systemFont(14), N3(theme->B6()), std::nullopt);
  body->addLinkAtSubString(service, kVXPrivacyAlertServiceLink);
  body->addLinkAtSubString(privacy, kVXPrivacyAlertPrivacyLink);
  body->setAccessibilityIdentifier("privacy_content");
  body->setFrame({{0, 0}, {VXAlertView::suggestWidthWithStyle(0) - 40, 60}});
  std::weak_ptr<VXPrivacyAndServiceModuleProtocolImpl> weak =
      std::static_pointer_cast<VXPrivacyAndServiceModuleProtocolImpl>(shared_from_this());
  body->urlTapped([weak](const std::string& link) {
    auto self = weak.lock();
    if (!self) return;
    if (link == kVXPrivacyAlertServiceLink) self->pushServiceVC();
    if (link == kVXPrivacyAlertPrivacyLink) self->pushPrivacyVC();
  });

  auto alert = VXAlertView::initWithViewAndTitle(vx_localized("login_privacy_title"), std::nullopt, body, 0, {},
                                                 std::nullopt, nullptr);
  auto disagree = VXAlertAction::actionWithTitle(vx_localized("vx_disagree"), nullptr);
  disagree->accessibilityIdentifier = "privacy_disagree";
  auto agree = VXAlertAction::actionWithTitle(vx_localized("vx_agree"), [agreed = std::move(agreed)] {
    if (agreed) agreed();
  });
  agree->accessibilityIdentifier = "privacy_agree";
  alert->addAlertActions({disagree, agree});
  alert->show();
  lastAlert_ = alert;
}

vx::Status VXPrivacyAndServiceModuleRegisterClasses() {
  auto& registry = vx::ClassRegistry::shared();
  if (auto status = registry.registerClass<VXPrivacyAndServiceModuleImpl>(); !status.ok()) return status;
  return registry.registerClass<VXPrivacyAndServiceModuleProtocolImpl>();
}
