// Bar items, their maker and the shared bar appearance.
#include <gtest/gtest.h>

#include "VXNavigationController/VXNaviBarAppearance.h"
#include "VXNavigationController/VXNaviBarItem.h"
#include "vx/ui/BarButtonItem.h"
#include "vx/ui/View.h"

namespace navi_item_test {

const vx::Color kTint = vx::Color::fromRGB255(0x10, 0x20, 0x30);
const vx::Color kCenterTint = vx::Color::fromRGB255(0x22, 0x24, 0x2C);

class ItemTest : public ::testing::Test {
 protected:
  void SetUp() override { VXNaviBarAppearance::shareAppearance().resetForTesting(); }
  void TearDown() override { VXNaviBarAppearance::shareAppearance().resetForTesting(); }
  VXNaviBarAppearance& shared() { return VXNaviBarAppearance::shareAppearance(); }
};

TEST_F(ItemTest, SelectTintIsDerivedFromTheNormalTintEvenInACopy) {
  auto tinted = VXNaviBarItem::itemWithMaker([](VXNaviBarItemMaker& make) { make.normalTintColor(kTint); });
  EXPECT_EQ(tinted->selectTintColor(), kTint.withAlphaComponent(0.6));
  EXPECT_FALSE(tinted->disableTintColor()) << "only the select tint is derived";
  EXPECT_FALSE(VXNaviBarItem::itemWithTitle("x")->selectTintColor());

  auto copy = tinted->copy();
  EXPECT_FALSE(copy->storedSelectTintColor()) << "the copy holds no select tint of its own";
  copy->setNormalTintColor(vx::Color::red());
  EXPECT_EQ(copy->selectTintColor(), vx::Color::red().withAlphaComponent(0.6)) << "still derived";

  tinted->setSelectTintColor(vx::Color::blue());
  EXPECT_EQ(tinted->selectTintColor(), vx::Color::blue());
  EXPECT_EQ(tinted->copy()->selectTintColor(), vx::Color::blue());
}

TEST_F(ItemTest, CopySharesViewsAndLeavesTraitsAndRenderedViewBehind) {
  auto custom = std::make_shared<vx::View>();
  auto badge = std::make_shared<vx::View>();
  auto image = vx::Image::withColor(vx::Color::red(), {10, 10});
  auto item = VXNaviBarItem::itemWithMaker([&](VXNaviBarItemMaker& make) {
    make.normalTitle("Save")
        .selectTitle("Saving")
        .disableTitle("Saved")
        .normalImage(image)
        .status(2)
        .alpha(0.5)
        .size({30, 20})
        .leftEdge(0)
        .rightEdge(3)
        .offset({1, 2})
        .hitExtend({1, 2, 3, 4})
        .decorateView(badge)
        .decorateLocation({0.5, 0.5})
        .tag(7)
        .labelBreakMode(vx::LineBreakMode::byClipping)
        .accessibilityIdentifier("save")
        .accessibilityLabel("Save it")
        .accessibilityTraits(kVXAccessibilityTraitButton)
        .isAccessibilityElement(false);
  });
  item->setCustomView(custom);
  auto rendered = std::make_shared<vx::View>();
  item->setBarItemView(rendered);

  auto copy = item->copy();
  EXPECT_NE(copy.get(), item.get());
  EXPECT_FALSE(copy->isEqual(item.get())) << "equal fields do not make equal items";
  EXPECT_TRUE(item->isEqual(item.get()));
  EXPECT_EQ(copy->customView(), custom) << "shared, not duplicated";
  EXPECT_EQ(copy->decorateView(), badge);
  EXPECT_EQ(copy->normalImage(), image);
  EXPECT_EQ(copy->normalTitle(), "Save");
  EXPECT_EQ(copy->selectTitle(), "Saving");
  EXPECT_EQ(copy->disableTitle(), "Saved");
  EXPECT_EQ(copy->status(), 2u);
  EXPECT_EQ(copy->alpha(), 0.5);
  EXPECT_EQ(copy->size(), (vx::Size{30, 20}));
  EXPECT_EQ(copy->leftEdge(), 0);
  EXPECT_EQ(copy->rightEdge(), 3);
  EXPECT_EQ(copy->offset(), (vx::Offset{1, 2}));
  EXPECT_EQ(copy->hitExtend(), (vx::EdgeInsets{1, 2, 3, 4}));
  EXPECT_EQ(copy->decorateLocation(), (vx::Point{0.5, 0.5}));
  EXPECT_EQ(copy->tag(), 7);
  EXPECT_EQ(copy->titleBreakMode(), vx::LineBreakMode::byClipping);
  EXPECT_EQ(copy->accessibilityIdentifier(), "save");
  EXPECT_EQ(copy->accessibilityLabel(), "Save it");
  EXPECT_FALSE(copy->isAccessibilityElement());
  EXPECT_EQ(copy->accessibilityTraits(), kVXAccessibilityTraitNone) << "traits are not copied";
  EXPECT_FALSE(copy->barItemView()) << "the rendered view belongs to the original";
  EXPECT_EQ(item->currentNaviBarItemView(), rendered);
  rendered.reset();
  EXPECT_FALSE(item->barItemView()) << "a weak link";
}

TEST_F(ItemTest, NewItemDefaults) {
  VXNaviBarItem item;
  EXPECT_TRUE(item.userInteractionEnabled());
  EXPECT_FALSE(item.clipToBounds());
  EXPECT_EQ(item.alpha(), 1.0);
  EXPECT_EQ(item.titleBreakMode(), vx::LineBreakMode::byTruncatingTail);
  EXPECT_EQ(item.leftEdge(), kVXNaviUnset);
  EXPECT_EQ(item.rightEdge(), kVXNaviUnset);
  EXPECT_TRUE(vx_naviInsetsUnset(item.contentInsets()));
  EXPECT_TRUE(vx_naviInsetsUnset(item.hitExtend()));
  EXPECT_EQ(item.titleInsets(), vx::EdgeInsets::zero());
  EXPECT_EQ(item.decorateLocation(), (vx::Point{1, 0}));
  EXPECT_TRUE(item.isAccessibilityElement());
  EXPECT_EQ(item.accessibilityTraits(), kVXAccessibilityTraitNone);
  EXPECT_EQ(kVXNaviUnset, 2.2250738585072014e-308);
}

// Merging an item with a slot appearance: edges, hit extension and tints.
TEST_F(ItemTest, MergeFillsOnlyWhatIsOpen) {
  struct Case {
    const char* name;
    std::shared_ptr<VXNaviBarItem> item;
    std::shared_ptr<VXNaviBarItemAppearance> slot;
    double left, right;
  };
  auto zeroLeft = VXNaviBarItem::itemWithMaker([](VXNaviBarItemMaker& make) { make.normalTitle("a").leftEdge(0); });
  const Case cases[] = {
      {"a given 0 stays", zeroLeft, shared().naviBarBackItem(), 0, 4},
      {"cancel on the back slot", VXNaviBarItem::cancelItem(), shared().naviBarBackItem(), 16, 4},
      {"cancel on the left slot", VXNaviBarItem::cancelItem(), shared().naviBarLeftItem(), 16, 0},
      {"plain on the right slot", VXNaviBarItem::itemWithTitle("r"), shared().naviBarRightItem(), 0, 8},
      {"plain on the back slot", VXNaviBarItem::itemWithTitle("b"), shared().naviBarBackItem(), 12, 4},
      {"plain on the center slot", VXNaviBarItem::itemWithTitle("c"), shared().naviBarCenterItem(), 4, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.item->_mergeWithAppearance(*c.slot);
    EXPECT_EQ(c.item->leftEdge(), c.left);
    EXPECT_EQ(c.item->rightEdge(), c.right);
  }

  auto partly = VXNaviBarItem::itemWithTitle("p");
  const vx::EdgeInsets oneSet{kVXNaviUnset, kVXNaviUnset, 5, kVXNaviUnset};
  partly->setHitExtend(oneSet);
  auto slot = std::make_shared<VXNaviBarItemAppearance>();
  slot->setHitExtend({1, 1, 1, 1});
  partly->_mergeWithAppearance(*slot);
  EXPECT_EQ(partly->hitExtend().bottom, 5);
  EXPECT_EQ(partly->hitExtend().top, kVXNaviUnset) << "one given component keeps the insets as they are";
  auto open = VXNaviBarItem::itemWithTitle("o");
  open->_mergeWithAppearance(*slot);
  EXPECT_EQ(open->hitExtend(), (vx::EdgeInsets{1, 1, 1, 1}));
}

TEST_F(ItemTest, MergeTintsAndFonts) {
  auto center = VXNaviBarItem::centerItem("Title");
  center->_mergeWithAppearance(*shared().naviBarCenterItem());
  EXPECT_EQ(center->titleFont(), vx::Font::boldSystemFont(17));
  EXPECT_EQ(center->normalTintColor(), kCenterTint);
  EXPECT_EQ(center->disableTintColor(), kCenterTint.withAlphaComponent(0.2));
  EXPECT_EQ(center->selectTintColor(), kCenterTint.withAlphaComponent(0.6));
  EXPECT_FALSE(center->userInteractionEnabled());

  // The slot's select tint reaches an item only when neither has a normal
  // tint.
  auto selectOnly = std::make_shared<VXNaviBarItemAppearance>();
  selectOnly->setNormalTintColor(std::nullopt);
  selectOnly->setSelectTintColor(vx::Color::green());
  auto untinted = VXNaviBarItem::itemWithTitle("u");
  untinted->_mergeWithAppearance(*selectOnly);
  EXPECT_EQ(untinted->selectTintColor(), vx::Color::green());
  auto withNormal = std::make_shared<VXNaviBarItemAppearance>();
  withNormal->setSelectTintColor(vx::Color::green());
  auto fromSlot = VXNaviBarItem::itemWithTitle("n");
  fromSlot->_mergeWithAppearance(*withNormal);
  EXPECT_EQ(fromSlot->selectTintColor(), VXNaviBarItemAppearance::kDefaultTint().withAlphaComponent(0.6));

  // Own values win; the merge leaves titles, status and size alone.
  auto own = VXNaviBarItem::itemWithMaker([](VXNaviBarItemMaker& make) {
    make.normalTitle("own").normalTintColor(kTint).disableTintColor(vx::Color::gray()).titleFont(vx::Font::systemFont(12))
        .status(2).size({5, 5});
  });
  own->_mergeWithAppearance(*shared().naviBarCenterItem());
  EXPECT_EQ(own->normalTintColor(), kTint);
  EXPECT_EQ(own->disableTintColor(), vx::Color::gray());
  EXPECT_EQ(own->titleFont(), vx::Font::systemFont(12));
  EXPECT_EQ(own->normalTitle(), "own");
  EXPECT_EQ(own->status(), 2u);
  EXPECT_EQ(own->size(), (vx::Size{5, 5}));
}

TEST_F(ItemTest, Factories) {
  EXPECT_EQ(VXNaviBarItem::eraserItem(), VXNaviBarItem::eraserItem());
  EXPECT_TRUE(VXNaviBarItem::eraserItem()->isEraserItem());
  EXPECT_FALSE(VXNaviBarItem::itemWithTitle("t")->isEraserItem());

  auto back = VXNaviBarItem::backItem();
  EXPECT_NE(back, VXNaviBarItem::backItem()) << "a new back item per call";
  ASSERT_TRUE(back->normalImage());
  EXPECT_EQ(back->normalImage()->renderingMode(), vx::ImageRenderingMode::AlwaysTemplate);
  EXPECT_EQ(back->renderingMode(), VXNaviBarItem::kRenderingTemplate);
  EXPECT_FALSE(back->normalTitle());
  EXPECT_EQ(back->accessibilityLabel(), "Back");

  auto cancel = VXNaviBarItem::cancelItem();
  EXPECT_EQ(cancel->normalTitle(), "Cancel");
  EXPECT_EQ(cancel->accessibilityLabel(), "Cancel");
  EXPECT_EQ(cancel->leftEdge(), 16);

  EXPECT_EQ(VXNaviBarItem::itemWithCustomView(nullptr), nullptr);
  EXPECT_EQ(VXNaviBarItem::itemWithUIBarButtonItem(nullptr), nullptr);
  EXPECT_EQ(VXNaviBarItem::itemWithMaker(nullptr), nullptr);
  auto image = vx::Image::withColor(vx::Color::red(), {4, 4});
  EXPECT_EQ(VXNaviBarItem::itemWithImage(image)->normalImage(), image);
  EXPECT_FALSE(VXNaviBarItem::itemWithTitle(std::nullopt)->normalTitle()) << "nil is stored";
}

TEST_F(ItemTest, ConversionFromAPlatformBarButtonItem) {
  int taps = 0;
  auto platform = std::make_shared<vx::BarButtonItem>("Edit", vx::BarButtonItemStyle::plain,
                                                      [&](vx::BarButtonItem&) { ++taps; });
  platform->setTag(9);
  platform->setTintColor(kTint);
  platform->setAccessibilityIdentifier("edit");
  platform->setImageInsets({1, 2, 3, 4});
  auto item = VXNaviBarItem::itemWithUIBarButtonItem(platform);
  EXPECT_EQ(item->normalTitle(), "Edit");
  EXPECT_EQ(item->status(), VXNaviBarItem::kStatusNormal);
  EXPECT_EQ(item->normalTintColor(), kTint);
  EXPECT_EQ(item->tag(), 9);
  EXPECT_EQ(item->imageInsets(), (vx::EdgeInsets{1, 2, 3, 4}));
  EXPECT_EQ(item->accessibilityIdentifier(), "edit");
  EXPECT_FALSE(item->normalTitleAttribute()) << "attributes never given stay open";
  EXPECT_TRUE(item->performAction());
  EXPECT_EQ(taps, 1) << "the platform item's action runs";

  platform->setEnabled(false);
  EXPECT_EQ(VXNaviBarItem::itemWithUIBarButtonItem(platform)->status(), VXNaviBarItem::kStatusDisable);

  auto view = std::make_shared<vx::View>();
  auto custom = std::make_shared<vx::BarButtonItem>(view);
  custom->setTitle("ignored");
  custom->setAccessibilityIdentifier("custom");
  auto fromCustom = VXNaviBarItem::itemWithUIBarButtonItem(custom);
  EXPECT_EQ(fromCustom->customView(), view);
  EXPECT_FALSE(fromCustom->normalTitle()) << "only the custom view and the accessibility attributes";
  EXPECT_EQ(fromCustom->accessibilityIdentifier(), "custom");
}

// The accessibility texts survive the way from a platform item to ours and
// back to the platform item the bar shows, with or without a custom view.
TEST_F(ItemTest, AccessibilityTextsSurviveBothConversions) {
  for (bool withCustomView : {false, true}) {
    SCOPED_TRACE(withCustomView ? "custom view" : "title");
    auto platform = withCustomView ? std::make_shared<vx::BarButtonItem>(std::make_shared<vx::View>())
                                   : std::make_shared<vx::BarButtonItem>("Edit", vx::BarButtonItemStyle::plain);
    platform->setAccessibilityLabel("Edit room");
    platform->setAccessibilityHint("Opens the room settings");
    platform->setAccessibilityValue("Kitchen");
    platform->setIsAccessibilityElement(false);
    auto item = VXNaviBarItem::itemWithUIBarButtonItem(platform);
    EXPECT_EQ(item->accessibilityLabel(), "Edit room");
    EXPECT_EQ(item->accessibilityHint(), "Opens the room settings");
    EXPECT_EQ(item->accessibilityValue(), "Kitchen");
    EXPECT_FALSE(item->isAccessibilityElement());

    if (withCustomView) continue;
    auto back = item->barButtonItem();
    EXPECT_EQ(back->accessibilityLabel(), "Edit room");
    EXPECT_EQ(back->accessibilityHint(), "Opens the room settings");
    EXPECT_EQ(back->accessibilityValue(), "Kitchen");
    EXPECT_FALSE(back->isAccessibilityElement());
  }
}

TEST_F(ItemTest, ActionRunsWhileItsTargetLives) {
  int runs = 0;
  auto target = std::make_shared<vx::Object>();
  auto item = VXNaviBarItem::itemWithMaker([&](VXNaviBarItemMaker& make) {
    make.target(target).action([&](VXNaviBarItem&) { ++runs; });
  });
  EXPECT_TRUE(item->respondsToAction());
  EXPECT_TRUE(item->performAction());
  target.reset();
  EXPECT_FALSE(item->respondsToAction()) << "a target that is gone answers nothing";
  EXPECT_FALSE(item->performAction());
  EXPECT_EQ(runs, 1);

  auto untargeted = VXNaviBarItem::itemWithMaker([&](VXNaviBarItemMaker& make) {
    make.action([&](VXNaviBarItem& tapped) { runs += static_cast<int>(tapped.tag()); });
  });
  auto copy = untargeted->copy();
  copy->setTag(10);
  EXPECT_TRUE(untargeted->performAction(*copy)) << "no target: the action alone decides";
  EXPECT_EQ(runs, 11) << "the action gets the tapped copy";
  EXPECT_FALSE(VXNaviBarItem::itemWithTitle("none")->performAction());
}

TEST_F(ItemTest, SharedAppearanceDefaultsAndSlots) {
  auto& bar = shared();
  EXPECT_EQ(&VXNaviBarAppearance::appearance(), &bar);
  EXPECT_FALSE(bar.naviBarHidden());
  EXPECT_TRUE(bar.naviBarUseAlphaInsteadHidden());
  EXPECT_FALSE(bar.naviBarHitThrough());
  EXPECT_EQ(bar.leftEdgeForFirstLeftItem(), 16);
  EXPECT_EQ(bar.rightEdgeForLastRightItem(), 16);
  EXPECT_EQ(bar.naviBarAlpha(), 1);
  EXPECT_EQ(bar.naviBarBlurAlpha(), 0);
  EXPECT_EQ(bar.naviBarBackgroundAlpha(), 1);
  EXPECT_EQ(bar.naviBarSeparatorAlpha(), 1);
  EXPECT_EQ(bar.naviBarBackgroundColor(), vx::Color::white());
  EXPECT_EQ(bar.naviBarSeparatorColor(), vx::Color::lightGray().withAlphaComponent(0.4));
  EXPECT_EQ(bar.naviBarPopGestureType(), 1u);
  EXPECT_EQ(bar.naviBarTransform(), vx::AffineTransform::identity());

  struct Slot {
    const char* name;
    std::shared_ptr<VXNaviBarItemAppearance> (VXNaviBarAppearance::*get)() const;
    void (VXNaviBarAppearance::*set)(std::shared_ptr<VXNaviBarItemAppearance>);
    double left, right;
    vx::Color tint;
  };
  const vx::Color tint = VXNaviBarItemAppearance::kDefaultTint();
  const Slot slots[] = {
      {"back", &VXNaviBarAppearance::naviBarBackItem, &VXNaviBarAppearance::setNaviBarBackItem, 12, 4, tint},
      {"left", &VXNaviBarAppearance::naviBarLeftItem, &VXNaviBarAppearance::setNaviBarLeftItem, 8, 0, tint},
      {"center", &VXNaviBarAppearance::naviBarCenterItem, &VXNaviBarAppearance::setNaviBarCenterItem, 4, 4,
       kCenterTint},
      {"right", &VXNaviBarAppearance::naviBarRightItem, &VXNaviBarAppearance::setNaviBarRightItem, 0, 8, tint},
  };
  for (const auto& s : slots) {
    SCOPED_TRACE(s.name);
    auto slot = (bar.*s.get)();
    ASSERT_TRUE(slot);
    EXPECT_EQ(slot->leftEdge(), s.left);
    EXPECT_EQ(slot->rightEdge(), s.right);
    EXPECT_EQ(slot->normalTintColor(), s.tint);
    EXPECT_EQ(slot->disableTintColor(), s.tint.withAlphaComponent(0.2));
    EXPECT_FALSE(slot->selectTintColor());
    EXPECT_EQ(slot->titleFont(), vx::Font::boldSystemFont(17));
    EXPECT_EQ(slot->hitExtend(), vx::EdgeInsets::zero());
    slot->setLeftEdge(99);
    EXPECT_EQ((bar.*s.get)()->leftEdge(), 99) << "a change to the slot read stays in effect";
    (bar.*s.set)(nullptr);
    auto fresh = (bar.*s.get)();
    ASSERT_TRUE(fresh);
    EXPECT_NE(fresh, slot);
    EXPECT_EQ(fresh->leftEdge(), s.left) << "nil builds a fresh default";
  }
}

}  // namespace navi_item_test
