#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "PageMenuTestSupport.h"
#include "VXPageMenuView/VXPageMenuView.h"
#include "vx/ui/TestDriver.h"

namespace page_menu_view_test {

using page_menu_test::expectColorNear;
using page_menu_test::PageMenuTestBase;

const vx::Color kNormalText = vx::Color::rgba(0, 0, 0, 1);
const vx::Color kSelectedText = vx::Color::rgba(1, 0, 0, 1);

// Title items, one per title; fixed widths and heights when given.
class TitleSource : public VXPageMenuViewDataSource, public VXPageMenuViewDelegate {
 public:
  std::vector<std::string> titles;
  std::map<std::int64_t, double> widths;
  std::map<std::int64_t, double> progressWidths;
  double height = kVXPageMenuNoValue;
  std::vector<std::int64_t> taps;
  int itemRequests = 0;
  bool giveNothing = false;

  std::int64_t numberOfItemsInMenuView(VXPageMenuView&) override { return static_cast<std::int64_t>(titles.size()); }
  std::shared_ptr<vx::View> itemAtIndex(VXPageMenuView&, std::int64_t index) override {
    ++itemRequests;
    if (giveNothing) return nullptr;
    auto item = std::make_shared<VXPageMenuTitleItem>(titles[static_cast<std::size_t>(index)]);
    item->setFont(vx::Font::systemFont(14));
    item->setNormalTextFont(vx::Font::systemFont(14));
    item->setNormalColor(kNormalText);
    item->setSelectedColor(kSelectedText);
    item->setAccessibilityIdentifier("item-" + std::to_string(index));
    return item;
  }
  void didSelectedItemAtIndex(VXPageMenuView&, std::int64_t index) override { taps.push_back(index); }
  double heightForItemAtIndex(VXPageMenuView&, std::int64_t) override { return height; }
  double widthForItemAtIndex(VXPageMenuView&, std::int64_t index) override {
    auto it = widths.find(index);
    return it == widths.end() ? kVXPageMenuNoValue : it->second;
  }
  double widthForProgressViewAtIndex(VXPageMenuView&, std::int64_t index) override {
    auto it = progressWidths.find(index);
    return it == progressWidths.end() ? kVXPageMenuNoValue : it->second;
  }
};

// Passes every scroll step of a paging scroll view to the menu, as the
// screen owning both does.
class PagingFollower : public vx::ScrollViewDelegate {
 public:
  explicit PagingFollower(std::shared_ptr<VXPageMenuView> menu) : menu_(std::move(menu)) {}
  void scrollViewDidScroll(vx::ScrollView& scrollView) override { menu_->updateLayout(scrollView); }

 private:
  std::shared_ptr<VXPageMenuView> menu_;
};

class PageMenuViewTest : public PageMenuTestBase {
 protected:
  void SetUp() override {
    PageMenuTestBase::SetUp();
    window_ = makeWindow();
    menu_ = VXPageMenuView::initWithFrame({0, 100, 375, 44});
    window_->addSubview(menu_);
    source_ = std::make_shared<TitleSource>();
    menu_->setDataSource(source_);
    menu_->setDelegate(source_);
  }
  void TearDown() override {
    menu_.reset();
    window_.reset();
    PageMenuTestBase::TearDown();
  }

  // Three items 60, 80 and 100 wide, side by side: centres 30, 100, 190.
  void loadThree() {
    source_->titles = {"All", "Rooms", "Scenes"};
    source_->widths = {{0, 60}, {1, 80}, {2, 100}};
    menu_->reloadData();
    settle();
  }
  void settle() {
    drain();
    menu_->layoutIfNeeded();
  }
  // A paging scroll view as wide as a page, scrolled to x.
  void scrollPagesTo(double x, double pageWidth = 100) {
    vx::ScrollView pages({0, 0, pageWidth, 300});
    pages.setContentSize({pageWidth * 3, 300});
    pages.setContentOffset({x, 0});
    menu_->updateLayout(pages);
    settle();
  }
  vx::Rect indicatorFrame() const { return menu_->progressView()->frame(); }
  vx::Color itemColor(std::size_t index) const {
    auto label = std::dynamic_pointer_cast<vx::Label>(menu_->menuItemViews()[index]);
    return *label->attributedText().attributesAt(0).foregroundColor;
  }

  std::shared_ptr<vx::Window> window_;
  std::shared_ptr<VXPageMenuView> menu_;
  std::shared_ptr<TitleSource> source_;
};

TEST_F(PageMenuViewTest, ConstructionBuildsTheRowTheIndicatorAndTheHairline) {
  settle();
  EXPECT_EQ(menu_->itemsCount(), 0);
  EXPECT_EQ(menu_->scrollView()->frame(), (vx::Rect{0, 0, 375, 44}));
  EXPECT_FALSE(menu_->scrollView()->showsHorizontalScrollIndicator());
  EXPECT_FALSE(menu_->scrollView()->scrollsToTop());
  EXPECT_TRUE(menu_->scrollView()->clipsToBounds());
  EXPECT_EQ(menu_->bottomLineView()->superview(), menu_.get()) << "the hairline is outside the scrolling row";
  EXPECT_EQ(menu_->bottomLineView()->frame(), (vx::Rect{0, 43.5, 375, 0.5}));
  EXPECT_EQ(menu_->progressView()->superview(), menu_->scrollView().get());
  EXPECT_EQ(menu_->scrollView()->subviews().front(), menu_->progressView()) << "behind the row";
  EXPECT_EQ(menu_->textFont().pointSize(), 15);
  EXPECT_EQ(menu_->normalTextColor(), vx::Color::darkGray());
  EXPECT_EQ(menu_->selectedTextColor(), vx::Color::red());
  // Nothing to do without items.
  menu_->checkStateWithAnimation(true);
  scrollPagesTo(50);
  EXPECT_EQ(menu_->currentIndex(), 0);
  EXPECT_EQ(menu_->scrollRate(), 0);
}

TEST_F(PageMenuViewTest, ReloadBuildsItemsWithTheirSizesAndSelectsTheFirst) {
  source_->height = 30;
  loadThree();
  ASSERT_EQ(menu_->itemsCount(), 3);
  ASSERT_EQ(menu_->allItems().size(), 3u);
  EXPECT_EQ(menu_->stackView()->arrangedSubviews(), menu_->menuItemViews());
  EXPECT_EQ(menu_->menuItemViews()[0]->frame(), (vx::Rect{0, 7, 60, 30}));
  EXPECT_EQ(menu_->menuItemViews()[1]->frame(), (vx::Rect{60, 7, 80, 30}));
  EXPECT_EQ(menu_->menuItemViews()[2]->frame(), (vx::Rect{140, 7, 100, 30}));
  EXPECT_EQ(menu_->currentIndex(), 0);
  EXPECT_EQ(menu_->nextIndex(), 1);
  expectColorNear(itemColor(0), kSelectedText);
  expectColorNear(itemColor(1), kNormalText);
  expectColorNear(itemColor(2), kNormalText);
  EXPECT_EQ(indicatorFrame(), (vx::Rect{0, 42, 60, 2})) << "under the first item, its width, at the bottom";
  EXPECT_EQ(menu_->itemAtIndex(2), menu_->menuItemViews()[2]);
  EXPECT_FALSE(menu_->itemAtIndex(3));
}

TEST_F(PageMenuViewTest, ReloadWithoutACompleteDataSourceChangesNothing) {
  loadThree();
  auto before = menu_->menuItemViews();
  menu_->setDataSource(std::weak_ptr<VXPageMenuViewDataSource>());
  menu_->reloadData();
  menu_->reloadItemAtIndex(1);
  EXPECT_EQ(menu_->menuItemViews(), before);
  EXPECT_EQ(menu_->itemsCount(), 3);
}

TEST_F(PageMenuViewTest, MissingItemViewsAndTheNoValueMarkAreHandled) {
  source_->titles = {"A", "B"};
  source_->giveNothing = true;
  menu_->reloadData();
  settle();
  ASSERT_EQ(menu_->menuItemViews().size(), 2u) << "a placeholder keeps the indices in step";
  EXPECT_TRUE(menu_->menuItemViews()[0]);

  // No width from the delegate: the item keeps its intrinsic width.
  source_->giveNothing = false;
  source_->widths = {{1, 70}};
  menu_->reloadData();
  settle();
  const auto intrinsic = menu_->menuItemViews()[0]->intrinsicContentSize();
  EXPECT_EQ(menu_->menuItemViews()[0]->bounds().width(), intrinsic.width);
  EXPECT_EQ(menu_->menuItemViews()[1]->bounds().width(), 70);
}

TEST_F(PageMenuViewTest, KeepStateDecidesWhereAReloadStarts) {
  struct Case {
    bool keepState;
    std::size_t newCount;
    std::int64_t expected;
  };
  const Case cases[] = {{false, 3, 0}, {true, 3, 2}, {true, 2, 1}, {true, 1, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.keepState) + " " + std::to_string(c.newCount));
    loadThree();
    menu_->setKeepState(c.keepState);
    menu_->selectIndex(2, false);
    ASSERT_EQ(menu_->currentIndex(), 2);
    source_->titles.resize(c.newCount);
    menu_->reloadData();
    settle();
    EXPECT_EQ(menu_->currentIndex(), c.expected);
    expectColorNear(itemColor(static_cast<std::size_t>(c.expected)), kSelectedText);
  }
}

TEST_F(PageMenuViewTest, TapReportsTheIndexWithoutSelecting) {
  loadThree();
  vx::TestDriver driver(window_);
  ASSERT_TRUE(driver.tap("Scenes").ok());
  ASSERT_TRUE(driver.tap("item-1").ok());
  EXPECT_EQ(source_->taps, (std::vector<std::int64_t>{2, 1}));
  EXPECT_EQ(menu_->currentIndex(), 0) << "only the owner changes the selection";

  // Without a delegate a tap goes nowhere.
  auto keep = source_;
  menu_->setDelegate(std::weak_ptr<VXPageMenuViewDelegate>());
  ASSERT_TRUE(driver.tap("All").ok());
  EXPECT_EQ(source_->taps.size(), 2u);
}

// Where the indicator, the current and the next item are for a paging
// offset (pages 100 wide, items centred at 30, 100 and 190).
TEST_F(PageMenuViewTest, PagingOffsetMovesTheIndicatorBetweenItems) {
  struct Case {
    double x;
    std::int64_t current;
    std::int64_t next;
    double rate;
    double centerX;
    double width;
  };
  const Case cases[] = {
      {0, 0, 1, 0, 30, 60},
      {50, 0, 1, 0.5, 65, 70},
      {75, 0, 1, 0.75, 82.5, 75},
      {100, 1, 2, 0, 100, 80},
      {150, 1, 2, 0.5, 145, 90},
      {200, 2, 1, 0, 190, 100},
      // Past the last page the rate turns negative and the indicator moves
      // right (the next item, the previous one, lies to the left).
      {230, 2, 1, -0.3, 217, 106},
      // Before the first page.
      {-30, 0, 1, -0.3, 9, 54},
  };
  loadThree();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    scrollPagesTo(c.x);
    EXPECT_EQ(menu_->currentIndex(), c.current);
    EXPECT_EQ(menu_->nextIndex(), c.next);
    EXPECT_NEAR(menu_->scrollRate(), c.rate, 1e-9);
    EXPECT_NEAR(indicatorFrame().midX(), c.centerX, 1e-9);
    EXPECT_NEAR(indicatorFrame().width(), c.width, 1e-9);
  }
  // Beyond the pages the menu does not follow.
  scrollPagesTo(230);
  scrollPagesTo(300);
  EXPECT_EQ(menu_->currentIndex(), 2);
  EXPECT_NEAR(menu_->scrollRate(), -0.3, 1e-9);
  // A paging scroll view without width is ignored.
  vx::ScrollView empty;
  menu_->updateLayout(empty);
  EXPECT_EQ(menu_->currentIndex(), 2);
}

TEST_F(PageMenuViewTest, PulledBackAWholePageStaysOnTheFirstItem) {
  loadThree();
  scrollPagesTo(-250);
  EXPECT_EQ(menu_->currentIndex(), 0);
  EXPECT_EQ(menu_->nextIndex(), 1);
  EXPECT_NEAR(menu_->scrollRate(), -2.5, 1e-9);
  // the restyling clamps the rate
  expectColorNear(itemColor(0), kSelectedText);
  EXPECT_GE(indicatorFrame().width(), 0);
}

TEST_F(PageMenuViewTest, ItemsCrossFadeWhileThePagesMove) {
  loadThree();
  scrollPagesTo(25);
  expectColorNear(itemColor(0), vx::Color::rgba(0.75, 0, 0, 1));
  expectColorNear(itemColor(1), vx::Color::rgba(0.25, 0, 0, 1));
  // items other than the two involved keep their look
  expectColorNear(itemColor(2), kNormalText);
  scrollPagesTo(230);
  // over-scrolling keeps the last item selected
  expectColorNear(itemColor(2), kSelectedText);
}

// The indicator's width for each animation style (menu style over the
// progress style's) and the delegate's base width.
TEST_F(PageMenuViewTest, IndicatorWidthFollowsTheAnimationStyle) {
  struct Case {
    const char* name;
    unsigned progressStyle;
    unsigned menuStyle;
    double x;
    std::optional<double> base;
    double width;
  };
  const Case cases[] = {
      {"normal on a page", 0, 0, 0, std::nullopt, 60},
      {"normal half-way", 0, 0, 50, std::nullopt, 70},
      {"normal with a base width", 0, 0, 50, 40, 50},
      {"telescopic on a page", 1, 0, 0, std::nullopt, 20},
      {"telescopic a quarter", 1, 0, 25, std::nullopt, 48},
      {"telescopic half-way", 1, 0, 50, std::nullopt, 76},
      {"telescopic three quarters", 1, 0, 75, std::nullopt, 48},
      {"telescopic from the menu style", 0, 1, 50, std::nullopt, 76},
      {"telescopic with a base width", 1, 0, 50, 10, 66},
      {"unknown style", 2, 0, 50, std::nullopt, 0},
      {"unknown menu style", 0, 5, 0, std::nullopt, 0},
  };
  loadThree();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    menu_->progressStyle()->setAnimationStyle(c.progressStyle);
    menu_->setStyle(c.menuStyle);
    source_->progressWidths.clear();
    if (c.base) source_->progressWidths[0] = *c.base;
    scrollPagesTo(c.x);
    EXPECT_NEAR(menu_->progressViewWidth(), c.width, 1e-9);
    EXPECT_NEAR(indicatorFrame().width(), c.width, 1e-9);
  }
}

TEST_F(PageMenuViewTest, ASingleItemKeepsTheIndicatorWhateverTheRate) {
  source_->titles = {"Only"};
  source_->widths = {{0, 90}};
  menu_->reloadData();
  settle();
  for (double x : {0.0, 40.0, -40.0}) {
    SCOPED_TRACE(x);
    scrollPagesTo(x);
    EXPECT_EQ(menu_->currentIndex(), 0);
    EXPECT_EQ(menu_->nextIndex(), 0);
    EXPECT_EQ(menu_->widthDifference(), 0);
    EXPECT_EQ(menu_->centerXDifference(), 0);
    EXPECT_EQ(menu_->itemSpace(), 0);
    EXPECT_EQ(indicatorFrame(), (vx::Rect{0, 42, 90, 2}));
    expectColorNear(itemColor(0), kSelectedText);
  }
}

TEST_F(PageMenuViewTest, PairedScrollViewDrivesTheMenu) {
  loadThree();
  auto pages = std::make_shared<vx::ScrollView>(vx::Rect{0, 200, 375, 400});
  pages->setPagingEnabled(true);
  pages->setContentSize({375 * 3, 400});
  window_->addSubview(pages);
  auto follower = std::make_shared<PagingFollower>(menu_);
  pages->setDelegate(follower);
  settle();

  ASSERT_TRUE(pages->scrollBy({375, 0}));
  settle();
  menu_->checkStateWithAnimation(false);
  settle();
  EXPECT_EQ(menu_->currentIndex(), 1);
  EXPECT_EQ(indicatorFrame(), (vx::Rect{60, 42, 80, 2}));
  expectColorNear(itemColor(1), kSelectedText);
  expectColorNear(itemColor(0), kNormalText);

  // A tap asks the owner, which pages there; the pages move the menu.
  struct Owner : TitleSource {
    std::weak_ptr<vx::ScrollView> pages;
    void didSelectedItemAtIndex(VXPageMenuView& menu, std::int64_t index) override {
      TitleSource::didSelectedItemAtIndex(menu, index);
      if (auto p = pages.lock()) p->setContentOffset({p->bounds().width() * static_cast<double>(index), 0});
    }
  };
  auto owner = std::make_shared<Owner>();
  owner->pages = pages;
  menu_->setDelegate(owner);
  vx::TestDriver driver(window_);
  ASSERT_TRUE(driver.tap("Scenes").ok());
  settle();
  EXPECT_EQ(menu_->currentIndex(), 2);
  EXPECT_EQ(indicatorFrame().midX(), 190);
  pages->setDelegate(std::weak_ptr<vx::ScrollViewDelegate>());
}

// A row wider than the menu: ten items 80 wide (800) in 375 points.
TEST_F(PageMenuViewTest, RowKeepsTheSelectedItemInView) {
  struct Case {
    std::int64_t index;
    double insetLeft;
    double offset;
  };
  const Case cases[] = {
      {0, 0, 0},        // would be negative: the start
      {5, 0, 252.5},    // centre 440 at the middle
      {9, 0, 425},      // the end: 800 - 375
      {0, 10, -10},     // the start includes the inset
      {9, 0, 425},
  };
  source_->titles = std::vector<std::string>(10, "Tab");
  for (std::int64_t i = 0; i < 10; ++i) source_->widths[i] = 80;
  menu_->reloadData();
  settle();
  EXPECT_EQ(menu_->scrollView()->contentSize().width, 800);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    menu_->setContentInset({0, c.insetLeft, 0, 0});
    menu_->selectIndex(c.index, false);
    settle();
    EXPECT_EQ(menu_->currentIndex(), c.index);
    EXPECT_NEAR(menu_->scrollView()->contentOffset().x, c.offset, 1e-9);
  }
  // The indicator is in the row's content, so it scrolls with the items.
  const auto itemFrame = menu_->menuItemViews()[9]->frame();
  EXPECT_EQ(indicatorFrame().midX(), itemFrame.midX());
}

TEST_F(PageMenuViewTest, NarrowRowIsNeverScrolled) {
  loadThree();
  EXPECT_EQ(menu_->scrollView()->contentOffset().x, 0);
  menu_->selectIndex(2, true);
  EXPECT_EQ(menu_->scrollView()->contentOffset().x, 0);
  settle();
  EXPECT_EQ(menu_->scrollView()->contentOffset().x, 0);
}

TEST_F(PageMenuViewTest, SelectionMovesIndicatorAndAlwaysCompletes) {
  loadThree();
  std::vector<bool> finished;
  menu_->selectIndex(1, false, [&](bool f) { finished.push_back(f); });
  EXPECT_EQ(finished, std::vector<bool>{true}) << "not animated: at once";
  settle();
  EXPECT_EQ(indicatorFrame(), (vx::Rect{60, 42, 80, 2}));
  expectColorNear(itemColor(1), kSelectedText);
  expectColorNear(itemColor(0), kNormalText);

  vx::Animation::setImmediate(false);
  menu_->selectIndex(2, true, [&](bool f) { finished.push_back(f); });
  EXPECT_EQ(finished.size(), 1u) << "animated: when the animation ends";
  bool sawIndicatorAnimation = false;
  for (const auto& info : vx::Animation::running()) {
    if (info.duration == 0.15 && vx::hasOption(info.options, vx::AnimationOptions::curveLinear)) {
      sawIndicatorAnimation = true;
    }
  }
  EXPECT_TRUE(sawIndicatorAnimation);
  vx::Animation::finishAll();
  EXPECT_EQ(finished, (std::vector<bool>{true, true}));
  vx::Animation::setImmediate(true);
  settle();
  EXPECT_EQ(indicatorFrame().midX(), 190);

  // Out of range indices are clamped to the items.
  menu_->selectIndex(-4, false);
  EXPECT_EQ(menu_->currentIndex(), 0);
  menu_->selectIndex(40, false);
  EXPECT_EQ(menu_->currentIndex(), 2);

  // No items: nothing moves, and the caller still hears back.
  auto empty = VXPageMenuView::initWithFrame({0, 0, 100, 40});
  empty->selectIndex(1, true, [&](bool f) { finished.push_back(f); });
  EXPECT_EQ(finished.back(), false);
  EXPECT_EQ(empty->currentIndex(), 0);
}

TEST_F(PageMenuViewTest, ItemWidthsReplaceTheDelegateWidthAndOnlyOnChange) {
  loadThree();
  menu_->setItemWidths({50, 50, 50});
  settle();
  EXPECT_EQ(menu_->menuItemViews()[2]->frame(), (vx::Rect{100, menu_->menuItemViews()[2]->frame().minY(), 50,
                                                          menu_->menuItemViews()[2]->frame().height()}));
  const auto constraintsBefore = menu_->menuItemViews()[0]->constraints().size();
  menu_->setItemWidths({50, 50, 50});
  EXPECT_EQ(menu_->menuItemViews()[0]->constraints().size(), constraintsBefore);
  // Shorter than the items: the others keep their widths.
  menu_->setItemWidths({30});
  settle();
  EXPECT_EQ(menu_->menuItemViews()[0]->bounds().width(), 30);
  EXPECT_EQ(menu_->menuItemViews()[1]->bounds().width(), 50);
  // A reload takes the stored widths over the delegate's; one width
  // constraint per item.
  menu_->setItemWidths({40, 45, 55});
  menu_->reloadData();
  settle();
  EXPECT_EQ(menu_->menuItemViews()[1]->bounds().width(), 45);
  int widthConstraints = 0;
  for (const auto& c : menu_->menuItemViews()[1]->constraints()) {
    if (c->firstAttribute() == vx::LayoutAttribute::width) ++widthConstraints;
  }
  EXPECT_EQ(widthConstraints, 1);
}

TEST_F(PageMenuViewTest, ReloadingOneItemAsksForThatItemOnly) {
  loadThree();
  menu_->selectIndex(1, false);
  const int before = source_->itemRequests;
  auto old = menu_->menuItemViews()[1];
  source_->titles[1] = "Devices";
  menu_->reloadItemAtIndex(1);
  settle();
  EXPECT_EQ(source_->itemRequests, before + 1);
  EXPECT_NE(menu_->menuItemViews()[1], old);
  EXPECT_EQ(old->superview(), nullptr);
  EXPECT_EQ(menu_->stackView()->arrangedSubviews()[1], menu_->menuItemViews()[1]);
  EXPECT_EQ(menu_->menuItemViews()[1]->bounds().width(), 80);
  expectColorNear(itemColor(1), kSelectedText);
  vx::TestDriver driver(window_);
  ASSERT_TRUE(driver.tap("Devices").ok());
  EXPECT_EQ(source_->taps, std::vector<std::int64_t>{1});

  menu_->reloadItemAtIndex(3);  // beyond the items: ignored
  EXPECT_EQ(source_->itemRequests, before + 1);
}

TEST_F(PageMenuViewTest, InsetsAndSpacingReshapeTheRow) {
  loadThree();
  menu_->setMarginInset({2, 10, 4, 20});
  settle();
  EXPECT_EQ(menu_->scrollView()->frame(), (vx::Rect{10, 2, 345, 38}));
  menu_->setPaddingInset({0, 5, 0, 5});
  settle();
  EXPECT_EQ(menu_->scrollView()->frame(), (vx::Rect{5, 0, 365, 44}));
  EXPECT_EQ(menu_->marginInset(), (vx::EdgeInsets{2, 10, 4, 20})) << "each setting keeps its own value";
  menu_->setContentInset({0, 8, 0, 8});
  EXPECT_EQ(menu_->scrollView()->contentInset().left, 8);

  menu_->setItemSpacing(10);
  settle();
  EXPECT_EQ(menu_->stackView()->spacing(), 10);
  EXPECT_EQ(menu_->menuItemViews()[2]->frame().minX(), 160);
  menu_->selectIndex(2, false);
  settle();
  EXPECT_EQ(indicatorFrame().midX(), 210);
}

}  // namespace page_menu_view_test

namespace page_menu_view_test {

// Picture items, restyled by tint; a negative count from the data source.
class PictureSource : public VXPageMenuViewDataSource {
 public:
  std::int64_t count = 2;
  std::int64_t numberOfItemsInMenuView(VXPageMenuView&) override { return count; }
  std::shared_ptr<vx::View> itemAtIndex(VXPageMenuView&, std::int64_t) override {
    auto item = std::make_shared<VXPageMenuImageItem>();
    item->setFrame({0, 0, 30, 30});
    item->setNormalTintColor(vx::Color::rgba(0, 0, 0, 1));
    item->setSelectedTintColor(vx::Color::rgba(0, 0, 1, 1));
    return item;
  }
};

TEST_F(PageMenuViewTest, PictureItemsCrossFadeTheirTintAndBadCountsGiveNoItems) {
  auto pictures = std::make_shared<PictureSource>();
  menu_->setDataSource(pictures);
  menu_->setDelegate(std::weak_ptr<VXPageMenuViewDelegate>());
  menu_->reloadData();
  settle();
  ASSERT_EQ(menu_->itemsCount(), 2);
  expectColorNear(menu_->menuItemViews()[0]->tintColor(), vx::Color::blue());
  scrollPagesTo(40);
  expectColorNear(menu_->menuItemViews()[0]->tintColor(), vx::Color::rgba(0, 0, 0.6, 1));
  expectColorNear(menu_->menuItemViews()[1]->tintColor(), vx::Color::rgba(0, 0, 0.4, 1));
  EXPECT_EQ(menu_->menuItemViews()[0]->backgroundColor(), vx::Color::clear());

  pictures->count = -3;
  menu_->reloadData();
  settle();
  EXPECT_EQ(menu_->itemsCount(), 0);
  EXPECT_TRUE(menu_->menuItemViews().empty());
  EXPECT_TRUE(menu_->stackView()->arrangedSubviews().empty());
}

TEST_F(PageMenuViewTest, DelegateHeightAndStylesReachTheViews) {
  source_->height = 24;
  loadThree();
  EXPECT_EQ(menu_->menuItemViews()[1]->bounds().height(), 24);
  EXPECT_EQ(menu_->menuItemViews()[1]->frame().midY(), 22) << "centred in the row";

  menu_->progressStyle()->setHeight(4);
  menu_->progressStyle()->setBackgroundColor(vx::Color::green());
  settle();
  EXPECT_EQ(indicatorFrame(), (vx::Rect{0, 40, 60, 4}));
  EXPECT_EQ(menu_->progressView()->backgroundColor(), vx::Color::green());
  menu_->progressStyle()->setPosition(VXPageMenuProgressPositionTop);
  settle();
  EXPECT_EQ(indicatorFrame().minY(), 40) << "a new position waits for the next reload";
  menu_->reloadData();
  settle();
  EXPECT_EQ(indicatorFrame(), (vx::Rect{0, 0, 60, 4}));

  menu_->bottomLineStyle()->setHeight(2);
  menu_->bottomLineStyle()->setBackgroundColor(vx::Color::blue());
  settle();
  EXPECT_EQ(menu_->bottomLineView()->frame(), (vx::Rect{0, 42, 375, 2}));
  EXPECT_EQ(menu_->bottomLineView()->backgroundColor(), vx::Color::blue());
  menu_->bottomLineStyle()->setHidden(true);
  EXPECT_TRUE(menu_->bottomLineView()->isHidden());
}

TEST_F(PageMenuViewTest, SettlingScrollsTheRowAnimatedOnlyWhenAsked) {
  source_->titles = std::vector<std::string>(10, "Tab");
  for (std::int64_t i = 0; i < 10; ++i) source_->widths[i] = 80;
  menu_->reloadData();
  settle();
  vx::Animation::setImmediate(false);
  scrollPagesTo(500, 100);
  menu_->checkStateWithAnimation(true);
  EXPECT_TRUE(vx::Animation::isAnimating(menu_->scrollView().get())) << "the row glides to the item";
  vx::Animation::finishAll();
  EXPECT_NEAR(menu_->scrollView()->contentOffset().x, 5 * 80 + 40 - 187.5, 1e-9);
  scrollPagesTo(100, 100);
  menu_->checkStateWithAnimation(false);
  EXPECT_FALSE(vx::Animation::isAnimating(menu_->scrollView().get()));
  EXPECT_EQ(menu_->scrollView()->contentOffset().x, 0);
  vx::Animation::setImmediate(true);
}

}  // namespace page_menu_view_test

namespace page_menu_view_test {

// A data source that keeps its item views and hands the same ones out on
// every reload.
class KeptItemsSource : public TitleSource {
 public:
  std::map<std::int64_t, std::shared_ptr<vx::View>> kept;
  std::shared_ptr<vx::View> itemAtIndex(VXPageMenuView& menu, std::int64_t index) override {
    auto& view = kept[index];
    if (!view) view = TitleSource::itemAtIndex(menu, index);
    return view;
  }
};

TEST_F(PageMenuViewTest, ItemsHandedOutAgainAreNotWiredTwice) {
  auto kept = std::make_shared<KeptItemsSource>();
  kept->titles = {"All", "Rooms"};
  kept->widths = {{0, 60}, {1, 80}};
  menu_->setDataSource(kept);
  menu_->setDelegate(kept);
  for (int i = 0; i < 3; ++i) {
    menu_->reloadData();
    settle();
  }
  menu_->reloadItemAtIndex(1);
  settle();
  ASSERT_EQ(menu_->menuItemViews()[1], kept->kept[1]);
  vx::TestDriver driver(window_);
  ASSERT_TRUE(driver.tap("Rooms").ok());
  EXPECT_EQ(kept->taps, std::vector<std::int64_t>{1});
  EXPECT_EQ(kept->kept[1]->gestureRecognizers().size(), 1u) << "recognizers do not pile up on a kept view";
  int widths = 0;
  for (const auto& c : kept->kept[1]->constraints()) {
    if (c->firstAttribute() == vx::LayoutAttribute::width) ++widths;
  }
  EXPECT_EQ(widths, 1);
  EXPECT_EQ(kept->kept[1]->bounds().width(), 80);
}

}  // namespace page_menu_view_test
