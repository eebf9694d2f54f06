// Bar item assembly: the groups built from a screen's items, how they are
// put into its navigation item, and where taps go. Driven through a window
// as a person would.
#include <functional>
#include <string>

#include "RenderTestSupport.h"
#include "VXNavigationController/VXNaviBarItem.h"
#include "VXNavigationController/VXNaviItemAssembly.h"
#include "VXUIKit/VXViewGeometry.h"
#include "vx/ui/NavigationItem.h"

namespace navi_assembly_test {

using navi_render_support::HookScreen;

const vx::Color kScreenTint = vx::Color::fromRGB255(0x11, 0x88, 0x22);

class AssemblyTest : public navi_render_support::RenderFixture {
 protected:
  // A screen that renders and answers the hooks it is given.
  std::shared_ptr<HookScreen> screen(const std::string& title = {}) { return std::make_shared<HookScreen>(title); }
  // The views of the left (or right) group's container, in order.
  static std::vector<std::shared_ptr<vx::View>> groupViews(const std::vector<vx::BarButtonItemRef>& items) {
    if (items.size() != 2) return {};
    auto container = std::dynamic_pointer_cast<VXNaviBarItemContainer>(items[1]->customView());
    std::vector<std::shared_ptr<vx::View>> views;
    if (!container) return views;
    // The container is a button: its own label and image view are not items.
    for (const auto& view : container->subviews()) {
      if (view != container->titleLabel() && view != container->imageView()) views.push_back(view);
    }
    return views;
  }
  static std::shared_ptr<VXNavigationBarCustomButton> buttonIn(const std::vector<vx::BarButtonItemRef>& items,
                                                               std::size_t index) {
    auto views = groupViews(items);
    return index < views.size() ? std::dynamic_pointer_cast<VXNavigationBarCustomButton>(views[index]) : nullptr;
  }
};

TEST_F(AssemblyTest, FirstLeftItemTakesTheFirstItemEdge) {
  auto root = screen("Root");
  setVx_topBarLeftItems(*root, {VXNaviBarItem::itemWithTitle("One"), VXNaviBarItem::itemWithTitle("Two")});
  auto nav = show(root);
  auto left = _vx_leftItems(*nav, false);
  ASSERT_EQ(left.size(), 2u);
  EXPECT_EQ(left[0]->vx_leftEdge(), 16) << "the appearance's edge for a first left item";
  EXPECT_EQ(left[1]->vx_leftEdge(), 8) << "the left slot's edge";
  EXPECT_TRUE(left[0]->customView()->accessibilityIdentifier().empty()) << "two items: no group identifier";
  auto withBack = _vx_leftItems(*nav, true);
  ASSERT_EQ(withBack.size(), 2u);
  EXPECT_EQ(withBack[0]->vx_leftEdge(), 8) << "after a back item";

  EXPECT_TRUE(driver_.isShowing("One"));
  EXPECT_TRUE(driver_.isShowing("Two"));
  auto placed = root->navigationItem().leftBarButtonItems();
  ASSERT_EQ(placed.size(), 2u) << "a fixed space and the container";
  EXPECT_TRUE(placed[0]->isSpace());
  EXPECT_EQ(placed[0]->width(), 16);
  EXPECT_TRUE(vx_naviItemFromVXNavi(*placed[0]));
  EXPECT_TRUE(vx_naviItemFromVXNavi(*placed[1]));
}

TEST_F(AssemblyTest, TouchAreaOfAtLeast44Points) {
  struct Case {
    const char* name;
    vx::Size size;
    std::optional<vx::EdgeInsets> hitExtend;
    vx::EdgeInsets expected;
  };
  const Case cases[] = {
      {"40 by 30", {40, 30}, vx::EdgeInsets::zero(), {7, 2, 7, 2}},
      {"50 by 50", {50, 50}, vx::EdgeInsets::zero(), vx::EdgeInsets::zero()},
      {"own insets", {40, 30}, vx::EdgeInsets{1, 2, 3, 4}, {1, 2, 3, 4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto root = screen();
    setVx_topBarRightItem(*root, VXNaviBarItem::itemWithMaker([&](VXNaviBarItemMaker& make) {
      make.normalTitle("Go").size(c.size);
      if (c.hitExtend) make.hitExtend(*c.hitExtend);
    }));
    auto nav = show(root);
    auto right = _vx_rightItems(*nav);
    ASSERT_EQ(right.size(), 1u);
    EXPECT_EQ(vx_hitExtend(*right[0]->customView()), c.expected);
  }
  // The right slot gives zero insets: the item is widened to 44 points.
  auto root = screen();
  setVx_topBarRightItem(*root, VXNaviBarItem::itemWithMaker([](VXNaviBarItemMaker& make) {
    make.normalTitle("Go").size({20, 20});
  }));
  auto nav = show(root);
  EXPECT_EQ(vx_hitExtend(*_vx_rightItems(*nav)[0]->customView()), (vx::EdgeInsets{12, 12, 12, 12}));
}

TEST_F(AssemblyTest, GroupInsetsFollowTheScreenWidth) {
  struct Case {
    double width;
    double e;
  };
  for (const auto& c : {Case{375, 8}, Case{414, 12}}) {
    SCOPED_TRACE(c.width);
    vx::Screen::main()->setSize({c.width, 896});
    auto root = screen();
    setVx_topBarLeftItem(*root, VXNaviBarItem::itemWithTitle("L"));
    setVx_topBarRightItem(*root, VXNaviBarItem::itemWithTitle("R"));
    auto nav = show(root);
    auto left = vx_leftUIBarItems(*nav);
    ASSERT_EQ(left.size(), 2u);
    auto container = std::dynamic_pointer_cast<VXNaviBarItemContainer>(left[1]->customView());
    ASSERT_TRUE(container);
    EXPECT_EQ(container->vx_layoutAlignmentInsets(), (vx::EdgeInsets{0, c.e, 0, -c.e}));
    EXPECT_FALSE(container->translatesAutoresizingMaskIntoConstraints());
    auto right = vx_rightUIBarItems(*nav);
    ASSERT_EQ(right.size(), 2u);
    auto rightContainer = std::dynamic_pointer_cast<VXNaviBarItemContainer>(right[1]->customView());
    ASSERT_TRUE(rightContainer);
    EXPECT_EQ(rightContainer->vx_layoutAlignmentInsets(), (vx::EdgeInsets{0, -c.e, 0, c.e}));
    EXPECT_EQ(right[0]->width(), 16) << "the last right item's edge";
    EXPECT_FALSE(vx_naviItemFromVXNavi(*_vx_rightItems(*nav)[0])) << "right items carry no mark of their own";
  }
}

TEST_F(AssemblyTest, ItemsRenderWithTitlesTintsAndStatus) {
  auto root = screen("Root");
  setVx_topBarItemsNormalTintColor(*root, kScreenTint);
  auto disabled = VXNaviBarItem::itemWithMaker([](VXNaviBarItemMaker& make) { make.normalTitle("Off").status(2); });
  auto own = VXNaviBarItem::itemWithMaker([](VXNaviBarItemMaker& make) {
    make.normalTitle("Red").normalTintColor(vx::Color::red());
  });
  setVx_topBarRightItems(*root, {own, disabled});
  auto nav = show(root);
  auto right = vx_rightUIBarItems(*nav);
  auto red = buttonIn(right, 0), off = buttonIn(right, 1);
  ASSERT_TRUE(red && off);
  EXPECT_EQ(red->titleColor(vx::ControlState::normal), vx::Color::red()) << "the item's own tint wins";
  EXPECT_EQ(off->titleColor(vx::ControlState::normal), kScreenTint) << "the screen's tint fills an open one";
  EXPECT_FALSE(off->isEnabled());
  auto items = _vx_rightItems(*nav);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0]->customView()->frame().size, red->frame().size);
  EXPECT_TRUE(items[0]->isEnabled());
  EXPECT_FALSE(items[1]->isEnabled()) << "status 2 disables the bar button item";
  EXPECT_EQ(items[1]->vx_rightEdge(), 16) << "the last (outermost) right item";
  EXPECT_EQ(items[0]->vx_rightEdge(), 8);
  EXPECT_TRUE(driver_.isShowing("Red"));
  EXPECT_TRUE(driver_.isShowing("Off"));
  EXPECT_EQ(red->barItem()->barItemView(), red) << "the copy points back at its view";
  EXPECT_NE(red->barItem(), own) << "a copy is rendered";
  EXPECT_FALSE(own->barItemView());
}

// The screen's tints fill what the item leaves open, before the slot's
// appearance: a select tint of the screen wins over one derived from the
// screen's normal tint, but not over one derived from the item's own.
TEST_F(AssemblyTest, ScreenTintsFillOpenItemTints) {
  const vx::Color select = vx::Color::fromRGB255(0x99, 0x00, 0x99), disable = vx::Color::fromRGB255(0x55, 0x55, 0x55);
  struct Case {
    const char* name;
    std::optional<vx::Color> own;
    vx::Color normal, highlighted, disabled;
  };
  const Case cases[] = {
      {"untinted item", std::nullopt, kScreenTint, select, disable},
      {"own normal tint", vx::Color::red(), vx::Color::red(), vx::Color::red().withAlphaComponent(0.6), disable},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto root = screen("Root");
    setVx_topBarItemsNormalTintColor(*root, kScreenTint);
    setVx_topBarItemsSelectTintColor(*root, select);
    setVx_topBarItemsDisableTintColor(*root, disable);
    setVx_topBarRightItem(*root, VXNaviBarItem::itemWithMaker([&](VXNaviBarItemMaker& make) {
      make.normalTitle("Go").normalTintColor(c.own);
    }));
    auto nav = show(root);
    auto button = buttonIn(root->navigationItem().rightBarButtonItems(), 0);
    ASSERT_TRUE(button);
    EXPECT_EQ(button->titleColor(vx::ControlState::normal), c.normal);
    EXPECT_EQ(button->titleColor(vx::ControlState::highlighted), c.highlighted);
    EXPECT_EQ(button->titleColor(vx::ControlState::disabled), c.disabled);
  }
}

TEST_F(AssemblyTest, SharedAppearanceReachesBarsDrawnLater) {
  auto root = screen("Root");
  setVx_topBarRightItem(*root, VXNaviBarItem::itemWithTitle("Edit"));
  auto nav = show(root);
  auto before = buttonIn(root->navigationItem().rightBarButtonItems(), 0);
  ASSERT_TRUE(before);
  EXPECT_EQ(before->titleColor(vx::ControlState::normal), VXNaviBarItemAppearance::kDefaultTint());

  VXNaviBarAppearance::shareAppearance().naviBarRightItem()->setNormalTintColor(vx::Color::blue());
  auto next = screen("Next");
  setVx_topBarRightItem(*next, VXNaviBarItem::itemWithTitle("Done"));
  nav->pushViewController(next, false);
  idle();
  auto after = buttonIn(next->navigationItem().rightBarButtonItems(), 0);
  ASSERT_TRUE(after);
  EXPECT_EQ(after->titleColor(vx::ControlState::normal), vx::Color::blue());
  EXPECT_EQ(after->titleColor(vx::ControlState::highlighted), vx::Color::blue().withAlphaComponent(0.6));
  EXPECT_EQ(after->accessibilityIdentifier(), "vx_right") << "a single right item";
}

TEST_F(AssemblyTest, TapsReachTheHookOrTheItemAction) {
  int actions = 0;
  auto makeItem = [&](const char* title) {
    return VXNaviBarItem::itemWithMaker([&, title](VXNaviBarItemMaker& make) {
      make.normalTitle(title).action([&](VXNaviBarItem&) { ++actions; });
    });
  };
  auto hooked = screen("Hooked");
  hooked->hooks = {VXNaviScreenHook::leftItemAction, VXNaviScreenHook::rightItemAction,
                   VXNaviScreenHook::centerItemAction};
  setVx_topBarLeftItem(*hooked, makeItem("Left"));
  setVx_topBarRightItem(*hooked, makeItem("Right"));
  auto nav = show(hooked);
  ASSERT_TRUE(driver_.tap("Left").ok());
  ASSERT_TRUE(driver_.tap("Right").ok());
  ASSERT_TRUE(driver_.tap("Hooked").ok()) << "a screen with a center hook gets a touchable title";
  EXPECT_EQ(hooked->leftTaps, 1) << "the hook wins over the item's action";
  EXPECT_EQ(hooked->rightTaps, 1);
  EXPECT_EQ(hooked->centerTaps, 1);
  EXPECT_EQ(actions, 0);

  auto plain = screen("Plain");
  setVx_topBarRightItem(*plain, makeItem("Act"));
  nav->pushViewController(plain, false);
  idle();
  ASSERT_TRUE(driver_.tap("Act").ok());
  EXPECT_EQ(actions, 1) << "no hook: the item's action";
  EXPECT_EQ(plain->rightTaps, 0);

  // The back arrow pops through the screen's back action.
  ASSERT_TRUE(driver_.tap("vx_back").ok());
  idle();
  EXPECT_EQ(nav->topViewController(), hooked);

  // A disabled item takes no taps.
  auto off = VXNaviBarItem::itemWithMaker([&](VXNaviBarItemMaker& make) {
    make.normalTitle("Off").status(2).action([&](VXNaviBarItem&) { ++actions; });
  });
  setVx_topBarRightItem(*hooked, off);
  idle();
  (void)driver_.tap("Off");
  EXPECT_EQ(hooked->rightTaps, 1);
  EXPECT_EQ(actions, 1);
}

TEST_F(AssemblyTest, HandlerRunsOwnItemsActionFirst) {
  int actions = 0;
  auto item = VXNaviBarItem::itemWithMaker([&](VXNaviBarItemMaker& make) {
    make.normalTitle("Own").action([&](VXNaviBarItem&) { ++actions; });
  });
  auto hooked = screen("Hooked");
  hooked->hooks = {VXNaviScreenHook::leftItemAction};
  setVx_topBarLeftItem(*hooked, item);
  auto nav = show(hooked);
  VXNaviItemActionHandler handler(nav.get());
  handler.vx_leftItemAction(vx_topBarLeftItem(*hooked));
  EXPECT_EQ(actions, 1) << "the screen's own item: its action first";
  EXPECT_EQ(hooked->leftTaps, 0);
  handler.vx_leftItemAction(item->copy());
  EXPECT_EQ(hooked->leftTaps, 1) << "a copy: the hook first";
  auto silent = VXNaviBarItem::itemWithTitle("Silent");
  setVx_topBarLeftItem(*hooked, silent);
  handler.vx_leftItemAction(silent);
  EXPECT_EQ(hooked->leftTaps, 2) << "an own item without an action: the hook";
}

TEST_F(AssemblyTest, ForeignItemsAndPlaceholder) {
  auto root = screen("Root");
  auto nav = show(root);
  auto left = root->navigationItem().leftBarButtonItems();
  ASSERT_EQ(left.size(), 1u);
  auto placeholder = std::dynamic_pointer_cast<VXBarButtonItem>(left[0]);
  ASSERT_TRUE(placeholder);
  EXPECT_TRUE(placeholder->isPlaceholder());
  EXPECT_TRUE(vx_naviItemFromVXNavi(*placeholder));

  setVx_topBarLeftItem(*root, VXNaviBarItem::itemWithTitle("Menu"));
  idle();
  EXPECT_TRUE(driver_.isShowing("Menu"));
  ASSERT_EQ(root->navigationItem().leftBarButtonItems().size(), 2u) << "the left item replaces the placeholder";
  auto menu = buttonIn(root->navigationItem().leftBarButtonItems(), 0);
  ASSERT_TRUE(menu);
  EXPECT_EQ(menu->accessibilityIdentifier(), "vx_left");

  // Items another part of the application placed.
  auto other = screen("Other");
  auto foreignLeft = std::make_shared<vx::BarButtonItem>("Mine", vx::BarButtonItemStyle::plain);
  auto foreignRight = std::make_shared<vx::BarButtonItem>("Theirs", vx::BarButtonItemStyle::plain);
  other->navigationItem().setLeftBarButtonItem(foreignLeft);
  other->navigationItem().setRightBarButtonItem(foreignRight);
  nav->pushViewController(other, false);
  idle();
  setVx_topBarLeftItem(*other, VXNaviBarItem::itemWithTitle("Ignored"));
  idle();
  EXPECT_EQ(other->navigationItem().leftBarButtonItem(), foreignLeft) << "unmarked left items stay";
  EXPECT_EQ(other->navigationItem().rightBarButtonItem(), foreignRight) << "no right items of its own";
  setVx_topBarRightItem(*other, VXNaviBarItem::itemWithTitle("Own"));
  idle();
  EXPECT_TRUE(driver_.isShowing("Own"));
  EXPECT_FALSE(driver_.isShowing("Theirs")) << "replaced once the screen has right items";
  setVx_topBarRightItems(*other, {});
  idle();
  EXPECT_TRUE(other->navigationItem().rightBarButtonItems().empty()) << "its own right items cleared";
}

TEST_F(AssemblyTest, CenterTitleViewAndEraser) {
  auto root = screen("Devices");
  auto nav = show(root);
  auto title = root->navigationItem().titleView();
  ASSERT_TRUE(title);
  EXPECT_TRUE(vx_naviItemFromVXNavi(*title));
  EXPECT_EQ(title->accessibilityIdentifier(), "vx_center");
  auto button = std::dynamic_pointer_cast<VXNavigationBarCustomButton>(title);
  ASSERT_TRUE(button);
  EXPECT_EQ(button->accessibilityTraits(), kVXAccessibilityTraitHeader) << "a title that takes no touches";
  EXPECT_EQ(button->titleLabel()->font(), vx::Font::boldSystemFont(17));
  EXPECT_EQ(vx_hitExtend(*button), vx::EdgeInsets::zero()) << "the center gets no touch area";
  EXPECT_TRUE(driver_.isShowing("Devices"));

  auto custom = std::make_shared<vx::View>(vx::Rect(0, 0, 80, 30));
  custom->setAccessibilityIdentifier("logo");
  setVx_topBarCenterItem(*root, VXNaviBarItem::itemWithCustomView(custom));
  idle();
  EXPECT_EQ(root->navigationItem().titleView(), custom);
  EXPECT_EQ(custom->accessibilityIdentifier(), "logo") << "a view's own identifier stays";

  // A pushed screen shows a back arrow; the eraser removes it.
  auto next = screen("Next");
  nav->pushViewController(next, false);
  idle();
  ASSERT_TRUE(driver_.findById("vx_back"));
  setVx_topBarBackItem(*next, VXNaviBarItem::eraserItem());
  idle();
  EXPECT_FALSE(driver_.findById("vx_back"));
  EXPECT_FALSE(_vx_backItem(*nav));
}

// What a person using a screen reader hears of each kind of bar item: the
// label, hint and value given to the item reach the view shown for it.
TEST_F(AssemblyTest, RenderedItemsCarryTheItemsAccessibilityTexts) {
  struct Texts {
    std::string label, hint, value;
  };
  struct Case {
    const char* name;
    const char* slot;  // "back", "left", "right", "center"
    std::function<VXNaviBarItemRef()> item;
    std::string identifier;  // of the rendered view
    Texts expected;
    bool element = true;  // a generated button is an element unless the item says not
  };
  const Texts given{"Share", "Sends the list to a friend", "3 items"};
  auto spoken = [&](VXNaviBarItemMaker& make) {
    make.accessibilityLabel(given.label).accessibilityHint(given.hint).accessibilityValue(given.value);
  };
  // A custom view that speaks for itself: the item's texts replace its own
  // only where the item has some.
  auto selfSpeaking = [](const std::string& id) {
    auto view = std::make_shared<vx::View>(vx::Rect(0, 0, 40, 30));
    view->setAccessibilityIdentifier(id);
    view->setAccessibilityLabel("Own label");
    view->setAccessibilityHint("Own hint");
    view->setAccessibilityValue("Own value");
    return view;
  };
  const Case cases[] = {
      {"back arrow", "back",
       [&] {
         auto item = VXNaviBarItem::backItem();
         item->setAccessibilityHint(given.hint);
         item->setAccessibilityValue(given.value);
         return item;
       },
       "vx_back", {"Back", given.hint, given.value}},
      {"cancel title as back item", "back",
       [&] {
         auto item = VXNaviBarItem::cancelItem();
         item->setAccessibilityIdentifier("cancel");
         return item;
       },
       "cancel", {"Cancel", "", ""}},
      {"left title", "left",
       [&] { return VXNaviBarItem::itemWithMaker([&](auto& make) { make.normalTitle("Menu").accessibilityIdentifier("menu"); spoken(make); }); },
       "menu", given},
      {"left title kept from the screen reader", "left",
       [&] {
         return VXNaviBarItem::itemWithMaker([&](auto& make) {
           make.normalTitle("Decor").accessibilityIdentifier("decor").isAccessibilityElement(false);
           spoken(make);
         });
       },
       "decor", given, false},
      {"right image", "right",
       [&] {
         return VXNaviBarItem::itemWithMaker([&](auto& make) {
           make.normalImage(vx::Image::withColor(vx::Color::black(), {20, 20})).accessibilityIdentifier("share");
           spoken(make);
         });
       },
       "share", given},
      {"center title", "center",
       [&] {
         auto item = VXNaviBarItem::centerItem("Living room");
         item->setAccessibilityLabel(given.label);
         item->setAccessibilityHint(given.hint);
         item->setAccessibilityValue(given.value);
         return item;
       },
       "vx_center", given},
      {"custom view, item without texts", "right",
       [&] { return VXNaviBarItem::itemWithCustomView(selfSpeaking("badge")); },
       "badge", {"Own label", "Own hint", "Own value"}},
      {"custom view, item with texts", "left",
       [&] {
         auto item = VXNaviBarItem::itemWithCustomView(selfSpeaking("avatar"));
         item->setAccessibilityLabel(given.label);
         item->setAccessibilityValue(given.value);
         return item;
       },
       "avatar", {given.label, "Own hint", given.value}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto root = screen("Root");
    auto nav = show(root);
    auto top = screen("Top");
    nav->pushViewController(top, false);
    idle();
    const std::string slot = c.slot;
    if (slot == "back") setVx_topBarBackItem(*top, c.item());
    if (slot == "left") setVx_topBarLeftItems(*top, {c.item(), VXNaviBarItem::itemWithTitle("Other")});
    if (slot == "right") setVx_topBarRightItems(*top, {c.item(), VXNaviBarItem::itemWithTitle("Other")});
    if (slot == "center") setVx_topBarCenterItem(*top, c.item());
    idle();
    auto view = driver_.findById(c.identifier);
    ASSERT_TRUE(view);
    EXPECT_TRUE(driver_.isVisible(*view)) << "shown in the bar";
    EXPECT_EQ(view->accessibilityLabel(), c.expected.label);
    EXPECT_EQ(view->accessibilityHint(), c.expected.hint);
    EXPECT_EQ(view->accessibilityValue(), c.expected.value);
    if (std::dynamic_pointer_cast<VXNavigationBarCustomButton>(view)) {
      EXPECT_EQ(view->isAccessibilityElement(), c.element);
    }
  }

  // A value changed on the item the screen reads back reaches the bar.
  auto top = screen("Basket");
  setVx_topBarRightItem(*top, VXNaviBarItem::itemWithMaker([&](auto& make) {
    make.normalTitle("Basket").accessibilityIdentifier("basket");
    spoken(make);
  }));
  show(top);
  vx_topBarRightItem(*top)->setAccessibilityValue("4 items");
  idle();
  auto basket = driver_.findById("basket");
  ASSERT_TRUE(basket);
  EXPECT_EQ(basket->accessibilityValue(), "4 items");
  EXPECT_EQ(basket->accessibilityLabel(), given.label);
}

}  // namespace navi_assembly_test
