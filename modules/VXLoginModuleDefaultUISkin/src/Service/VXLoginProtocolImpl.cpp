#include "VXLoginModuleDefaultUISkin/Service/VXLoginProtocolImpl.h"

#include "KavoSmartBaseKit/KavoSmartUser.h"
#include "KavoSmartUtil/VXSDKUtil.h"
#include "VXFoundationKit_iOS/VXLocalizedBundleManager.h"
#include "VXFoundationKit_iOS/VXObjectRuntime.h"
#include "VXFoundationKit_iOS/VXSafeCollections.h"
#include "VXLoginModuleBizKit/UseCase/VXBindAccountUsecase.h"
#include "VXLoginModuleBizKit/UseCase/VXLoginUsecaseCenter.h"
#include "VXLoginModuleBizKit/VXLoginModuleBiz.h"
#include "VXLoginModuleBizKit/VXLoginModuleRequestBiz.h"
#include "VXLoginModuleDefaultUISkin/Anonymous/VXAnonymousExitViewController.h"
#include "VXLoginModuleDefaultUISkin/AuthCode/VXAuthCodeRequestViewController.h"
#include "VXLoginModuleDefaultUISkin/BindAccount/VXChangeBindAccountConfigurator.h"
#include "VXLoginModuleDefaultUISkin/BindAccount/VXChangeBindAccountViewController.h"
#include "VXLoginModuleDefaultUISkin/CloudApp/VXCloudAppListViewController.h"
#include "VXLoginModuleDefaultUISkin/CloudApp/VXCloudAppListRouter.h"
#include "VXLoginModuleDefaultUISkin/Region/VXRegionSelectViewController.h"
#include "VXModuleManager/VXModuleCenter.h"
#include "VXModuleManager/VXNotifyService.h"
#include "VXModuleManager/VXRouteService.h"
#include "VXSmartBusinessLibrary/ZDProgressUtils.h"
#include "VXUIKit/VXViewControllerHelpers.h"
#include "vx/ui/NavigationController.h"


namespace {

// Purposes of the code request page.
constexpr int kVXLoginServiceBindMobileType = 1;
constexpr int kVXLoginServiceBindEmailType = 2;
// Registration channels whose social account cannot be unbound.
constexpr std::int64_t kVXLoginRegFromWeChat = 7;
constexpr std::int64_t kVXLoginRegFromLine = 10;
// Pages to go back to after a binding.
constexpr const char* kVXLoginAccountSecurityPage = "VXSmartUserAccountSecurityViewController";
constexpr const char* kVXLoginMoreServicePage = "VXSettingMoreServiceViewController";

void vxLoginServicePush(const std::shared_ptr<vx::ViewController>& page) {
  auto top = vxTopViewController();
  if (!top || !page) return;
  if (auto* navigation = top->navigationController()) navigation->pushViewController(page, true);
}

}  // namespace

void VXLoginProtocolImpl::defineClass(vx::ClassBuilder<VXLoginProtocolImpl>& c) { c.adopts<VXLoginProtocol>(); }

VXLoginProtocolImpl::VXLoginProtocolImpl() {
  auto& center = vx::NotificationCenter::defaultCenter();
  // The tokens live as long as this object and remove the observers with it.
  observers_.push_back(
      center.addObserver(kVXLoginMobildBindSuccessNotification, [this](const vx::Notification&) { mobileBindingSuccess(); }));
  observers_.push_back(
      center.addObserver(kVXLoginEmailBindSuccessNotification, [this](const vx::Notification&) { emailBindingSuccess(); }));
  observers_.push_back(center.addObserver(kVXLoginChangeAccountSuccess,
                                          [this](const vx::Notification&) { changeBindingSuccess(); }));
}

VXLoginProtocolImpl::~VXLoginProtocolImpl() = default;

const std::shared_ptr<VXLoginModuleRequestBiz>& VXLoginProtocolImpl::service() {
  if (!service_) service_ = std::make_shared<VXLoginModuleRequestBiz>();
  return service_;
}

// ---- Sign-out

void VXLoginProtocolImpl::signOut() { VXLoginModuleBiz::signOut(); }

void VXLoginProtocolImpl::onlySignOut() { VXLoginModuleBiz::onlySignOut(); }

void VXLoginProtocolImpl::resetLoginViewController() { VXLoginModuleBiz::signOutCompleted(); }

// ---- Bindings

void VXLoginProtocolImpl::gotoMobileBindingViewController(Done success, std::string title) {
  bindAccountFromVCSuccessBlock_ = std::move(success);
  std::shared_ptr<vx::ViewController> page;
  const auto phone = KavoSmartUser::sharedInstance()->phoneNumber();
  if (phone && isValid(std::string_view(*phone))) page = VXChangeBindAccountConfigurator::configureWithIsEmail(false);
  if (!page) {
    auto request = std::make_shared<VXAuthCodeRequestViewController>();
    request->setType(kVXLoginServiceBindMobileType);
    request->setTitle(title);
    page = request;
  }
  vxLoginServicePush(page);
}

void VXLoginProtocolImpl::gotoMobileBindingViewControllerForVas(std::string title) {
  auto request = std::make_shared<VXAuthCodeRequestViewController>();
  request->setType(kVXLoginServiceBindMobileType);
  request->setTitle(title);
  request->setIsVas(true);
  vxLoginServicePush(request);
}

void VXLoginProtocolImpl::gotoEmailBindingViewController(Done success) {
  bindAccountFromVCSuccessBlock_ = std::move(success);
  std::shared_ptr<vx::ViewController> page;
  const auto email = KavoSmartUser::sharedInstance()->email();
  if (email && isValid(std::string_view(*email))) page = VXChangeBindAccountConfigurator::configureWithIsEmail(true);
  if (!page) {
    auto request = std::make_shared<VXAuthCodeRequestViewController>();
    request->setType(kVXLoginServiceBindEmailType);
    page = request;
  }
  vxLoginServicePush(page);
}

void VXLoginProtocolImpl::doneBindAccount() {
  if (!bindAccountFromVCSuccessBlock_) return;
  // Cleared before the call, so a callback that opens another binding
  // keeps its own.
  auto block = std::move(bindAccountFromVCSuccessBlock_);
  bindAccountFromVCSuccessBlock_ = nullptr;
  block();
}

void VXLoginProtocolImpl::mobileBindingSuccess() {
  doneBindAccount();
  backToVXSmartUserAccountSecurityViewController();
}

void VXLoginProtocolImpl::emailBindingSuccess() {
  doneBindAccount();
  backToVXSmartUserAccountSecurityViewController();
}

void VXLoginProtocolImpl::changeBindingSuccess() { doneBindAccount(); }

void VXLoginProtocolImpl::backToVXSmartUserAccountSecurityViewController() {
  auto top = vxTopViewController();
  if (!top) return;
  vx::NavigationController* navigation = top->navigationController();
  if (!navigation) {
    navigation = dynamic_cast<vx::NavigationController*>(top.get());
    if (!navigation) return;
  }
  const auto stack = navigation->viewControllers();
  for (const auto& page : stack) {
    const std::string name = vx_className(*page);
    if (name == kVXLoginAccountSecurityPage || name == kVXLoginMoreServicePage) {
      navigation->popToViewController(page.get(), true);
      return;
    }
  }
  navigation->popViewController(true);
}

// ---- Region

void VXLoginProtocolImpl::gotoSwitchRegionViewController() {
  auto user = KavoSmartUser::sharedInstance();
  auto page = std::make_shared<VXRegionSelectViewController>(user->countryCode().value_or(""),
                                                             user->regionCode().value_or(""));
  page->setDelegate(std::static_pointer_cast<VXLoginProtocolImpl>(shared_from_this()));
  page->setIsRegister(false);
  vxLoginServicePush(page);
}

void VXLoginProtocolImpl::regionDidChanged(const VXRegionModel& model) {
  auto top = vxTopViewController();
  ZDProgressUtils::showMessag("", top ? top->view().get() : nullptr);
  std::weak_ptr<vx::View> hudView = top ? top->view() : nullptr;
  const bool hadView = top != nullptr;
  service()->switchUserRegion(
      model.region,
      [hudView, hadView] {
        auto view = hudView.lock();
        if (!hadView || view) ZDProgressUtils::hideHUDForView(view.get(), true);
        if (auto notify = std::dynamic_pointer_cast<VXNotifyServiceProtocol>(VXModuleCenter::notifyService())) {
          notify->triggerNotify(vx::Selector("userDidLogOut"), vx::Value());
        }
        VXLoginModuleBiz::loginCompleted();
      },
      [hudView, hadView](const vx::Error& error) {
        auto view = hudView.lock();
        if (!hadView || view) ZDProgressUtils::hideHUDForView(view.get(), true);
        ZDProgressUtils::showError(error);
      });
}

void VXLoginProtocolImpl::localizedRegionOfCurrentUser(std::function<void(const std::string&)> success,
                                                       Failure failure) {
  auto user = KavoSmartUser::sharedInstance();
  if (!user->isLogin()) {
    if (success) success("");
    return;
  }
  const std::string regionCode = user->regionCode().value_or("");
  service()->regionListWithCountryCode(
      user->countryCode().value_or(""),
      [success, regionCode](const std::vector<VXRegionModel>& regions) {
        std::string name;
        for (const auto& region : regions) {
          if (region.region == regionCode) {
            name = region.name;
            break;
          }
        }
        if (success) success(name);
      },
      [failure](const vx::Error& error) {
        if (failure) failure(error);
      });
}

// ---- Guest accounts and switches

bool VXLoginProtocolImpl::isTemporaryUser() { return VXLoginModuleBiz::isTemporaryUser(); }

void VXLoginProtocolImpl::gotoCompleteUserInfoViewController() {
  if (!VXLoginModuleBiz::isTemporaryUser()) return;
  if (auto routes = std::dynamic_pointer_cast<VXRouteServiceProtocol>(VXModuleCenter::routeService())) {
    routes->openRoute("complete_user_information", {});
  }
}

void VXLoginProtocolImpl::gotoLogoutTemporaryUser() {
  if (!VXLoginModuleBiz::isTemporaryUser()) return;
  vxLoginServicePush(std::make_shared<VXAnonymousExitViewController>());
}

bool VXLoginProtocolImpl::isSupportTwiceLoginVertify() { return VXLoginModuleBiz::isSupportTwiceLoginVertify(); }

bool VXLoginProtocolImpl::isOpenTwiceLoginVertify() { return VXLoginModuleBiz::isOpenTwiceLoginVertify(); }

bool VXLoginProtocolImpl::switchOfChangeAccount(bool mobile) {
  if (mobile) {
    const auto countryCode = KavoSmartUser::sharedInstance()->countryCode().value_or("");
    if (!VXLoginModuleBiz::isSupportSmsWithCountryCode(countryCode)) return false;
  }
  return std::make_shared<VXBindAccountUsecase>()->switchOfChangedAccount();
}

// ---- Social accounts

void VXLoginProtocolImpl::fetchSocialAccountInfo(std::function<void(const vx::Value&)> success, Failure failure) {
  VXLoginUsecaseCenter::sharedInstance()->socailLoginUsecase()->fetchSocailBindInfo(std::move(success),
                                                                                     std::move(failure));
}

void VXLoginProtocolImpl::bindWithSocialType(int type, Done success, Failure failure) {
  VXLoginUsecaseCenter::sharedInstance()->socailLoginUsecase()->bindWithSocialType(type, std::move(success),
                                                                                    std::move(failure));
}

void VXLoginProtocolImpl::unbindWithSocialType(int type, Done success, Failure failure) {
  const std::int64_t regFrom = KavoSmartUser::sharedInstance()->regFrom();
  const char* limitKey = nullptr;
  if (type == 0 && regFrom == kVXLoginRegFromWeChat) limitKey = "vx_unbind_limit";
  if (type == 13 && regFrom == kVXLoginRegFromLine) limitKey = "vx_unbind_line_limit";
  if (limitKey) {
    // The account was made with this social account: unbinding it would
    // leave the user without a way to sign in.
    if (failure) failure(vxsdk_errorWithCodeString("0", vx_localized(limitKey)));
    return;
  }
  VXLoginUsecaseCenter::sharedInstance()->socailLoginUsecase()->unbindWithSocialType(type, std::move(success),
                                                                                      std::move(failure));
}

bool VXLoginProtocolImpl::isAppBindWeChat() { return VXLoginUsecaseCenter::sharedInstance()->socailLoginUsecase()->isAppBindWeChat(); }

bool VXLoginProtocolImpl::isAppBindLine() { return VXLoginUsecaseCenter::sharedInstance()->socailLoginUsecase()->isAppBindLine(); }

// ---- Cloud apps

void VXLoginProtocolImpl::getCloudAppBindListWithSuccess(std::function<void(const vx::Array&)> success,
                                                         Failure failure) {
  VXLoginUsecaseCenter::sharedInstance()->cloudAppUsecase()->getCloudAppBindListWithSuccess(std::move(success),
                                                                                             std::move(failure));
}

void VXLoginProtocolImpl::unbindCloudAppWithAppID(std::string appId, std::string userId,
                                                  std::function<void(bool)> success, Failure failure) {
  VXLoginUsecaseCenter::sharedInstance()->cloudAppUsecase()->unbindCloudAppWithAppID(appId, userId, std::move(success),
                                                                                     std::move(failure));
}

void VXLoginProtocolImpl::gotoCloudAppListViewController() { vxLoginServicePush(VXCloudAppListRouter::getListVC()); }
