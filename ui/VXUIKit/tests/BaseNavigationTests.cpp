#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "UIKitFixture.h"
#include "VXUIKit/VXControllerNavigation.h"
#include "VXUIKit/VXScreenMetrics.h"
#include "vx/ui/NavigationBar.h"
#include "vx/ui/NavigationController.h"
#include "vx/ui/TabBarController.h"
#include "vx/ui/ViewController.h"

namespace base_navigation_test {

class BasePage : public vx::ViewController {};
class ListPage : public BasePage {};
class FormPage : public vx::ViewController {};

class OrientedPage : public vx::ViewController {
 public:
  explicit OrientedPage(unsigned mask, bool rotates = true) : mask_(mask), rotates_(rotates) {}
  unsigned supportedInterfaceOrientations() const override { return mask_; }
  bool shouldAutorotate() const override { return rotates_; }

 private:
  unsigned mask_;
  bool rotates_;
};

using Stack = std::vector<std::shared_ptr<vx::ViewController>>;

class ControllerNavigationTest : public uikit_test::UIKitTest {
 protected:
  void TearDown() override {
    VXDeviceOrientation::resetForTesting();
    UIKitTest::TearDown();
  }
  std::shared_ptr<vx::Window> window_ = nullptr;
  std::shared_ptr<vx::Window> show(std::shared_ptr<vx::ViewController> root) {
    window_ = makeWindow();
    window_->setRootViewController(std::move(root));
    drain();
    return window_;
  }
};

TEST_F(ControllerNavigationTest, FindingByClassPrefersAnExactMatchHigherUp) {
  auto root = std::make_shared<vx::ViewController>();
  auto list = std::make_shared<ListPage>();
  auto detail = std::make_shared<BasePage>();
  auto form = std::make_shared<FormPage>();
  auto nav = std::make_shared<vx::NavigationController>(root);
  show(nav);
  nav->setViewControllers({root, list, detail, form});
  drain();
  const auto base = VXControllerClass::of<BasePage>();
  EXPECT_EQ(vx_viewControllerWithKindOfClass(*nav, base), detail) << "exact class wins over a subclass below it";
  EXPECT_EQ(vx_viewControllerWithKindOfClass(*nav, VXControllerClass::of<ListPage>()), list);

  nav->setViewControllers({root, list, form});
  drain();
  EXPECT_EQ(vx_viewControllerWithKindOfClass(*nav, base), list) << "a subclass instance when no exact match";
  EXPECT_TRUE(vx_canPopToViewControllerWithKindOfClass(*nav, base));
  EXPECT_TRUE(vx_canPopToSpecificViewController(*nav, base));

  class Elsewhere : public vx::ViewController {};
  EXPECT_FALSE(vx_canPopToViewControllerWithKindOfClass(*nav, VXControllerClass::of<Elsewhere>()));
  EXPECT_TRUE(vx_popToViewControllerWithKindOfClass(*nav, VXControllerClass::of<Elsewhere>(), false).empty());
  EXPECT_EQ(nav->viewControllers(), (Stack{root, list, form})) << "nothing popped for a class not in the stack";

  const auto popped = vx_popToViewControllerWithKindOfClass(*nav, base, false);
  drain();
  EXPECT_EQ(popped, (Stack{form}));
  EXPECT_EQ(nav->viewControllers(), (Stack{root, list}));
}

TEST_F(ControllerNavigationTest, BackOnePagePopsOrDismisses) {
  auto root = std::make_shared<vx::ViewController>();
  auto tabs = std::make_shared<vx::TabBarController>();
  tabs->setViewControllers({root});
  show(tabs);

  auto sheetRoot = std::make_shared<vx::ViewController>();
  auto sheetNav = std::make_shared<vx::NavigationController>(sheetRoot);
  root->present(sheetNav, false);
  drain();
  auto pushed = std::make_shared<vx::ViewController>();
  sheetNav->pushViewController(pushed, false);
  drain();

  vx_goBackToPreviousPage(*pushed, false);
  drain();
  EXPECT_EQ(sheetNav->viewControllers(), (Stack{sheetRoot})) << "a pushed page pops";
  EXPECT_EQ(root->presentedViewController(), sheetNav);

  vx_goBackToPreviousPage(*sheetRoot, false);
  drain();
  EXPECT_EQ(root->presentedViewController(), nullptr) << "the root of a presented stack dismisses the stack";

  auto plain = std::make_shared<vx::ViewController>();
  root->present(plain, false);
  drain();
  vx_goBackToPreviousPage(*plain, false);
  drain();
  EXPECT_EQ(root->presentedViewController(), nullptr) << "a presented page dismisses itself";

  vx_goBackToPreviousPage(*root, false);  // nowhere to go: nothing happens
  drain();
  EXPECT_EQ(tabs->selectedViewController(), root);
}

TEST_F(ControllerNavigationTest, BackToFirstPageUnwindsPresentationsThenPopsTheSelectedTab) {
  auto firstTabRoot = std::make_shared<vx::ViewController>();
  auto secondTabRoot = std::make_shared<vx::ViewController>();
  auto firstNav = std::make_shared<vx::NavigationController>(firstTabRoot);
  auto secondNav = std::make_shared<vx::NavigationController>(secondTabRoot);
  auto tabs = std::make_shared<vx::TabBarController>();
  tabs->setViewControllers({firstNav, secondNav});
  tabs->setSelectedIndex(1);
  show(tabs);
  auto deep = std::make_shared<vx::ViewController>();
  secondNav->pushViewController(deep, false);
  drain();

  auto modalRoot = std::make_shared<vx::ViewController>();
  auto modalNav = std::make_shared<vx::NavigationController>(modalRoot);
  deep->present(modalNav, false);
  drain();
  auto modalPage = std::make_shared<vx::ViewController>();
  modalNav->pushViewController(modalPage, false);
  auto topSheet = std::make_shared<vx::ViewController>();
  modalPage->present(topSheet, false);
  drain();

  // Called from the middle of the pile: everything above and below goes.
  vx_goBackToFirstPage(*modalPage, false);
  drain();
  EXPECT_EQ(tabs->presentedViewController(), nullptr);
  EXPECT_EQ(deep->presentedViewController(), nullptr);
  EXPECT_EQ(secondNav->viewControllers(), (Stack{secondTabRoot})) << "the selected tab's stack is at its root";
  EXPECT_EQ(tabs->selectedIndex(), 1u) << "the selected tab stays";

  // On the tab bar controller itself it goes to the selected stack.
  secondNav->pushViewController(std::make_shared<vx::ViewController>(), false);
  drain();
  vx_goBackToFirstPage(*tabs, false);
  drain();
  EXPECT_EQ(secondNav->viewControllers(), (Stack{secondTabRoot}));
}

TEST_F(ControllerNavigationTest, PreferredOrientationFromTheMask) {
  struct Case {
    unsigned mask;
    vx::InterfaceOrientation expected;
  };
  const Case cases[] = {
      {vx::kOrientationMaskAll, vx::InterfaceOrientation::portrait},
      {vx::kOrientationMaskLandscape, vx::InterfaceOrientation::landscapeLeft},
      {vx::kOrientationMaskLandscapeRight, vx::InterfaceOrientation::landscapeRight},
      {vx::kOrientationMaskPortraitUpsideDown | vx::kOrientationMaskLandscapeRight,
       vx::InterfaceOrientation::landscapeRight},
      {vx::kOrientationMaskPortraitUpsideDown, vx::InterfaceOrientation::portraitUpsideDown},
      {0, vx::InterfaceOrientation::unknown},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(vx_preferredOrientationForWindowRotation(OrientedPage(c.mask)), c.expected) << c.mask;
  }
}

TEST_F(ControllerNavigationTest, RotationAsksTheDeviceOnlyWhenItMustTurn) {
  std::vector<vx::InterfaceOrientation> asked;
  auto current = vx::InterfaceOrientation::portrait;
  auto install = [&] {
    VXDeviceOrientation::shared().statusBarOrientation = [&] { return current; };
    VXDeviceOrientation::shared().setOrientation = [&](vx::InterfaceOrientation o) { asked.push_back(o); };
  };
  auto landscape = std::make_shared<OrientedPage>(vx::kOrientationMaskLandscape);
  vx_rotateWindowIfNeed(*landscape);
  EXPECT_TRUE(asked.empty()) << "no device facility";
  install();
  vx_rotateWindowIfNeed(*landscape);
  EXPECT_TRUE(asked.empty()) << "no key window with a root controller";

  show(std::make_shared<vx::ViewController>());
  vx_rotateWindowIfNeed(*landscape);
  EXPECT_EQ(asked, (std::vector{vx::InterfaceOrientation::landscapeLeft}));

  asked.clear();
  vx_rotateWindowIfNeed(*std::make_shared<OrientedPage>(vx::kOrientationMaskAll));
  EXPECT_TRUE(asked.empty()) << "already in the preferred orientation";
  vx_rotateWindowIfNeed(*std::make_shared<OrientedPage>(vx::kOrientationMaskLandscape, false));
  EXPECT_TRUE(asked.empty()) << "a screen that does not autorotate";
  vx_rotateWindowIfNeed(*std::make_shared<OrientedPage>(0));
  EXPECT_TRUE(asked.empty()) << "no supported orientation";
  current = vx::InterfaceOrientation::unknown;
  vx_rotateWindowIfNeed(*landscape);
  EXPECT_TRUE(asked.empty()) << "unknown current orientation";
}

TEST_F(ControllerNavigationTest, SafeTopAndVisibility) {
  auto page = std::make_shared<vx::ViewController>();
  EXPECT_FALSE(isVx_visible(*page));
  EXPECT_FALSE(page->isViewLoaded()) << "asking does not load the view";
  EXPECT_EQ(vx_safeTop(*page), vxStatusBarHeight());

  auto nav = std::make_shared<vx::NavigationController>(page);
  show(nav);
  EXPECT_TRUE(isVx_visible(*page));
  auto& bar = nav->navigationBar();
  bar.setFrame({0, 44, 375, 44});
  EXPECT_EQ(vx_safeTop(*page), 88) << "the bottom of the bar";
  bar.setAlpha(0);
  EXPECT_EQ(vx_safeTop(*page), vxStatusBarHeight()) << "a transparent bar does not count";
  bar.setAlpha(1);
  nav->setNavigationBarHidden(true);
  EXPECT_EQ(vx_safeTop(*page), vxStatusBarHeight()) << "nor does a hidden one";

  auto sheet = std::make_shared<vx::ViewController>();
  sheet->setModalPresentationStyle(vx::ModalPresentationStyle::pageSheet);
  page->present(sheet, false);
  drain();
  EXPECT_EQ(vx_safeTop(*sheet), 0) << "a page sheet starts at its own top";
}

}  // namespace base_navigation_test
