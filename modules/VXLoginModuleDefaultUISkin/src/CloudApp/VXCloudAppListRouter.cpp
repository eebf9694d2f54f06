#include "VXLoginModuleDefaultUISkin/CloudApp/VXCloudAppListRouter.h"

#include "VXLoginModuleDefaultUISkin/CloudApp/VXCloudAppListPresenter.h"
#include "VXLoginModuleDefaultUISkin/CloudApp/VXCloudAppListViewController.h"

std::shared_ptr<VXCloudAppListViewController> VXCloudAppListRouter::getListVC() {
  auto page = std::make_shared<VXCloudAppListViewController>();
  auto presenter = std::make_shared<VXCloudAppListPresenter>(
      std::weak_ptr<VXCloudAppListViewProtocol>(std::static_pointer_cast<VXCloudAppListViewProtocol>(page)));
  page->setPresenter(presenter);
  return page;
}
