#include <gtest/gtest.h>

#include "ListsTestSupport.h"
#include "vx/ui/RefreshControl.h"

namespace vx {
namespace {

using testing::ListsTest;

class RefreshControlTest : public ListsTest {
 protected:
  void SetUp() override {
    ListsTest::SetUp();
    sv_ = std::make_shared<ScrollView>(Rect{0, 0, 300, 500});
    sv_->setContentSize({300, 2000});
    sv_->setAlwaysBounceVertical(true);
  }
  // Pulls the content down by `finger` points and lets go.
  void pull(double finger) {
    ASSERT_TRUE(sv_->beginDrag());
    sv_->dragBy({0, finger});
    sv_->endDrag();
  }
  std::shared_ptr<ScrollView> sv_;
};

TEST_F(RefreshControlTest, PullPastTheHeightRefreshesAndHoldsTheHeaderInView) {
  auto header = std::make_shared<RefreshControl>();
  int reloads = 0;
  header->setRefreshingAction([&] { ++reloads; });
  sv_->setRefreshControl(header);
  EXPECT_EQ(header->frame(), (Rect{0, -54, 300, 54}));

  ASSERT_TRUE(sv_->beginDrag());
  sv_->dragBy({0, 200});  // rubber-banded to -100
  EXPECT_EQ(header->state(), RefreshState::pulling);
  EXPECT_NEAR(header->pullingPercent(), 100.0 / 54, 1e-9);
  sv_->endDrag();
  EXPECT_EQ(header->state(), RefreshState::refreshing);
  EXPECT_EQ(reloads, 1);
  EXPECT_EQ(sv_->contentInset().top, 54);
  drain();
  EXPECT_EQ(sv_->contentOffset().y, -54);  // settles with the header shown

  // Pulling again while refreshing starts nothing new.
  pull(200);
  drain();
  EXPECT_EQ(reloads, 1);

  header->endRefreshing();
  EXPECT_EQ(header->state(), RefreshState::idle);
  EXPECT_EQ(sv_->contentInset().top, 0);
  drain();
  EXPECT_EQ(sv_->contentOffset().y, 0);
}

TEST_F(RefreshControlTest, ShortPullOrPullingBackDoesNotRefresh) {
  auto header = std::make_shared<RefreshControl>();
  sv_->setRefreshControl(header);
  pull(80);  // 40 points: less than the header
  drain();
  EXPECT_EQ(header->state(), RefreshState::idle);
  EXPECT_EQ(header->refreshCount(), 0);

  ASSERT_TRUE(sv_->beginDrag());
  sv_->dragBy({0, 200});
  EXPECT_EQ(header->state(), RefreshState::pulling);
  sv_->dragBy({0, -150});  // back above the threshold before letting go
  EXPECT_EQ(header->state(), RefreshState::idle);
  sv_->endDrag();
  drain();
  EXPECT_EQ(header->refreshCount(), 0);
}

TEST_F(RefreshControlTest, BeginRefreshingSendsValueChangedToLiveTargets) {
  auto header = std::make_shared<RefreshControl>();
  sv_->setRefreshControl(header);
  auto owner = std::make_shared<View>();
  auto gone = std::make_shared<View>();
  int calls = 0;
  header->addTarget(owner, [&](Control&) { calls += 1; }, ControlEvent::valueChanged);
  header->addTarget(gone, [&](Control&) { calls += 100; }, ControlEvent::valueChanged);
  gone.reset();
  header->beginRefreshing();
  header->beginRefreshing();  // already refreshing
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(sv_->contentOffset().y, -54);
}

TEST_F(RefreshControlTest, FooterLoadsMoreAtTheEndUntilThereIsNoMore) {
  auto footer = std::make_shared<RefreshControl>(RefreshControlKind::footer);
  int loads = 0;
  footer->setRefreshingAction([&] { ++loads; });
  sv_->setLoadMoreControl(footer);
  EXPECT_EQ(sv_->contentInset().bottom, 44);
  EXPECT_EQ(footer->frame(), (Rect{0, 2000, 300, 44}));

  // Programmatic scrolling is not a person asking for more.
  sv_->setContentOffset(sv_->maximumContentOffset());
  EXPECT_EQ(loads, 0);
  sv_->setContentOffset({0, 0});

  sv_->scrollBy({0, 800});
  drain();
  EXPECT_EQ(loads, 0);  // not at the end yet
  sv_->scrollBy({0, 1000});
  drain();
  EXPECT_EQ(loads, 1);
  EXPECT_TRUE(footer->isRefreshing());

  footer->endRefreshingWithNoMoreData();
  sv_->scrollBy({0, 300});
  drain();
  EXPECT_EQ(loads, 1);
  footer->resetNoMoreData();
  sv_->scrollBy({0, 300});
  drain();
  EXPECT_EQ(loads, 2);
}

TEST_F(RefreshControlTest, FooterOfAShortListLoadsWhenPulledUp) {
  auto footer = std::make_shared<RefreshControl>(RefreshControlKind::footer);
  sv_->setContentSize({300, 200});
  sv_->setLoadMoreControl(footer);
  pull(-100);
  EXPECT_EQ(footer->refreshCount(), 1);
}

TEST_F(RefreshControlTest, RemovingTheControlGivesTheInsetBack) {
  auto footer = std::make_shared<RefreshControl>(RefreshControlKind::footer);
  sv_->setLoadMoreControl(footer);
  sv_->setLoadMoreControl(nullptr);
  EXPECT_EQ(sv_->contentInset().bottom, 0);
  EXPECT_EQ(footer->superview(), nullptr);
}

}  // namespace
}  // namespace vx
