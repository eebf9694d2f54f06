#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "VXNavigationController/VXNaviBarItem.h"
#include "VXNavigationController/VXViewControllerProxy.h"
#include "vx/ui/Label.h"
#include "vx/ui/Layer.h"
#include "vx/ui/NavigationItem.h"

// Screen classes named like the platform's own.
class UIRenderPickerScreen : public vx::ViewController {
  VX_DECLARE_CLASS(UIRenderPickerScreen, vx::ViewController)
};

namespace render_properties_test {

using navi_render_support::HookScreen;

class RenderProperties : public navi_render_support::RenderFixture {
 protected:
  // A stack of rendering screens A (root), B, C on a shown controller.
  std::shared_ptr<VXAppNavigationController> stackOf(std::vector<std::shared_ptr<HookScreen>> screens) {
    auto nav = show(screens.front());
    for (std::size_t i = 1; i < screens.size(); ++i) {
      EXPECT_TRUE(nav->pushViewController(screens[i], false));
      idle();
    }
    return nav;
  }
};

TEST_F(RenderProperties, ScreenWithoutNavigationControllerAnswersTheFallbacks) {
  auto alone = std::make_shared<HookScreen>();
  // Own values stored on a screen outside a stack are not effective.
  setVx_topBarBackgroundColor(*alone, vx::Color::red());
  setVx_topBarAlpha(*alone, 0.5);
  EXPECT_FALSE(vx_naviPresentEnableBackItem(*alone));
  EXPECT_EQ(vx_naviPresentBackItem(*alone), nullptr);
  EXPECT_TRUE(vx_naviPresentLeftItems(*alone).empty());
  EXPECT_FALSE(vx_naviPresentHidden(*alone));
  EXPECT_EQ(vx_naviPresentAlpha(*alone), 1.0);
  EXPECT_TRUE(vx_naviPresentUseAlphaInsteadHidden(*alone));
  EXPECT_EQ(vx_naviPresentBlurAlpha(*alone), 0.0);
  EXPECT_EQ(vx_naviPresentBackgroundAlpha(*alone), 1.0);
  EXPECT_EQ(vx_naviPresentBackgroundColor(*alone), vx::Color::white());
  EXPECT_EQ(vx_naviPresentSeparatorColor(*alone), vx::Color::lightGray().withAlphaComponent(0.4));
  EXPECT_EQ(vx_naviPresentSeparatorAlpha(*alone), 1.0);
  EXPECT_EQ(vx_naviPresentPopGestureType(*alone), 1u);
  EXPECT_FALSE(vx_naviPresentHitThrough(*alone));
  EXPECT_EQ(vx_naviPresentTransform(*alone), vx::AffineTransform::identity());
  // Direct reads answer what was stored, else the property's default.
  EXPECT_EQ(vx_topBarBackgroundColor(*alone), vx::Color::red());
  EXPECT_EQ(vx_topBarAlpha(*alone), 0.5);
  EXPECT_TRUE(vx_topBarHitThrough(*alone)) << "direct default differs from the effective one";
  EXPECT_EQ(vx_naviBarPopGestureType(*alone), 1u);
}

TEST_F(RenderProperties, InheritedValuesReachUpTheStackOwnValuesStayOnTheirScreen) {
  auto a = std::make_shared<HookScreen>("A");
  auto b = std::make_shared<HookScreen>("B");
  auto c = std::make_shared<HookScreen>("C");
  auto d = std::make_shared<HookScreen>("D");
  setVx_naviBarBackgroundColor(*a, vx::Color::red());
  setVx_topBarHidden(*a, true);
  auto nav = stackOf({a, b, c, d});

  struct Case {
    const char* what;
    std::function<void()> arrange;
    std::shared_ptr<HookScreen> screen;
    vx::Color background;
  };
  const Case cases[] = {
      {"inherited from the root", [] {}, b, vx::Color::red()},
      {"an own value serves its screen only", [&] { setVx_topBarBackgroundColor(*b, vx::Color::green()); }, b,
       vx::Color::green()},
      {"and does not stop the inheritance above it", [] {}, c, vx::Color::red()},
      {"an inherited value stops the one below", [&] { setVx_naviBarBackgroundColor(*c, vx::Color::blue()); }, d,
       vx::Color::blue()},
      {"both forms on one screen: the inherited wins", [&] { setVx_topBarBackgroundColor(*c, vx::Color::yellow()); },
       c, vx::Color::blue()},
  };
  for (const auto& test : cases) {
    test.arrange();
    EXPECT_EQ(vx_naviPresentBackgroundColor(*test.screen), test.background) << test.what;
  }
  EXPECT_TRUE(vx_naviPresentHidden(*a)) << "A's own hidden flag";
  EXPECT_FALSE(vx_naviPresentHidden(*b)) << "B takes the appearance's";
}

TEST_F(RenderProperties, RootDefaultsComeFromTheAppearance) {
  auto& appearance = VXNaviBarAppearance::shareAppearance();
  appearance.setNaviBarBackgroundColor(vx::Color::fromRGB255(0x12, 0x34, 0x56));
  appearance.setNaviBarSeparatorAlpha(0);
  auto a = std::make_shared<HookScreen>("A");
  auto b = std::make_shared<HookScreen>("B");
  stackOf({a, b});
  EXPECT_EQ(vx_naviPresentBackgroundColor(*b), vx::Color::fromRGB255(0x12, 0x34, 0x56));
  EXPECT_EQ(vx_naviPresentSeparatorAlpha(*b), 0.0);
  appearance.setNaviBarBackgroundColor(vx::Color::orange());
  EXPECT_EQ(vx_naviPresentBackgroundColor(*b), vx::Color::orange()) << "resolved anew on every read";
}

TEST_F(RenderProperties, SettersCheckTheirValues) {
  auto a = std::make_shared<HookScreen>("A");
  auto nav = stackOf({a});
  auto save = VXNaviBarItem::itemWithTitle("Save");
  auto edit = VXNaviBarItem::itemWithTitle("Edit");

  setVx_topBarBackItem(*a, save);
  setVx_topBarBackItem(*a, nullptr);
  EXPECT_EQ(vx_topBarBackItem(*a).get(), save.get()) << "a null back item leaves the previous one";

  setVx_topBarLeftItems(*a, {save, edit});
  setVx_topBarLeftItems(*a, {edit, nullptr});
  ASSERT_EQ(vx_topBarLeftItems(*a).size(), 2u) << "a list holding a foreign element is ignored whole";
  EXPECT_EQ(vx_topBarLeftItems(*a)[0].get(), save.get());
  setVx_topBarLeftItems(*a, {});
  EXPECT_TRUE(vx_topBarLeftItems(*a).empty()) << "an empty list removes the items";
  setVx_topBarRightItem(*a, edit);
  EXPECT_EQ(vx_topBarRightItem(*a).get(), edit.get());
  setVx_topBarRightItem(*a, nullptr);
  EXPECT_EQ(vx_topBarRightItem(*a), nullptr);

  setVx_topBarBackgroundAlpha(*a, 1.7);
  EXPECT_EQ(vx_topBarBackgroundAlpha(*a), 1.0) << "the own background alpha is clamped";
  setVx_naviBarBackgroundAlpha(*a, 1.7);
  EXPECT_FLOAT_EQ(vx_naviBarBackgroundAlpha(*a), 1.7f) << "the inherited one is kept";
  setVx_topBarAlpha(*a, 0.1);
  EXPECT_EQ(vx_topBarAlpha(*a), static_cast<double>(0.1f)) << "alphas are kept in single precision";
  setVx_topBarSeperatorAlpha(*a, 0.25);
  EXPECT_EQ(vx_topBarSeparatorAlpha(*a), 0.25) << "the old spelling writes the same value";
}

TEST_F(RenderProperties, OptInByStoredFlagPrefixInfoKeyOrAnySetter) {
  auto plain = std::make_shared<vx::ViewController>();
  EXPECT_FALSE(vx_enableVXNaviRender(*plain)) << "no key: off";
  setVx_topBarRightItem(*plain, VXNaviBarItem::itemWithTitle("Go"));
  EXPECT_TRUE(vx_enableVXNaviRender(*plain)) << "a setter opts the screen in";

  auto refused = std::make_shared<vx::ViewController>();
  setVx_enableVXNaviRender(*refused, false);
  setVx_topBarHidden(*refused, true);
  EXPECT_FALSE(vx_enableVXNaviRender(*refused)) << "a stored NO stays";

  auto platform = std::make_shared<UIRenderPickerScreen>();
  setVx_topBarHidden(*platform, true);
  EXPECT_FALSE(vx_enableVXNaviRender(*platform)) << "platform screens stay out";
  EXPECT_EQ(vx_storedEnableVXNaviRender(*platform), false);
  setVx_enableVXNaviRender(*platform, true);
  EXPECT_TRUE(vx_enableVXNaviRender(*platform)) << "unless told in so many words";

  useInfo("<key>VX_EnableVXNaviRender</key><true/>");
  auto keyed = std::make_shared<vx::ViewController>();
  EXPECT_TRUE(vx_enableVXNaviRender(*keyed));
  EXPECT_FALSE(vx_storedEnableVXNaviRender(*keyed)) << "the key's answer is not stored";
  EXPECT_EQ(vxNaviDisabledPrefixes().size(), 29u);
}

TEST_F(RenderProperties, BackItemAndEnableBackFollowHowTheStackIsShown) {
  auto root = std::make_shared<HookScreen>("Root");
  auto nav = show(root);
  EXPECT_FALSE(vx_naviPresentEnableBackItem(*root)) << "root of a stack shown directly";
  auto back = vx_naviPresentBackItem(*root);
  ASSERT_TRUE(back);
  EXPECT_EQ(back.get(), vx_topBarDefaultBackItem(*root).get());
  EXPECT_EQ(vx_topBarDefaultBackItem(*root).get(), vx_topBarDefaultBackItem(*root).get()) << "made once";

  auto second = std::make_shared<HookScreen>("Second");
  nav->pushViewController(second, false);
  idle();
  EXPECT_TRUE(vx_naviPresentEnableBackItem(*second));
  EXPECT_EQ(vx_naviPresentBackItem(*second).get(), vx_topBarDefaultBackItem(*second).get())
      << "the top screen's default back item";

  auto modalRoot = std::make_shared<HookScreen>("Modal");
  auto modal = VXAppNavigationController::initWithRootViewController(modalRoot);
  second->present(modal, false);
  idle();
  EXPECT_TRUE(vx_naviPresentEnableBackItem(*modalRoot)) << "a presented stack's root can go back";
  EXPECT_EQ(vx_naviPresentBackItem(*modalRoot).get(), vx_topBarDefaultCancelItem(*modalRoot).get())
      << "by its cancel item";
  EXPECT_NE(vx_topBarDefaultCancelItem(*modalRoot).get(), vx_topBarDefaultBackItem(*modalRoot).get());
}

TEST_F(RenderProperties, CenterItemFromTheTitleTakesTouchesOnlyWithAHook) {
  auto plainTitle = std::make_shared<HookScreen>("Devices");
  auto nav = show(plainTitle);
  auto center = vx_naviPresentCenterItem(*plainTitle);
  ASSERT_TRUE(center);
  EXPECT_EQ(center->normalTitle(), "Devices");
  EXPECT_FALSE(center->userInteractionEnabled());

  auto tappable = std::make_shared<HookScreen>("Rooms");
  tappable->hooks.insert(VXNaviScreenHook::centerItemAction);
  nav->pushViewController(tappable, false);
  idle();
  ASSERT_TRUE(vx_naviPresentCenterItem(*tappable));
  EXPECT_TRUE(vx_naviPresentCenterItem(*tappable)->userInteractionEnabled());

  auto untitled = std::make_shared<HookScreen>();
  nav->pushViewController(untitled, false);
  idle();
  EXPECT_EQ(vx_naviPresentCenterItem(*untitled), nullptr) << "a title is not inherited";
  auto own = VXNaviBarItem::itemWithTitle("Own");
  setVx_topBarCenterItem(*tappable, own);
  EXPECT_EQ(vx_naviPresentCenterItem(*tappable).get(), own.get()) << "a stored center item wins over the title";
}

TEST_F(RenderProperties, InheritedLayersAreCopiedPerScreen) {
  auto a = std::make_shared<HookScreen>("A");
  auto b = std::make_shared<HookScreen>("B");
  auto layer = std::make_shared<vx::Layer>();
  layer->setFrame({{0, 0}, {10, 4}});
  layer->setBackgroundColor(vx::Color::red());
  setVx_naviBarBackgroundLayer(*a, layer);
  stackOf({a, b});
  auto forA = vx_naviPresentBackgroundLayer(*a);
  auto forB = vx_naviPresentBackgroundLayer(*b);
  ASSERT_TRUE(forA && forB);
  EXPECT_NE(forA, layer);
  EXPECT_NE(forA, forB) << "no two screens share one layer";
  EXPECT_EQ(forB->backgroundColor(), vx::Color::red());
  EXPECT_EQ(forB->frame(), layer->frame());
  auto own = std::make_shared<vx::Layer>();
  setVx_topBarBackgroundLayer(*b, own);
  EXPECT_EQ(vx_naviPresentBackgroundLayer(*b), own) << "an own layer is answered as it is";
}

TEST_F(RenderProperties, ItemGettersOnTheTopScreenHandOutOneProxyThatRefreshesOnRelease) {
  auto a = std::make_shared<HookScreen>("A");
  auto b = std::make_shared<HookScreen>("B");
  auto done = VXNaviBarItem::itemWithTitle("Done");
  setVx_topBarRightItem(*a, done);
  auto nav = stackOf({a});
  {
    auto first = vx_topBarRightItem(*a);
    auto second = vx_topBarRightItem(*a);
    EXPECT_EQ(first.get(), done.get()) << "the answer points at the item";
    EXPECT_TRUE(VXViewControllerProxy::liveProxyOf(*done));
    EXPECT_EQ(VXViewControllerProxy::liveProxyOf(*done)->proxySEL(), VXNaviRefresh::rightItem);
    EXPECT_EQ(first.use_count(), second.use_count()) << "one proxy while the answers are held";
  }
  EXPECT_FALSE(VXViewControllerProxy::liveProxyOf(*done)) << "a new one after release";

  // A change through the answer renders the right group once released.
  {
    auto held = vx_topBarRightItem(*a);
    held->setNormalTitle("Finish");
    VXViewControllerProxy::itemDidChange(*held);
  }
  idle();
  EXPECT_TRUE(driver_.isShowing("Finish"));

  nav->pushViewController(b, false);
  idle();
  EXPECT_FALSE(VXViewControllerProxy::liveProxyOf(*done));
  auto notOnTop = vx_topBarRightItem(*a);
  EXPECT_FALSE(VXViewControllerProxy::liveProxyOf(*done)) << "no proxy for a screen below the top";
}

}  // namespace render_properties_test

namespace render_properties_title_test {

using navi_render_support::HookScreen;

class RenderTitle : public navi_render_support::RenderFixture {};

TEST_F(RenderTitle, ANewTitleShowsInTheBarTheSameTitleAsksForNothing) {
  auto root = std::make_shared<HookScreen>("Home");
  show(root);
  EXPECT_TRUE(driver_.isShowing("Home"));
  root->setTitle("Devices");
  idle();
  EXPECT_TRUE(driver_.isShowing("Devices"));
  EXPECT_FALSE(driver_.isShowing("Home", vx::TextMatch::exact));

  // A title view put in place by hand stays while the title is set again
  // unchanged: no refresh was asked for.
  auto own = std::make_shared<vx::Label>();
  own->setText("Mine");
  own->sizeToFit();
  root->navigationItem().setTitleView(own);
  idle();
  ASSERT_TRUE(driver_.isShowing("Mine"));
  root->setTitle("Devices");
  idle();
  EXPECT_TRUE(driver_.isShowing("Mine"));
  root->setTitle("Rooms");
  idle();
  EXPECT_TRUE(driver_.isShowing("Rooms"));
  EXPECT_FALSE(driver_.isShowing("Mine"));
}

TEST_F(RenderTitle, ATitleChangedBelowAPushedScreenShowsWhenItIsOnTopAgain) {
  auto root = std::make_shared<HookScreen>("Home");
  auto nav = show(root);
  auto pushed = std::make_shared<HookScreen>("Detail");
  nav->pushViewController(pushed, false);
  idle();
  root->setTitle("Devices");
  idle();
  EXPECT_TRUE(driver_.isShowing("Detail"));
  EXPECT_FALSE(driver_.isShowing("Devices", vx::TextMatch::exact));
  nav->popViewController(false);
  idle();
  EXPECT_TRUE(driver_.isShowing("Devices"));
  EXPECT_FALSE(driver_.isShowing("Home", vx::TextMatch::exact));
}

}  // namespace render_properties_title_test

namespace render_properties_child_test {

using navi_render_support::HookScreen;

class RenderChild : public navi_render_support::RenderFixture {};

TEST_F(RenderChild, AScreenOutsideTheStackAsksTheTopScreenButHasNoBlur) {
  auto root = std::make_shared<HookScreen>("Root");
  setVx_naviBarBackgroundColor(*root, vx::Color::green());
  setVx_naviBarBlurAlpha(*root, 0.7f);
  auto nav = show(root);
  auto child = std::make_shared<HookScreen>("Child");
  root->addChild(child);
  root->view()->addSubview(child->view());
  child->didMoveToParent(root.get());
  ASSERT_EQ(child->navigationController(), nav.get());
  EXPECT_EQ(vx_naviPresentBackgroundColor(*child), vx::Color::green()) << "through the top screen";
  EXPECT_FLOAT_EQ(vx_naviPresentBlurAlpha(*root), 0.7f);
  EXPECT_EQ(vx_naviPresentBlurAlpha(*child), 0.0) << "no blur for a screen outside the stack";
  setVx_topBarBlurAlpha(*child, 0.3);
  EXPECT_FLOAT_EQ(vx_naviPresentBlurAlpha(*child), 0.3f) << "its own value still counts";
}

}  // namespace render_properties_child_test
