#include <gtest/gtest.h>

#include "HoverTestSupport.h"

namespace hover_holder_test {

using hover_test::HoverFixture;
using hover_test::kPageWidth;

class CountingDraggingDelegate : public VXTabPagingHorizontalDraggingContainerDelegate {
 public:
  void didTap() override { ++taps; }
  void contentMoveToContainer() override { ++movedBack; }
  void contentRemoveFromContainer() override { ++movedOut; }
  std::optional<bool> isVisibleOnItem() override { return visible; }

  std::optional<bool> visible;
  int taps = 0;
  int movedBack = 0;
  int movedOut = 0;
};

class HoverItemScrollViewTest : public HoverFixture {
 protected:
  // A drag-intercepting strip inside the current page's list, below the
  // header and the bar, with a button-like label in it.
  std::shared_ptr<VXHoverPageItemScrollView> addStrip(const std::shared_ptr<CountingDraggingDelegate>& delegate) {
    auto room = current();
    auto strip = VXHoverPageItemScrollView::initWithFrame({0, 300, kPageWidth, 60}, room);
    strip->setDraggingDelegate(delegate);
    auto label = std::make_shared<vx::Label>();
    label->setText("Scene strip");
    label->setFrame({10, 10, 150, 30});
    strip->contentView()->addSubview(label);
    room->itemScrollView()->addSubview(strip);
    driver.runUntilIdle();
    return strip;
  }
};

TEST_F(HoverItemScrollViewTest, HolderLaysOutItsInnerScrollViewSlightlyWider) {
  auto holder = std::make_shared<VXHoverPageItemScrollView>(vx::Rect{0, 0, 200, 50});
  EXPECT_FALSE(holder->bounces());
  EXPECT_FALSE(holder->scrollsToTop());
  EXPECT_FALSE(holder->container()->bounces());
  EXPECT_FALSE(holder->container()->showsHorizontalScrollIndicator());
  EXPECT_EQ(holder->container()->contentInsetAdjustmentBehavior(), vx::ContentInsetAdjustmentBehavior::never);
  EXPECT_TRUE(holder->contentViewOnContainer());
  EXPECT_EQ(holder->contentView()->superview(), holder->container().get());
  holder->setFrame({0, 0, 300, 60});
  holder->layoutIfNeeded();
  EXPECT_EQ(holder->container()->frame(), (vx::Rect{0, 0, 300, 60}));
  EXPECT_DOUBLE_EQ(holder->container()->contentSize().width, 300 + static_cast<double>(0.1f));
  EXPECT_EQ(holder->container()->contentSize().height, 0);
  EXPECT_EQ(holder->contentView()->frame(), (vx::Rect{0, 0, 300, 60}));
  EXPECT_FALSE(holder->contentView()->isAccessibilityElement());
  // The extra tenth lets the inner view take a sideways drag.
  EXPECT_TRUE(holder->container()->scrollBy({20, 0}));
}

TEST_F(HoverItemScrollViewTest, OwnerItemIsSetOnceWhileItLivesAndRegistersTheHolder) {
  auto first = std::make_shared<vx::Object>();
  auto second = std::make_shared<vx::Object>();
  auto holder = VXHoverPageItemScrollView::initWithFrame({0, 0, 10, 10}, first);
  holder->setOwnerItem(second);
  EXPECT_EQ(holder->ownerItem(), first);
  EXPECT_EQ(VXHoverPageItemScrollView::horizontalDragInterceptContainersAtItem(first).size(), 1u);
  EXPECT_TRUE(VXHoverPageItemScrollView::horizontalDragInterceptContainersAtItem(second).empty());
  // Registered once however often it is added.
  VXHoverPageItemScrollView::addHorizontalDragInterceptContainer(holder, first);
  EXPECT_EQ(VXHoverPageItemScrollView::horizontalDragInterceptContainersAtItem(first).size(), 1u);
  // Nothing for a missing item, or for a view that is not a holder.
  VXHoverPageItemScrollView::addHorizontalDragInterceptContainer(holder, nullptr);
  VXHoverPageItemScrollView::addHorizontalDragInterceptContainer(std::make_shared<vx::View>(), second);
  EXPECT_TRUE(VXHoverPageItemScrollView::horizontalDragInterceptContainersAtItem(second).empty());
  EXPECT_TRUE(VXHoverPageItemScrollView::horizontalDragInterceptContainersAtItem(nullptr).empty());
  // Once the owner is gone another may take its place.
  first.reset();
  holder->setOwnerItem(second);
  EXPECT_EQ(holder->ownerItem(), second);
}

TEST_F(HoverItemScrollViewTest, MovingContentOutAndBackTellsTheDelegate) {
  auto delegate = std::make_shared<CountingDraggingDelegate>();
  auto holder = std::make_shared<VXHoverPageItemScrollView>(vx::Rect{0, 0, 100, 40});
  holder->setDraggingDelegate(delegate);
  auto elsewhere = std::make_shared<vx::View>();
  holder->moveContentToView(elsewhere);
  EXPECT_FALSE(holder->contentViewOnContainer());
  EXPECT_EQ(holder->contentView()->superview(), elsewhere.get());
  EXPECT_EQ(delegate->movedOut, 1);
  holder->contentView()->setFrame({30, 30, 100, 40});
  // Layout of the holder leaves lifted content where it was put.
  holder->setNeedsLayout();
  holder->layoutIfNeeded();
  EXPECT_EQ(holder->contentView()->frame(), (vx::Rect{30, 30, 100, 40}));
  holder->resetContentView();
  EXPECT_TRUE(holder->contentViewOnContainer());
  EXPECT_EQ(holder->contentView()->superview(), holder->container().get());
  EXPECT_EQ(holder->contentView()->frame(), holder->container()->bounds());
  EXPECT_EQ(delegate->movedBack, 1);
}

TEST_F(HoverItemScrollViewTest, TappingTheContentTellsTheDelegate) {
  show({"A", "B"});
  auto delegate = std::make_shared<CountingDraggingDelegate>();
  addStrip(delegate);
  ASSERT_TRUE(driver.tap("Scene strip").ok());
  EXPECT_EQ(delegate->taps, 1);
}

// A visible strip's content is lifted into the container for the swipe, at
// the same place on screen, and put back when the swipe ends; strips that
// are not visible (or do not say) stay in the page and are reset only.
TEST_F(HoverItemScrollViewTest, VisibleInterceptContentIsLiftedWhilePaging) {
  struct Case {
    std::optional<bool> visible;
    bool lifted;
  };
  for (const auto& c : {Case{true, true}, Case{false, false}, Case{std::nullopt, false}}) {
    SCOPED_TRACE(c.visible.has_value() ? (*c.visible ? "visible" : "hidden") : "no answer");
    show({"A", "B"});
    auto delegate = std::make_shared<CountingDraggingDelegate>();
    delegate->visible = c.visible;
    auto strip = addStrip(delegate);
    const vx::Rect before = onScreen(*strip->contentView());
    ASSERT_TRUE(pager().beginDrag());
    EXPECT_EQ(container->noScrollContainers().size(), 1u);
    EXPECT_EQ(strip->contentView()->superview() == container.get(), c.lifted);
    EXPECT_EQ(strip->contentViewOnContainer(), !c.lifted);
    EXPECT_EQ(delegate->movedOut, c.lifted ? 1 : 0);
    pager().dragBy({-100, 0});
    if (c.lifted) {
      EXPECT_EQ(onScreen(*strip->contentView()), before) << "stays put while the pages slide";
    } else {
      EXPECT_EQ(onScreen(*strip->contentView()).origin.x, before.origin.x - 100);
    }
    pager().endDrag({-1, 0});
    driver.runUntilIdle();
    EXPECT_EQ(container->currentIndex(), 1);
    EXPECT_TRUE(container->noScrollContainers().empty());
    EXPECT_EQ(strip->contentView()->superview(), strip->container().get());
    EXPECT_TRUE(strip->contentViewOnContainer());
    EXPECT_EQ(delegate->movedBack, 1);
  }
}

}  // namespace hover_holder_test
