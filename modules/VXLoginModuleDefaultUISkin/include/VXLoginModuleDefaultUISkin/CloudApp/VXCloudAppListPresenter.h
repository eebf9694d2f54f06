#pragma once
// Drives the cloud app list page: fetches the bindings, feeds the table and
// unbinds an app after the user confirmed. Cloud answers hold the presenter
// weakly, so a closed page ignores late answers. Main thread only.
#include <memory>
#include <string>
#include <vector>

#include "VXLoginModuleDefaultUISkin/CloudApp/VXCloudAppListProtocols.h"
#include "VXLoginModuleDefaultUISkin/CloudApp/VXCloudAppModel.h"
#include "vx/runtime/Class.h"
#include "vx/runtime/Object.h"
#include "vx/ui/TableView.h"

#include "VXLoginModuleBizKit/UseCase/VXLoginUsecaseProtocols.h"

class VXCloudAppListPresenter : public vx::Object,
                                public VXCloudAppListPresenterProtocol,
                                public vx::TableViewDataSource,
                                public vx::TableViewDelegate {
  VX_DECLARE_CLASS(VXCloudAppListPresenter, vx::Object)

 public:
  VXCloudAppListPresenter() = default;
  // initWithView:
  explicit VXCloudAppListPresenter(std::weak_ptr<VXCloudAppListViewProtocol> view);

  std::shared_ptr<VXCloudAppListViewProtocol> view() const { return view_.lock(); }
  void setView(std::weak_ptr<VXCloudAppListViewProtocol> view) { view_ = std::move(view); }
  const std::vector<VXCloudAppModel>& models() const { return models_; }
  // A use case of its own, made on first use.
  std::shared_ptr<VXCloudAppUsecaseProtocol> usecase();
  void setUsecase(std::shared_ptr<VXCloudAppUsecaseProtocol> usecase) { usecase_ = std::move(usecase); }

  // ---- VXCloudAppListPresenterProtocol
  void loadView() override;
  void loadData() override;
  void unbindCloudAppWithAppID(const std::string& appId, const std::string& userId) override;

  // ---- Table
  int numberOfSections(vx::TableView& tableView) override;
  int numberOfRowsInSection(vx::TableView& tableView, int section) override;
  std::shared_ptr<vx::TableViewCell> cellForRowAtIndexPath(vx::TableView& tableView,
                                                           const vx::IndexPath& indexPath) override;
  std::optional<double> heightForHeaderInSection(vx::TableView& tableView, int section) override;
  std::shared_ptr<vx::View> viewForHeaderInSection(vx::TableView& tableView, int section) override;
  std::optional<double> heightForFooterInSection(vx::TableView& tableView, int section) override;
  std::shared_ptr<vx::View> viewForFooterInSection(vx::TableView& tableView, int section) override;
  void didSelectRowAtIndexPath(vx::TableView& tableView, const vx::IndexPath& indexPath) override;

 private:
  std::weak_ptr<VXCloudAppListViewProtocol> view_;
  std::vector<VXCloudAppModel> models_;
  std::shared_ptr<VXCloudAppUsecaseProtocol> usecase_;
  std::weak_ptr<vx::TableView> tableView_;
};
