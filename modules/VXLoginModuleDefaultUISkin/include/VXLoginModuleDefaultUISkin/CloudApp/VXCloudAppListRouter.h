#pragma once
// Builds the cloud app list page with its presenter.
#include <memory>

class VXCloudAppListViewController;

class VXCloudAppListRouter {
 public:
  // The page, its presenter made with a weak reference back to it.
  static std::shared_ptr<VXCloudAppListViewController> getListVC();
};
