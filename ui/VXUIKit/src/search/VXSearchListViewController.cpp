#include "VXUIKit/VXSearchListViewController.h"

#include <algorithm>

#include "VXFoundationKit_iOS/VXLocalizedBundleManager.h"
#include "VXUIKit/VXScreenMetrics.h"
#include "VXUIKit/VXSearchAppearance.h"
#include "vx/ui/Animation.h"
#include "vx/ui/Keyboard.h"
#include "vx/ui/Label.h"
#include "vx/ui/TableViewCell.h"

VXSearchListViewController::VXSearchListViewController() {
  auto& center = vx::NotificationCenter::defaultCenter();
  // The tokens end the observation before the controller goes.
  keyboardShow_ = center.addObserver(vx::Keyboard::kWillShowNotification,
                                     [this](const vx::Notification& n) { keyboardWillShow(n); });
  keyboardHide_ = center.addObserver(vx::Keyboard::kWillHideNotification,
                                     [this](const vx::Notification& n) { keyboardWillHide(n); });
}

VXSearchListViewController::~VXSearchListViewController() = default;

const std::shared_ptr<vx::View>& VXSearchListViewController::emptyView() {
  if (!emptyView_) {
    emptyView_ = std::make_shared<vx::View>();
    emptyView_->setBackgroundColor(VXSearchAppearance::appearance()->emptyBackgroundColor().value_or(vx::Color::white()));
    emptyView_->setAccessibilityIdentifier("vx_search_empty");
  }
  return emptyView_;
}

const std::shared_ptr<vx::Label>& VXSearchListViewController::emptyLabel() {
  if (!emptyLabel_) {
    emptyLabel_ = std::make_shared<vx::Label>();
    emptyLabel_->setNumberOfLines(0);
    emptyLabel_->setTextAlignment(vx::TextAlignment::center);
    emptyLabel_->setFont(vx::Font::systemFont(14));
    emptyLabel_->setTextColor(
        VXSearchAppearance::appearance()->emptyTextColor().value_or(vx::Color::rgba(0, 0, 0, 0.6)));
  }
  return emptyLabel_;
}

std::shared_ptr<vx::TableView> VXSearchListViewController::tableViewWithFrame(const vx::Rect& frame,
                                                                               vx::TableViewStyle style) {
  tableView_ = std::make_shared<vx::TableView>(frame, style);
  // No separators below the last row.
  tableView_->setTableFooterView(std::make_shared<vx::View>());
  auto self = std::static_pointer_cast<VXSearchListViewController>(shared_from_this());
  tableView_->setDataSource(std::weak_ptr<vx::TableViewDataSource>(self));
  emptyView()->addSubview(emptyLabel());
  emptyView()->setHidden(true);
  tableView_->addSubview(emptyView());
  // Read once: the header does not change height while the screen lives.
  auto screen = searchController();
  panelTop_ = screen ? screen->searchContainerHeight() : 0;
  layoutEmptyView(vxScreenHeight() - panelTop_);
  return tableView_;
}

void VXSearchListViewController::layoutEmptyView(double height) {
  if (!tableView_) return;
  height = std::max(0.0, height);
  emptyView()->setFrame({tableView_->frame().origin.x, panelTop_, tableView_->frame().size.width, height});
  const double maxWidth = std::max(0.0, vxScreenWidth() - 40);
  auto size = emptyLabel()->sizeThatFits({maxWidth, 0});
  size.width = std::min(size.width, maxWidth);
  size.height = std::min(size.height, height);
  const auto panel = emptyView()->bounds();
  emptyLabel()->setFrame(
      {(panel.size.width - size.width) / 2, (panel.size.height - size.height) / 2, size.width, size.height});
}

void VXSearchListViewController::searchControllerStatusDidChanged(VXSearchViewController& controller) {
  if (controller.searchStatus() != VXSearchViewController::kSearchStatusSearching) dismissEmptyView();
}

void VXSearchListViewController::showEmptyView(const std::string& searchText) {
  emptyLabel()->setText(vx_localized("no_search_result") + " \"" + searchText + "\"");
  // The table may have been resized since the panel was placed.
  layoutEmptyView(emptyView()->frame().size.height);
  emptyView()->setHidden(false);
  if (tableView_) {
    tableView_->bringSubviewToFront(emptyView().get());
    tableView_->setScrollEnabled(false);
  }
}

void VXSearchListViewController::dismissEmptyView() {
  emptyView()->setHidden(true);
  if (tableView_) tableView_->setScrollEnabled(true);
}

int VXSearchListViewController::numberOfSections(vx::TableView& tableView) {
  auto screen = searchController();
  return screen ? screen->numberOfSections(tableView) : 1;
}

int VXSearchListViewController::numberOfRowsInSection(vx::TableView& tableView, int section) {
  auto screen = searchController();
  const int rows = screen ? screen->numberOfRowsInSection(tableView, section) : 0;
  if (section == 0 && screen && screen->searchStatus() == VXSearchViewController::kSearchStatusSearching) {
    if (rows > 0) {
      dismissEmptyView();
    } else {
      showEmptyView(screen->searchBar() ? screen->searchBar()->text() : std::string());
    }
  }
  return rows;
}

std::shared_ptr<vx::TableViewCell> VXSearchListViewController::cellForRowAtIndexPath(vx::TableView& tableView,
                                                                                     const vx::IndexPath& indexPath) {
  auto screen = searchController();
  // A table asks for cells only of rows the screen reported; without the
  // screen an empty cell keeps the table whole.
  return screen ? screen->cellForRowAtIndexPath(tableView, indexPath) : std::make_shared<vx::TableViewCell>();
}

std::optional<std::string> VXSearchListViewController::titleForHeaderInSection(vx::TableView& tableView, int section) {
  auto screen = searchController();
  return screen ? screen->titleForHeaderInSection(tableView, section) : std::nullopt;
}

std::optional<std::string> VXSearchListViewController::titleForFooterInSection(vx::TableView& tableView, int section) {
  auto screen = searchController();
  return screen ? screen->titleForFooterInSection(tableView, section) : std::nullopt;
}

bool VXSearchListViewController::canEditRowAtIndexPath(vx::TableView& tableView, const vx::IndexPath& indexPath) {
  auto screen = searchController();
  return screen ? screen->canEditRowAtIndexPath(tableView, indexPath) : false;
}

bool VXSearchListViewController::canMoveRowAtIndexPath(vx::TableView& tableView, const vx::IndexPath& indexPath) {
  auto screen = searchController();
  return screen ? screen->canMoveRowAtIndexPath(tableView, indexPath) : false;
}

void VXSearchListViewController::commitEditingStyle(vx::TableView& tableView, vx::TableViewCellEditingStyle style,
                                                    const vx::IndexPath& indexPath) {
  if (auto screen = searchController()) screen->commitEditingStyle(tableView, style, indexPath);
}

void VXSearchListViewController::moveRowAtIndexPath(vx::TableView& tableView, const vx::IndexPath& from,
                                                    const vx::IndexPath& to) {
  if (auto screen = searchController()) screen->moveRowAtIndexPath(tableView, from, to);
}

namespace {
double searchBarHeight(const std::shared_ptr<VXSearchViewController>& screen) {
  return screen && screen->searchBar() ? screen->searchBar()->frame().size.height : 0;
}
}  // namespace

void VXSearchListViewController::keyboardWillShow(const vx::Notification& notification) {
  if (!tableView_) return;
  const auto end = vx::Keyboard::rectFromValue(notification.userInfo.count(vx::Keyboard::kFrameEndKey)
                                                   ? notification.userInfo.at(vx::Keyboard::kFrameEndKey)
                                                   : vx::Value());
  layoutEmptyView(vxScreenHeight() - searchBarHeight(searchController()) - end.size.height);
  vx::View::animate(0.3, [this] { tableView_->layoutIfNeeded(); });
}

void VXSearchListViewController::keyboardWillHide(const vx::Notification&) {
  if (!tableView_) return;
  layoutEmptyView(vxScreenHeight() - searchBarHeight(searchController()));
  vx::View::animate(0.3, [this] { tableView_->layoutIfNeeded(); });
}
