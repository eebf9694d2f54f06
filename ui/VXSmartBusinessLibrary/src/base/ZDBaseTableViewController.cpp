#include "VXSmartBusinessLibrary/ZDBaseTableViewController.h"

#include "VXFoundationKit_iOS/VXLocalizedBundleManager.h"
#include "VXOEMConfig_iOS/VXTheme.h"
#include "VXOEMConfig_iOS/VXThemeHelpers.h"
#include "VXSmartBusinessLibrary/UIView+VXBusinessCategories.h"
#include "vx/ui/ImageView.h"
#include "vx/ui/Screen.h"

// ---- Controller

ZDBaseTableViewController::ZDBaseTableViewController() = default;

ZDBaseTableViewController::ZDBaseTableViewController(const vx::Dictionary& query) : ZDBaseViewController(query) {}

const std::shared_ptr<vx::TableView>& ZDBaseTableViewController::tableView() {
  if (!tableView_) makeTableView();
  return tableView_;
}

void ZDBaseTableViewController::makeTableView() {
  const double width = vx::Screen::main()->bounds().size.width;
  tableView_ = std::make_shared<vx::TableView>(vx::Rect{0, 0, width, 0}, tableViewStyle_);
  tableView_->setBackgroundColor(VXTheme::theme()->list_bg_color());
  tableView_->setShowsVerticalScrollIndicator(false);
  tableView_->setShowsHorizontalScrollIndicator(false);
  tableView_->setSeparatorStyle(vx::TableViewCellSeparatorStyle::none);
  tableView_->setContentInset({0, 0, 0, 0});
  auto self = std::static_pointer_cast<ZDBaseTableViewController>(sharedController());
  tableView_->setDataSource(std::static_pointer_cast<vx::TableViewDataSource>(self));
  tableView_->setDelegate(std::static_pointer_cast<vx::TableViewDelegate>(self));
  tableView_->setEstimatedRowHeight(0);
  tableView_->setEstimatedSectionHeaderHeight(0);
  tableView_->setEstimatedSectionFooterHeight(0);

  if (showPullToRefresh()) {
    if (customRefreshView_) {
      tableView_->setRefreshControl(customRefreshView_);
    } else {
      vx_addPullRefreshWithTarget(*tableView_, self, &ZDBaseTableViewController::reload);
    }
  }
  if (showInfinite()) {
    auto footer = std::make_shared<vx::RefreshControl>(vx::RefreshControlKind::footer);
    std::weak_ptr<ZDBaseTableViewController> weak = self;
    footer->setRefreshingAction([weak] {
      if (auto controller = weak.lock()) controller->loadMore();
    });
    footer->setTitle(vx_localized("vx_refresh_footer_idle"), vx::RefreshState::idle);
    footer->setTitle(vx_localized("vx_refresh_footer_pulling"), vx::RefreshState::pulling);
    footer->setTitle(vx_localized("vx_refresh_footer_refreshing"), vx::RefreshState::refreshing);
    footer->setTitle(vx_localized("vx_refresh_footer_nomoredata"), vx::RefreshState::noMoreData);
    tableView_->setLoadMoreControl(footer);
  }
}

void ZDBaseTableViewController::stopPullToRefreshAnimation() {
  if (!tableView_) return;
  if (auto header = tableView_->refreshControl()) header->endRefreshing();
}

void ZDBaseTableViewController::stopInfiniteAnimation() {
  if (!tableView_) return;
  if (auto footer = tableView_->loadMoreControl()) footer->endRefreshing();
}

void ZDBaseTableViewController::reloadTable() { tableView()->reloadData(); }

int ZDBaseTableViewController::numberOfSections(vx::TableView&) { return 1; }

int ZDBaseTableViewController::numberOfRowsInSection(vx::TableView&, int) { return 0; }

std::shared_ptr<vx::TableViewCell> ZDBaseTableViewController::cellForRowAtIndexPath(vx::TableView&,
                                                                                    const vx::IndexPath&) {
  return nullptr;
}

void ZDBaseTableViewController::didSelectRowAtIndexPath(vx::TableView&, const vx::IndexPath&) {}

// ---- Cell

ZDBaseTableViewCell::ZDBaseTableViewCell() : ZDBaseTableViewCell(vx::TableViewCellStyle::defaultStyle, {}) {}

ZDBaseTableViewCell::ZDBaseTableViewCell(vx::TableViewCellStyle style, std::string reuseIdentifier)
    : vx::TableViewCell(style, std::move(reuseIdentifier)) {
  build();
}

void ZDBaseTableViewCell::build() {
  const double width = vx::Screen::main()->bounds().size.width;
  const auto cellBackground = VXTheme::theme()->list_cell_bg_color();
  const auto lineColor = N7(cellBackground);

  topLineView_ = std::make_shared<vx::View>(vx::Rect{0, 0, width, 0.5});
  topLineView_->setBackgroundColor(lineColor);
  topLineView_->setHidden(true);
  contentView()->addSubview(topLineView_);

  bottomLineView_ = std::make_shared<vx::View>(vx::Rect{15, kDesignRowHeight - 0.5, width - 15, 0.5});
  bottomLineView_->setBackgroundColor(lineColor);
  bottomLineView_->setHidden(true);
  contentView()->addSubview(bottomLineView_);

  auto arrow = vx_smart_business_imageNamed("cell_view_arrow");
  if (arrow) arrow = arrow->withRenderingMode(vx::ImageRenderingMode::AlwaysTemplate);
  rightArrowImageView_ = std::make_shared<vx::ImageView>(arrow);
  rightArrowImageView_->setImageName("cell_view_arrow");
  const vx::Size imageSize = arrow ? arrow->size() : vx::Size{0, 0};
  rightArrowImageView_->setFrame({contentView()->bounds().size.width - 22, (kDesignRowHeight - imageSize.height) / 2,
                                  imageSize.width, imageSize.height});
  rightArrowImageView_->setTintColor(N6(cellBackground));
  rightArrowImageView_->setHidden(true);
  contentView()->addSubview(rightArrowImageView_);
}
