#include "Guide/EntryTestSupport.h"

#include "VXAlertView/VXAlertView.h"
#include "VXLoginModuleDefaultUISkin/Anonymous/VXAnonymousLoginPopupView.h"
#include "VXLoginModuleDefaultUISkin/Social/VXAppleSignInHandler.h"
#include "VXModuleManager/VXRouteService.h"
#include "KavoSmartUtil/KavoChannelProxyManager.h"
#include "vx/sys/Locale.h"
#include "vx/ui/AuthorizationController.h"

namespace entry_test {

void EntryPrivacyService::presentPrivacyAgreementVC(std::function<void()> agreed) {
  ++presented();
  auto alert = VXAlertView::initSimpleAlertWithTitle(std::string("login_privacy_title"), std::string(), 0);
  auto disagree = VXAlertAction::actionWithTitle("vx_disagree", nullptr);
  disagree->accessibilityIdentifier = "privacy_disagree";
  auto agree = VXAlertAction::actionWithTitle("vx_agree", [agreed] {
    if (agreed) agreed();
  });
  agree->accessibilityIdentifier = "privacy_agree";
  alert->addAlertActions({disagree, agree});
  alert->show();
}

int& EntryPrivacyService::presented() {
  static int count = 0;
  return count;
}

void EntrySocialService::loginAction(int type, std::function<void(const ZDSocialLoginModel&)> success,
                                     std::function<void(const vx::Error&)> failure) {
  calls().push_back(type);
  if (nextToken()) {
    if (success) success(*nextToken());
  } else if (failure) {
    failure(vx::Error("EntrySocialService", 2, "cancelled"));
  }
}

std::set<int>& EntrySocialService::available() {
  static std::set<int> types;
  return types;
}

std::optional<ZDSocialLoginModel>& EntrySocialService::nextToken() {
  static std::optional<ZDSocialLoginModel> token;
  return token;
}

std::vector<int>& EntrySocialService::calls() {
  static std::vector<int> list;
  return list;
}

std::vector<EntryRouteRecorder::Opened>& EntryRouteRecorder::opened() {
  static std::vector<Opened> list;
  return list;
}

bool EntryRouteRecorder::handleRouteWithScheme(const vx::Value&, const std::string& host, const std::string&,
                                               const vx::Dictionary& params) {
  opened().push_back({host, params});
  return true;
}

void EntryRouteRecorder::defineClass(vx::ClassBuilder<EntryRouteRecorder>& c) {
  c.method("handleRouteWithScheme:host:path:params:", &EntryRouteRecorder::handleRouteWithScheme);
}

std::shared_ptr<EntryRouteRecorder> EntryRouteRecorder::install(const std::vector<std::string>& routes) {
  static std::shared_ptr<EntryRouteRecorder> keep;
  keep = std::make_shared<EntryRouteRecorder>();
  for (const auto& route : routes) VXRouteService::oneInstance()->registRoute(route, keep, 10000);
  return keep;
}

NotificationLog::NotificationLog(const std::vector<std::string>& names) {
  for (const auto& name : names) {
    tokens_.push_back(vx::NotificationCenter::defaultCenter().addObserver(
        name, [this](const vx::Notification& n) { posted_.push_back(n.name); }));
  }
}

void EntryUITest::SetUp() {
  login_test::LoginUITest::SetUp();
  if (HasFatalFailure()) return;
  (void)accounts();  // the stand-in's account service answers from the start
  EntryPrivacyService::presented() = 0;
  EntrySocialService::available().clear();
  EntrySocialService::nextToken().reset();
  EntrySocialService::calls().clear();
  EntryRouteRecorder::opened().clear();
  VXAnonymousLoginPopupView::resetForTesting();
  VXAppleSignInHandler::resetForTesting();
  vx::AuthorizationController::resetForTesting();
  KavoChannelProxyManager::resetForTesting();
}

void EntryUITest::TearDown() {
  vx::Locale::setCurrent(std::nullopt);
  VXAnonymousLoginPopupView::resetForTesting();
  VXAppleSignInHandler::resetForTesting();
  vx::AuthorizationController::resetForTesting();
  KavoChannelProxyManager::resetForTesting();
  login_test::LoginUITest::TearDown();
}

void EntryUITest::usePrivacyService() { registerService<VXPrivacyAndServiceModuleProtocol, EntryPrivacyService>(); }

void EntryUITest::useSocialService() { registerService<VXSocialModuleProtocol, EntrySocialService>(); }

bool EntryUITest::consentShown() const { return driver_.findById("privacy_agree") != nullptr; }

}  // namespace entry_test
