#pragma once
// The login module as far as the application needs it to start: it serves
// the main-login service with a first sign-in screen. The full sign-in flow
// takes its place.
#include <memory>

#include "VXModuleServices/VXLoginProtocols.h"
#include "VXSmartBusinessLibrary/ZDBaseViewController.h"
#include "vx/runtime/Class.h"
#include "vx/runtime/Object.h"
#include "vx/runtime/Result.h"

class VXLoginModuleBizKitImpl : public vx::Object, public VXModuleMainLoginProtocol {
  VX_DECLARE_CLASS(VXLoginModuleBizKitImpl, vx::Object)

 public:
  VXLoginModuleBizKitImpl() = default;
  // One record: the main-login service is this class.
  vx::Array registModuleServices() const;
  vx::Value mainLoginViewController() override;

 private:
  static void defineClass(vx::ClassBuilder<VXLoginModuleBizKitImpl>& c);
};

// The first screen someone who is not signed in sees: a title and a
// sign-in button. The button opens the route "login". A screen of the
// application's base, so its bar is drawn by the per-screen rendering.
class VXFirstSignInViewController : public ZDBaseViewController {
  VX_DECLARE_CLASS(VXFirstSignInViewController, ZDBaseViewController)

 public:
  VXFirstSignInViewController();
  void viewDidLoad() override;
};

inline constexpr const char* kVXFirstSignInTitleId = "vx_login_title";
inline constexpr const char* kVXFirstSignInButtonId = "vx_login_sign_in";
inline constexpr const char* kVXLoginRoute = "login";

// Registers the module's classes for lookup by name (the module list names
// them).
vx::Status VXLoginModuleBizKitRegisterClasses();
