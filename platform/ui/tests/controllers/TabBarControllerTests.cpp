#include <gtest/gtest.h>

#include "ControllerTestSupport.h"
#include "vx/ui/NavigationController.h"
#include "vx/ui/TabBarController.h"
#include "vx/ui/Window.h"

namespace vx::testing {
namespace {

class TabBarTest : public ControllerTest {
 protected:
  void SetUp() override {
    ControllerTest::SetUp();
    tabs_ = std::make_shared<TabBarController>();
    a_ = make("A");
    b_ = make("B");
    c_ = make("C");
    tabs_->setViewControllers({a_, b_, c_});
    window_ = show(tabs_);
  }

  std::shared_ptr<TabBarController> tabs_;
  std::shared_ptr<RecordingController> a_, b_, c_;
  std::shared_ptr<Window> window_;
};

class RecordingTabDelegate : public TabBarControllerDelegate {
 public:
  bool shouldSelectViewController(TabBarController&, ViewController& vc) override {
    events.push_back("should " + vc.title());
    return vc.title() != refused;
  }
  void didSelectViewController(TabBarController&, ViewController& vc) override {
    events.push_back("did " + vc.title());
  }
  Log events;
  std::string refused;
};

TEST_F(TabBarTest, FirstTabIsShownAndOthersWait) {
  EXPECT_EQ(tabs_->selectedIndex(), 0u);
  EXPECT_EQ(tabs_->selectedViewController(), a_);
  EXPECT_EQ(a_->appearanceState(), AppearanceState::appeared);
  EXPECT_FALSE(b_->isViewLoaded());
  EXPECT_EQ(a_->tabBarController(), tabs_.get());
  ASSERT_EQ(tabs_->tabBar().buttons().size(), 3u);
  EXPECT_EQ(tabs_->tabBar().buttons()[0]->debugDescriptionForDump().state, "selected");
  window_->layoutIfNeeded();
  // The bar sits on the bottom edge with the home-indicator area under it.
  EXPECT_EQ(tabs_->tabBar().frame(), (Rect{0, 812 - 83, 375, 83}));
  EXPECT_EQ(a_->view()->safeAreaInsets().bottom, 83);
}

TEST_F(TabBarTest, SwitchingRunsBothSides) {
  tabs_->setSelectedIndex(1);
  EXPECT_EQ(takeLog(), (Log{"A.willDisappear", "B.load", "B.willAppear", "A.didDisappear", "B.didAppear"}));
  EXPECT_EQ(a_->view()->window(), nullptr);
  EXPECT_EQ(b_->view()->window(), window_.get());
  EXPECT_EQ(tabs_->tabBar().selectedItem(), b_->tabBarItemRef());
  tabs_->setSelectedIndex(1);  // already selected
  tabs_->setSelectedIndex(7);  // out of range
  EXPECT_TRUE(takeLog().empty());
}

TEST_F(TabBarTest, TapsAskTheDelegate) {
  auto delegate = std::make_shared<RecordingTabDelegate>();
  delegate->refused.assign(1, 'C');  // not = "C": g++ 12 warns falsely (-Wrestrict) there
  tabs_->setDelegate(delegate);
  EXPECT_TRUE(tabs_->tabBar().buttons()[1]->performTap());
  EXPECT_EQ(tabs_->selectedIndex(), 1u);
  tabs_->tabBar().buttons()[2]->performTap();
  EXPECT_EQ(tabs_->selectedIndex(), 1u);
  EXPECT_EQ(delegate->events, (Log{"should B", "did B", "should C"}));
  // Code selects without asking.
  delegate->events.clear();
  tabs_->setSelectedViewController(c_);
  EXPECT_EQ(tabs_->selectedIndex(), 2u);
  EXPECT_TRUE(delegate->events.empty());
}

TEST_F(TabBarTest, BadgesShowOnTheButtons) {
  auto& button = *tabs_->tabBar().buttons()[1];
  b_->tabBarItem().setBadgeValue("3");
  EXPECT_EQ(button.badgeText(), "3");
  EXPECT_EQ(button.debugDescriptionForDump().state, "badge 3");
  b_->tabBarItem().setBadgeValue("");
  EXPECT_EQ(button.debugDescriptionForDump().state, "badge dot");
  b_->tabBarItem().setBadgeValue(std::nullopt);
  EXPECT_EQ(button.debugDescriptionForDump().state, "");
  a_->tabBarItem().setBadgeValue("99+");
  EXPECT_EQ(tabs_->tabBar().buttons()[0]->debugDescriptionForDump().state, "selected badge 99+");
  EXPECT_EQ(button.visibleText(), "B");
}

TEST_F(TabBarTest, NewControllersKeepTheSelectionWhereTheyCan) {
  tabs_->setSelectedIndex(2);
  takeLog();
  auto d = make("D");
  // C stays: it stays selected (at its new index).
  tabs_->setViewControllers({c_, d});
  EXPECT_EQ(tabs_->selectedViewController(), c_);
  EXPECT_EQ(tabs_->selectedIndex(), 0u);
  EXPECT_EQ(a_->parent(), nullptr);
  EXPECT_EQ(takeLog(), (Log{"A.willMove(nil)", "A.didMove(nil)", "B.willMove(nil)", "B.didMove(nil)",
                            "D.willMove", "D.didMove"}));
  // C goes: the same index, clamped.
  tabs_->setViewControllers({d});
  EXPECT_EQ(tabs_->selectedViewController(), d);
  EXPECT_EQ(takeLog(), (Log{"C.willDisappear", "C.willMove(nil)", "C.didMove(nil)", "D.load", "D.willAppear",
                            "C.didDisappear", "D.didAppear"}));
  ASSERT_EQ(tabs_->tabBar().items().size(), 1u);
}

TEST_F(TabBarTest, PushedScreenCanHideTheTabBar) {
  auto nav = std::make_shared<NavigationController>(make("Root"));
  tabs_->setViewControllers({nav, b_});
  tabs_->setSelectedIndex(0);
  window_->layoutIfNeeded();
  EXPECT_FALSE(tabs_->tabBar().isHidden());
  auto detail = make("Detail");
  detail->setHidesBottomBarWhenPushed(true);
  nav->pushViewController(detail, false);
  tabs_->viewIfLoaded()->setNeedsLayout();
  window_->layoutIfNeeded();
  EXPECT_TRUE(tabs_->tabBar().isHidden());
  nav->popViewController(false);
  tabs_->viewIfLoaded()->setNeedsLayout();
  window_->layoutIfNeeded();
  EXPECT_FALSE(tabs_->tabBar().isHidden());
}

TEST_F(TabBarTest, TappingTheSelectedTabAgainPopsItsStack) {
  auto nav = std::make_shared<NavigationController>(make("Root"));
  tabs_->setViewControllers({nav, b_});
  tabs_->setSelectedIndex(0);
  nav->pushViewController(make("Detail"), false);
  tabs_->selectTabAsUser(0);
  drain();
  EXPECT_EQ(nav->viewControllers().size(), 1u);
}

TEST_F(TabBarTest, StatusBarFollowsTheSelectedTab) {
  class Light : public RecordingController {
   public:
    using RecordingController::RecordingController;
    StatusBarStyle preferredStatusBarStyle() const override { return StatusBarStyle::lightContent; }
  };
  auto light = std::make_shared<Light>("L", log_);
  tabs_->setViewControllers({a_, light});
  EXPECT_EQ(Application::shared()->effectiveStatusBarStyle(), StatusBarStyle::defaultStyle);
  tabs_->setSelectedIndex(1);
  EXPECT_EQ(Application::shared()->effectiveStatusBarStyle(), StatusBarStyle::lightContent);
}

}  // namespace
}  // namespace vx::testing
