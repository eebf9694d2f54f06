#include "VXSmartBusinessLibrary/ZDProgressUtils.h"

#include "VXAlertView/VXAlertView.h"
#include "VXFoundationKit_iOS/VXLocalizedBundleManager.h"
#include "VXOEMConfig_iOS/VXTheme.h"
#include "VXOEMConfig_iOS/VXThemeHelpers.h"
#include "VXProgressHUD/VXProgressHUD.h"
#include "VXSmartBusinessLibrary/VXModalAlertQueue.h"
#include "VXUIKit/VXViewControllerHelpers.h"
#include "vx/device/Reachability.h"
#include "vx/runtime/Class.h"
#include "vx/ui/NavigationController.h"
#include "vx/ui/ViewController.h"
#include "vx/ui/Window.h"

// ---- Network errors

namespace {

vx::Error networkError(VXNetworkErrorCode code, const char* key, const vx::Dictionary* userInfo) {
  const std::string text = vx_localized(key);
  return vx::Error(kVXNetworkErrorDomain, code, text,
                   VXNetworkErrorFactory::userInfoWithUnderlyingUserInfo(userInfo, text));
}

}  // namespace

vx::Dictionary VXNetworkErrorFactory::userInfoWithUnderlyingUserInfo(const vx::Dictionary* userInfo,
                                                                     const std::string& localizedDescription) {
  vx::Dictionary info;
  info[kVXLocalizedDescriptionKey] = vx::Value(localizedDescription);
  if (userInfo) info[kVXNetworkUnderlyingUserInfoKey] = vx::Value(*userInfo);
  return info;
}

vx::Error VXNetworkErrorFactory::noNetworkErrorWithUnderlyingUserInfo(const vx::Dictionary* userInfo) {
  return networkError(VXNetworkErrorNoNetwork, "vx_network_unavailable_dialog_tip", userInfo);
}

vx::Error VXNetworkErrorFactory::serverErrorWithUnderlyingUserInfo(const vx::Dictionary* userInfo) {
  return networkError(VXNetworkErrorServer, "vx_network_request_fail_dialog_tip", userInfo);
}

vx::Error VXNetworkErrorFactory::SSLErrorWithUnderlyingUserInfo(const vx::Dictionary* userInfo) {
  return networkError(VXNetworkErrorSSL, "vx_network_request_ssl_fail_dialog_tip", userInfo);
}

std::optional<vx::Error> VXNetworkErrorFactory::errorWithUserInfo(const vx::Dictionary* userInfo,
                                                                  const vx::Error* underlying) {
  if (!userInfo && !underlying) return std::nullopt;
  const vx::Dictionary empty;
  const vx::Dictionary& info = userInfo ? *userInfo : empty;
  if (underlying) {
    switch (underlying->code()) {
      case kVXURLErrorSecureConnectionFailed:
        return SSLErrorWithUnderlyingUserInfo(&info);
      case kVXURLErrorNotConnectedToInternet:
      case kVXURLErrorNetworkConnectionLost:
        return noNetworkErrorWithUnderlyingUserInfo(&info);
      default:
        return std::nullopt;
    }
  }
  const auto status = info.find(kVXNetworkStatusCodeKey);
  if (status == info.end()) return std::nullopt;
  // Only a number counts: a status sent as text ("500") is not classified.
  const vx::Value& value = status->second;
  if (!value.isNumber()) return std::nullopt;
  const auto code = static_cast<std::int64_t>(value.asDouble());
  if (code >= 400 && code < 600) return serverErrorWithUnderlyingUserInfo(&info);
  return std::nullopt;
}

// ---- HUDs

std::shared_ptr<vx::Window> ZDProgressUtils::getKeyWindow() { return VXProgressHUD::getKeyWindow(); }

void ZDProgressUtils::hideHUDForView(vx::View* view, bool /*animated*/) { VXProgressHUD::hideAllHUDFor(view); }

std::shared_ptr<VXProgressHUD> ZDProgressUtils::showMessag(const std::string& text, vx::View* view) {
  hideHUDForView(view, true);
  return VXProgressHUD::showDefaultLoadingMessage(text, view);
}

std::shared_ptr<VXProgressHUD> ZDProgressUtils::showMessagBelowTopbarView(const std::string& text, vx::View* view) {
  return showMessag(text, view);
}

void ZDProgressUtils::showSuccess(const std::string& text, vx::View* view) {
  VXProgressHUD::showSuccessMessage(text, view, nullptr);
}

void ZDProgressUtils::showSuccess(const std::string& text, vx::View* view, Completion block) {
  VXProgressHUD::showSuccessMessage(text, view, std::move(block));
}

void ZDProgressUtils::showWarning(const std::string& text, vx::View* view, Completion block) {
  VXProgressHUD::showWarningMessage(text, view, std::move(block));
}

void ZDProgressUtils::show(const std::string& text, const std::string& icon, vx::View* view, float delay,
                           Completion block) {
  hideHUDForView(view, true);
  VXProgressHUD::showtipsMessage(text, icon, view, delay, std::move(block));
}

// ---- Alerts

void ZDProgressUtils::showError(const vx::Error& error) { showError(error, vx_localized("vx_alert_confirm")); }

void ZDProgressUtils::showError(const std::string& message) { showError(message, vx_localized("vx_alert_confirm")); }

void ZDProgressUtils::showError(const vx::Value& value) {
  if (value.isString()) showError(value.asString());
}

void ZDProgressUtils::showError(const vx::Error& error, const std::string& buttonTitle) {
  if (error.code() == kVXRequestFailedErrorCode || error.domain() == kVXNetworkErrorDomain) {
    showAlertWithNetworkError(error);
    return;
  }
  showAlertViewWithTitle(error.localizedDescription(), buttonTitle);
}

void ZDProgressUtils::showError(const std::string& message, const std::string& buttonTitle) {
  showAlertViewWithTitle(message, buttonTitle);
}

void ZDProgressUtils::showAlertWithNetworkError(const std::optional<vx::Error>& error) {
  if (!error) return;
  std::optional<vx::Error> classified;
  if (error->domain() == kVXNetworkErrorDomain) {
    classified = *error;
  } else {
    classified = VXNetworkErrorFactory::errorWithUserInfo(*error);
    if (!classified) {
      showNetworkError(*error);
      return;
    }
  }
  switch (classified->code()) {
    case VXNetworkErrorServer:
    case VXNetworkErrorSSL:
      showAlertViewWithTitle(classified->localizedDescription(), vx_localized("got_it"));
      break;
    case VXNetworkErrorNoNetwork:
      showNetworkError(*classified);
      break;
    default:
      break;
  }
}

namespace {

void dequeueSharedQueue() { VXModalAlertQueue::defaultInterceptor()->dequeue(); }

void enqueueAlert(const std::string& title, VXModalAlertActionBlock show) {
  auto item = std::make_shared<VXModalAlertItem>();
  item->setVx_modalAlertTitle(title);
  item->setVx_modalAlertActionShow(std::move(show));
  VXModalAlertQueue::defaultInterceptor()->enqueue(item);
}

// The network check page, looked up by name so that an application without
// the diagnostics module still links; "Help" then only closes the alert.
void pushCheckNetworkPage() {
  auto object = vx::ClassRegistry::shared().createInstance(ZDProgressUtils::kCheckNetworkPageClassName);
  auto page = std::dynamic_pointer_cast<vx::ViewController>(object);
  if (!page) return;
  auto top = vxTopViewController();
  if (!top) return;
  if (auto* navigation = top->navigationController()) navigation->pushViewController(page, true);
}

}  // namespace

void ZDProgressUtils::showAlertViewWithTitle(const std::string& title, const std::string& buttonTitle) {
  enqueueAlert(title, [title, buttonTitle] {
    auto alert = VXAlertView::initWithTitle(title, std::nullopt, 0, {}, buttonTitle, nullptr);
    alert->show();
    alert->setDidDismissHandler([](VXAlertView&) { dequeueSharedQueue(); });
  });
}

void ZDProgressUtils::showNetworkError(const vx::Error& error) {
  const std::string title = error.localizedDescription();
  enqueueAlert(title, [title] {
    const auto buttonBackground = VXTheme::theme()->B4();
    auto alert = VXAlertView::initSimpleAlertWithTitle(title, std::string(), 0);
    alert->addAlertAction(VXAlertAction::actionWithTitle(vx_localized("vx_alert_confirm"), N2(buttonBackground),
                                                         vx::Font::systemFont(16), nullptr));
    alert->addAlertAction(VXAlertAction::actionWithTitle(vx_localized("Help"), N1(buttonBackground),
                                                         vx::Font::systemFont(16, vx::FontWeight::semibold),
                                                         [] { pushCheckNetworkPage(); }));
    alert->show();
    alert->setDidDismissHandler([](VXAlertView&) { dequeueSharedQueue(); });
  });
}

namespace {
std::string& networkCheckHostSetting() {
  static std::string host;
  return host;
}
}  // namespace

void ZDProgressUtils::setNetworkCheckHost(std::string host) { networkCheckHostSetting() = std::move(host); }
const std::string& ZDProgressUtils::networkCheckHost() { return networkCheckHostSetting(); }

bool ZDProgressUtils::checkNetworkShowError() {
  // This platform knows one route for every host; the host setting is kept
  // for a platform that can probe a host of its own.
  auto reachability = vx::Reachability::reachabilityForInternetConnection();
  if (reachability->currentReachabilityStatus() == vx::ReachabilityStatus::NotReachable) {
    showError(VXNetworkErrorFactory::noNetworkError());
    return false;
  }
  return true;
}
