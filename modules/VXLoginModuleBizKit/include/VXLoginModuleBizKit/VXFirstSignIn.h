#pragma once
// The first screen someone who is not signed in sees while the application
// still starts without the login skin module: a title and a sign-in button
// that opens the route "login". Its service class answers the main-login
// service with this screen. The login skin module replaces both.

#include <memory>

#include "VXModuleServices/VXLoginProtocols.h"
#include "VXSmartBusinessLibrary/ZDBaseViewController.h"
#include "vx/runtime/Class.h"
#include "vx/runtime/Object.h"
#include "vx/runtime/Result.h"
#include "vx/runtime/Value.h"

class VXFirstSignInViewController : public ZDBaseViewController {
  VX_DECLARE_CLASS(VXFirstSignInViewController, ZDBaseViewController)

 public:
  VXFirstSignInViewController();
  void viewDidLoad() override;
};

// Serves VXModuleMainLoginProtocol with the first sign-in screen.
class VXFirstSignInService : public vx::Object, public VXModuleMainLoginProtocol {
  VX_DECLARE_CLASS(VXFirstSignInService, vx::Object)

 public:
  VXFirstSignInService() = default;
  vx::Value mainLoginViewController() override;

 private:
  static void defineClass(vx::ClassBuilder<VXFirstSignInService>& c);
};

inline constexpr const char* kVXFirstSignInTitleId = "vx_login_title";
inline constexpr const char* kVXFirstSignInButtonId = "vx_login_sign_in";
inline constexpr const char* kVXLoginRoute = "login";

// The service records of the first sign-in screen (the main-login service).
vx::Array VXFirstSignInModuleServices();
vx::Status VXFirstSignInRegisterClasses();
