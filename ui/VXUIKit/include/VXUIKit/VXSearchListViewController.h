#pragma once
// The result table of the search screens, installed at launch as the search
// appearance's table class. It holds no data: every data-source question of
// its table goes to the search screen it serves (which is also the table's
// delegate). While the screen searches (status 2) and section 0 has no rows,
// a panel says that nothing was found for the search text.

#include <memory>
#include <optional>
#include <string>

#include "VXUIKit/VXSearchViewController.h"
#include "vx/sys/NotificationCenter.h"
#include "vx/ui/TableView.h"
#include "vx/ui/ViewController.h"

namespace vx {
class Label;
}

class VXSearchListViewController : public vx::ViewController,
                                   public vx::TableViewDataSource,
                                   public VXSearchTableProviderProtocol {
  VX_DECLARE_CLASS(VXSearchListViewController, vx::ViewController)

 public:
  // Listens to the keyboard for its whole life.
  VXSearchListViewController();
  ~VXSearchListViewController() override;

  std::shared_ptr<vx::TableView> tableViewWithFrame(const vx::Rect& frame, vx::TableViewStyle style) override;
  const std::shared_ptr<vx::TableView>& tableView() const { return tableView_; }

  std::shared_ptr<VXSearchViewController> searchController() const override { return searchController_.lock(); }
  void setSearchController(const std::shared_ptr<VXSearchViewController>& controller) override {
    searchController_ = controller;
  }
  bool respondsToSearchControllerStatusDidChanged() const override { return true; }
  // Hides the panel whenever the screen is not searching.
  void searchControllerStatusDidChanged(VXSearchViewController& controller) override;

  // The no-result panel (hidden until a search finds nothing) and its text.
  const std::shared_ptr<vx::View>& emptyView();
  const std::shared_ptr<vx::Label>& emptyLabel();
  // Shows the panel for the search text; the table stops scrolling.
  void showEmptyView(const std::string& searchText);
  void dismissEmptyView();

  // Forwarded to the search screen; the answers of a missing screen are
  // one empty section.
  int numberOfSections(vx::TableView& tableView) override;
  int numberOfRowsInSection(vx::TableView& tableView, int section) override;
  std::shared_ptr<vx::TableViewCell> cellForRowAtIndexPath(vx::TableView& tableView,
                                                           const vx::IndexPath& indexPath) override;
  std::optional<std::string> titleForHeaderInSection(vx::TableView& tableView, int section) override;
  std::optional<std::string> titleForFooterInSection(vx::TableView& tableView, int section) override;
  bool canEditRowAtIndexPath(vx::TableView& tableView, const vx::IndexPath& indexPath) override;
  bool canMoveRowAtIndexPath(vx::TableView& tableView, const vx::IndexPath& indexPath) override;
  void commitEditingStyle(vx::TableView& tableView, vx::TableViewCellEditingStyle style,
                          const vx::IndexPath& indexPath) override;
  void moveRowAtIndexPath(vx::TableView& tableView, const vx::IndexPath& from, const vx::IndexPath& to) override;

  void keyboardWillShow(const vx::Notification& notification);
  void keyboardWillHide(const vx::Notification& notification);

 private:
  void layoutEmptyView(double height);

  std::shared_ptr<vx::TableView> tableView_;
  std::shared_ptr<vx::View> emptyView_;
  std::shared_ptr<vx::Label> emptyLabel_;
  std::weak_ptr<VXSearchViewController> searchController_;
  double panelTop_ = 0;
  vx::ObserverToken keyboardShow_;
  vx::ObserverToken keyboardHide_;
};
