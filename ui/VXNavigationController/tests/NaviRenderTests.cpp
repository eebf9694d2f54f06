#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "RenderTestSupport.h"
#include "VXNavigationController/VXAppNavigationController.h"
#include "VXNavigationController/VXNaviBarView.h"
#include "VXNavigationController/VXNaviBarAppearance.h"
#include "VXNavigationController/VXNaviBarItem.h"
#include "VXNavigationController/VXNaviRender.h"
#include "vx/sys/Bundle.h"
#include "vx/sys/Clock.h"
#include "vx/sys/RunLoop.h"
#include "vx/ui/BarButtonItem.h"
#include "vx/ui/NavigationBar.h"
#include "vx/ui/Window.h"

// A screen class named like the platform's own.
class UIFakeScreen : public vx::ViewController {
  VX_DECLARE_CLASS(UIFakeScreen, vx::ViewController)
};

namespace navi_render_test {

class OwnAnswerScreen : public vx::ViewController, public VXNaviRenderScreen {
 public:
  bool vx_enableVXNaviRender() override { return vx_storedEnableVXNaviRender(*this).value_or(true); }
  void vx_naviBackItemAction(const std::shared_ptr<VXNaviBarItem>&) override { ++backTaps; }
  int backTaps = 0;
};

// A clean slate of windows, bar appearance and refreshes, and a main bundle
// whose Info.plist the test writes.
class NaviRenderTest : public navi_render_support::RenderFixture {};

TEST_F(NaviRenderTest, OptInFollowsStoredFlagThenPrefixThenInfoKey) {
  auto plain = std::make_shared<vx::ViewController>();
  EXPECT_FALSE(vx_enableVXNaviRender(*plain)) << "no key: off";
  useInfo("<key>VX_EnableVXNaviRender</key><true/>");
  EXPECT_TRUE(vx_enableVXNaviRender(*plain));
  EXPECT_FALSE(vx_storedEnableVXNaviRender(*plain)) << "the key's answer is not stored";
  setVx_enableVXNaviRender(*plain, false);
  EXPECT_FALSE(vx_enableVXNaviRender(*plain)) << "a stored flag wins";

  auto platformScreen = std::make_shared<UIFakeScreen>();
  EXPECT_FALSE(vx_enableVXNaviRender(*platformScreen)) << "platform prefixes never take part";
  EXPECT_EQ(vx_storedEnableVXNaviRender(*platformScreen), false) << "and the answer is stored";

  auto own = std::make_shared<OwnAnswerScreen>();
  useInfo("");
  EXPECT_TRUE(vx_enableVXNaviRender(*own)) << "the screen's own answer";
  setVx_enableVXNaviRender(*own, false);
  EXPECT_FALSE(vx_enableVXNaviRender(*own));
}

TEST_F(NaviRenderTest, DefaultBackActionPopsDismissesOrDoesNothing) {
  auto root = std::make_shared<vx::ViewController>();
  auto second = std::make_shared<vx::ViewController>();
  auto nav = show(root);
  nav->pushViewController(second, false);
  vx::RunLoop::main().runUntilIdle();
  vx_naviBackItemAction(*second, nullptr);
  vx::RunLoop::main().runUntilIdle();
  EXPECT_EQ(nav->topViewController(), root) << "popped";
  vx_naviBackItemAction(*root, nullptr);
  vx::RunLoop::main().runUntilIdle();
  EXPECT_EQ(nav->topViewController(), root) << "the root of an unpresented stack stays";

  // A presented navigation controller holding one screen goes away whole.
  auto modalRoot = std::make_shared<vx::ViewController>();
  auto modalNav = VXAppNavigationController::initWithRootViewController(modalRoot);
  root->present(modalNav, false);
  vx::RunLoop::main().runUntilIdle();
  ASSERT_EQ(root->presentedViewController(), modalNav);
  vx_naviBackItemAction(*modalRoot, nullptr);
  vx::RunLoop::main().runUntilIdle();
  EXPECT_EQ(root->presentedViewController(), nullptr);

  // A presented screen without a navigation controller is dismissed.
  auto sheet = std::make_shared<vx::ViewController>();
  root->present(sheet, false);
  vx::RunLoop::main().runUntilIdle();
  vx_naviBackItemAction(*sheet, nullptr);
  vx::RunLoop::main().runUntilIdle();
  EXPECT_EQ(root->presentedViewController(), nullptr);

  // A screen with its own back action gets the tap instead.
  auto own = std::make_shared<OwnAnswerScreen>();
  nav->pushViewController(own, false);
  vx::RunLoop::main().runUntilIdle();
  vx_naviBackItemAction(*own, nullptr);
  vx::RunLoop::main().runUntilIdle();
  EXPECT_EQ(own->backTaps, 1);
  EXPECT_EQ(nav->topViewController(), own);
  // Also when a person taps the arrow (a screen that asks before leaving).
  ASSERT_TRUE(driver_.tap("vx_back").ok());
  EXPECT_EQ(own->backTaps, 2);
  EXPECT_EQ(nav->topViewController(), own);
}

TEST_F(NaviRenderTest, SeparatorAlphaOfTheScreenOnTop) {
  useInfo("<key>VX_EnableVXNaviRender</key><true/>");
  VXNaviBarAppearance::shareAppearance().setNaviBarSeparatorAlpha(1);
  auto root = std::make_shared<vx::ViewController>();
  auto nav = show(root);
  auto separator = nav->naviBar().separatorView();
  ASSERT_TRUE(separator);
  EXPECT_EQ(separator->alpha(), 1);
  setVx_topBarSeperatorAlpha(*root, 0);
  EXPECT_EQ(vx_topBarSeperatorAlpha(*root), 0.0);
  EXPECT_EQ(separator->alpha(), 0) << "applied at once to the screen on top";
  auto second = std::make_shared<vx::ViewController>();
  nav->pushViewController(second, false);
  vx::RunLoop::main().runUntilIdle();
  EXPECT_EQ(separator->alpha(), 1) << "a screen without its own takes the shared alpha";
  setVx_topBarSeperatorAlpha(*root, 7);
  EXPECT_EQ(vx_topBarSeperatorAlpha(*root), 7.0) << "stored as given";
  setVx_topBarSeperatorAlpha(*root, 0.25);
  EXPECT_EQ(separator->alpha(), 1) << "not on top: later";
  nav->popViewController(false);
  vx::RunLoop::main().runUntilIdle();
  EXPECT_EQ(separator->alpha(), 0.25);
}

TEST_F(NaviRenderTest, PresentStyleStoredThenTopScreenThenInfoKeyThenFullScreen) {
  auto empty = std::make_shared<VXAppNavigationController>();
  EXPECT_EQ(empty->modalPresentationStyle(), vx::ModalPresentationStyle::fullScreen);
  useInfo("<key>VX_ModalPresentationStyle</key><integer>5</integer>");
  EXPECT_EQ(empty->modalPresentationStyle(), static_cast<vx::ModalPresentationStyle>(5));
  useInfo("<key>VX_ModalPresentationStyle</key><string>6</string>");
  EXPECT_EQ(empty->modalPresentationStyle(), static_cast<vx::ModalPresentationStyle>(6));

  auto top = std::make_shared<vx::ViewController>();
  top->setModalPresentationStyle(vx::ModalPresentationStyle::overFullScreen);
  auto nav = VXAppNavigationController::initWithRootViewController(top);
  EXPECT_EQ(nav->modalPresentationStyle(), vx::ModalPresentationStyle::overFullScreen) << "the top screen's";
  nav->setModalPresentationStyle(vx::ModalPresentationStyle::fullScreen);
  EXPECT_EQ(nav->modalPresentationStyle(), vx::ModalPresentationStyle::fullScreen) << "the stored style wins";
  EXPECT_EQ(nav->associated(&vx_presentStyleKey()).asInt(), 0);
  EXPECT_EQ(vx_storedOrDefaultPresentStyle(*top), static_cast<vx::ModalPresentationStyle>(6));
}

TEST(NaviBarItem, MakerChainsAndTapsFollowTheStatus) {
  EXPECT_EQ(VXNaviBarItem::itemWithMaker(nullptr), nullptr);
  int taps = 0;
  auto item = VXNaviBarItem::itemWithMaker([&](VXNaviBarItemMaker& make) {
    make.normalTitle("Save").normalTintColor(vx::Color::red()).action([&](VXNaviBarItem&) { ++taps; });
  });
  ASSERT_TRUE(item);
  EXPECT_EQ(item->normalTitle(), "Save");
  EXPECT_EQ(item->normalTintColor(), vx::Color::red());
  EXPECT_EQ(item->selectTintColor(), vx::Color::red().withAlphaComponent(0.6));
  item->setSelectTintColor(vx::Color::blue());
  EXPECT_EQ(item->selectTintColor(), vx::Color::blue());

  auto button = item->barButtonItem();
  EXPECT_EQ(button->title(), "Save");
  EXPECT_TRUE(button->performAction());
  EXPECT_EQ(taps, 1);
  item->setStatus(VXNaviBarItem::kStatusDisable);
  auto disabled = item->barButtonItem();
  EXPECT_FALSE(disabled->isEnabled());
  EXPECT_FALSE(disabled->performAction());
  EXPECT_EQ(taps, 1) << "a disabled item does nothing";
  EXPECT_FALSE(VXNaviBarItem::itemWithTitle("x")->selectTintColor());
}

}  // namespace navi_render_test
