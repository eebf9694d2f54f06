// The item button, the item container and the application's navigation bar.
#include <gtest/gtest.h>

#include "VXNavigationController/VXNaviBarItem.h"
#include "VXNavigationController/VXNaviBarView.h"
#include "VXNavigationController/VXNaviItemButton.h"
#include "VXUIKit/VXScreenMetrics.h"
#include "VXUIKit/VXViewGeometry.h"
#include "vx/ui/Layer.h"
#include "vx/ui/Renderer.h"
#include "vx/ui/NavigationItem.h"
#include "vx/ui/TestDriver.h"
#include "vx/ui/UIClasses.h"
#include "vx/ui/Window.h"
#include "vx/sys/RunLoop.h"

namespace navi_barview_test {

using vx::ControlState;
const vx::Color kTint = vx::Color::fromRGB255(0x20, 0x40, 0x60);

vx::ImageRef solid(vx::Color color, vx::Size size = {10, 10}) { return vx::Image::withColor(color, size); }

std::shared_ptr<VXNavigationBarCustomButton> buttonOf(const std::function<void(VXNaviBarItemMaker&)>& block) {
  return VXNavigationBarCustomButton::buttonWithBarItem(VXNaviBarItem::itemWithMaker(block));
}

class BarViewTest : public ::testing::Test {
 protected:
  void SetUp() override { (void)vx::registerUIClasses(); }
};

TEST_F(BarViewTest, ButtonOnlyForItemsWithSomethingToShow) {
  struct Case {
    const char* name;
    std::function<void(VXNaviBarItemMaker&)> make;
    bool made;
  };
  const Case cases[] = {
      {"nothing", [](VXNaviBarItemMaker& m) { m.normalTintColor(kTint).size({30, 30}); }, false},
      {"only a disable image", [](VXNaviBarItemMaker& m) { m.disableImage(solid(vx::Color::red())); }, true},
      {"only a select title", [](VXNaviBarItemMaker& m) { m.selectTitle("x"); }, true},
      {"a title", [](VXNaviBarItemMaker& m) { m.normalTitle("Save"); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(static_cast<bool>(buttonOf(c.make)), c.made);
  }
  EXPECT_FALSE(VXNavigationBarCustomButton::buttonWithBarItem(nullptr));
  auto custom = VXNaviBarItem::itemWithCustomView(std::make_shared<vx::View>());
  EXPECT_TRUE(VXNavigationBarCustomButton::buttonWithBarItem(custom)) << "a custom view counts";
}

TEST_F(BarViewTest, TitleColoursAndTintFollowTheControlState) {
  auto button = buttonOf([](VXNaviBarItemMaker& m) { m.normalTitle("Save").normalTintColor(kTint); });
  ASSERT_TRUE(button);
  EXPECT_EQ(button->titleColor(ControlState::normal), kTint);
  EXPECT_EQ(button->titleColor(ControlState::highlighted), kTint.withAlphaComponent(0.6));
  EXPECT_EQ(button->tintColor(), kTint);
  button->setHighlighted(true);
  EXPECT_EQ(button->tintColor(), kTint.withAlphaComponent(0.6)) << "pressed: the derived select tint";
  EXPECT_EQ(button->currentTitleColor(), kTint.withAlphaComponent(0.6));
  button->setSelected(true);
  EXPECT_EQ(button->tintColor(), kTint) << "combined states take the normal tint";
  button->setHighlighted(false);
  EXPECT_EQ(button->tintColor(), kTint.withAlphaComponent(0.6)) << "selected alone";

  struct Case {
    const char* name;
    std::uint64_t status;
    std::optional<vx::Color> disableTint;
    bool enabled, highlighted;
    vx::Color tint;
  };
  const Case cases[] = {
      {"disabled with a disable tint", 2, vx::Color::gray(), false, false, vx::Color::gray()},
      {"disabled without one", 2, std::nullopt, false, false, kTint},
      {"status 4 highlights", 4, std::nullopt, true, true, kTint.withAlphaComponent(0.6)},
      {"status 1 highlights", 1, std::nullopt, true, true, kTint.withAlphaComponent(0.6)},
      {"status 3 is normal", 3, std::nullopt, true, false, kTint},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto b = buttonOf([&](VXNaviBarItemMaker& m) {
      m.normalTitle("t").normalTintColor(kTint).disableTintColor(c.disableTint).status(c.status);
    });
    ASSERT_TRUE(b);
    EXPECT_EQ(b->isEnabled(), c.enabled);
    EXPECT_EQ(b->isHighlighted(), c.highlighted);
    EXPECT_EQ(b->tintColor(), c.tint);
  }
}

TEST_F(BarViewTest, ImagesAreTemplatesOnlyWhenTintedAndAllowed) {
  const auto image = solid(vx::Color::red());
  struct Case {
    const char* name;
    std::optional<vx::Color> tint;
    std::int64_t mode;
    vx::ImageRenderingMode expected;
  };
  const Case cases[] = {
      {"tinted", kTint, 0, vx::ImageRenderingMode::AlwaysTemplate},
      {"tinted, always template", kTint, 2, vx::ImageRenderingMode::AlwaysTemplate},
      {"tinted, own colours", kTint, 1, vx::ImageRenderingMode::AlwaysOriginal},
      {"untinted", std::nullopt, 2, vx::ImageRenderingMode::AlwaysOriginal},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto b = buttonOf([&](VXNaviBarItemMaker& m) {
      m.normalImage(image).selectImage(image).normalTintColor(c.tint).renderingMode(c.mode);
    });
    ASSERT_TRUE(b);
    ASSERT_TRUE(b->image(ControlState::normal));
    EXPECT_EQ(b->image(ControlState::normal)->renderingMode(), c.expected);
    EXPECT_EQ(b->image(ControlState::highlighted)->renderingMode(), c.expected) << "the select tint is derived";
  }
}

TEST_F(BarViewTest, SizeDecorateViewBackgroundsAndAlpha) {
  auto fits = buttonOf([](VXNaviBarItemMaker& m) { m.normalTitle("A long title").size({30, 0}); });
  EXPECT_EQ(fits->frame().size, fits->sizeThatFits({0, 0})) << "an open dimension sizes to fit";
  EXPECT_GT(fits->frame().size.width, 30);
  auto fixed = buttonOf([](VXNaviBarItemMaker& m) { m.normalTitle("A long title").size({30, 30}); });
  EXPECT_EQ(fixed->frame(), vx::Rect(0, 0, 30, 30));
  auto unsetHeight = buttonOf([](VXNaviBarItemMaker& m) { m.normalTitle("t").size({30, kVXNaviUnset}); });
  EXPECT_NE(unsetHeight->frame().size.height, kVXNaviUnset);

  auto badge = std::make_shared<vx::View>(vx::Rect(0, 0, 6, 6));
  auto decorated = buttonOf([&](VXNaviBarItemMaker& m) { m.normalTitle("t").size({40, 30}).decorateView(badge); });
  EXPECT_EQ(badge->superview(), decorated.get());
  EXPECT_EQ(badge->center(), (vx::Point{40, 0})) << "top-right corner by default";
  auto middle = std::make_shared<vx::View>(vx::Rect(0, 0, 6, 6));
  buttonOf([&](VXNaviBarItemMaker& m) {
    m.normalTitle("t").size({41, 31}).decorateView(middle).decorateLocation({0.5, 0.5});
  });
  EXPECT_EQ(middle->center(), (vx::Point{21, 16})) << "halves round away from zero";

  const auto picture = solid(vx::Color::blue());
  auto backgrounds = buttonOf([&](VXNaviBarItemMaker& m) {
    m.normalTitle("t").normalBackgroundColor(vx::Color::red()).selectBackgroundColor(vx::Color::green())
        .selectBackgroundImage(picture);
  });
  auto normal = backgrounds->backgroundImage(ControlState::normal);
  ASSERT_TRUE(normal);
  EXPECT_TRUE(normal->isResizable()) << "a colour is stretched over the button";
  EXPECT_EQ(normal->capInsets(), (vx::EdgeInsets{0.1, 0.1, 0.1, 0.1}));
  EXPECT_EQ(backgrounds->backgroundImage(ControlState::selected), picture) << "the image wins, in the selected state";

  auto hidden = buttonOf([](VXNaviBarItemMaker& m) { m.normalTitle("t").alpha(0); });
  EXPECT_TRUE(hidden->isHidden());
  auto half = buttonOf([](VXNaviBarItemMaker& m) { m.normalTitle("t").alpha(0.5).contentInsets({1, 2, 3, 4}); });
  EXPECT_FALSE(half->isHidden());
  EXPECT_EQ(half->alpha(), 0.5);
  EXPECT_EQ(half->contentEdgeInsets(), (vx::EdgeInsets{1, 2, 3, 4}));
  EXPECT_EQ(fits->contentEdgeInsets(), vx::EdgeInsets::zero()) << "all unset: zero insets";
}

TEST_F(BarViewTest, AttributedTitlesAndAccessibility) {
  vx::TextAttributes bold;
  bold.font = vx::Font::boldSystemFont(20);
  auto b = buttonOf([&](VXNaviBarItemMaker& m) {
    m.normalTitle("Go").normalTitleAttribute(bold).disableTitle("No").titleFont(vx::Font::systemFont(11));
  });
  ASSERT_TRUE(b->attributedTitle(ControlState::normal));
  EXPECT_EQ(b->attributedTitle(ControlState::normal)->string(), "Go");
  EXPECT_EQ(b->title(ControlState::disabled), "No");
  EXPECT_EQ(b->titleLabel()->font(), vx::Font::systemFont(11));
  EXPECT_EQ(b->titleLabel()->numberOfLines(), 1);
  EXPECT_EQ(b->titleLabel()->lineBreakMode(), vx::LineBreakMode::byTruncatingTail);
  EXPECT_EQ(b->accessibilityTraits(), kVXAccessibilityTraitButton);

  auto title = buttonOf([](VXNaviBarItemMaker& m) { m.normalTitle("Home").userInteractionEnabled(false); });
  EXPECT_EQ(title->accessibilityTraits(), kVXAccessibilityTraitStaticText);
  EXPECT_FALSE(title->isUserInteractionEnabled());
  auto icon = buttonOf([](VXNaviBarItemMaker& m) { m.normalImage(solid(vx::Color::red())).userInteractionEnabled(false); });
  EXPECT_EQ(icon->accessibilityTraits(), kVXAccessibilityTraitImage);
  auto own = buttonOf([](VXNaviBarItemMaker& m) { m.normalTitle("h").accessibilityTraits(kVXAccessibilityTraitHeader); });
  EXPECT_EQ(own->accessibilityTraits(), kVXAccessibilityTraitHeader);
}

// What a rendered button shows: template images drawn in the tint of the
// current state, own colours kept when asked, backgrounds from colours.
TEST_F(BarViewTest, RenderedButtonsShowTheirTints) {
  const auto red = solid(vx::Color::red(), {20, 20});
  const vx::RenderOptions options{1, vx::Color::white()};
  struct Case {
    const char* name;
    std::function<void(VXNaviBarItemMaker&)> make;
    bool highlighted;
    vx::PixelColor centre;
  };
  const Case cases[] = {
      {"tinted template", [&](VXNaviBarItemMaker& m) { m.normalImage(red).normalTintColor(vx::Color::blue()); }, false,
       {0, 0, 255, 255}},
      {"own colours", [&](VXNaviBarItemMaker& m) { m.normalImage(red).normalTintColor(vx::Color::blue()).renderingMode(1); },
       false, {255, 0, 0, 255}},
      {"untinted", [&](VXNaviBarItemMaker& m) { m.normalImage(red); }, false, {255, 0, 0, 255}},
      {"pressed: the derived select tint",
       [&](VXNaviBarItemMaker& m) { m.normalImage(red).normalTintColor(vx::Color::blue()); }, true, {102, 102, 255, 255}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto b = buttonOf([&](VXNaviBarItemMaker& m) {
      c.make(m);
      m.size({20, 20});
    });
    ASSERT_TRUE(b);
    b->setHighlighted(c.highlighted);
    auto picture = vx::renderView(*b, options);
    ASSERT_TRUE(picture);
    const auto pixel = picture->pixelAt(10, 10);
    EXPECT_NEAR(pixel.r, c.centre.r, 2);
    EXPECT_NEAR(pixel.g, c.centre.g, 2);
    EXPECT_NEAR(pixel.b, c.centre.b, 2);
  }
  auto filled = buttonOf([](VXNaviBarItemMaker& m) {
    m.normalTitle("").normalBackgroundColor(vx::Color::green()).size({30, 20});
  });
  ASSERT_TRUE(filled);
  auto picture = vx::renderView(*filled, options);
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->pixelAt(2, 2), (vx::PixelColor{0, 255, 0, 255})) << "the colour stretched over the button";
  EXPECT_EQ(picture->pixelAt(27, 17), (vx::PixelColor{0, 255, 0, 255}));
}

std::shared_ptr<VXBarButtonItem> element(double width, double left, double right, vx::Offset offset = {}) {
  auto item = std::make_shared<VXBarButtonItem>(std::make_shared<vx::View>(vx::Rect(0, 0, width, 20)));
  item->setVx_leftEdge(left);
  item->setVx_rightEdge(right);
  item->setVx_offset(offset);
  return item;
}

TEST_F(BarViewTest, ContainerLinesItsItemsUp) {
  struct Case {
    const char* name;
    std::uint64_t alignment;
    double firstX, secondX, width;
  };
  const Case cases[] = {
      {"left group", VXNaviBarItemContainer::kAlignmentLeft, 0, 42, 76},
      {"right group", VXNaviBarItemContainer::kAlignmentRight, 8, 50, 80},
      {"no side", 0, 8, 50, 84},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto a = element(30, 8, 4), b = element(30, 8, 4);
    auto container = VXNaviBarItemContainer::containerWithItems({a, b}, c.alignment);
    EXPECT_EQ(a->customView()->frame().origin.x, c.firstX);
    EXPECT_EQ(b->customView()->frame().origin.x, c.secondX);
    EXPECT_EQ(a->customView()->center().y, 22) << "centred in the 44-point row";
    EXPECT_EQ(container->frame().size, (vx::Size{c.width, 44}));
    EXPECT_EQ(container->intrinsicContentSize(), (vx::Size{c.width, 44}));
    EXPECT_FALSE(container->isAccessibilityElement());
  }
  auto shifted = element(30, 8, 4, {2.5, -1.5});
  VXNaviBarItemContainer::containerWithItems({element(10, 0, 0), shifted}, VXNaviBarItemContainer::kAlignmentLeft);
  EXPECT_EQ(shifted->customView()->frame().origin, (vx::Point{21, 11})) << "offset after placing, rounded";
}

TEST_F(BarViewTest, ContainerTouchesFallThroughBetweenItems) {
  auto a = element(30, 8, 4), b = element(30, 8, 4);
  auto container = VXNaviBarItemContainer::containerWithItems({a, b}, VXNaviBarItemContainer::kAlignmentLeft);
  EXPECT_EQ(container->hitTest({10, 22}, nullptr), a->customView());
  EXPECT_EQ(container->hitTest({36, 22}, nullptr), nullptr) << "between the two views";
  setVx_hitExtend(*b->customView(), {0, 0, 0, 10});
  EXPECT_TRUE(container->pointInside({80, 22}, nullptr)) << "inside b's extension, outside the container";
  EXPECT_FALSE(container->pointInside({90, 22}, nullptr));
}

class NavigationBarViewTest : public BarViewTest {
 protected:
  void SetUp() override {
    BarViewTest::SetUp();
    bar_ = std::make_shared<VXNavigationBar>();
    bar_->setFrame({0, 44, 375, 44});
    item_ = std::make_shared<vx::NavigationItem>("Title");
    bar_->setItems({item_});
    bar_->layoutIfNeeded();
  }
  std::shared_ptr<VXNavigationBar> bar_;
  std::shared_ptr<vx::NavigationItem> item_;
};

TEST_F(NavigationBarViewTest, OutsideLookChangesAreIgnored) {
  EXPECT_TRUE(bar_->naviHitThrough());
  EXPECT_EQ(bar_->naviAlpha(), 1);
  bar_->setAlpha(0.2);
  bar_->setHidden(true);
  bar_->setBackgroundColor(vx::Color::red());
  bar_->setTranslucent(false);
  EXPECT_EQ(bar_->alpha(), 1);
  EXPECT_FALSE(bar_->isHidden());
  EXPECT_EQ(bar_->backgroundColor(), vx::Color::clear());
  EXPECT_TRUE(bar_->isTranslucent());
  bar_->setNaviAlpha(0.5);
  EXPECT_EQ(bar_->alpha(), 0.5);

  bar_->setBarTintColor(kTint);
  EXPECT_EQ(bar_->naviBackgroundColor(), kTint);
  EXPECT_EQ(bar_->backgroundColorView()->backgroundColor(), kTint);
  bar_->setNaviBackgroundAlpha(0.3);
  bar_->setNaviBlurAlpha(0.4);
  bar_->setNaviSeparatorAlpha(0.6);
  bar_->setNaviSeparatorColor(vx::Color::green());
  EXPECT_EQ(bar_->backgroundColorView()->alpha(), 0.3);
  EXPECT_EQ(bar_->blurView()->alpha(), 0.4);
  EXPECT_EQ(bar_->separatorView()->alpha(), 0.6);
  EXPECT_EQ(bar_->separatorView()->backgroundColor(), vx::Color::green());
  const auto shadow = solid(vx::Color::black(), {1, 1});
  bar_->setShadowImage(shadow);
  EXPECT_EQ(bar_->separatorView()->image(), shadow);

  const auto image = solid(vx::Color::blue());
  bar_->setBackgroundImage(image);
  EXPECT_EQ(bar_->naviBackgroundImage(), image);
  EXPECT_FALSE(bar_->toImageView()->image()) << "not shown until the background is updated";
}

TEST_F(NavigationBarViewTest, OwnViewsReachUnderTheStatusBar) {
  EXPECT_EQ(bar_->backgroundColorView()->frame(), vx::Rect(0, -44, 375, 88));
  EXPECT_EQ(bar_->blurView()->frame(), vx::Rect(0, -44, 375, 88));
  EXPECT_EQ(bar_->separatorView()->frame(), vx::Rect(0, 43.5, 375, 0.5));
  EXPECT_EQ(bar_->toImageView()->frame(), vx::Rect(0, 0, 375, 88));
  const auto& subs = bar_->subviews();
  ASSERT_GE(subs.size(), 3u);
  EXPECT_EQ(subs[0], bar_->backgroundColorView()) << "inserted at the back, the blur just above";
  EXPECT_EQ(subs[1], bar_->blurView());
  EXPECT_EQ(bar_->backgroundView()->tag(), VXNavigationBar::kInternalBackgroundTag);
  EXPECT_GT(bar_->separatorView()->indexInSuperview(), bar_->backgroundView()->indexInSuperview());
  EXPECT_EQ(bar_->backgroundColorView()->tag(), 1001);
  EXPECT_EQ(bar_->blurView()->tag(), 1002);
  EXPECT_EQ(bar_->separatorView()->tag(), 1003);
  EXPECT_EQ(bar_->fromImageView()->tag(), 10011);
  EXPECT_EQ(bar_->toImageView()->tag(), 10012);
  EXPECT_LT(bar_->fromImageView()->indexInSuperview(), bar_->toImageView()->indexInSuperview());
  // Put back in order when the platform's background moved behind them.
  bar_->sendSubviewToBack(bar_->backgroundView().get());
  bar_->setNeedsLayout();
  bar_->layoutIfNeeded();
  EXPECT_EQ(bar_->subviews()[0], bar_->blurView()) << "now the blur is backmost";
  EXPECT_EQ(bar_->subviews()[1], bar_->backgroundColorView());
  EXPECT_LT(bar_->backgroundColorView()->indexInSuperview(), bar_->backgroundView()->indexInSuperview());
  bar_->setFrame({0, 20, 320, 44});
  EXPECT_EQ(bar_->backgroundColorView()->frame(), vx::Rect(0, -20, 320, 64)) << "after every frame change";
}

TEST_F(NavigationBarViewTest, RenderedBarShowsItsOwnBackgroundAndSeparator) {
  bar_->setNaviBackgroundColor(vx::Color::fromRGB255(0x12, 0x34, 0x56));
  bar_->setNaviBackgroundAlpha(1);
  bar_->setNaviBlurAlpha(0);  // the blur lies above the colour until told otherwise
  bar_->setNaviSeparatorColor(vx::Color::red());
  bar_->setNaviSeparatorAlpha(1);
  auto picture = vx::renderView(*bar_, {2, vx::Color::white()});
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->pixelAt(20, 20), (vx::PixelColor{0x12, 0x34, 0x56, 255}));
  EXPECT_EQ(picture->pixelAt(20, 87), (vx::PixelColor{255, 0, 0, 255})) << "the bottom half point";
  bar_->setNaviSeparatorAlpha(0);
  picture = vx::renderView(*bar_, {2, vx::Color::white()});
  EXPECT_EQ(picture->pixelAt(20, 87), (vx::PixelColor{0x12, 0x34, 0x56, 255})) << "separator alpha 0 hides it";
}

TEST_F(NavigationBarViewTest, BackgroundSwaps) {
  const auto first = solid(vx::Color::red()), second = solid(vx::Color::blue());
  bar_->updateBackgroundWith(first, nullptr);
  EXPECT_EQ(bar_->toImageView()->image(), first);
  EXPECT_EQ(bar_->toImageView()->alpha(), 1);
  auto layer = std::make_shared<vx::Layer>();
  bar_->updateBackgroundWith(second, layer);
  EXPECT_EQ(bar_->fromImageView()->image(), first);
  EXPECT_EQ(bar_->fromImageView()->alpha(), 0);
  EXPECT_EQ(bar_->toImageView()->image(), second);
  EXPECT_EQ(bar_->toImageView()->alpha(), 1);
  EXPECT_EQ(layer->superlayer(), &bar_->toImageView()->layer());
  const double w = vxScreenWidth();
  EXPECT_EQ(layer->frame().size.width, w) << "a zero frame takes the screen width";
  EXPECT_EQ(layer->frame().origin.x, (375 - w) / 2);
  EXPECT_EQ(layer->frame().origin.y + layer->frame().size.height, 88) << "resting on the bottom";

  // The same image and layer again do nothing.
  bar_->fromImageView()->setAlpha(0.7);
  bar_->updateBackgroundWith(second, layer);
  EXPECT_EQ(bar_->fromImageView()->alpha(), 0.7);
  // A third swap moves the layer back.
  bar_->updateBackgroundWith(nullptr, nullptr);
  EXPECT_EQ(layer->superlayer(), &bar_->fromImageView()->layer());
  EXPECT_EQ(bar_->fromImageView()->image(), second);
  EXPECT_FALSE(bar_->toImageView()->image());
}

TEST_F(NavigationBarViewTest, EmptyAreaTouchesFallThroughWhenAsked) {
  auto button = std::make_shared<vx::Button>(vx::Rect(0, 0, 30, 30));
  auto right = std::make_shared<vx::BarButtonItem>(button);
  item_->setRightBarButtonItem(right);
  bar_->layoutIfNeeded();
  const auto center = bar_->convertPointFrom(button->center(), button->superview());
  EXPECT_EQ(bar_->hitTest(center, nullptr), button);
  EXPECT_EQ(bar_->hitTest({150, 40}, nullptr), nullptr) << "hit-through: empty area passes";
  bar_->setNaviHitThrough(false);
  EXPECT_EQ(bar_->hitTest({150, 40}, nullptr), bar_) << "the bar takes it";

  // Just right of the button, inside its extension: still the button.
  setVx_hitExtend(*button, {0, 0, 0, 12});
  const auto buttonFrame = button->convertRectTo(button->bounds(), bar_.get());
  const vx::Point beside{buttonFrame.maxX() + 5, buttonFrame.midY()};
  EXPECT_EQ(bar_->hitTest(beside, nullptr), button);
}

// In a window, as a person taps: empty bar area over content lets the
// content take the tap when the bar lets touches through.
TEST_F(BarViewTest, TapOnEmptyBarAreaReachesTheContentBelow) {
  vx::Window::resetForTesting();
  auto window = std::make_shared<vx::Window>();
  int contentTaps = 0, itemTaps = 0;
  auto content = std::make_shared<vx::Button>(vx::Rect(0, 0, 375, 120));
  content->setAccessibilityIdentifier("content");
  content->addAction([&](vx::Control&) { ++contentTaps; }, vx::ControlEvent::touchUpInside);
  window->addSubview(content);
  auto bar = std::make_shared<VXNavigationBar>();
  window->addSubview(bar);
  bar->setFrame({0, 44, 375, 44});
  auto top = std::make_shared<vx::NavigationItem>("Title");
  auto item = VXNaviBarItem::itemWithTitle("Tap");
  auto button = VXNavigationBarCustomButton::buttonWithBarItem(item);
  button->addAction([&](vx::Control&) { ++itemTaps; }, vx::ControlEvent::touchUpInside);
  top->setRightBarButtonItem(std::make_shared<vx::BarButtonItem>(button));
  bar->setItems({top});
  window->makeKeyAndVisible();
  vx::TestDriver driver(window);
  driver.runUntilIdle();

  ASSERT_TRUE(driver.tap(button).ok());
  EXPECT_EQ(itemTaps, 1) << "an item is always delivered";
  ASSERT_TRUE(driver.tapAt({100, 60}).ok());
  EXPECT_EQ(contentTaps, 1) << "empty bar area passes the tap on";
  bar->setNaviHitThrough(false);
  (void)driver.tapAt({100, 60});
  EXPECT_EQ(contentTaps, 1) << "the bar takes it";
  window.reset();
  vx::Window::resetForTesting();
  vx::RunLoop::main().runUntilIdle();
}

}  // namespace navi_barview_test
