#include "VXLoginModuleDefaultUISkin/CloudApp/VXCloudAppListPresenter.h"

#include "VXFoundationKit_iOS/VXLocalizedBundleManager.h"
#include "VXLoginModuleBizKit/UseCase/VXLoginUsecaseCenter.h"
#include "VXLoginModuleDefaultUISkin/CloudApp/VXCloudAppCell.h"
#include "VXOEMConfig_iOS/VXTheme.h"
#include "VXUIKit/VXScreenMetrics.h"
#include "vx/ui/TableView.h"

namespace {
constexpr const char* kVXCloudAppCellIdentifier = "VXCloudAppCell";
}

VXCloudAppListPresenter::VXCloudAppListPresenter(std::weak_ptr<VXCloudAppListViewProtocol> view)
    : view_(std::move(view)) {}

std::shared_ptr<VXCloudAppUsecaseProtocol> VXCloudAppListPresenter::usecase() {
  // A center of its own, not the shared one: the page's requests never meet
  // the login service's.
  if (!usecase_) usecase_ = std::make_shared<VXLoginUsecaseCenter>()->cloudAppUsecase();
  return usecase_;
}

void VXCloudAppListPresenter::loadView() {
  auto page = view();
  if (!page) return;
  page->configTitle(vx_localized("vx_cloud_app"));
  const auto background = VXTheme::theme()->B1();
  page->configBackgroundColor(background);
  auto table = page->providedTableView();
  if (!table) return;
  tableView_ = table;
  table->registerCell<VXCloudAppCell>(kVXCloudAppCellIdentifier);
  const double barHeight = vxStatusAndNaviBarHeight();
  table->setFrame({0, barHeight, vxScreenWidth(), vxScreenHeight() - barHeight});
  table->setBackgroundColor(background);
  auto self = std::static_pointer_cast<VXCloudAppListPresenter>(shared_from_this());
  table->setDataSource(std::static_pointer_cast<vx::TableViewDataSource>(self));
  table->setDelegate(std::static_pointer_cast<vx::TableViewDelegate>(self));
  table->setEstimatedRowHeight(56);
  table->setRowHeight(vx::TableView::kAutomaticDimension);
}

void VXCloudAppListPresenter::loadData() {
  std::weak_ptr<VXCloudAppListPresenter> weak = std::static_pointer_cast<VXCloudAppListPresenter>(shared_from_this());
  usecase()->getCloudAppBindListWithSuccess(
      [weak](const vx::Array& records) {
        auto self = weak.lock();
        if (!self) return;
        self->models_ = VXCloudAppModel::modelsWithArray(records);
        if (auto table = self->tableView_.lock()) table->reloadData();
        if (self->models_.empty()) {
          if (auto page = self->view()) page->exit();
        }
      },
      [weak](const vx::Error& error) {
        auto self = weak.lock();
        if (!self) return;
        if (auto page = self->view()) page->showError(error);
      });
}

void VXCloudAppListPresenter::unbindCloudAppWithAppID(const std::string& appId, const std::string& userId) {
  std::weak_ptr<VXCloudAppListPresenter> weak = std::static_pointer_cast<VXCloudAppListPresenter>(shared_from_this());
  usecase()->unbindCloudAppWithAppID(
      appId.empty() ? std::nullopt : std::optional<std::string>(appId),
      userId.empty() ? std::nullopt : std::optional<std::string>(userId),
      // The cloud's boolean answer is not a refusal: a refusal comes as an
      // error. Either way the list is read again.
      [weak](bool) {
        auto self = weak.lock();
        if (!self) return;
        if (auto page = self->view()) page->showUnbindSuccess();
        self->loadData();
      },
      [weak](const vx::Error& error) {
        auto self = weak.lock();
        if (!self) return;
        if (auto page = self->view()) page->showError(error);
      });
}

int VXCloudAppListPresenter::numberOfSections(vx::TableView&) { return 1; }

int VXCloudAppListPresenter::numberOfRowsInSection(vx::TableView&, int) { return static_cast<int>(models_.size()); }

std::shared_ptr<vx::TableViewCell> VXCloudAppListPresenter::cellForRowAtIndexPath(vx::TableView& tableView,
                                                                                  const vx::IndexPath& indexPath) {
  auto cell = tableView.dequeueReusableCell(kVXCloudAppCellIdentifier, indexPath);
  auto row = static_cast<std::size_t>(indexPath.row);
  if (auto appCell = std::dynamic_pointer_cast<VXCloudAppCell>(cell); appCell && row < models_.size()) {
    appCell->setModel(models_[row]);
    appCell->setAccessibilityIdentifier("cloud_app_" + models_[row].cappId);
  }
  return cell;
}

std::optional<double> VXCloudAppListPresenter::heightForHeaderInSection(vx::TableView&, int) { return 16; }

std::shared_ptr<vx::View> VXCloudAppListPresenter::viewForHeaderInSection(vx::TableView&, int) {
  return std::make_shared<vx::View>();
}

std::optional<double> VXCloudAppListPresenter::heightForFooterInSection(vx::TableView&, int) { return 0.01; }

std::shared_ptr<vx::View> VXCloudAppListPresenter::viewForFooterInSection(vx::TableView&, int) {
  return std::make_shared<vx::View>();
}

void VXCloudAppListPresenter::didSelectRowAtIndexPath(vx::TableView&, const vx::IndexPath& indexPath) {
  auto row = static_cast<std::size_t>(indexPath.row);
  if (row >= models_.size()) return;
  if (auto page = view()) page->showUnbindAlertWithAppID(models_[row].cappId);
}
