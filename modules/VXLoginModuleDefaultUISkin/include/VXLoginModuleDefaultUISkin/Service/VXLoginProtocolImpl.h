#pragma once
// The login service other modules reach through VXLoginProtocol: guest
// accounts, sign-out, binding a phone number or an e-mail address, the
// region of the account, social and cloud app bindings. It keeps the
// caller's callback of the binding page opened last and follows the
// binding notifications to call it. One instance per process (made by the
// module center on first request). Main thread only.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "VXLoginModuleBizKit/UseCase/VXBindAccountUsecase.h"
#include "VXLoginModuleDefaultUISkin/AuthCode/VXAuthCodeVerifyViewController.h"
#include "VXLoginModuleDefaultUISkin/Region/VXRegionSelectDelegate.h"
#include "VXModuleServices/VXLoginProtocols.h"
#include "vx/runtime/Class.h"
#include "vx/runtime/Object.h"
#include "vx/sys/NotificationCenter.h"

class VXLoginModuleRequestBiz;

// Notifications followed: the binding pages' (kVXLoginMobildBindSuccessNotification,
// kVXLoginEmailBindSuccessNotification) and the bound account use case's
// (kVXLoginChangeAccountSuccess).

class VXLoginProtocolImpl : public vx::Object, public VXLoginProtocol, public VXRegionSelectDelegate {
  VX_DECLARE_CLASS(VXLoginProtocolImpl, vx::Object)

 public:
  // Starts following the binding notifications.
  VXLoginProtocolImpl();
  ~VXLoginProtocolImpl() override;

  const std::shared_ptr<VXLoginModuleRequestBiz>& service();
  bool hasPendingBindCallback() const { return static_cast<bool>(bindAccountFromVCSuccessBlock_); }

  // ---- VXLoginProtocol
  void signOut() override;
  void onlySignOut() override;
  void resetLoginViewController() override;
  void gotoMobileBindingViewController(Done success, std::string title) override;
  void gotoMobileBindingViewControllerForVas(std::string title) override;
  void gotoEmailBindingViewController(Done success) override;
  void gotoSwitchRegionViewController() override;
  void localizedRegionOfCurrentUser(std::function<void(const std::string&)> success, Failure failure) override;
  bool isTemporaryUser() override;
  void gotoCompleteUserInfoViewController() override;
  void gotoLogoutTemporaryUser() override;
  bool isSupportTwiceLoginVertify() override;
  bool isOpenTwiceLoginVertify() override;
  bool switchOfChangeAccount(bool mobile) override;
  void fetchSocialAccountInfo(std::function<void(const vx::Value&)> success, Failure failure) override;
  void bindWithSocialType(int type, Done success, Failure failure) override;
  void unbindWithSocialType(int type, Done success, Failure failure) override;
  bool isAppBindWeChat() override;
  bool isAppBindLine() override;
  void getCloudAppBindListWithSuccess(std::function<void(const vx::Array&)> success, Failure failure) override;
  void unbindCloudAppWithAppID(std::string appId, std::string userId, std::function<void(bool)> success,
                               Failure failure) override;
  void gotoCloudAppListViewController() override;

  // ---- VXRegionSelectDelegate: moves the signed-in account to the region.
  void regionDidChanged(const VXRegionModel& model) override;

  // ---- Internal steps (public for the notification handlers and tests)
  void doneBindAccount();
  void mobileBindingSuccess();
  void emailBindingSuccess();
  void changeBindingSuccess();
  void backToVXSmartUserAccountSecurityViewController();

 private:
  static void defineClass(vx::ClassBuilder<VXLoginProtocolImpl>& c);

  std::shared_ptr<VXLoginModuleRequestBiz> service_;
  Done bindAccountFromVCSuccessBlock_;
  std::vector<vx::ObserverToken> observers_;
};
