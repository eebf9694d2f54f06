#pragma once
// What the cloud app list page and its presenter ask of each other.
#include <memory>
#include <string>

#include "vx/runtime/Error.h"
#include "vx/ui/Color.h"

namespace vx {
class TableView;
}

class VXCloudAppListPresenterProtocol {
 public:
  virtual ~VXCloudAppListPresenterProtocol() = default;
  // Title, background and table set-up of the page.
  virtual void loadView() = 0;
  // Fetches the bind list and shows it; an empty list closes the page.
  virtual void loadData() = 0;
  virtual void unbindCloudAppWithAppID(const std::string& appId, const std::string& userId) = 0;
};

class VXCloudAppListViewProtocol {
 public:
  virtual ~VXCloudAppListViewProtocol() = default;
  virtual void configTitle(const std::string& title) = 0;
  virtual void configBackgroundColor(const vx::Color& color) = 0;
  virtual std::shared_ptr<vx::TableView> providedTableView() = 0;
  virtual void showError(const vx::Error& error) = 0;
  virtual void showUnbindSuccess() = 0;
  virtual void showUnbindAlertWithAppID(const std::string& appId) = 0;
  // Leaves the page.
  virtual void exit() = 0;
};
