#include "VXLoginModuleDefaultUISkin/BindAccount/VXChangeBindAccountRouter.h"

#include "VXLoginModuleDefaultUISkin/BindAccount/VXCheckPasswordConfigurator.h"
#include "VXLoginModuleDefaultUISkin/BindAccount/VXCheckPasswordViewController.h"
#include "VXUIKit/VXViewControllerHelpers.h"
#include "vx/ui/NavigationController.h"

void VXChangeBindAccountRouter::gotoCheckPasswordPageWithType(int type) {
  auto page = VXCheckPasswordConfigurator::confgiureWithType(type);
  auto top = vxTopViewController();
  if (top && top->navigationController()) top->navigationController()->pushViewController(page, true);
}
