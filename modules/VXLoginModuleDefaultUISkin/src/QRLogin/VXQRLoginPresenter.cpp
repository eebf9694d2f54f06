#include "VXLoginModuleDefaultUISkin/QRLogin/VXQRLoginPresenter.h"

#include "VXFoundationKit_iOS/VXDateHelpers.h"
#include "VXFoundationKit_iOS/VXLocalizedBundleManager.h"
#include "VXFoundationKit_iOS/VXSafeCollections.h"
#include "VXLogMacro/VXLogMacro.h"
#include "VXLoginModuleBizKit/UseCase/VXQRLoginUsecase.h"
#include "VXLoginModuleDefaultUISkin/BindAccount/VXLoginAccountText.h"

namespace vxqrlogin_presenter {
constexpr std::size_t kMaxTokenLength = 256;

std::string defaultConfirmText() {
  return vxaccount_localizedFormat("login_qrlogin_sure_info", {vx_localized("login_qr_defalut_device")});
}
}  // namespace vxqrlogin_presenter

VXQRLoginPresenter::VXQRLoginPresenter(std::weak_ptr<VXQRLoginViewProtocol> view,
                                       std::shared_ptr<VXQRLoginRouterProtocol> router, vx::Dictionary codeInfo)
    : view_(std::move(view)), router_(std::move(router)), codeInfo_(std::move(codeInfo)) {}

std::shared_ptr<VXQRLoginUsecaseProtocol> VXQRLoginPresenter::qrLoginUsecase() {
  if (!qrLoginUsecase_) qrLoginUsecase_ = std::make_shared<VXQRLoginUsecase>();
  return qrLoginUsecase_;
}

bool VXQRLoginPresenter::isWellFormedToken(std::string_view token) {
  if (token.empty() || token.size() > vxqrlogin_presenter::kMaxTokenLength) return false;
  for (unsigned char c : token) {
    const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                         c == '_' || c == '.';
    if (!allowed) return false;
  }
  return true;
}

bool VXQRLoginPresenter::isPlatformToken(std::string_view token) { return VXQRLoginToken::parse(token).isPlatformToken; }

double VXQRLoginPresenter::platformTokenExpiry(std::string_view token) {
  return static_cast<double>(VXQRLoginToken::parse(token).expiry);
}

std::string VXQRLoginPresenter::token() const {
  return vx_stringForKey(vx::Value(codeInfo_), "token").value_or("");
}

void VXQRLoginPresenter::viewLoad() {
  auto page = view();
  if (!page) return;
  canConfirm_ = false;
  page->configureLoginAvailable(false);
  page->configureWithQRText(vxqrlogin_presenter::defaultConfirmText());

  const std::string scanned = token();
  if (!isWellFormedToken(scanned)) {
    // Whatever opened the route, a code we cannot read is never sent on.
    VXLogWarn("VXLoginModuleDefaultUISkin", "QR login opened with a malformed code; nothing sent");
    refuse(vx_localized("login_qr_invalid_code"));
    return;
  }

  if (isPlatformToken(scanned)) {
    if (vxCurrentTimestamp() < platformTokenExpiry(scanned)) {
      page->configureWithQRText(vx_localized("vx_login_cloud_platform"));
      page->configureLoginButtonTitle(vx_localized("vx_confirm"));
      canConfirm_ = true;
      page->configureLoginAvailable(true);
    } else {
      page->configureOutTimeView();
    }
    return;
  }

  std::weak_ptr<VXQRLoginPresenter> weak = std::static_pointer_cast<VXQRLoginPresenter>(shared_from_this());
  qrLoginUsecase()->fetchQRLoginWithInfo(
      codeInfo_,
      [weak](const vx::Value& result) {
        if (auto self = weak.lock()) self->showClientDetails(result);
      },
      [weak](const vx::Error& error) {
        auto self = weak.lock();
        if (!self) return;
        if (auto page = self->view()) page->configureWithQRText(vxqrlogin_presenter::defaultConfirmText());
        // Without the client's details the user cannot tell whose sign-in
        // they would confirm.
        self->refuse(error.localizedDescription().empty() ? vx_localized("login_qr_no_client_info")
                                                          : error.localizedDescription());
      });
  page->configureLoginButtonTitle(vx_localized("login_sure_login"));
}

void VXQRLoginPresenter::showClientDetails(const vx::Value& result) {
  auto page = view();
  if (!page) return;
  const std::string name = vx_stringForKey(result, "applicationName").value_or("");
  if (!isValid(std::string_view(name))) {
    page->configureWithQRText(vxqrlogin_presenter::defaultConfirmText());
    refuse(vx_localized("login_qr_no_client_info"));
    return;
  }
  page->configureWithQRText(vxaccount_localizedFormat("login_qrlogin_sure_info", {name}));
  canConfirm_ = true;
  page->configureLoginAvailable(true);
}

void VXQRLoginPresenter::refuse(const std::string& text) {
  canConfirm_ = false;
  if (auto page = view()) {
    page->configureLoginAvailable(false);
    page->configureErrorText(text);
  }
}

void VXQRLoginPresenter::handleQRLogin() {
  auto page = view();
  if (!canConfirm_) {
    // The button is not offered then; a stray call changes nothing.
    if (page) page->loginSuccess();
    return;
  }
  std::weak_ptr<VXQRLoginPresenter> weak = std::static_pointer_cast<VXQRLoginPresenter>(shared_from_this());
  qrLoginUsecase()->loginPadByQRcode(
      codeInfo_,
      [weak](const vx::Value&) {
        auto self = weak.lock();
        if (!self) return;
        if (auto page = self->view()) page->loginSuccess();
        if (self->router_) self->router_->popToHomeViewController();
      },
      [weak](const vx::Error& error) {
        auto self = weak.lock();
        if (!self) return;
        if (auto page = self->view()) page->loginFailure(error);
      });
}

void VXQRLoginPresenter::handleCancel() {
  if (router_) router_->popViewController();
}
