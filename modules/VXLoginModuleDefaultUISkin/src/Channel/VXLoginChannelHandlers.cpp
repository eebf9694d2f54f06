#include "VXLoginModuleDefaultUISkin/Channel/VXLoginChannelHandlers.h"


#include "KavoSmartBaseKit/KavoSmartSDK.h"
#include "KavoSmartBaseKit/KavoSmartUser.h"
#include "VXFoundationKit_iOS/VXLocalizedBundleManager.h"
#include "VXKVStorageLibrary/VXKVStorage.h"
#include "VXLogMacro/VXLogMacro.h"
#include "VXLoginModuleBizKit/UseCase/VXLoginUsecaseCenter.h"
#include "VXLoginModuleBizKit/VXLoginConfig.h"
#include "VXLoginModuleBizKit/VXLoginModuleBiz.h"
#include "VXLoginModuleDefaultUISkin/BindAccount/VXLoginAccountText.h"
#include "VXLoginModuleDefaultUISkin/Channel/VXAnonymousChannelProtocolImpl.h"
#include "VXLoginModuleDefaultUISkin/Channel/VXAuthCodeChannelProtocolImpl.h"
#include "VXLoginModuleDefaultUISkin/Channel/VXBindChannelProtocolImpl.h"
#include "VXLoginModuleDefaultUISkin/Channel/VXGuideChannelProtocolImpl.h"
#include "VXLoginModuleDefaultUISkin/Channel/VXLegalityUtilsChannelProtocolImpl.h"
#include "VXLoginModuleDefaultUISkin/Channel/VXLoginChannelProtocolImpl.h"
#include "VXLoginModuleDefaultUISkin/Channel/VXLogoutChannelProtocolImpl.h"
#include "VXLoginModuleDefaultUISkin/Channel/VXPasswordChannelProtocolImpl.h"
#include "VXLoginModuleDefaultUISkin/Channel/VXRegionChannelProtocolImpl.h"
#include "VXLoginModuleDefaultUISkin/Channel/VXRegisterChannelProtocolImpl.h"
#include "VXLoginModuleDefaultUISkin/Channel/VXThirdLoginChannelProtocolImpl.h"
#include "VXModuleManager/VXModuleCenter.h"
#include "VXModuleManager/VXNotifyService.h"
#include "VXModuleServices/VXLoginProtocols.h"
#include "VXNavigationController/VXAppNavigationController.h"
#include "VXOEMConfig_iOS/VXCustomConfig.h"
#include "VXSmartBusinessLibrary/ZDCountryService.h"
#include "VXUIKit/VXViewControllerHelpers.h"
#include "vx/runtime/Message.h"

namespace {

std::shared_ptr<VXLoginUsecaseCenter> vxChannelCenter() { return VXLoginUsecaseCenter::sharedInstance(); }

void vxChannelNotify(const char* selector, const char* notificationName) {
  if (auto notify = std::dynamic_pointer_cast<VXNotifyServiceProtocol>(VXModuleCenter::notifyService())) {
    notify->triggerNotify(vx::Selector(selector), vx::Value(), vx::Value(notificationName));
  }
}

// Looks an outside number up as an unsigned 32-bit value; 0 when missing.
std::int64_t vxChannelMap(std::int64_t outside, std::initializer_list<std::pair<std::uint32_t, std::int64_t>> table) {
  const auto key = static_cast<std::uint32_t>(outside);
  for (const auto& [from, to] : table) {
    if (from == key) return to;
  }
  return 0;
}

std::optional<std::string> vxChannelText(const std::string& text) {
  return text.empty() ? std::nullopt : std::optional<std::string>(text);
}

// A callback the caller left empty is not called.
void vxChannelCall(const VXChannelSuccess& block) {
  if (block) block();
}

// A finished sign-in is announced (and the sign-in bookkeeping done)
// before the caller hears of it.
void vxChannelSignedIn(const VXChannelSuccess& success) {
  VXLoginChannelProtocolImpl::loginComplete([success] { vxChannelCall(success); });
}

VXUsecaseFailure vxChannelFail(VXChannelFailure fail) {
  return [fail = std::move(fail)](const vx::Error& error) {
    if (fail) fail(error);
  };
}

std::optional<std::string> vxChannelCountryName(const std::string& countryCode) {
  for (const auto& model : ZDCountryService::getDefaultPhoneCodeList()) {
    if (model.countryCode == countryCode) return model.countryName;
  }
  return std::nullopt;
}

template <class T>
bool vxChannelOffer(const vx::ClassInfo& managerClass, const vx::ObjectRef& manager) {
  (void)managerClass;
  const vx::Selector registerSelector("registerImplementClass:protocolName:");
  if (!manager || !manager->respondsTo(registerSelector)) return false;
  vx::Value accepted = vx::send(manager, registerSelector,
                                vx::Array{vx::Value(T::staticClass().name()),
                                          vx::Value(std::string(T::kProtocolName))});
  return accepted.isBool() && accepted.asBool();
}

}  // namespace

// ---- Anonymous

bool VXAnonymousChannelProtocolImpl::isAnonymousLogin() { return vxChannelCenter()->anonymousUsecase()->isAnonymousUser(); }

void VXAnonymousChannelProtocolImpl::deleteAnonymousAccountWithSuccess(VXChannelSuccess success,
                                                                       VXChannelFailure failure) {
  vxChannelCenter()->anonymousUsecase()->deleteAnonymousAccountWithSuccess([success] { vxChannelCall(success); },
                                                                          vxChannelFail(std::move(failure)));
}

// ---- Auth code

std::int64_t VXAuthCodeChannelProtocolImpl::mappedViewType(std::int64_t outside) {
  return vxChannelMap(outside, {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}});
}

void VXAuthCodeChannelProtocolImpl::getAuthCodeWithAuthCodeDataModel(const VXChannelAuthCodeModel& model,
                                                                     VXChannelSuccess success, VXChannelFailure fail) {
  VXAuthCodeDataModel data;
  data.setAccount(vxChannelText(model.account));
  data.setCountryCode(vxChannelText(model.countryCode));
  data.setPassword(vxChannelText(model.password));
  data.setViewType(mappedViewType(model.viewType));
  vxChannelCenter()->authcodeUsecase()->getAuthCodeWithData(data, [success] { vxChannelCall(success); },
                                                            vxChannelFail(std::move(fail)));
}

void VXAuthCodeChannelProtocolImpl::verifyAuthCodeWithAuthCodeDataModel(const VXChannelAuthCodeModel& model,
                                                                        VXChannelSuccess success,
                                                                        VXChannelFailure fail) {
  VXAuthCodeDataModel data;
  data.setAccount(vxChannelText(model.account));
  data.setCountryCode(vxChannelText(model.countryCode));
  data.setAuthcode(vxChannelText(model.authCode));
  data.setPassword(vxChannelText(model.password));
  data.setViewType(mappedViewType(model.viewType));
  // The record's own type decides: a second-factor code completes a sign-in.
  const bool twiceLogin = model.viewType == 4;
  vxChannelCenter()->verifyUsecase()->verifyAuthCodeWithData(
      data,
      [success, twiceLogin](bool) { twiceLogin ? vxChannelSignedIn(success) : vxChannelCall(success); },
      vxChannelFail(std::move(fail)));
}

// ---- Bind

bool VXBindChannelProtocolImpl::isOverTimeWithTypeWithType(std::string_view type) {
  auto bind = vxChannelCenter()->bindUsecase();
  return type == "mobile" ? bind->isOverTimeOfMobileChangedIn24Hours() : bind->isOverTimeOfEmailChangedIn24Hours();
}

void VXBindChannelProtocolImpl::checkPasswordWithPassword(std::string_view password, VXChannelSuccess success,
                                                          VXChannelFailure failure) {
  vxChannelCenter()->settingPasswordUsecase()->oldCheckPassword(
      std::string(password), [success](bool) { vxChannelCall(success); }, vxChannelFail(std::move(failure)));
}

void VXBindChannelProtocolImpl::checkPartyInfoWithSuccess(
    std::function<void(const std::string& notice)> success,
    std::function<void(const std::optional<vx::Error>& error)> failure) {
  vxChannelCenter()->bindUsecase()->checkPartyInfoSuccess(
      [success, failure](std::int64_t sms, std::int64_t phone) {
        if (sms == 0 && phone == 0) {
          if (failure) failure(std::nullopt);
          return;
        }
        if (success) success(vxaccount_thirdPartyNotice(sms, phone));
      },
      [failure](const vx::Error& error) {
        if (failure) failure(error);
      });
}

bool VXBindChannelProtocolImpl::checkGotoPasswordSetting() {
  auto user = KavoSmartUser::sharedInstance();
  const auto regFrom = static_cast<std::uint64_t>(user->regFrom());
  bool passwordSet = false;
  if (auto extras = user->extras()) {
    auto it = extras->find("passwordSet");
    if (it != extras->end()) {
      const vx::Value& v = it->second;
      passwordSet = v.isBool() ? v.asBool() : (v.isString() ? v.asString() == "true" || v.asString() == "1" : v.asInt() != 0);
    }
  }
  return regFrom > 1 && !passwordSet;
}

// ---- Guide

bool VXGuideChannelProtocolImpl::isSupportAnonymous() {
  auto config = VXCustomConfig::sharedInstance();
  return config && config->supportAnonymous();
}

bool VXGuideChannelProtocolImpl::isSupportHomeKit() { return VXModuleCenter::serviceOf<VXHomeKitProtocol>() != nullptr; }

void VXGuideChannelProtocolImpl::registerAnonymousWithCountryCode(std::string_view countryCode,
                                                                  VXChannelSuccess success, VXChannelFailure fail) {
  vxChannelCenter()->anonymousUsecase()->registerWithCountryCode(
      std::string(countryCode),
      [success] { vxChannelSignedIn(success); },
      vxChannelFail(std::move(fail)));
}

// ---- Legality

bool VXLegalityUtilsChannelProtocolImpl::checkMobileWithMobile(std::string_view mobile) {
  if (mobile.empty()) return false;
  for (char c : mobile) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

bool VXLegalityUtilsChannelProtocolImpl::checkEmailWithEmail(std::string_view email) {
  return !email.empty() && email.find('@') != std::string_view::npos && email.find('.') != std::string_view::npos;
}

// ---- Login

void VXLoginChannelProtocolImpl::loginWithModel(const VXChannelLoginModel& model, VXChannelSuccess success,
                                                VXChannelFailure fail) {
  VXAuthCodeDataModel data;
  data.setAccount(vxChannelText(model.account));
  data.setPassword(vxChannelText(model.password));
  data.setCountryCode(vxChannelText(model.countryCode));
  data.setRegion(vxChannelText(model.region));
  vxChannelCenter()->loginUsecase()->loginWithRequest(
      data, [success] { vxChannelSignedIn(success); }, vxChannelFail(std::move(fail)));
}

void VXLoginChannelProtocolImpl::loginComplete(std::function<void()> block) {
  vxChannelNotify("userDidLoginSuccess", kVXUserDidLoginSuccessNotification);
  VXLoginModuleBiz::requestMall([block = std::move(block)](bool) {
    if (block) block();
  });
}

// ---- Logout

void VXLogoutChannelProtocolImpl::logoutCompleted() {
  if (KavoSmartUser::sharedInstance()->isLogin()) {
    vxLog(VXLogLevelDebug, "VXLoginModuleDefaultUISkin",
          "VXLoginModuleDefaultUISkin/Classes/Login/Interface/VXLogoutChannelProtocolImpl", __func__, __LINE__, "%s",
          "User is Login cant't reset to LoginViewController, please logout");
    return;
  }
  vxChannelNotify("userDidLogOut", kVXUserDidLogOutNotification);
  auto application = VXModuleCenter::applicationService();
  const vx::Selector reload("reloadRootViewController");
  if (application && application->respondsTo(reload)) vx::send(application, reload);
}

// ---- Password

std::string VXPasswordChannelProtocolImpl::checkPasswordWithPassword(std::string_view password) {
  auto usecase = vxChannelCenter()->settingPasswordUsecase();
  if (usecase->isPasswordFormat(std::string(password))) return {};
  const auto rules = usecase->passwordRegularDic();
  auto it = rules.find(usecase->passwordRegular());
  return it == rules.end() ? std::string() : vx_localized(it->second);
}

std::int64_t VXPasswordChannelProtocolImpl::mappedViewType(std::int64_t outside) {
  return vxChannelMap(outside, {{0, 0}, {1, 1}, {2, 2}, {3, 3}});
}

void VXPasswordChannelProtocolImpl::settingPasswordWithData(const VXChannelPasswordModel& model,
                                                            VXChannelSuccess success, VXChannelFailure failure) {
  VXAuthCodeDataModel data;
  data.setAccount(vxChannelText(model.account));
  data.setAuthcode(vxChannelText(model.authCode));
  data.setCountryCode(vxChannelText(model.countryCode));
  data.setRegion(vxChannelText(model.region));
  data.setPassword(vxChannelText(model.password));
  data.setViewType(mappedViewType(model.viewType));
  const bool completion = model.viewType == 1;
  vxChannelCenter()->settingPasswordUsecase()->settingPasswordWithData(
      data,
      [success, completion](bool) {
        if (completion) vxChannelNotify("userDidRegisterSuccess", kVXUserDidRegisterSuccessNotification);
        KavoSmartUser::sharedInstance()->isLogin() ? vxChannelSignedIn(success) : vxChannelCall(success);
      },
      vxChannelFail(std::move(failure)));
}

// ---- Region

std::string VXRegionChannelProtocolImpl::fixedCountryCode() { return VXLoginConfig::fixedCountryCode().value_or(""); }

void VXRegionChannelProtocolImpl::loadDefaultRegionWithBack(Back back) {
  VXChannelRegionModel region;
  const std::string fixed = fixedCountryCode();
  if (!fixed.empty()) {
    region.countryCode = fixed;
    region.countryName = vxChannelCountryName(fixed).value_or("");
  } else if (auto current = ZDCountryService::getCurrentCountryModel()) {
    region.countryAbb = current->countryAbb;
    region.countryCode = current->countryCode;
    region.countryName = current->countryName;
    region.firstLetter = current->firstLetter;
  }
  if (back) back(region);
}

void VXRegionChannelProtocolImpl::showRegionWithCountryCode(std::string_view, Back back) {
  pendingBack_ = std::move(back);
  if (!selectPage_) {
    selectPage_ = std::make_shared<ZDSelectCountryViewController>();
    selectPage_->setDelegate(std::static_pointer_cast<VXRegionChannelProtocolImpl>(shared_from_this()));
  }
  auto top = vxTopViewController();
  if (!top || selectPage_->navigationController()) return;
  top->present(VXAppNavigationController::initWithRootViewController(selectPage_), true);
}

void VXRegionChannelProtocolImpl::loadRegions() {
  auto service = std::make_shared<ZDCountryService>();
  service->getCountryList(nullptr, nullptr);
}

VXChannelRegionModel VXRegionChannelProtocolImpl::userCurrentCountry() {
  VXChannelRegionModel region;
  region.countryCode = KavoSmartUser::sharedInstance()->countryCode().value_or("");
  region.countryName = vxChannelCountryName(region.countryCode).value_or("");
  return region;
}

void VXRegionChannelProtocolImpl::didSelectCountry(ZDSelectCountryViewController& picker, const ZDCountryModel& model) {
  if (!model.countryCode.empty() && !KavoSmartUser::sharedInstance()->isLogin()) {
    KavoSmartSDK::setCountryCode(model.countryCode);
  }
  if (!pendingBack_) return;  // nobody asked: the picker stays open
  VXChannelRegionModel region;
  region.countryAbb = model.countryAbb;
  region.countryCode = model.countryCode;
  region.countryName = model.countryName;
  region.firstLetter = model.firstLetter;
  Back back = std::move(pendingBack_);
  pendingBack_ = nullptr;
  back(region);
  picker.dismiss(true);
  selectPage_.reset();
}

// ---- Register

bool VXRegisterChannelProtocolImpl::isSupportSmsWithCountryCode(std::string_view countryCode) {
  vx::Array fallback;
  if (auto config = VXCustomConfig::sharedInstance()) {
    for (const auto& code : config->supportMobileRegisterCountryCodes()) fallback.push_back(vx::Value(code));
  }
  const vx::Value list = VXKVStorage::arrayValueForKey("VX_SEND_CODE_WHITELIST", vx::Value(fallback));
  if (!list.isArray()) return false;
  for (const auto& entry : list.asArray()) {
    if (entry.isString() && entry.asString() == countryCode) return true;
    if (entry.isNumber() && std::to_string(entry.asInt()) == countryCode) return true;
  }
  return false;
}

// ---- Third-party login

std::int64_t VXThirdLoginChannelProtocolImpl::mappedSocialType(std::int64_t outside) {
  return vxChannelMap(outside, {{0, 0}, {1, 2}, {2, 5}, {3, 6}, {4, 9}, {5, 10}, {7, 13}});
}

std::vector<VXChannelSocialLoginModel> VXThirdLoginChannelProtocolImpl::loadSocialLogins() {
  std::vector<VXChannelSocialLoginModel> out;
  auto config = VXCustomConfig::sharedInstance();
  if (!config || !config->needThirdLogin()) return out;
  auto social = vxChannelCenter()->socailLoginUsecase();
  struct Row {
    bool valid;
    const char* nameKey;
    const char* icon;
    std::int32_t type;
  };
  const Row rows[] = {
      {social->isQQValid(), "vx_login_qq", "VXLoginModule.bundle/login/vx_signup_qq", 1},
      {social->isWXVaild(), "vx_login_wechat", "VXLoginModule.bundle/login/vx_signup_weixin", 0},
      {social->isFBVaild(), "vx_login_fb", "VXLoginModule.bundle/login/vx_signup_facebook", 2},
      {social->isTWVaild(), "vx_login_tw", "VXLoginModule.bundle/login/vx_signup_twitter", 3},
      {social->isGoogleVaild(), nullptr, "VXLoginModule.bundle/login/vx_signup_google", 5},
      {social->isAppleLoginVaild(), nullptr, "VXLoginModule.bundle/login/vx_signup_appleid", 4},
      {social->isLineVaild(), nullptr, "VXLoginModule.bundle/login/vx_signup_line", 7},
  };
  for (const auto& row : rows) {
    if (!row.valid) continue;
    VXChannelSocialLoginModel model;
    if (row.nameKey) model.name = vx_localized(row.nameKey);
    model.icon = row.icon;
    model.type = row.type;
    out.push_back(std::move(model));
  }
  return out;
}

void VXThirdLoginChannelProtocolImpl::socialLoginWithLoginType(std::int64_t loginType, VXChannelSuccess tokenSuccess,
                                                               VXChannelSuccess success, VXChannelFailure fail) {
  vxChannelCenter()->socailLoginUsecase()->loginWithSocialType(
      mappedSocialType(loginType), tokenSuccess,
      [success] { vxChannelSignedIn(success); },
      vxChannelFail(std::move(fail)));
}

// ---- Registration

namespace {

template <class... T>
struct VXChannelHandlerList {
  static vx::Status registerClasses() {
    for (vx::Status s : {vx::ClassRegistry::shared().registerClass<T>()...}) {
      if (!s.ok()) return s;
    }
    return vx::okStatus();
  }
  static int offer(const vx::ClassInfo& managerClass, const vx::ObjectRef& manager) {
    return (0 + ... + (vxChannelOffer<T>(managerClass, manager) ? 1 : 0));
  }
};

using VXChannelAllHandlers =
    VXChannelHandlerList<VXAnonymousChannelProtocolImpl, VXAuthCodeChannelProtocolImpl, VXBindChannelProtocolImpl,
                         VXGuideChannelProtocolImpl, VXLegalityUtilsChannelProtocolImpl, VXLoginChannelProtocolImpl,
                         VXLogoutChannelProtocolImpl, VXPasswordChannelProtocolImpl, VXRegionChannelProtocolImpl,
                         VXRegisterChannelProtocolImpl, VXThirdLoginChannelProtocolImpl>;

}  // namespace

int vxLoginChannelHandlersRegister() { return vxLoginChannelHandlersRegisterWithManager("KavoChannelProxyManager"); }

int vxLoginChannelHandlersRegisterWithManager(std::string_view managerClassName) {
  if (!VXChannelAllHandlers::registerClasses().ok()) return 0;
  const vx::ClassInfo* managerClass = vx::ClassRegistry::shared().classNamed(managerClassName);
  if (!managerClass) return 0;
  const vx::Selector shared("sharedInstance");
  if (!managerClass->respondsTo(shared)) return 0;
  vx::ObjectRef manager = vx::sendClass(*managerClass, shared).asObject();
  return VXChannelAllHandlers::offer(*managerClass, manager);
}
