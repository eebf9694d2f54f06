#include "VXLoginModuleDefaultUISkin/CloudApp/VXCloudAppListViewController.h"

#include "KavoSmartBaseKit/KavoSmartUser.h"
#include "VXAlertView/VXAlertView.h"
#include "VXFoundationKit_iOS/VXLocalizedBundleManager.h"
#include "VXNavigationController/VXNaviBarItem.h"
#include "VXNavigationController/VXNaviRender.h"
#include "VXOEMConfig_iOS/VXTheme.h"
#include "VXOEMConfig_iOS/VXThemeHelpers.h"
#include "VXProgressHUD/VXProgressHUD.h"
#include "VXSmartBusinessLibrary/ZDProgressUtils.h"
#include "VXUIKit/VXViewControllerHelpers.h"
#include "vx/sys/ApplicationState.h"
#include "vx/ui/NavigationController.h"

VXCloudAppListViewController::~VXCloudAppListViewController() = default;

void VXCloudAppListViewController::viewDidLoad() {
  ZDBaseTableViewController::viewDidLoad();
  view()->addSubview(tableView());
  if (presenter_) presenter_->loadView();
  std::weak_ptr<VXCloudAppListViewController> weak =
      std::static_pointer_cast<VXCloudAppListViewController>(sharedController());
  // The token goes with the page, and the observer with it.
  becomeActiveObserver_ = vx::NotificationCenter::defaultCenter().addObserver(
      vx::kApplicationDidBecomeActiveNotification, [weak](const vx::Notification&) {
        if (auto self = weak.lock()) self->reload();
      });
}

void VXCloudAppListViewController::viewWillAppear(bool animated) {
  ZDBaseTableViewController::viewWillAppear(animated);
  reload();
}

void VXCloudAppListViewController::reload() {
  if (presenter_) presenter_->loadData();
}

void VXCloudAppListViewController::configTitle(const std::string& title) {
  setTitle(title);
  setVx_topBarCenterItem(*this, VXNaviBarItem::centerItem(title));
}

void VXCloudAppListViewController::configBackgroundColor(const vx::Color& color) {
  view()->setBackgroundColor(color);
}

std::shared_ptr<vx::TableView> VXCloudAppListViewController::providedTableView() { return tableView(); }

void VXCloudAppListViewController::showError(const vx::Error& error) {
  VXProgressHUD::hideAllHUDFor(view().get());
  ZDProgressUtils::showError(error);
}

void VXCloudAppListViewController::showUnbindSuccess() {
  VXProgressHUD::hideAllHUDFor(view().get());
  VXProgressHUD::showSuccessMessage(vx_localized("vx_unbind_success"), nullptr, nullptr);
}

void VXCloudAppListViewController::showUnbindAlertWithAppID(const std::string& appId) {
  VXProgressHUD::hideHUDForKeyWindow();
  auto alert = VXAlertView::initSimpleAlertWithTitle(vx_localized("vx_unbind_alert_title"),
                                                     vx_localized("vx_unbind_alert_message"), 0);
  const auto alertBackground = VXTheme::theme()->B4();
  auto cancel = VXAlertAction::actionWithTitle(vx_localized("vx_cancel"), N1(alertBackground),
                                               vx::Font::systemFont(16, vx::FontWeight::semibold), nullptr);
  cancel->accessibilityIdentifier = "dialog_cancel";
  std::weak_ptr<VXCloudAppListViewController> weak =
      std::static_pointer_cast<VXCloudAppListViewController>(sharedController());
  auto confirm = VXAlertAction::actionWithTitle(
      vx_localized("vx_unbind_confirm"), N2(alertBackground), vx::Font::systemFont(16), [weak, appId] {
        auto self = weak.lock();
        if (!self || !self->presenter_) return;
        self->presenter_->unbindCloudAppWithAppID(appId, KavoSmartUser::sharedInstance()->uid().value_or(""));
      });
  confirm->accessibilityIdentifier = "dialog_confirm";
  alert->addAlertAction(cancel);
  alert->addAlertAction(confirm);
  alert->show();
}

void VXCloudAppListViewController::exit() {
  auto top = vxTopViewController();
  if (!top || !top->navigationController()) return;
  top->navigationController()->popViewController(true);
}
