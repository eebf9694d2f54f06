#pragma once
// The base of list screens: a themed table, made on first read, with a
// pull-to-refresh header that calls reload() and a load-more footer that
// calls loadMore(). Whether each is installed is asked once, when the
// table is made, so subclasses override showPullToRefresh()/showInfinite()
// or set customRefreshView() before the first read of tableView(). The
// subclass adds the table to its view and lays it out. Main thread only.

#include <memory>
#include <vector>

#include "VXSmartBusinessLibrary/ZDBaseViewController.h"
#include "vx/runtime/Value.h"
#include "vx/ui/RefreshControl.h"
#include "vx/ui/TableView.h"
#include "vx/ui/TableViewCell.h"

class ZDBaseTableViewController : public ZDBaseViewController,
                                  public vx::TableViewDataSource,
                                  public vx::TableViewDelegate {
  VX_DECLARE_CLASS(ZDBaseTableViewController, ZDBaseViewController)

 public:
  ZDBaseTableViewController();
  explicit ZDBaseTableViewController(const vx::Dictionary& query);

  vx::TableViewStyle tableViewStyle() const { return tableViewStyle_; }
  void setTableViewStyle(vx::TableViewStyle style) { tableViewStyle_ = style; }
  const std::shared_ptr<vx::TableView>& tableView();
  bool hasTableView() const { return tableView_ != nullptr; }
  // The subclass's rows.
  vx::Array& dataSource() { return dataSource_; }

  // Used as the pull-to-refresh header when set before the table is made.
  const std::shared_ptr<vx::RefreshControl>& customRefreshView() const { return customRefreshView_; }
  void setCustomRefreshView(std::shared_ptr<vx::RefreshControl> view) { customRefreshView_ = std::move(view); }

  void stopPullToRefreshAnimation();
  void stopInfiniteAnimation();
  void reloadTable();

  // ---- Hooks
  virtual bool showPullToRefresh() { return true; }
  virtual bool showInfinite() { return true; }
  virtual void reload() {}
  virtual void loadMore() {}

  // ---- Table defaults: one section, no rows, no cell, nothing on selection
  int numberOfSections(vx::TableView& tableView) override;
  int numberOfRowsInSection(vx::TableView& tableView, int section) override;
  std::shared_ptr<vx::TableViewCell> cellForRowAtIndexPath(vx::TableView& tableView,
                                                           const vx::IndexPath& indexPath) override;
  void didSelectRowAtIndexPath(vx::TableView& tableView, const vx::IndexPath& indexPath) override;

 private:
  void makeTableView();

  vx::TableViewStyle tableViewStyle_ = vx::TableViewStyle::plain;
  std::shared_ptr<vx::TableView> tableView_;
  vx::Array dataSource_;
  std::shared_ptr<vx::RefreshControl> customRefreshView_;
};

// A cell with a top line, an inset bottom line and a right arrow, hidden
// until a subclass shows them. Positions assume a row 88 points high.
class ZDBaseTableViewCell : public vx::TableViewCell {
  VX_DECLARE_CLASS(ZDBaseTableViewCell, vx::TableViewCell)

 public:
  static constexpr double kDesignRowHeight = 88;
  ZDBaseTableViewCell();
  ZDBaseTableViewCell(vx::TableViewCellStyle style, std::string reuseIdentifier);

  const std::shared_ptr<vx::View>& topLineView() const { return topLineView_; }
  void setTopLineView(std::shared_ptr<vx::View> view) { topLineView_ = std::move(view); }
  const std::shared_ptr<vx::View>& bottomLineView() const { return bottomLineView_; }
  void setBottomLineView(std::shared_ptr<vx::View> view) { bottomLineView_ = std::move(view); }
  const std::shared_ptr<vx::ImageView>& rightArrowImageView() const { return rightArrowImageView_; }
  void setRightArrowImageView(std::shared_ptr<vx::ImageView> view) { rightArrowImageView_ = std::move(view); }

 private:
  void build();

  std::shared_ptr<vx::View> topLineView_;
  std::shared_ptr<vx::View> bottomLineView_;
  std::shared_ptr<vx::ImageView> rightArrowImageView_;
};
