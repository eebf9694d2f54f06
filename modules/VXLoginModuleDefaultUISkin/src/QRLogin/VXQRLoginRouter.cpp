#include "VXLoginModuleDefaultUISkin/QRLogin/VXQRLoginRouter.h"

#include "VXModuleManager/VXModuleCenter.h"
#include "VXModuleManager/VXRouteService.h"
#include "VXUIKit/VXViewControllerHelpers.h"
#include "vx/ui/NavigationController.h"
#include "vx/ui/ViewController.h"

void VXQRLoginRouter::popViewController() {
  auto top = vxTopViewController();
  if (!top || !top->navigationController()) return;
  top->navigationController()->popViewController(true);
}

void VXQRLoginRouter::popToHomeViewController() {
  // A fixed route of the application, never one taken from the code.
  auto routes = std::dynamic_pointer_cast<VXRouteServiceProtocol>(VXModuleCenter::routeService());
  if (routes) routes->openRoute(kVXQRLoginHomeRoute, {});
}
