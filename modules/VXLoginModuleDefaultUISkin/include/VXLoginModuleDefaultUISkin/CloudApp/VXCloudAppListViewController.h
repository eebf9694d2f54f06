#pragma once
// The list of cloud applications linked to the account. Every appearance
// and every return of the application to the foreground reloads it; an
// empty list closes the page. Tapping a row asks whether to unbind it.
#include <memory>
#include <string>

#include "VXLoginModuleDefaultUISkin/CloudApp/VXCloudAppListProtocols.h"
#include "VXSmartBusinessLibrary/ZDBaseTableViewController.h"
#include "vx/sys/NotificationCenter.h"

class VXAlertView;

class VXCloudAppListViewController : public ZDBaseTableViewController, public VXCloudAppListViewProtocol {
  VX_DECLARE_CLASS(VXCloudAppListViewController, ZDBaseTableViewController)

 public:
  VXCloudAppListViewController() = default;
  ~VXCloudAppListViewController() override;

  const std::shared_ptr<VXCloudAppListPresenterProtocol>& presenter() const { return presenter_; }
  void setPresenter(std::shared_ptr<VXCloudAppListPresenterProtocol> presenter) { presenter_ = std::move(presenter); }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  // No pull-to-refresh header and no load-more footer.
  bool showPullToRefresh() override { return false; }
  bool showInfinite() override { return false; }
  void reload() override;

  // ---- VXCloudAppListViewProtocol
  void configTitle(const std::string& title) override;
  void configBackgroundColor(const vx::Color& color) override;
  std::shared_ptr<vx::TableView> providedTableView() override;
  void showError(const vx::Error& error) override;
  void showUnbindSuccess() override;
  void showUnbindAlertWithAppID(const std::string& appId) override;
  void exit() override;

 private:
  std::shared_ptr<VXCloudAppListPresenterProtocol> presenter_;
  vx::ObserverToken becomeActiveObserver_;
};
