#include "VXLoginModuleDefaultUISkin/BindAccount/VXCheckPasswordConfigurator.h"

#include "VXLoginModuleDefaultUISkin/BindAccount/VXCheckPasswordPresenter.h"
#include "VXLoginModuleDefaultUISkin/BindAccount/VXCheckPasswordRouter.h"
#include "VXLoginModuleDefaultUISkin/BindAccount/VXCheckPasswordViewController.h"

std::shared_ptr<VXCheckPasswordViewController> VXCheckPasswordConfigurator::confgiureWithType(int type) {
  auto page = std::make_shared<VXCheckPasswordViewController>();
  auto router = std::make_shared<VXCheckPasswordRouter>();
  auto presenter = std::make_shared<VXCheckPasswordPresenter>(
      std::weak_ptr<VXCheckPasswordViewProtocol>(std::static_pointer_cast<VXCheckPasswordViewProtocol>(page)), router);
  presenter->setViewType(type);
  page->setPresenter(presenter);
  return page;
}
