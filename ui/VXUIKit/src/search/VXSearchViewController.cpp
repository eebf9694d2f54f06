#include "VXUIKit/VXSearchViewController.h"

#include "VXUIKit/VXSearchAppearance.h"
#include "vx/ui/NavigationController.h"
#include <algorithm>

#include "vx/ui/Button.h"
#include "vx/ui/Keyboard.h"
#include "vx/ui/Screen.h"
#include "vx/ui/Label.h"
#include "vx/ui/TableViewCell.h"
#include "vx/ui/TextField.h"

VXSearchViewController::VXSearchViewController()
    : searchReadyController_(std::make_shared<VXSearchReadyViewController>()) {}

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
  }
  // Below the search bar, to the view's other edges.
  const double top = searchBar_->convertPointTo({0, searchBar_->bounds().size.height}, view().get()).y;
  const auto b = view()->bounds();
  overlay->setFrame({0, top, b.size.width, std::max(0.0, b.size.height - top)});
  view()->bringSubviewToFront(overlay.get());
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

void VXSearchViewController::scrollViewDidScroll(vx::ScrollView& scrollView) {
  if (&scrollView != tableView_.get()) return;
  const auto offset = scrollView.contentOffset();
  if (scrollView.isDragging()) {
    if (offset.y < lastCotentOffset_.y) {
      dragDirection_ = -1;
    } else if (offset.y > lastCotentOffset_.y) {
      dragDirection_ = 1;
    }
  }
  lastCotentOffset_ = offset;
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

void VXSearchViewController::keyboardWillHide(const vx::Notification&) {
  if (!tableView_) return;
  auto insets = tableView_->contentInset();
  insets.bottom -= keyboardInset_;
  keyboardInset_ = 0;
  tableView_->setContentInset(insets);
}

VXSearchViewController::~VXSearchViewController() = default;

double VXSearchViewController::searchContainerHeight() const {
  if (searchBarContainer_) return searchBarContainer_->frame().size.height;
  // Asked while the table is made, before the header exists: the header
  // will be as high as the bar.
  return searchBar_ ? searchBar_->frame().size.height : 0;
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
  view()->setBackgroundColor(vx::Color::white());
  auto self = std::static_pointer_cast<VXSearchViewController>(shared_from_this());
  searchBar_ = std::make_shared<VXSearchBar>();
  searchBar_->sizeToFit();
  searchBar_->setDelegate(std::weak_ptr<vx::SearchBarDelegate>(self));
  applyBarAppearance();
  setUpTable();
  setUpHeader();
  searchStatus_ = kSearchStatusIdle;
  if (auto* ready = readyChild()) ready->setSearchController(std::static_pointer_cast<VXSearchViewController>(self));
  auto& center = vx::NotificationCenter::defaultCenter();
  std::weak_ptr<VXSearchViewController> weak = self;
  // The tokens end the observation when the screen goes.
  keyboardDidShow_ = center.addObserver(vx::Keyboard::kDidShowNotification, [weak](const vx::Notification& n) {
    if (auto screen = weak.lock()) screen->keyboardDidShow(n);
  });
  keyboardWillHide_ = center.addObserver(vx::Keyboard::kWillHideNotification, [weak](const vx::Notification& n) {
    if (auto screen = weak.lock()) screen->keyboardWillHide(n);
  });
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

void VXSearchViewController::setUpTable() {
  auto self = std::static_pointer_cast<VXSearchViewController>(shared_from_this());
  const auto* tableClass = VXSearchAppearance::appearance()->searchTableClass();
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
  searchControllerTableViewInitial();
  if (!tableView_->tableDelegate()) tableView_->setDelegate(std::weak_ptr<vx::TableViewDelegate>(self));
  if (!tableView_->dataSource()) tableView_->setDataSource(std::weak_ptr<vx::TableViewDataSource>(self));
  tableView_->setFrame(view()->bounds());
  tableView_->setAutoresizingMask(vx::kAutoresizingFlexibleWidth | vx::kAutoresizingFlexibleHeight);
  if (tableView_->superview() != view().get()) view()->addSubview(tableView_);
}

void VXSearchViewController::setUpHeader() {
  const double height = searchBar_->frame().size.height;
  searchBarContainer_ = std::make_shared<vx::View>(vx::Rect{0, 0, view()->bounds().size.width, height});
  searchBar_->setFrame({0, 0, searchBarContainer_->bounds().size.width, height});
  searchBar_->setAutoresizingMask(vx::kAutoresizingFlexibleWidth);
  searchBarContainer_->addSubview(searchBar_);
  tableView_->setTableHeaderView(searchBarContainer_);
}

void VXSearchViewController::viewWillAppear(bool animated) {
  vx::ViewController::viewWillAppear(animated);
  if (!searchBar_ || !searchBar_->isEditing()) {
    setSearchStatus(kSearchStatusIdle);
  } else {
    setSearchStatus(searchBar_->text().empty() ? kSearchStatusReady : kSearchStatusSearching);
  }
}

bool VXSearchViewController::searchBarShouldBeginEditing(vx::SearchBar& bar) {
  if (auto* nav = navigationController()) nav->setNavigationBarHidden(true, true);
  bar.setShowsCancelButton(true, true);
  return true;
}

void VXSearchViewController::searchBarTextDidBeginEditing(vx::SearchBar& bar) {
  const bool empty = bar.text().empty();
  if (empty) {
    addReadyView();
    if (auto* ready = readyChild()) ready->viewControllerWillAppearWithAnimation(true);
  }
  setSearchStatus(empty ? kSearchStatusReady : kSearchStatusSearching);
  if (empty) {
    if (auto* ready = readyChild()) ready->viewControllerDidAppear();
  }
}

void VXSearchViewController::searchBarTextDidChange(vx::SearchBar&, const std::string& text) {
  const auto previous = searchStatus_;
  setSearchStatus(text.empty() ? kSearchStatusReady : kSearchStatusSearching);
  if (searchStatus_ == kSearchStatusReady && previous != kSearchStatusReady) {
    addReadyView();
    if (auto* ready = readyChild()) {
      ready->viewControllerWillAppearWithAnimation(false);
      ready->viewControllerDidAppear();
    }
  } else if (previous == kSearchStatusReady && searchStatus_ == kSearchStatusSearching) {
    if (auto* ready = readyChild()) {
      ready->viewControllerWillDisappearWithAnimation(false);
      ready->viewControllerDidDisappear();
    }
  }
  if (text.empty() && tableView_) tableView_->setContentOffset({0, 0}, false);
  if (tableFrom_ && tableFrom_->respondsToSearchControllerTextDidChange()) {
    tableFrom_->searchControllerTextDidChange(*this, text);
    return;
  }
  if (tableView_ && (previous == kSearchStatusSearching || searchStatus_ == kSearchStatusSearching)) {
    tableView_->reloadData();
  }
}

void VXSearchViewController::searchBarCancelButtonClicked(vx::SearchBar&) { endSearch(); }

void VXSearchViewController::endSearch() {
  if (searchBar_) {
    searchBar_->resignFirstResponder();
    searchBar_->setText("");
    searchBar_->setShowsCancelButton(false, true);
  }
  const auto previous = searchStatus_;
  setSearchStatus(kSearchStatusIdle);
  if (previous == kSearchStatusReady) {
    if (auto* ready = readyChild()) {
      ready->viewControllerWillDisappearWithAnimation(true);
      ready->viewControllerDidDisappear();
    }
  }
  if (tableView_) {
    tableView_->setContentOffset({0, 0}, false);
    tableView_->reloadData();
  }
  if (auto* nav = navigationController()) nav->setNavigationBarHidden(false, true);
}
