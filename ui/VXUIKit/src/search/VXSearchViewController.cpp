#include "VXUIKit/VXSearchViewController.h"

#include <algorithm>
#include <cmath>

#include "VXUIKit/VXScreenMetrics.h"
#include "VXUIKit/VXSearchAppearance.h"
#include "vx/ui/Animation.h"
#include "vx/ui/Application.h"
#include "vx/ui/Button.h"
#include "vx/ui/Keyboard.h"
#include "vx/ui/Label.h"
#include "vx/ui/NavigationController.h"
#include "vx/ui/PanGestureRecognizer.h"
#include "vx/ui/Screen.h"
#include "vx/ui/TableViewCell.h"
#include "vx/ui/TextField.h"

namespace {

// The bar of the search screen moves along with the navigation bar.
constexpr double kNavigationBarHideShowDuration = vx::NavigationController::kHideShowBarDuration;

VXSearchTopBarAccess& sharedTopBarAccess() {
  static VXSearchTopBarAccess access;
  return access;
}

}  // namespace

// Hears the table's offset also when another object is the table's delegate
// (a table provider's own table).
class VXSearchViewController::OffsetObserver : public vx::ScrollViewDelegate {
 public:
  explicit OffsetObserver(std::weak_ptr<VXSearchViewController> screen) : screen_(std::move(screen)) {}
  void scrollViewDidScroll(vx::ScrollView& scrollView) override {
    auto screen = screen_.lock();
    if (screen && scrollView.delegate().get() != static_cast<vx::ScrollViewDelegate*>(screen.get())) {
      screen->tableContentOffsetDidChange();
    }
  }

 private:
  std::weak_ptr<VXSearchViewController> screen_;
};

void VXSearchViewController::setTopBarAccess(VXSearchTopBarAccess access) { sharedTopBarAccess() = std::move(access); }

const VXSearchTopBarAccess& VXSearchViewController::topBarAccess() { return sharedTopBarAccess(); }

VXSearchViewController::VXSearchViewController()
    : searchReadyController_(std::make_shared<VXSearchReadyViewController>()) {}

VXSearchViewController::~VXSearchViewController() {
  if (tableView_ && offsetObserver_) tableView_->removeScrollListener(offsetObserver_.get());
}

void VXSearchViewController::setSearchReadyController(std::shared_ptr<vx::ViewController> controller) {
  if (controller == searchReadyController_) return;
  if (auto* old = readyChild()) old->setSearchController({});
  searchReadyController_ = std::move(controller);
  if (auto* fresh = readyChild()) {
    fresh->setSearchController(std::static_pointer_cast<VXSearchViewController>(shared_from_this()));
  }
}

VXSearchChildControllerProtocol* VXSearchViewController::readyChild() const {
  return dynamic_cast<VXSearchChildControllerProtocol*>(searchReadyController_.get());
}

void VXSearchViewController::addReadyView() {
  if (!searchReadyController_ || !searchBar_) return;
  auto& overlay = searchReadyController_->view();
  if (overlay->superview() != view().get()) {
    addChild(searchReadyController_);
    view()->addSubview(overlay);
    searchReadyController_->didMoveToParent(this);
  }
  placeReadyView();
  view()->bringSubviewToFront(overlay.get());
  // The bar stays above the overlay once it sits in the view.
  if (!barInHeader()) view()->bringSubviewToFront(searchBar_.get());
}

void VXSearchViewController::placeReadyView() {
  if (!searchReadyController_ || !searchBar_) return;
  auto overlay = searchReadyController_->viewIfLoaded();
  if (!overlay || overlay->superview() != view().get()) return;
  // Below the search bar, to the view's other edges.
  const double top = searchBar_->convertPointTo({0, searchBar_->bounds().size.height}, view().get()).y;
  const auto b = view()->bounds();
  overlay->setFrame({0, top, b.size.width, std::max(0.0, b.size.height - top)});
}

void VXSearchViewController::viewDidLayoutSubviews() {
  vx::ViewController::viewDidLayoutSubviews();
  placeReadyView();
}

void VXSearchViewController::keyboardDidShow(const vx::Notification& notification) {
  if (!tableView_) return;
  auto found = notification.userInfo.find(vx::Keyboard::kFrameEndKey);
  const auto end = vx::Keyboard::rectFromValue(found != notification.userInfo.end() ? found->second : vx::Value());
  const double inset = std::max(0.0, vx::Screen::main()->bounds().size.height - end.origin.y);
  auto insets = tableView_->contentInset();
  insets.bottom += inset - keyboardInset_;
  keyboardInset_ = inset;
  tableView_->setContentInset(insets);
}

void VXSearchViewController::keyboardWillHide(const vx::Notification&) {
  if (!tableView_) return;
  auto insets = tableView_->contentInset();
  insets.bottom -= keyboardInset_;
  keyboardInset_ = 0;
  tableView_->setContentInset(insets);
}

void VXSearchViewController::scrollViewDidScroll(vx::ScrollView& scrollView) {
  if (&scrollView == tableView_.get()) tableContentOffsetDidChange();
}

void VXSearchViewController::tableContentOffsetDidChange() {
  if (!tableView_) return;
  const auto offset = tableView_->contentOffset();
  if (tableView_->isDragging()) {
    if (offset.y < lastCotentOffset_.y) {
      dragDirection_ = -1;
    } else if (offset.y > lastCotentOffset_.y) {
      dragDirection_ = 1;
    }
  }
  lastCotentOffset_ = offset;
  if (barInHeader()) placeBarInHeader();
  updateTopBarSeparator();
}

void VXSearchViewController::updateTopBarSeparator() {
  const auto& access = topBarAccess();
  auto* nav = navigationController();
  if (!access.setTopBarSeparatorAlpha || !nav || !searchBar_ || !tableView_) return;
  auto* navView = nav->view().get();
  const auto& navBar = nav->navigationBar();
  const double navBottom = navBar.convertRectTo(navBar.bounds(), navView).maxY();
  const double barBottom = searchBar_->convertRectTo(searchBar_->bounds(), navView).maxY();
  const auto origin = tableView_->frame().origin;
  // Shown once the search bar has scrolled under the navigation bar.
  const double alpha = (navBottom >= barBottom && origin.x >= 0 && origin.y >= 0) ? 1 : 0;
  if (access.naviPresentSeparatorAlpha && std::abs(access.naviPresentSeparatorAlpha(*this) - alpha) < 1e-6) return;
  access.setTopBarSeparatorAlpha(*this, alpha);
}

void VXSearchViewController::scrollViewDidEndDragging(vx::ScrollView& scrollView, bool willDecelerate) {
  if (&scrollView == tableView_.get() && !willDecelerate && !(searchBar_ && searchBar_->isFirstResponder())) {
    const double y = scrollView.contentOffset().y;
    const double h = searchContainerHeight();
    if (y < h) {
      const double threshold = dragDirection_ == -1 ? h / 3 * 2 : h / 3;
      scrollView.setContentOffset({scrollView.contentOffset().x, y > threshold ? h : 0}, true);
    }
  }
  dragDirection_ = 0;
}

double VXSearchViewController::searchContainerHeight() const {
  if (searchBarContainer_) return searchBarContainer_->frame().size.height;
  // Asked while the table is made, before the header exists: what the
  // header will be.
  if (!searchBar_) return 0;
  const auto insets = VXSearchAppearance::appearance()->searchBarBoundsInsets();
  return searchBar_->frame().size.height - insets.top - insets.bottom;
}

vx::StatusBarStyle VXSearchViewController::preferredStatusBarStyle() const {
  return VXSearchBarAppearance::themeColors().statusBarStyle.value_or(vx::ViewController::preferredStatusBarStyle());
}

double VXSearchViewController::tableTopOffset() const { return tableTop_ ? tableTop_->constant() : 0; }

void VXSearchViewController::setTableTopOffset(double offset) {
  if (tableTop_) tableTop_->setConstant(offset);
}

double VXSearchViewController::searchingTopOffset() const {
  if (vxIsNotchScreen()) return vxSafeAreaTop();
  if (vx::Application::shared()->effectiveStatusBarHidden()) return 0;
  auto appearance = VXSearchAppearance::appearance();
  const auto look = appearance->searchBarAppearance();
  return appearance->searchBarBoundsInsets().top - (look->searchFieldInsets.top + 10) + kVXPlainStatusBarHeight;
}

void VXSearchViewController::setSearchStatus(std::uint64_t status) {
  if (status == searchStatus_) return;
  searchStatus_ = status;
  if (tableFrom_ && tableFrom_->respondsToSearchControllerStatusDidChanged()) {
    tableFrom_->searchControllerStatusDidChanged(*this);
  } else {
    searchControllerStatusDidChanged();
  }
}

int VXSearchViewController::numberOfSections(vx::TableView&) { return 0; }

int VXSearchViewController::numberOfRowsInSection(vx::TableView&, int) { return 0; }

std::shared_ptr<vx::TableViewCell> VXSearchViewController::cellForRowAtIndexPath(vx::TableView&,
                                                                                 const vx::IndexPath&) {
  // Only reached when a subclass reports rows without making their cells.
  return std::make_shared<vx::TableViewCell>();
}

void VXSearchViewController::viewDidLoad() {
  vx::ViewController::viewDidLoad();
  const auto& access = topBarAccess();
  if (access.setEnableVXNaviRender) access.setEnableVXNaviRender(*this, vx_enableVXNaviRender());
  setEdgesForExtendedLayout(vx::kRectEdgeNone);
  setAutomaticallyAdjustsScrollViewInsets(false);
  setDefinesPresentationContext(true);
  const auto theme = VXSearchBarAppearance::themeColors();
  view()->setBackgroundColor(theme.appBackground);
  if (access.setTopBarSeparatorAlpha) access.setTopBarSeparatorAlpha(*this, 0);

  auto self = std::static_pointer_cast<VXSearchViewController>(shared_from_this());
  searchBar_ = std::make_shared<VXSearchBar>();
  searchBar_->sizeToFit();
  searchBar_->setDelegate(std::weak_ptr<vx::SearchBarDelegate>(self));
  searchBar_->setBackgroundColor(theme.statusBar.value_or(theme.appBackground));
  if (access.setTopBarBlurAlpha) access.setTopBarBlurAlpha(*this, 0);
  applyBarAppearance();
  // Drags that start on the bar do not scroll the list under it.
  searchBar_->addGestureRecognizer(std::make_shared<vx::PanGestureRecognizer>());

  setUpTable();
  setUpHeader();
  setUpStatusBarFill();
  searchStatus_ = kSearchStatusIdle;
  if (auto* ready = readyChild()) ready->setSearchController(std::static_pointer_cast<VXSearchViewController>(self));
  auto& center = vx::NotificationCenter::defaultCenter();
  std::weak_ptr<VXSearchViewController> weak = self;
  // The tokens end the observation when the screen goes.
  keyboardWillShow_ = center.addObserver(vx::Keyboard::kWillShowNotification, [weak](const vx::Notification& n) {
    if (auto screen = weak.lock()) screen->searchControllerKeyboardWillShow(n);
  });
  keyboardDidShow_ = center.addObserver(vx::Keyboard::kDidShowNotification, [weak](const vx::Notification& n) {
    if (auto screen = weak.lock()) screen->keyboardDidShow(n);
  });
  keyboardWillHide_ = center.addObserver(vx::Keyboard::kWillHideNotification, [weak](const vx::Notification& n) {
    if (auto screen = weak.lock()) screen->keyboardWillHide(n);
  });
  keyboardDidHide_ = center.addObserver(vx::Keyboard::kDidHideNotification, [weak](const vx::Notification& n) {
    if (auto screen = weak.lock()) screen->searchControllerKeyboardDidHide(n);
  });
  offsetObserver_ = std::make_shared<OffsetObserver>(weak);
  tableView_->addScrollListener(offsetObserver_);
}

void VXSearchViewController::applyBarAppearance() {
  const auto look = VXSearchAppearance::appearance()->searchBarAppearance();
  const auto theme = VXSearchBarAppearance::themeColors();
  searchBar_->setAccessibilityIdentifier(look->searchAccessibilityIdentifier);
  searchBar_->setVx_textFieldInsets(look->searchFieldInsets);
  searchBar_->setVx_cancelButtonInsets(look->cancelButtonInsets);
  if (auto tint = look->tintColor() ? look->tintColor() : VXSearchBarAppearance::appearance()->tintColor()) {
    searchBar_->setTintColor(*tint);
  }
  searchBar_->setVx_separatorColor(look->separatorColor);
  searchBar_->setTranslucent(look->translucent);
  if (auto field = searchBar_->vx_textField()) {
    if (look->searchFieldCorner >= 0) field->layer().setCornerRadius(look->searchFieldCorner);
    if (look->searchTextFont) field->setFont(*look->searchTextFont);
    if (look->searchTextColor) field->setTextColor(*look->searchTextColor);
    if (look->searchFieldBackgroundColor) field->setBackgroundColor(*look->searchFieldBackgroundColor);
    if (look->placeholder) {
      vx::TextAttributes attributes;
      attributes.foregroundColor = theme.textColor(theme.b6, 3);
      field->setAttributedPlaceholder(vx::AttributedString(*look->placeholder, attributes));
    }
  }
  searchBar_->setSearchTextPositionAdjustment(look->searchTextOffset);
}

void VXSearchViewController::vx_searchBarCancelButtonInitial() {
  auto button = searchBar_ ? searchBar_->vx_cancelButton() : nullptr;
  if (button) {
    const auto look = VXSearchAppearance::appearance()->searchBarAppearance();
    if (look->cancelButtonFont) button->titleLabel()->setFont(*look->cancelButtonFont);
    if (look->cancelButtonNormalColor) button->setTitleColor(*look->cancelButtonNormalColor);
    if (look->cancelButtonHighlightColor) {
      button->setTitleColor(*look->cancelButtonHighlightColor, vx::ControlState::highlighted);
    }
    if (look->cancelButtonDisableColor) {
      button->setTitleColor(*look->cancelButtonDisableColor, vx::ControlState::disabled);
    }
    button->setAccessibilityIdentifier(look->cancelAccessibilityIdentifier);
  }
  searchControllerRightButtonInitial();
}

void VXSearchViewController::setVx_topBarBackgroundColor(std::optional<vx::Color> color) {
  const auto& access = topBarAccess();
  if (access.setTopBarBackgroundColor) {
    access.setTopBarBackgroundColor(*this, color);
    topBarBackgroundColorDidChange();
    return;
  }
  if (!searchBar_) return;
  searchBar_->setBackgroundColor(color.value_or(vx::Color::clear()));
  if (statusBarFillView_) statusBarFillView_->setBackgroundColor(searchBar_->backgroundColor());
}

void VXSearchViewController::topBarBackgroundColorDidChange() {
  const auto& access = topBarAccess();
  if (!searchBar_ || !access.topBarBackgroundColor) return;
  searchBar_->setBackgroundColor(access.topBarBackgroundColor(*this).value_or(vx::Color::clear()));
  if (statusBarFillView_) statusBarFillView_->setBackgroundColor(searchBar_->backgroundColor());
}

void VXSearchViewController::setUpTable() {
  auto self = std::static_pointer_cast<VXSearchViewController>(shared_from_this());
  auto appearance = VXSearchAppearance::appearance();
  const auto* tableClass = appearance->searchTableClass();
  if (tableClass && !disableApperanceTableClass_) {
    // A class that cannot be made, or that is no table provider, leaves the
    // screen with its own plain table rather than none.
    tableFrom_ = std::dynamic_pointer_cast<VXSearchTableProviderProtocol>(tableClass->createInstance());
    if (tableFrom_) {
      tableFrom_->setSearchController(self);
      tableView_ = tableFrom_->tableViewWithFrame(vx::Rect::zero(), tableStyle_);
    }
  }
  if (!tableView_) tableView_ = std::make_shared<vx::TableView>(vx::Rect::zero(), tableStyle_);
  tableView_->setAccessibilityIdentifier("vx_search_table");
  tableView_->setBackgroundColor(appearance->searchTableBackgroundColor().value_or(vx::Color::white()));
  searchControllerTableViewInitial();
  if (tableView_->contentInset() == vx::EdgeInsets{}) {
    // The last rows stay clear of the home indicator.
    tableView_->setContentInset({0, 0, vxSafeAreaBottom(), 0});
  }
  tableView_->setContentInsetAdjustmentBehavior(vx::ContentInsetAdjustmentBehavior::never);
  if (!tableView_->tableDelegate()) tableView_->setDelegate(std::weak_ptr<vx::TableViewDelegate>(self));
  if (!tableView_->dataSource()) tableView_->setDataSource(std::weak_ptr<vx::TableViewDataSource>(self));
  if (tableView_->superview() != view().get()) view()->addSubview(tableView_);
  auto& root = *view();
  tableView_->setTranslatesAutoresizingMaskIntoConstraints(false);
  tableTop_ = tableView_->topAnchor().constraintEqualTo(root.topAnchor(), 0);
  vx::LayoutConstraint::activate({
      tableTop_,
      tableView_->leftAnchor().constraintEqualTo(root.leftAnchor()),
      tableView_->rightAnchor().constraintEqualTo(root.rightAnchor()),
      tableView_->bottomAnchor().constraintEqualTo(root.bottomAnchor()),
  });
}

void VXSearchViewController::setUpHeader() {
  const auto insets = VXSearchAppearance::appearance()->searchBarBoundsInsets();
  searchBarContainer_ = std::make_shared<VXSearchBarContainerView>(searchBar_);
  const double barHeight = searchBar_->frame().size.height;
  // The bounds insets are parts of the bar that reach beyond the header.
  const double height = barHeight - insets.top - insets.bottom;
  searchBarContainer_->setFrame({0, 0, view()->bounds().size.width, height});
  searchBar_->setFrame({0, 0, view()->bounds().size.width, barHeight});
  searchBar_->setAutoresizingMask(vx::kAutoresizingFlexibleWidth);
  setBarBottom(height + insets.bottom);
  tableView_->setTableHeaderView(searchBarContainer_);
}

void VXSearchViewController::setUpStatusBarFill() {
  statusBarFillView_ = std::make_shared<vx::View>();
  statusBarFillView_->setBackgroundColor(searchBar_->backgroundColor());
  statusBarFillView_->setAccessibilityIdentifier("vx_search_status_fill");
  view()->insertSubview(statusBarFillView_, 0);
  auto& root = *view();
  statusBarFillView_->setTranslatesAutoresizingMaskIntoConstraints(false);
  vx::LayoutConstraint::activate({
      statusBarFillView_->topAnchor().constraintEqualTo(root.topAnchor()),
      statusBarFillView_->leftAnchor().constraintEqualTo(root.leftAnchor()),
      statusBarFillView_->rightAnchor().constraintEqualTo(root.rightAnchor()),
      statusBarFillView_->bottomAnchor().constraintEqualTo(tableView_->topAnchor()),
  });
}

bool VXSearchViewController::barInHeader() const {
  return searchBar_ && searchBarContainer_ && searchBar_->superview() == searchBarContainer_.get();
}

void VXSearchViewController::setBarBottom(double bottom) {
  auto frame = searchBar_->frame();
  frame.origin.y = bottom - frame.size.height;
  searchBar_->setFrame(frame);
}

void VXSearchViewController::placeBarInHeader() {
  if (!tableView_) return;
  const auto insets = VXSearchAppearance::appearance()->searchBarBoundsInsets();
  double y = tableView_->contentOffset().y;
  // While idle only a pull-down counts: the bar stays where it is on screen
  // and leaves with the header when the list scrolls up.
  if (searchStatus_ == kSearchStatusIdle) y = std::min(y, 0.0);
  setBarBottom(searchContainerHeight() + insets.bottom + y);
}

void VXSearchViewController::moveBarToView() {
  if (!barInHeader()) return;
  const auto onScreen = searchBar_->convertRectTo(searchBar_->bounds(), view().get());
  view()->addSubview(searchBar_);
  searchBar_->setFrame(onScreen);
}

void VXSearchViewController::moveBarToHeader() {
  if (!searchBar_ || !searchBarContainer_) return;
  if (!barInHeader()) {
    const auto frame = searchBar_->frame();
    searchBarContainer_->addSubview(searchBar_);
    searchBar_->setFrame({0, frame.origin.y, searchBarContainer_->bounds().size.width, frame.size.height});
  }
  placeBarInHeader();
}

void VXSearchViewController::readyWillAppear(bool animated) {
  readyShown_ = true;
  if (auto* ready = readyChild()) ready->viewControllerWillAppearWithAnimation(animated);
}

void VXSearchViewController::readyWillDisappear(bool animated) {
  readyShown_ = false;
  if (auto* ready = readyChild()) ready->viewControllerWillDisappearWithAnimation(animated);
}

void VXSearchViewController::viewWillAppear(bool animated) {
  vx::ViewController::viewWillAppear(animated);
  if (!searchBar_ || !searchBar_->isFirstResponder()) {
    setSearchStatus(kSearchStatusIdle);
  } else {
    setSearchStatus(searchBar_->text().empty() ? kSearchStatusReady : kSearchStatusSearching);
  }
}

bool VXSearchViewController::searchBarShouldBeginEditing(vx::SearchBar& bar) {
  if (auto* nav = navigationController()) nav->setNavigationBarHidden(true, true);
  bar.setShowsCancelButton(true, true);
  setTableTopOffset(searchingTopOffset());
  const auto run = ++searchRun_;
  std::weak_ptr<VXSearchViewController> weak = std::static_pointer_cast<VXSearchViewController>(shared_from_this());
  vx::View::animate(
      kNavigationBarHideShowDuration,
      [this] {
        view()->layoutIfNeeded();
        if (searchBar_->text().empty()) {
          addReadyView();
          readyWillAppear(true);
        }
      },
      [weak, run](bool) {
        auto self = weak.lock();
        // A search ended before the bar got to the top stays ended.
        if (!self || !self->searchBar_ || self->searchRun_ != run) return;
        const bool empty = self->searchBar_->text().empty();
        self->setSearchStatus(empty ? kSearchStatusReady : kSearchStatusSearching);
        self->moveBarToView();
        if (empty) {
          if (auto* ready = self->readyChild()) ready->viewControllerDidAppear();
        }
      });
  return true;
}

void VXSearchViewController::searchBarTextDidChange(vx::SearchBar&, const std::string& text) {
  const auto previous = searchStatus_;
  setSearchStatus(text.empty() ? kSearchStatusReady : kSearchStatusSearching);
  if (searchStatus_ == kSearchStatusReady && previous != kSearchStatusReady) {
    addReadyView();
    readyWillAppear(false);
    if (auto* ready = readyChild()) ready->viewControllerDidAppear();
  } else if (previous == kSearchStatusReady && searchStatus_ == kSearchStatusSearching) {
    readyWillDisappear(false);
    if (auto* ready = readyChild()) ready->viewControllerDidDisappear();
  }
  if (text.empty() && tableView_ && !searchResultController_) tableView_->setContentOffset({0, 0}, false);
  if (tableFrom_ && tableFrom_->respondsToSearchControllerTextDidChange()) {
    tableFrom_->searchControllerTextDidChange(*this, text);
    return;
  }
  if (tableView_ && !searchResultController_ &&
      (previous == kSearchStatusSearching || searchStatus_ == kSearchStatusSearching)) {
    tableView_->reloadData();
  }
}

void VXSearchViewController::searchBarCancelButtonClicked(vx::SearchBar&) { endSearch(); }

void VXSearchViewController::endSearch() {
  if (!searchBar_) return;
  const auto previous = searchStatus_;
  // Also an overlay a start shows before its animation ends, when the
  // search is cancelled that early.
  const bool overlayShown = previous == kSearchStatusReady || readyShown_;
  ++searchRun_;
  searchBar_->resignFirstResponder();
  searchBar_->setText("");
  setSearchStatus(kSearchStatusIdle);
  if (tableView_) {
    tableView_->setContentOffset({0, 0}, false);
    if (!searchResultController_) tableView_->reloadData();
  }
  searchBar_->setShowsCancelButton(false, true);
  if (auto* nav = navigationController()) nav->setNavigationBarHidden(false, true);
  setTableTopOffset(0);
  std::weak_ptr<VXSearchViewController> weak = std::static_pointer_cast<VXSearchViewController>(shared_from_this());
  vx::View::animate(
      kNavigationBarHideShowDuration,
      [this, overlayShown] {
        view()->layoutIfNeeded();
        if (overlayShown) readyWillDisappear(true);
        setBarBottom(searchContainerHeight());
      },
      [weak, overlayShown](bool) {
        auto self = weak.lock();
        if (!self) return;
        self->moveBarToHeader();
        if (overlayShown) {
          if (auto* ready = self->readyChild()) ready->viewControllerDidDisappear();
        }
      });
}
