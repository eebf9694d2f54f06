#include "VXLoginModuleDefaultUISkin/QRLogin/VXQRLoginConfigurator.h"

#include "VXLoginModuleDefaultUISkin/QRLogin/VXQRLoginPresenter.h"
#include "VXLoginModuleDefaultUISkin/QRLogin/VXQRLoginRouter.h"
#include "VXLoginModuleDefaultUISkin/QRLogin/VXQRLoginViewController.h"

std::shared_ptr<VXQRLoginViewController> VXQRLoginConfigurator::configureWithCodeInfo(const vx::Dictionary& codeInfo) {
  auto page = std::make_shared<VXQRLoginViewController>();
  auto router = std::make_shared<VXQRLoginRouter>();
  auto presenter = std::make_shared<VXQRLoginPresenter>(
      std::weak_ptr<VXQRLoginViewProtocol>(std::static_pointer_cast<VXQRLoginViewProtocol>(page)), router, codeInfo);
  page->setPresenter(presenter);
  return page;
}
