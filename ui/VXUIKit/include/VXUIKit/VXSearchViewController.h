#pragma once
// The base of every searchable list screen: a table whose header holds a
// search bar. Tapping the bar starts a search (status 1 while the field is
// empty, 2 once it holds text); cancelling ends it (status 0). Results show
// in the same table, or in a table provider the application installs with
// VXSearchAppearance::setSearchTableClass.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "VXUIKit/VXSearchBar.h"
#include "VXUIKit/VXSearchReadyViewController.h"
#include "vx/sys/NotificationCenter.h"
#include "vx/ui/SearchBar.h"
#include "vx/ui/LayoutConstraint.h"
#include "vx/ui/TableView.h"
#include "vx/ui/ViewController.h"

class VXSearchViewController;

// The per-screen navigation bar values a search screen writes and reads.
// They belong to the bar rendering, which builds on this kit, so whoever
// links both installs them (VXSearchViewController::setTopBarAccess) before
// the first search screen loads. A missing member leaves that value alone.
struct VXSearchTopBarAccess {
  // Stores the screen's opt-in to the per-screen bar rendering.
  std::function<void(vx::ViewController&, bool)> setEnableVXNaviRender;
  std::function<void(vx::ViewController&, double)> setTopBarSeparatorAlpha;
  // The separator alpha the screen's bar shows (the effective value).
  std::function<double(vx::ViewController&)> naviPresentSeparatorAlpha;
  std::function<void(vx::ViewController&, double)> setTopBarBlurAlpha;
  std::function<void(vx::ViewController&, std::optional<vx::Color>)> setTopBarBackgroundColor;
  std::function<std::optional<vx::Color>(const vx::ViewController&)> topBarBackgroundColor;
};

// What a search screen asks of the object that supplies its table. Made by
// the class registry (a default constructor), then given its controller.
class VXSearchTableProviderProtocol {
 public:
  virtual ~VXSearchTableProviderProtocol() = default;
  // The table the screen shows; the provider keeps it.
  virtual std::shared_ptr<vx::TableView> tableViewWithFrame(const vx::Rect& frame, vx::TableViewStyle style) = 0;
  // Held weakly: the screen owns its provider.
  virtual std::shared_ptr<VXSearchViewController> searchController() const { return nullptr; }
  virtual void setSearchController(const std::shared_ptr<VXSearchViewController>& controller) { (void)controller; }
  // Answer false to leave the status change to the screen's own hook.
  virtual bool respondsToSearchControllerStatusDidChanged() const { return false; }
  virtual void searchControllerStatusDidChanged(VXSearchViewController& controller) { (void)controller; }
  // Answer true to take text changes over from the screen (it then neither
  // scrolls nor reloads on them).
  virtual bool respondsToSearchControllerTextDidChange() const { return false; }
  virtual void searchControllerTextDidChange(VXSearchViewController& controller, const std::string& text) {
    (void)controller, (void)text;
  }
};

class VXSearchViewController : public vx::ViewController,
                               public vx::TableViewDataSource,
                               public vx::TableViewDelegate,
                               public VXSearchBarDelegate {
  VX_DECLARE_CLASS(VXSearchViewController, vx::ViewController)

 public:
  enum : std::uint64_t { kSearchStatusIdle = 0, kSearchStatusReady = 1, kSearchStatusSearching = 2 };

  VXSearchViewController();
  ~VXSearchViewController() override;

  // Made when the view loads.
  const std::shared_ptr<vx::TableView>& tableView() const { return tableView_; }
  const std::shared_ptr<VXSearchBar>& searchBar() const { return searchBar_; }
  // The table header holding the bar while no search runs.
  const std::shared_ptr<VXSearchBarContainerView>& searchBarContainer() const { return searchBarContainer_; }
  // Fills the space above the table with the bar's colour.
  const std::shared_ptr<vx::View>& statusBarFillView() const { return statusBarFillView_; }
  // How far the table's top sits below the view's top: 0 while idle, room
  // for the status bar while the bar is at the top of the screen.
  double tableTopOffset() const;

  static void setTopBarAccess(VXSearchTopBarAccess access);
  static const VXSearchTopBarAccess& topBarAccess();
  // Set before the view loads.
  vx::TableViewStyle tableStyle() const { return tableStyle_; }
  void setTableStyle(vx::TableViewStyle style) { tableStyle_ = style; }
  // True: ignore the appearance's table class for this screen.
  bool disableApperanceTableClass() const { return disableApperanceTableClass_; }
  void setDisableApperanceTableClass(bool disable) { disableApperanceTableClass_ = disable; }
  // The provider made from the appearance's table class, when one is used.
  const std::shared_ptr<VXSearchTableProviderProtocol>& tableFrom() const { return tableFrom_; }

  // Height of the header that holds the search bar.
  double searchContainerHeight() const;

  std::uint64_t searchStatus() const { return searchStatus_; }
  // A new value is stored and reported to exactly one party: the provider
  // when it answers the status change, else searchControllerStatusDidChanged.
  void setSearchStatus(std::uint64_t status);

  // The overlay shown while the field is empty (a VXSearchReadyViewController
  // by default); a new one is told its screen, the old one forgets it.
  const std::shared_ptr<vx::ViewController>& searchReadyController() const { return searchReadyController_; }
  void setSearchReadyController(std::shared_ptr<vx::ViewController> controller);
  // Shows the results itself when set: text changes then neither scroll
  // nor reload the table, and ending a search does not reload it.
  const std::shared_ptr<vx::ViewController>& searchResultController() const { return searchResultController_; }
  void setSearchResultController(std::shared_ptr<vx::ViewController> controller) {
    searchResultController_ = std::move(controller);
  }
  // Part of the table's bottom inset added for the keyboard.
  double keyboardInset() const { return keyboardInset_; }
  void keyboardDidShow(const vx::Notification& notification);
  void keyboardWillHide(const vx::Notification& notification);

  // -1 while a drag reveals the header, 1 while it hides it, 0 otherwise.
  std::int64_t dragDirection() const { return dragDirection_; }
  vx::Point lastCotentOffset() const { return lastCotentOffset_; }
  // Subclasses overriding these call the base first.
  void scrollViewDidScroll(vx::ScrollView& scrollView) override;
  // A drag that stops with the header partly hidden snaps it open or shut.
  void scrollViewDidEndDragging(vx::ScrollView& scrollView, bool willDecelerate) override;

  // The bar rendering's own setter (when installed), then the search bar
  // and the fill view take the resulting colour.
  void setVx_topBarBackgroundColor(std::optional<vx::Color> color);
  // Paints the search bar with the screen's top bar colour and the fill
  // view like the bar; for a rendering that stored the colour itself.
  void topBarBackgroundColorDidChange();

  // Hooks for subclasses.
  virtual void searchControllerStatusDidChanged() {}
  virtual void searchControllerTableViewInitial() {}
  // After the cancel button has been styled.
  virtual void searchControllerRightButtonInitial() {}
  // The keyboard is about to come up / has gone down, whichever input it
  // serves; the notification carries its frames and animation. The base
  // keeps the last rows above the keyboard on its own (keyboardDidShow,
  // keyboardWillHide), so these are for a subclass's own views.
  virtual void searchControllerKeyboardWillShow(const vx::Notification& notification) { (void)notification; }
  virtual void searchControllerKeyboardDidHide(const vx::Notification& notification) { (void)notification; }

  // Fixed answers of every search screen.
  bool vx_enableVXNaviRender() const { return true; }
  bool shouldAutorotate() const override { return true; }
  unsigned supportedInterfaceOrientations() const override { return vx::kOrientationMaskPortrait; }
  vx::ModalPresentationStyle modalPresentationStyle() const override { return vx::ModalPresentationStyle::fullScreen; }
  // The theme's.
  vx::StatusBarStyle preferredStatusBarStyle() const override;
  // The interactive back gesture only while no search runs.
  bool vx_naviPopGestureShouldBegin() const { return searchStatus_ == kSearchStatusIdle; }
  // Styles the cancel button from the bar appearance of the search screens.
  void vx_searchBarCancelButtonInitial() override;

  // Table data source of the base: no sections, no rows.
  int numberOfSections(vx::TableView& tableView) override;
  int numberOfRowsInSection(vx::TableView& tableView, int section) override;
  std::shared_ptr<vx::TableViewCell> cellForRowAtIndexPath(vx::TableView& tableView,
                                                           const vx::IndexPath& indexPath) override;

  // Search bar: subclasses call the base first.
  bool searchBarShouldBeginEditing(vx::SearchBar& bar) override;
  void searchBarTextDidChange(vx::SearchBar& bar, const std::string& text) override;
  void searchBarCancelButtonClicked(vx::SearchBar& bar) override;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidLayoutSubviews() override;

 private:
  class OffsetObserver;

  void applyBarAppearance();
  VXSearchChildControllerProtocol* readyChild() const;
  void addReadyView();
  void placeReadyView();
  void setUpTable();
  void setUpHeader();
  void setUpStatusBarFill();
  void setTableTopOffset(double offset);
  double searchingTopOffset() const;
  bool barInHeader() const;
  void moveBarToView();
  void moveBarToHeader();
  void readyWillAppear(bool animated);
  void readyWillDisappear(bool animated);
  // The bar's bottom in the header: the container height plus the bounds
  // insets' bottom plus the table's offset (only a pull-down while idle).
  void placeBarInHeader();
  void setBarBottom(double bottom);
  void tableContentOffsetDidChange();
  void updateTopBarSeparator();
  void endSearch();

  std::shared_ptr<vx::TableView> tableView_;
  std::shared_ptr<VXSearchBar> searchBar_;
  std::shared_ptr<VXSearchBarContainerView> searchBarContainer_;
  std::shared_ptr<vx::View> statusBarFillView_;
  vx::LayoutConstraintRef tableTop_;
  std::shared_ptr<OffsetObserver> offsetObserver_;
  std::shared_ptr<vx::ViewController> searchResultController_;
  std::shared_ptr<VXSearchTableProviderProtocol> tableFrom_;
  vx::TableViewStyle tableStyle_ = vx::TableViewStyle::plain;
  bool disableApperanceTableClass_ = false;
  std::uint64_t searchStatus_ = kSearchStatusIdle;
  // Counts starts and ends of searches, so that the end of a start's
  // animation knows whether the search is still on.
  std::uint64_t searchRun_ = 0;
  // The overlay was last told to appear.
  bool readyShown_ = false;
  std::shared_ptr<vx::ViewController> searchReadyController_;
  double keyboardInset_ = 0;
  std::int64_t dragDirection_ = 0;
  vx::Point lastCotentOffset_;
  vx::ObserverToken keyboardWillShow_;
  vx::ObserverToken keyboardDidShow_;
  vx::ObserverToken keyboardWillHide_;
  vx::ObserverToken keyboardDidHide_;
};
