#include "VXUIKit/VXSearchViewController.h"

#include "VXUIKit/VXSearchAppearance.h"
#include "vx/ui/NavigationController.h"
#include "vx/ui/Button.h"
#include "vx/ui/Label.h"
#include "vx/ui/TableViewCell.h"
#include "vx/ui/TextField.h"

VXSearchViewController::VXSearchViewController() = default;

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
  setSearchStatus(bar.text().empty() ? kSearchStatusReady : kSearchStatusSearching);
}

void VXSearchViewController::searchBarTextDidChange(vx::SearchBar&, const std::string& text) {
  const auto previous = searchStatus_;
  setSearchStatus(text.empty() ? kSearchStatusReady : kSearchStatusSearching);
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
  setSearchStatus(kSearchStatusIdle);
  if (tableView_) {
    tableView_->setContentOffset({0, 0}, false);
    tableView_->reloadData();
  }
  if (auto* nav = navigationController()) nav->setNavigationBarHidden(false, true);
}
