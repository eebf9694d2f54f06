#pragma once
// A home-page-like screen for the hover page container: one page per room,
// each a controller with a vertical list whose top holds the shared header
// area and, under it, the hover area that sticks to the top once the header
// has scrolled away (the page's own business, as feature screens do it).

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "VXTabPagingView/VXHoverPageContainerView.h"
#include "vx/sys/Clock.h"
#include "vx/sys/RunLoop.h"
#include "vx/ui/Animation.h"
#include "vx/ui/Label.h"
#include "vx/ui/TestDriver.h"
#include "vx/ui/Window.h"

namespace hover_test {

constexpr double kPageWidth = 320;
constexpr double kPageHeight = 480;
constexpr double kHeaderHeight = 200;
constexpr double kHoverHeight = 44;
constexpr double kListHeight = 2000;
inline const char kRoomIdentifier[] = "room";

class RoomPage : public vx::ViewController, public VXPagingContainerItem, public vx::ScrollViewDelegate {
 public:
  RoomPage() { ++created; }

  void viewDidLoad() override {
    list_ = std::make_shared<vx::ScrollView>(vx::Rect{0, 0, kPageWidth, kPageHeight});
    list_->setContentSize({kPageWidth, kListHeight});
    list_->setBounces(true);
    list_->setContentInsetAdjustmentBehavior(vx::ContentInsetAdjustmentBehavior::never);
    view()->addSubview(list_);
    headerArea_ = std::make_shared<vx::View>();
    hoverArea_ = std::make_shared<vx::View>();
    title_ = std::make_shared<vx::Label>();
    title_->setFrame({10, 0, 200, 30});
    rows_ = std::make_shared<vx::View>();
    rows_->addSubview(title_);
    list_->addSubview(rows_);
    list_->addSubview(headerArea_);
    // Above the rows and the header, so it covers them once pinned.
    list_->addSubview(hoverArea_);
    place();
  }
  void setRoom(const std::string& room) {
    view();
    title_->setText(room);
    title_->setAccessibilityIdentifier("title." + room);
    room_ = room;
  }
  const std::string& room() const { return room_; }

  std::shared_ptr<vx::View> itemMainView() override { return view(); }
  std::shared_ptr<vx::ScrollView> itemScrollView() override {
    view();
    return list_;
  }
  std::shared_ptr<vx::View> itemHeaderContainer() override {
    view();
    return headerArea_;
  }
  std::shared_ptr<vx::View> itemHoverContainer() override {
    view();
    return hoverArea_;
  }
  void updateItemHeaderView(const std::shared_ptr<vx::View>& header) override {
    ++headerUpdates;
    headerHeight_ = header ? header->frame().height() : 0;
    if (list_) place();
  }
  void updateItemHoverView(const std::shared_ptr<vx::View>& hover) override {
    ++hoverUpdates;
    hoverHeight_ = hover ? hover->frame().height() : 0;
    if (list_) place();
  }

  void scrollViewDidScroll(vx::ScrollView&) override { pinHover(); }

  static inline int created = 0;
  int headerUpdates = 0;
  int hoverUpdates = 0;

 private:
  void place() {
    // Bound late: the list holds its delegate weakly.
    list_->setDelegate(std::static_pointer_cast<RoomPage>(sharedController()));
    headerArea_->setFrame({0, 0, kPageWidth, headerHeight_});
    rows_->setFrame({0, headerHeight_ + hoverHeight_, kPageWidth, kListHeight - headerHeight_ - hoverHeight_});
    pinHover();
  }
  void pinHover() {
    const double y = std::max(headerHeight_, list_->contentOffset().y);
    hoverArea_->setFrame({0, y, kPageWidth, hoverHeight_});
  }

  std::shared_ptr<vx::ScrollView> list_;
  std::shared_ptr<vx::View> headerArea_;
  std::shared_ptr<vx::View> hoverArea_;
  std::shared_ptr<vx::View> rows_;
  std::shared_ptr<vx::Label> title_;
  std::string room_;
  double headerHeight_ = 0;
  double hoverHeight_ = 0;
};

// The screen that owns the container: data source and delegate.
class HomeScreen : public vx::ViewController, public VXPagingContainerDataSource, public VXPagingContainerDelegate {
 public:
  std::uint64_t numOfitemForPagingContainer(VXHoverPageContainerView&) override { return rooms.size(); }
  VXPagingItem itemForPagingContainer(VXHoverPageContainerView& container, std::uint64_t index) override {
    ++itemsAsked;
    if (index >= rooms.size() || rooms[index].empty()) return nullptr;
    return container.dequeueReusableItemWithReuseIdentifier(kRoomIdentifier);
  }
  void willDisplayItem(VXHoverPageContainerView& container, const VXPagingItem& item, std::uint64_t index) override {
    log.push_back("willDisplay " + std::to_string(index));
    if (setHoverPosition) container.setHoverViewPositionYOnCurrentItemScrollView(kHeaderHeight);
    if (auto page = std::dynamic_pointer_cast<RoomPage>(item)) page->setRoom(rooms[index]);
  }
  void currentItemDidChange(VXHoverPageContainerView&, const VXPagingItem& item, std::uint64_t index) override {
    log.push_back("current " + std::to_string(index) + (item ? "" : " (none)"));
  }
  std::vector<std::string> take() {
    auto out = log;
    log.clear();
    return out;
  }

  std::vector<std::string> rooms;
  bool setHoverPosition = true;
  int itemsAsked = 0;
  std::vector<std::string> log;
};

class HoverFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    vx::Clock::setShared(std::make_shared<vx::ManualClock>());
    vx::Window::resetForTesting();
    vx::Animation::resetForTesting();
    vx::RunLoop::main().resetForTesting();
    RoomPage::created = 0;
  }
  void TearDown() override {
    vx::RunLoop::main().runUntilIdle();
    container.reset();
    vx::Window::resetForTesting();
    vx::Animation::resetForTesting();
    vx::RunLoop::main().resetForTesting();
    vx::Clock::setShared(nullptr);
  }

  // The home screen in a shown window, with `rooms` pages, the header and
  // the hover bar set and the pages loaded.
  void show(std::vector<std::string> rooms) {
    RoomPage::created = 0;
    home = std::make_shared<HomeScreen>();
    home->rooms = std::move(rooms);
    window = std::make_shared<vx::Window>();
    window->setRootViewController(home);
    window->makeKeyAndVisible();
    container = VXHoverPageContainerView::initWithFrame({0, 0, kPageWidth, kPageHeight}, home);
    home->view()->addSubview(container);
    container->registerClass([] { return VXPagingItem(std::make_shared<RoomPage>()); }, kRoomIdentifier);
    container->setDatasource(home);
    container->setDelegate(home);
    header = std::make_shared<vx::View>(vx::Rect{0, 0, kPageWidth, kHeaderHeight});
    auto welcome = std::make_shared<vx::Label>();
    welcome->setText("Welcome home");
    welcome->setFrame({10, 10, 200, 30});
    header->addSubview(welcome);
    hover = std::make_shared<vx::View>(vx::Rect{0, 0, kPageWidth, kHoverHeight});
    auto tabs = std::make_shared<vx::Label>();
    tabs->setText("Room tabs");
    tabs->setAccessibilityIdentifier("tabs");
    tabs->setFrame({10, 5, 200, 30});
    hover->addSubview(tabs);
    container->setHeaderView(header);
    container->setHoverView(hover);
    container->reloadData();
    driver.runUntilIdle();
  }

  std::shared_ptr<RoomPage> page(std::uint64_t index) const {
    auto it = container->showingItems().find(index);
    return it == container->showingItems().end() ? nullptr : std::dynamic_pointer_cast<RoomPage>(it->second);
  }
  std::shared_ptr<RoomPage> current() const { return std::dynamic_pointer_cast<RoomPage>(container->currentItem()); }
  vx::ScrollView& pager() { return *container->scrollView(); }
  // Where a view is on screen (window coordinates).
  static vx::Rect onScreen(const vx::View& view) { return view.convertRectTo(view.bounds(), nullptr); }
  // Scrolls the current page's list by `dy` as a finger would, and lets it
  // settle.
  void scrollList(double dy) {
    ASSERT_TRUE(current());
    current()->itemScrollView()->scrollBy({0, dy});
    driver.runUntilIdle();
  }
  // A sideways swipe of `pages` pages' width, left to settle.
  void swipePages(double pages) {
    ASSERT_TRUE(pager().scrollBy({kPageWidth * pages, 0}));
    driver.runUntilIdle();
  }

  std::shared_ptr<HomeScreen> home;
  std::shared_ptr<vx::Window> window;
  std::shared_ptr<VXHoverPageContainerView> container;
  std::shared_ptr<vx::View> header;
  std::shared_ptr<vx::View> hover;
  vx::TestDriver driver;
};

}  // namespace hover_test
