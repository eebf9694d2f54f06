#include "VXUIKit/VXSearchViewController.h"

#include "VXUIKit/VXSearchAppearance.h"
#include "vx/ui/NavigationController.h"
#include "vx/ui/TableViewCell.h"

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
  searchBar_ = std::make_shared<vx::SearchBar>();
  searchBar_->setAccessibilityIdentifier("vx_search_bar");
  searchBar_->sizeToFit();
  searchBar_->setDelegate(std::weak_ptr<vx::SearchBarDelegate>(self));
  if (auto tint = VXSearchBarAppearance::appearance()->tintColor()) searchBar_->setTintColor(*tint);
  setUpTable();
  setUpHeader();
  searchStatus_ = kSearchStatusIdle;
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
