#include "VXLoginModuleDefaultUISkin/VXLoginModuleDefaultUISkinImpl.h"

#include <functional>
#include <map>

#include "KavoSmartBaseKit/KavoSmartUser.h"
#include "VXFoundationKit_iOS/VXLocalizedBundleManager.h"
#include "VXFoundationKit_iOS/VXSafeCollections.h"
#include "VXHybridContainer/VXHybridContainerProtocol.h"
#include "VXLogMacro/VXLogMacro.h"
#include "VXLoginModuleBizKit/UseCase/VXLoginUsecaseCenter.h"
#include "VXLoginModuleBizKit/VXLoginModuleBiz.h"
#include "VXLoginModuleDefaultUISkin/Anonymous/VXAnonymousLoginViewController.h"
#include "VXLoginModuleDefaultUISkin/AuthCode/VXAuthCodeRequestViewController.h"
#include "VXLoginModuleDefaultUISkin/AuthCode/VXAuthCodeVerifyViewController.h"
#include "VXLoginModuleDefaultUISkin/BindAccount/VXAccountVerifyViewController.h"
#include "VXLoginModuleDefaultUISkin/Guide/VXGuideViewController.h"
#include "VXLoginModuleDefaultUISkin/LogOff/VXLogOffConfirmViewController.h"
#include "VXLoginModuleDefaultUISkin/LogOff/VXLogOffViewController.h"
#include "VXLoginModuleDefaultUISkin/PasswordLogin/VXLoginViewController.h"
#include "VXLoginModuleDefaultUISkin/Password/VXForgetPasswordViewController.h"
#include "VXLoginModuleDefaultUISkin/QRLogin/VXQRLoginConfigurator.h"
#include "VXLoginModuleDefaultUISkin/QRLogin/VXQRLoginViewController.h"
#include "VXLoginModuleDefaultUISkin/Register/VXRegisterTabViewController.h"
#include "VXLoginModuleDefaultUISkin/Service/VXLoginProtocolImpl.h"
#include "VXModuleManager/VXLaunchTaskService.h"
#include "VXModuleManager/VXModuleCenter.h"
#include "VXModuleManager/VXModuleConfig.h"
#include "VXModuleManager/VXNotifyService.h"
#include "VXModuleManager/VXRouteService.h"
#include "VXModuleManager/VXTabService.h"
#include "VXModuleServices/VXPrivacyAndServiceModuleProtocol.h"
#include "VXOEMConfig_iOS/VXCustomConfig.h"
#include "VXUIKit/VXViewControllerHelpers.h"
#include "vx/runtime/Message.h"
#include "vx/ui/NavigationController.h"

namespace {

constexpr const char* kVXLoginSkinLogTag = "VXLoginModuleDefaultUISkin";
// Page types of the pages the routes open.
constexpr int kVXSkinRegisterPageType = 0;
constexpr int kVXSkinCodeLoginType = 0;
constexpr int kVXSkinBindMobileType = 1;
constexpr int kVXSkinAnonymousModeType = 0;
constexpr int kVXSkinCompleteInfoType = 1;
constexpr int kVXSkinTwiceVertifyType = 8;
constexpr int kVXSkinLogOffEmailType = 1;
constexpr int kVXSkinLogOffSmsType = 2;
constexpr int kVXSkinLogOffPasswordType = 3;

// The route table: names in order, each with its handler.
using VXSkinRouteHandler = std::function<void(VXLoginModuleDefaultUISkinImpl&, const vx::Dictionary&)>;
struct VXSkinRoute {
  const char* name;
  VXSkinRouteHandler handler;
};

const std::vector<VXSkinRoute>& vxSkinRoutes() {
  using Impl = VXLoginModuleDefaultUISkinImpl;
  static const std::vector<VXSkinRoute> routes = {
      {kVXRouteRegisterNew, [](Impl& m, const vx::Dictionary& p) { m.handleRegister(p); }},
      {kVXRouteLogin, [](Impl& m, const vx::Dictionary&) { m.handleLogin(); }},
      {kVXRouteAuthCodeLogin, [](Impl& m, const vx::Dictionary& p) { m.handleAuthCodeLogin(p); }},
      {kVXRouteModifyPassword, [](Impl& m, const vx::Dictionary&) { m.handleModifyPassword(); }},
      {kVXRouteForgetPassword, [](Impl& m, const vx::Dictionary& p) { m.handleForgetPassword(p); }},
      {kVXRouteSignOut, [](Impl&, const vx::Dictionary&) { VXLoginModuleBiz::signOut(); }},
      {kVXRouteMobileBind, [](Impl& m, const vx::Dictionary&) { m.handleMobileBind(); }},
      {kVXRouteQRLogin, [](Impl& m, const vx::Dictionary& p) { m.handleQRLogin(p); }},
      {kVXRouteAnonymousMode, [](Impl& m, const vx::Dictionary&) { m.handleAnonymous(); }},
      {kVXRouteCompleteUserInfo, [](Impl& m, const vx::Dictionary&) { m.handleCompleteUserInfo(); }},
      {kVXRouteTwiceVertify, [](Impl& m, const vx::Dictionary& p) { m.handleLgoinTwiceVertifyWithParams(p); }},
      {kVXRouteUserLogoff, [](Impl& m, const vx::Dictionary&) { m.goToLogOffViewController(); }},
      {kVXRouteResetToHome, [](Impl& m, const vx::Dictionary&) { m.resetToHome(); }},
      {kVXRouteNotReceiveCodePage, [](Impl& m, const vx::Dictionary& p) { m.noReceivePage(p); }},
      {kVXRoutePrivacyPage, [](Impl& m, const vx::Dictionary&) { m.gotoPrivacyPage(); }},
      {kVXRouteUserProtocalPage, [](Impl& m, const vx::Dictionary&) { m.gotoUserProtocalPage(); }},
      {kVXRoutePopBeforeCount, [](Impl& m, const vx::Dictionary& p) { m.popBeforeCount(p); }},
      {kVXRouteResetToLogin, [](Impl& m, const vx::Dictionary&) { m.resetToLogin(); }},
  };
  return routes;
}

vx::NavigationController* vxSkinTopNavigation() {
  auto top = vxTopViewController();
  if (!top) return nullptr;
  if (auto* navigation = top->navigationController()) return navigation;
  return dynamic_cast<vx::NavigationController*>(top.get());
}

void vxSkinPush(const std::shared_ptr<vx::ViewController>& page) {
  if (!page) return;
  if (auto* navigation = vxSkinTopNavigation()) navigation->pushViewController(page, true);
}

// The text of a parameter when it is present and not empty.
std::optional<std::string> vxSkinParam(const vx::Dictionary& params, std::string_view key) {
  auto it = params.find(key);
  if (it == params.end() || it->second.isNull()) return std::nullopt;
  return vx_string(it->second);
}

void vxSkinNotifyLogOut() {
  if (auto notify = std::dynamic_pointer_cast<VXNotifyServiceProtocol>(VXModuleCenter::notifyService())) {
    notify->triggerNotify(vx::Selector("userDidLogOut"), vx::Value(), vx::Value("VXUserDidLogOutNotification"));
  }
}

void vxSkinReloadRoot() {
  auto application = VXModuleCenter::applicationService();
  if (application && application->respondsTo(vx::Selector("reloadRootViewController"))) {
    vx::send(application, "reloadRootViewController");
  }
}

}  // namespace

void VXLoginModuleDefaultUISkinImpl::defineClass(vx::ClassBuilder<VXLoginModuleDefaultUISkinImpl>& c) {
  c.adopts<VXModuleMainLoginProtocol>();
  c.method("registModuleServices", &VXLoginModuleDefaultUISkinImpl::registModuleServices);
  c.method("registLaunchTasks", &VXLoginModuleDefaultUISkinImpl::registLaunchTasks);
  c.method("registModuleRoutes", &VXLoginModuleDefaultUISkinImpl::registModuleRoutes);
  c.method("handleRouteWithScheme:host:path:params:", &VXLoginModuleDefaultUISkinImpl::handleRouteWithScheme);
  c.method("mainLoginViewController", &VXLoginModuleDefaultUISkinImpl::mainLoginViewController);
}

vx::Array VXLoginModuleDefaultUISkinImpl::registModuleServices() const {
  return {vx::Value(vxServiceInfo<VXLoginProtocol, VXLoginProtocolImpl>()),
          vx::Value(vxServiceInfo<VXModuleMainLoginProtocol, VXLoginModuleDefaultUISkinImpl>())};
}

vx::Array VXLoginModuleDefaultUISkinImpl::registLaunchTasks() const {
  return {vxClassValue(VXLoginSkinLaunchTask::staticClass())};
}

vx::Array VXLoginModuleDefaultUISkinImpl::registModuleRoutes() const {
  vx::Array names;
  for (const auto& route : vxSkinRoutes()) names.emplace_back(route.name);
  return names;
}

bool VXLoginModuleDefaultUISkinImpl::handleRouteWithScheme(const vx::Value& scheme, const std::string& host,
                                                           const std::string& path, const vx::Dictionary& params) {
  (void)scheme;
  (void)path;
  for (const auto& route : vxSkinRoutes()) {
    if (host == route.name) {
      route.handler(*this, params);
      break;
    }
  }
  return true;
}

// ---- First page

vx::Value VXLoginModuleDefaultUISkinImpl::mainLoginViewController() {
  const bool hideGuide = VXCustomConfig::sharedInstance()->hideLoginGuidePage();
  if (auto provider = VXModuleCenter::typedServiceOf<VXLoginPageProviderProtocol>()) {
    if (auto page = provider->pageViewControllerWithRoute(hideGuide ? kVXRouteLogin : kVXRouteLoginGuide, {})) {
      return vx::Value(vx::ObjectRef(page));
    }
  }
  std::shared_ptr<vx::ViewController> page;
  if (hideGuide) {
    page = std::make_shared<VXLoginViewController>();
  } else {
    page = std::make_shared<VXGuideViewController>();
  }
  return vx::Value(vx::ObjectRef(page));
}

// ---- Route handlers

void VXLoginModuleDefaultUISkinImpl::handleRegister(const vx::Dictionary& params) {
  auto page = std::make_shared<VXRegisterTabViewController>(kVXSkinRegisterPageType);
  if (auto abb = vxSkinParam(params, "countryAbb")) page->setCountryAbb(*abb);
  if (auto account = vxSkinParam(params, "account")) page->setAccount(*account);
  const auto reset = params.find("resetVC");
  const std::int64_t n = reset == params.end() ? 0 : vx_int(reset->second);
  auto* navigation = vxSkinTopNavigation();
  if (n != 0 && navigation) {
    auto stack = navigation->viewControllers();
    // More than the stack holds keeps none of it; a negative count keeps
    // it all.
    const std::size_t drop = n < 0 ? 0 : std::min<std::size_t>(static_cast<std::size_t>(n), stack.size());
    stack.resize(stack.size() - drop);
    stack.push_back(page);
    navigation->setViewControllers(stack, false);
    return;
  }
  vxSkinPush(page);
}

void VXLoginModuleDefaultUISkinImpl::handleLogin() { vxSkinPush(std::make_shared<VXLoginViewController>()); }

void VXLoginModuleDefaultUISkinImpl::handleAuthCodeLogin(const vx::Dictionary& params) {
  auto page = std::make_shared<VXAuthCodeRequestViewController>();
  page->setType(kVXSkinCodeLoginType);
  if (auto abb = vxSkinParam(params, "countryAbb")) page->setCountryAbb(*abb);
  if (auto account = vxSkinParam(params, "account")) page->setAccount(*account);
  vxSkinPush(page);
}

void VXLoginModuleDefaultUISkinImpl::handleModifyPassword() { vxSkinPush(std::make_shared<VXAccountVerifyViewController>()); }

void VXLoginModuleDefaultUISkinImpl::handleForgetPassword(const vx::Dictionary& params) {
  auto page = std::make_shared<VXForgetPasswordViewController>();
  if (auto abb = vxSkinParam(params, "countryAbb")) page->setCountryAbb(*abb);
  if (auto account = vxSkinParam(params, "account")) page->setAccount(*account);
  if (auto code = vxSkinParam(params, "countryCode")) page->setCountryCode(*code);
  vxSkinPush(page);
}

void VXLoginModuleDefaultUISkinImpl::handleMobileBind() {
  auto page = std::make_shared<VXAuthCodeRequestViewController>();
  page->setType(kVXSkinBindMobileType);
  page->setTitle(vx_localized("mobile_binding"));
  vxSkinPush(page);
}

void VXLoginModuleDefaultUISkinImpl::handleQRLogin(const vx::Dictionary& params) {
  vxSkinPush(VXQRLoginConfigurator::configureWithCodeInfo(params));
}

void VXLoginModuleDefaultUISkinImpl::handleAnonymous() {
  vxSkinPush(std::make_shared<VXAnonymousLoginViewController>(kVXSkinAnonymousModeType));
}

void VXLoginModuleDefaultUISkinImpl::handleCompleteUserInfo() {
  if (!VXLoginModuleBiz::isTemporaryUser()) return;
  vxSkinPush(std::make_shared<VXAnonymousLoginViewController>(kVXSkinCompleteInfoType));
}

void VXLoginModuleDefaultUISkinImpl::handleLgoinTwiceVertifyWithParams(const vx::Dictionary& params) {
  auto page = std::make_shared<VXAuthCodeVerifyViewController>();
  page->setType(kVXSkinTwiceVertifyType);
  page->setCountryCode(vxSkinParam(params, "countryCode").value_or(""));
  page->setPassword(vxSkinParam(params, "password").value_or(""));

  vx::Value sendInfo;
  if (auto it = params.find("sendInfo"); it != params.end()) sendInfo = it->second;
  const std::string mobile = vx_stringForKey(sendInfo, "mobile").value_or("");
  const std::string email = vx_stringForKey(sendInfo, "email").value_or("");
  if (!mobile.empty()) {
    const std::string code =
        vx_stringForKey(sendInfo, "countryCode").value_or(vxSkinParam(params, "countryCode").value_or(""));
    page->setAttentionText(vx_localized("code_has_send_to_phone") + " " + code + "-" + mobile);
  } else if (!email.empty()) {
    page->setAttentionText(vx_localized("code_has_send_to_email") + " " + email);
  }

  const std::string account = vxSkinParam(params, "account").value_or("");
  page->setAccount(account);
  const bool byEmail = account.find('@') != std::string::npos;
  page->setVertifyCodeSuccessBlock([byEmail] {
    if (!byEmail) {
      // A phone sign-in result becomes the session only when it is
      // complete; otherwise nothing is completed.
      if (VXLoginModuleBiz::setUserInfoToLoginInfo()) return;
    }
    VXLoginModuleBiz::loginCompleted();
  });
  vxSkinPush(page);
}

void VXLoginModuleDefaultUISkinImpl::goToLogOffViewController() {
  auto user = KavoSmartUser::sharedInstance();
  const vx::Value extras = user->extras() ? vx::Value(*user->extras()) : vx::Value();
  const bool passwordSet = vx_boolForKey(extras, "passwordSet");
  const auto email = user->email();
  const auto phone = user->phoneNumber();
  int type = 0;
  if (email && isValid(std::string_view(*email))) {
    type = kVXSkinLogOffEmailType;
  } else if (phone && isValid(std::string_view(*phone))) {
    if (VXLoginModuleBiz::isSupportSmsWithCountryCode(user->countryCode().value_or(""))) {
      type = kVXSkinLogOffSmsType;
    } else if (passwordSet) {
      type = kVXSkinLogOffPasswordType;
    }
  }
  if (type == 0) {
    logOff();
    return;
  }
  auto page = std::make_shared<VXLogOffViewController>();
  page->setType(type);
  vxSkinPush(page);
}

void VXLoginModuleDefaultUISkinImpl::logOff() { vxSkinPush(std::make_shared<VXLogOffConfirmViewController>()); }

void VXLoginModuleDefaultUISkinImpl::resetToHome() {
  if (!KavoSmartUser::sharedInstance()->isLogin()) return;
  vxSkinReloadRoot();
  auto tabs = std::dynamic_pointer_cast<VXTabServiceProtocol>(VXModuleCenter::tabService());
  auto config = std::dynamic_pointer_cast<VXModuleConfigProtocol>(VXModuleCenter::configService());
  if (tabs) tabs->reloadTabsWithSelectModule(config ? config->tabSelectedModule() : nullptr);
}

void VXLoginModuleDefaultUISkinImpl::noReceivePage(const vx::Dictionary& params) {
  const std::string account = vx_stringForKey(vx::Value(params), "account").value_or("");
  const char* key = account.find('@') != std::string::npos ? "not_receive_email_url" : "not_receive_message_url";
  if (auto domain = VXModuleCenter::typedServiceOf<VXDomainQueryProtocol>()) {
    domain->gotoWebViewWithKey(key, vx_localized("vx_not_receive"), nullptr, nullptr);
  }
}

void VXLoginModuleDefaultUISkinImpl::gotoPrivacyPage() {
  if (auto privacy = VXModuleCenter::typedServiceOf<VXPrivacyAndServiceModuleProtocol>()) privacy->pushPrivacyVC();
}

void VXLoginModuleDefaultUISkinImpl::gotoUserProtocalPage() {
  if (auto privacy = VXModuleCenter::typedServiceOf<VXPrivacyAndServiceModuleProtocol>()) privacy->pushServiceVC();
}

void VXLoginModuleDefaultUISkinImpl::popBeforeCount(const vx::Dictionary& params) {
  const std::int64_t n = vx_intForKey(vx::Value(params), "count");
  auto* navigation = vxSkinTopNavigation();
  if (!navigation) return;
  const auto& stack = navigation->viewControllers();
  const auto count = static_cast<std::int64_t>(stack.size());
  const std::int64_t index = count - n;
  // Index count - n: "count" 2 goes back one page; 1 or less (the top
  // itself or beyond) and more than the stack holds do nothing.
  if (n <= 1 || index < 0 || index >= count) return;
  navigation->popToViewController(stack[static_cast<std::size_t>(index)].get(), true);
}

void VXLoginModuleDefaultUISkinImpl::resetToLogin() {
  if (KavoSmartUser::sharedInstance()->isLogin()) {
    vxLog(VXLogLevelDebug, kVXLoginSkinLogTag, __FILE__, __func__, __LINE__, "%s",
          "User is Login cant't reset to LoginViewController, please logout");
    return;
  }
  vxSkinNotifyLogOut();
  vxSkinReloadRoot();
}

// ---- Launch task

void VXLoginSkinLaunchTask::defineClass(vx::ClassBuilder<VXLoginSkinLaunchTask>& c) {
  c.adopts<VXLaunchTaskProtocol>();
  c.classValue("runMode", vx::Value(static_cast<std::int64_t>(kRunMode)));
  c.classValue("priority", vx::Value(static_cast<std::int64_t>(kPriority)));
  c.method("start", &VXLoginSkinLaunchTask::start);
}

void VXLoginSkinLaunchTask::start() { VXLoginUsecaseCenter::sharedInstance()->regionUsecase()->getWhiteList(); }
