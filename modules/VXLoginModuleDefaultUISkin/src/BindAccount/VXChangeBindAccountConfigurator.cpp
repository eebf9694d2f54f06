#include "VXLoginModuleDefaultUISkin/BindAccount/VXChangeBindAccountConfigurator.h"

#include "VXLoginModuleDefaultUISkin/BindAccount/VXChangeBindAccountPresenter.h"
#include "VXLoginModuleDefaultUISkin/BindAccount/VXChangeBindAccountRouter.h"
#include "VXLoginModuleDefaultUISkin/BindAccount/VXChangeBindAccountViewController.h"

std::shared_ptr<VXChangeBindAccountViewController> VXChangeBindAccountConfigurator::configureWithIsEmail(bool isEmail) {
  auto page = std::make_shared<VXChangeBindAccountViewController>();
  auto router = std::make_shared<VXChangeBindAccountRouter>();
  auto presenter = std::make_shared<VXChangeBindAccountPresenter>(
      std::weak_ptr<VXChangeBindAccountViewProtocol>(std::static_pointer_cast<VXChangeBindAccountViewProtocol>(page)),
      router);
  presenter->setViewType(isEmail ? 1 : 0);
  page->setPresenter(presenter);
  return page;
}
