#pragma once
// The login user interface module: it serves the login service and the
// main-login service, offers the login routes (each opens the page or runs
// the action its name says) and a launch task that refreshes the list of
// calling codes that get codes by SMS. The module framework creates it at
// launch. Main thread only.
#include <cstdint>
#include <string>
#include <string_view>

#include "VXModuleManager/VXLaunchTaskService.h"
#include "VXModuleServices/VXLoginProtocols.h"
#include "vx/runtime/Class.h"
#include "vx/runtime/Object.h"
#include "vx/runtime/Result.h"
#include "vx/runtime/Value.h"

// Route names.
inline constexpr const char* kVXRouteRegisterNew = "registernew";
inline constexpr const char* kVXRouteLogin = "zd_login";
inline constexpr const char* kVXRouteAuthCodeLogin = "vx_auth_code_login";
inline constexpr const char* kVXRouteModifyPassword = "modifyPassword";
inline constexpr const char* kVXRouteForgetPassword = "vx_forget_password";
inline constexpr const char* kVXRouteSignOut = "vx_signout";
inline constexpr const char* kVXRouteMobileBind = "vx_mobile_bind";
inline constexpr const char* kVXRouteQRLogin = "qrLogin";
inline constexpr const char* kVXRouteAnonymousMode = "vx_anonymous_mode";
inline constexpr const char* kVXRouteCompleteUserInfo = "complete_user_information";
inline constexpr const char* kVXRouteTwiceVertify = "vx_twice_vertify";
inline constexpr const char* kVXRouteUserLogoff = "user_logoff";
inline constexpr const char* kVXRouteResetToHome = "resetToHome";
inline constexpr const char* kVXRouteNotReceiveCodePage = "notReceiveCodepage";
inline constexpr const char* kVXRoutePrivacyPage = "privacyPage";
inline constexpr const char* kVXRouteUserProtocalPage = "userProtocalPage";
inline constexpr const char* kVXRoutePopBeforeCount = "popBefroeCount";
inline constexpr const char* kVXRouteResetToLogin = "resetToLogin";
// The route of the guide page, as an outside page provider is asked for it.
inline constexpr const char* kVXRouteLoginGuide = "login_guide";

class VXLoginModuleDefaultUISkinImpl : public vx::Object, public VXModuleMainLoginProtocol {
  VX_DECLARE_CLASS(VXLoginModuleDefaultUISkinImpl, vx::Object)

 public:
  VXLoginModuleDefaultUISkinImpl() = default;

  // The login service, then the main-login service (this class).
  vx::Array registModuleServices() const;
  // The launch task class.
  vx::Array registLaunchTasks() const;
  // The route names, in table order.
  vx::Array registModuleRoutes() const;
  // Runs the handler of the route named by `host` (exact match); always
  // answers YES.
  bool handleRouteWithScheme(const vx::Value& scheme, const std::string& host, const std::string& path,
                             const vx::Dictionary& params);

  // The first page of someone signed out: an outside provider's page, else
  // the password login page when the guide is hidden, else the guide page.
  vx::Value mainLoginViewController() override;

  // ---- Route handlers
  void handleRegister(const vx::Dictionary& params);
  void handleLogin();
  void handleAuthCodeLogin(const vx::Dictionary& params);
  void handleModifyPassword();
  void handleForgetPassword(const vx::Dictionary& params);
  void handleMobileBind();
  void handleQRLogin(const vx::Dictionary& params);
  void handleAnonymous();
  void handleCompleteUserInfo();
  void handleLgoinTwiceVertifyWithParams(const vx::Dictionary& params);
  void goToLogOffViewController();
  void logOff();
  void resetToHome();
  void noReceivePage(const vx::Dictionary& params);
  void gotoPrivacyPage();
  void gotoUserProtocalPage();
  void popBeforeCount(const vx::Dictionary& params);
  void resetToLogin();

 private:
  static void defineClass(vx::ClassBuilder<VXLoginModuleDefaultUISkinImpl>& c);
};

// The launch task: refreshes the SMS white list once per launch (run on the
// main thread, priority 250).
class VXLoginSkinLaunchTask : public vx::Object, public VXLaunchTaskProtocol {
  VX_DECLARE_CLASS(VXLoginSkinLaunchTask, vx::Object)

 public:
  static constexpr std::uint64_t kRunMode = 666;
  static constexpr std::uint64_t kPriority = 250;
  VXLoginSkinLaunchTask() = default;
  ~VXLoginSkinLaunchTask() override = default;
  void start();

 private:
  static void defineClass(vx::ClassBuilder<VXLoginSkinLaunchTask>& c);
};

// Registers by name every class of the module that routes, the module list
// or the module framework create (the page groups' own registrations
// included).
vx::Status VXLoginModuleDefaultUISkinRegisterClasses();
