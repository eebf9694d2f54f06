#include "VXLoginModuleDefaultUISkin/Region/VXRegionSelectViewController.h"

#include "VXAlertView/VXAlertView.h"
#include "VXFoundationKit_iOS/VXLocalizedBundleManager.h"
#include "VXLoginModuleBizKit/VXLoginModuleBiz.h"
#include "VXLoginModuleBizKit/VXLoginModuleRequestBiz.h"
#include "VXLoginModuleDefaultUISkin/Base/VXLoginResources.h"
#include "VXLoginModuleDefaultUISkin/Privacy/VXPrivacyAgreementView.h"
#include "VXSmartBusinessLibrary/ZDProgressUtils.h"
#include "VXUIKit/VXColorHelpers.h"
#include "VXUIKit/VXScreenMetrics.h"
#include "vx/ui/ImageView.h"
#include "VXSmartBusinessLibrary/VXThemedControls.h"
#include "vx/ui/NavigationController.h"

#include <algorithm>

namespace {
constexpr const char* kVXRegionCheckedImage = "VXLoginModule.bundle/images/vx_login_checked";
constexpr double kVXRegionHeaderHeight = 16;
}  // namespace

// ---- VXRegionCell

VXRegionCell::VXRegionCell() : VXRegionCell(VXRegionSelectViewController::kCellReuseIdentifier) {}

VXRegionCell::VXRegionCell(const std::string& reuseIdentifier)
    : vx::TableViewCell(vx::TableViewCellStyle::defaultStyle, reuseIdentifier) {
  setSelectionStyle(vx::TableViewCellSelectionStyle::none);
}

void VXRegionCell::setModel(const VXRegionModel& model, bool selected) {
  textLabel()->setText(model.isDefault ? model.name + " (" + vx_localized("login_region_recommend") + ")" : model.name);
  if (!selected) {
    setAccessoryView(nullptr);
    return;
  }
  auto check = std::make_shared<vx::ImageView>(vxlogin_templateImageNamed(kVXRegionCheckedImage));
  check->setTintColor(vx_colorWithHex(0xFFC400));
  check->setAccessibilityIdentifier("area_checked");
  if (!check->image()) check->setFrame({{0, 0}, {16, 16}});
  setAccessoryView(check);
}

// ---- VXRegionSelectViewController

VXRegionSelectViewController::VXRegionSelectViewController(std::string countryCode, std::string selectServer)
    : countryCode_(std::move(countryCode)), selectServer_(std::move(selectServer)) {}

VXRegionSelectViewController::~VXRegionSelectViewController() = default;

const std::shared_ptr<VXLoginModuleRequestBiz>& VXRegionSelectViewController::service() {
  if (!service_) service_ = std::make_shared<VXLoginModuleRequestBiz>();
  return service_;
}

void VXRegionSelectViewController::viewDidLoad() {
  ZDBaseViewController::viewDidLoad();
  setTitle(vx_localized("login_title_region_select"));
  buildViews();
  makeConstraints();
  initData();
}

void VXRegionSelectViewController::buildViews() {
  const vx::Color background = vx_colorWithHex(0xF8F8F8);
  view()->setBackgroundColor(background);
  tableView_ = std::make_shared<vx::TableView>(vx::TableViewStyle::grouped);
  tableView_->setSeparatorStyle(vx::TableViewCellSeparatorStyle::none);
  tableView_->setBackgroundColor(background);
  auto header = std::make_shared<vx::View>();
  header->setFrame({{0, 0}, {vxScreenWidth(), kVXRegionHeaderHeight}});
  tableView_->setTableHeaderView(header);
  tableView_->setRowHeight(kRowHeight);
  auto self = std::static_pointer_cast<VXRegionSelectViewController>(shared_from_this());
  tableView_->setDataSource(std::weak_ptr<vx::TableViewDataSource>(self));
  tableView_->setDelegate(std::weak_ptr<vx::TableViewDelegate>(self));
  view()->addSubview(tableView_);

  apContentView_ = std::make_shared<vx::View>();
  apContentView_->setBackgroundColor(vx::Color::white());
  view()->addSubview(apContentView_);
  line_ = std::make_shared<vx::View>();
  line_->setBackgroundColor(vx_colorWithHex(0xD8D8D8));
  apContentView_->addSubview(line_);
  apView_ = std::make_shared<VXPrivacyAgreementView>();
  apView_->setAgree(true);
  apContentView_->addSubview(apView_);
}

void VXRegionSelectViewController::makeConstraints() {
  // Placed by frames in viewDidLayoutSubviews: the panel's height follows
  // the agreement text.
}

void VXRegionSelectViewController::viewDidLayoutSubviews() {
  ZDBaseViewController::viewDidLayoutSubviews();
  const vx::Rect bounds = view()->bounds();
  const double width = bounds.size.width;
  const double top = vxStatusAndNaviBarHeight();
  const double bottomGap = vxIsNotchScreen() ? 39 : 5;
  const double rowWidth = std::min(width - 32, vxScreenWidth() - 32);
  double rowHeight = 30;
  const vx::Size fitted = apView_->textView()->sizeThatFits({std::max(0.0, rowWidth - 27), 1000});
  if (fitted.height > rowHeight) rowHeight = fitted.height;
  const double panelHeight = 5 + rowHeight + bottomGap;
  const double tableHeight = std::max(0.0, bounds.size.height - top - panelHeight);
  tableView_->setFrame({{0, top}, {width, tableHeight}});
  apContentView_->setFrame({{0, top + tableHeight}, {width, panelHeight}});
  line_->setFrame({{0, 0}, {width, 1}});
  apView_->setFrame({{(width - rowWidth) / 2, 5}, {rowWidth, rowHeight}});
}

void VXRegionSelectViewController::initData() {
  ZDProgressUtils::showMessag("", nullptr);
  std::weak_ptr<VXRegionSelectViewController> weak =
      std::static_pointer_cast<VXRegionSelectViewController>(shared_from_this());
  service()->regionListWithCountryCode(
      countryCode_,
      [weak](const std::vector<VXRegionModel>& regions) {
        auto page = weak.lock();
        if (!page) return;
        ZDProgressUtils::hideHUDForView(nullptr, true);
        page->dataSource_ = regions;
        page->tableView_->reloadData();
      },
      [weak](const vx::Error& error) {
        auto page = weak.lock();
        if (!page) return;
        ZDProgressUtils::hideHUDForView(nullptr, true);
        ZDProgressUtils::showError(error);
      });
}

int VXRegionSelectViewController::numberOfRowsInSection(vx::TableView& tableView, int section) {
  (void)tableView;
  (void)section;
  return static_cast<int>(dataSource_.size());
}

std::shared_ptr<vx::TableViewCell> VXRegionSelectViewController::cellForRowAtIndexPath(vx::TableView& tableView,
                                                                                      const vx::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<VXRegionCell>(tableView.dequeueReusableCell(kCellReuseIdentifier));
  if (!cell) cell = std::make_shared<VXRegionCell>(kCellReuseIdentifier);
  cell->setAccessibilityIdentifier("area_list");
  const auto row = static_cast<std::size_t>(indexPath.row);
  if (row < dataSource_.size()) {
    const auto& model = dataSource_[row];
    cell->setModel(model, model.region == selectServer_);
  }
  return cell;
}

void VXRegionSelectViewController::didSelectRowAtIndexPath(vx::TableView& tableView, const vx::IndexPath& indexPath) {
  (void)tableView;
  const auto row = static_cast<std::size_t>(indexPath.row);
  if (row >= dataSource_.size()) return;
  const VXRegionModel model = dataSource_[row];
  if (model.region == selectServer_) return;
  if (apView_->agree()) {
    switchRegion(model);
    return;
  }
  std::weak_ptr<VXRegionSelectViewController> weak =
      std::static_pointer_cast<VXRegionSelectViewController>(shared_from_this());
  auto alert = VXAlertView::initWithTitle(vx_localized("login_dialog_region_needagree_title"),
                                          vx_localized("login_dialog_region_needagree_content"), 0, {}, std::nullopt,
                                          nullptr);
  auto cancel = VXAlertAction::actionWithTitle(vx_localized("action_cancel"), nullptr);
  cancel->accessibilityIdentifier = "area_privacy_cancel";
  auto agree = VXAlertAction::actionWithTitle(vx_localized("vx_agree"), [weak, model] {
    auto page = weak.lock();
    if (!page) return;
    page->apView_->setAgree(true);
    page->switchRegion(model);
  });
  agree->accessibilityIdentifier = "area_privacy_agree";
  alert->addAlertActions({cancel, agree});
  alert->show();
}

void VXRegionSelectViewController::switchRegion(const VXRegionModel& model) {
  std::weak_ptr<VXRegionSelectViewController> weak =
      std::static_pointer_cast<VXRegionSelectViewController>(shared_from_this());
  const bool forRegister = isRegister_;
  auto alert = VXAlertView::initWithTitle(
      vx_localized(forRegister ? "login_dialog_notmatch_title" : "login_dialog_changeregion_title"),
      vx_localized(forRegister ? "login_dialog_notmatch_content" : "login_dialog_changeregion_content"), 0, {},
      std::nullopt, nullptr);
  auto cancel = VXAlertAction::actionWithTitle(vx_localized("action_cancel"), nullptr);
  cancel->accessibilityIdentifier = "area_cancel";
  auto confirm = VXAlertAction::actionWithTitle(vx_localized("login_dialog_notmatch_sure"), [weak, model] {
    auto page = weak.lock();
    if (!page) return;
    if (page->isRegister_) {
      if (auto navigation = page->navigationController()) navigation->popViewController(true);
    }
    VXLoginModuleBiz::setUserRegion(model.region);
    VXLoginModuleBiz::setUserRegionName(model.name);
    page->invokeDelegateRegionDidChanged(model);
  });
  confirm->accessibilityIdentifier = "area_complete";
  alert->addAlertActions({cancel, confirm});
  alert->show();
}

void VXRegionSelectViewController::invokeDelegateRegionDidChanged(const VXRegionModel& model) {
  if (auto delegate = delegate_.lock()) delegate->regionDidChanged(model);
}
