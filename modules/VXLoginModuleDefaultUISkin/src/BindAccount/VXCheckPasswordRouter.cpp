#include "VXLoginModuleDefaultUISkin/BindAccount/VXCheckPasswordRouter.h"

#include "KavoSmartBaseKit/KavoSmartUser.h"
#include "VXLoginModuleDefaultUISkin/AuthCode/VXAuthCodeRequestViewController.h"
#include "VXLoginModuleDefaultUISkin/BindAccount/VXLoginAccountText.h"
#include "VXModuleManager/VXModuleCenter.h"
#include "VXModuleManager/VXRouteService.h"
#include "VXUIKit/VXViewControllerHelpers.h"
#include "vx/ui/NavigationController.h"

void VXCheckPasswordRouter::gotoFgtPasswordWithType(int type) {
  auto user = KavoSmartUser::sharedInstance();
  const std::string account =
      type != 0 ? user->email().value_or("") : vxaccount_nationalNumber(user->phoneNumber().value_or(""));
  // The values travel as route parameters, not pasted into the route's
  // query: an account holding "&" or "=" cannot add parameters of its own.
  vx::Dictionary params;
  params["countryCode"] = vx::Value(user->countryCode().value_or(""));
  if (!account.empty()) params["account"] = vx::Value(account);
  auto routes = std::dynamic_pointer_cast<VXRouteServiceProtocol>(VXModuleCenter::routeService());
  if (routes) routes->openRoute("vx_forget_password", params);
}

void VXCheckPasswordRouter::gotoBindPageWithType(int type) {
  auto page = std::make_shared<VXAuthCodeRequestViewController>();
  page->setType(type != 0 ? VXAuthCodeRequestTypeChangeBindEmail : VXAuthCodeRequestTypeChangeBindPhone);
  auto top = vxTopViewController();
  if (top && top->navigationController()) top->navigationController()->pushViewController(page, true);
}
