// The tab bar on screen, driven as a person would: tabs from the tab
// service, the default tab, selection hooks, badges, custom buttons and
// badge views, the bar's layout and touches.
#include "TabBarTestSupport.h"
#include "vx/ui/AlertController.h"
#include "vx/ui/NavigationController.h"

namespace tabtest {
namespace {

std::shared_ptr<vx::TabBarButton> tabButton(const VXTabBarController& controller, std::size_t index) {
  return std::dynamic_pointer_cast<vx::TabBarButton>(controller.systemTabButtonAtIndex(index));
}

// A badge view that remembers what it was given and where the bar put it.
class DotBadge : public vx::View, public VXTabBadgeViewProtocol {
 public:
  DotBadge() : vx::View(vx::Rect{0, 0, 10, 8}) {}
  void vx_setBadgeValue(const std::optional<std::string>& badge, const VXTabItemAttributeRef&) override {
    shown = badge;
  }
  vx::Point originLocation() const override { return {1, 0}; }
  vx::Point offset() const override { return {-6, 2}; }
  std::optional<std::string> shown;
};

// A data source and delegate with nothing to say beyond the tabs.
class QuietSource : public VXTabBarControllerDataSource, public VXTabBarControllerDelegate {
 public:
  VXTabItemAttributeList vx_tabItemAttributes() override { return attributes; }
  VXTabItemAttributeList attributes;
};

using TabBarControllerTest = TabBarTest;

TEST_F(TabBarControllerTest, ModuleTabsBecomeTabsAndTheDefaultModuleIsSelected) {
  useThreeTabModules("SceneTab");
  modules()["HomeTab"].tabs = {{"Home"}};
  modules()["SceneTab"].tabs = {{"Scenes"}, {"Automations", std::nullopt, true, true}};
  modules()["MineTab"].tabs = {{"Me"}};
  auto controller = showTabs();
  ASSERT_TRUE(controller);
  EXPECT_TRUE(controller->tabBarDidSetup());
  EXPECT_EQ(titles(*controller), (std::vector<std::string>{"Home", "Scenes", "Automations", "Me"}));
  EXPECT_EQ(controller->selectedIndex(), 2u);
  EXPECT_EQ(controller->itemAttributeAtIndex(2)->tabIndex(), 2u);
  EXPECT_TRUE(driver_.isShowing("Automations"));
  EXPECT_TRUE(driver_.findById("vx_tab_1_1")) << "identifiers reach the tab buttons";
  EXPECT_EQ(controller->itemAttributeAtIndex(4), nullptr);
  EXPECT_EQ(controller->childViewControllerAtIndex(4), nullptr);
}

TEST_F(TabBarControllerTest, WithoutTabsOneEmptyPlaceholderAndReloadBringsTabsBack) {
  useThreeTabModules();
  auto controller = showTabs();
  ASSERT_EQ(controller->viewControllers().size(), 1u);
  EXPECT_TRUE(controller->viewControllers()[0]->tabBarItem().title().empty());

  modules()["HomeTab"].tabs = {{"Home"}};
  modules()["MineTab"].tabs = {{"Me"}};
  service()->reloadTabs();
  driver_.runUntilIdle();
  EXPECT_EQ(titles(*controller), (std::vector<std::string>{"Home", "Me"}));
  service()->clearTabs();
  EXPECT_EQ(controller->viewControllers().size(), 1u);
  EXPECT_FALSE(service()->tabItemAttributes());
  service()->reloadTabs();
  EXPECT_EQ(titles(*controller), (std::vector<std::string>{"Home", "Me"}));
}

TEST_F(TabBarControllerTest, ReloadBeforeFirstAppearanceChangesNothing) {
  auto source = std::make_shared<QuietSource>();
  source->attributes = {std::make_shared<VXTabItemAttribute>()};
  auto controller = std::make_shared<VXTabBarController>();
  controller->setVx_dataSource(source);
  controller->reloadData();
  EXPECT_TRUE(controller->viewControllers().empty());
  EXPECT_FALSE(controller->tabBarDidSetup());
}

struct DefaultSelectCase {
  const char* name;
  std::vector<bool> withController;  // of HomeTab's tabs
  bool lastMarked;                   // the default tab is the last one
  std::size_t expected;
};

TEST_F(TabBarControllerTest, DefaultTabThatCannotBeSelectedFallsToTheFirstThatCan) {
  const DefaultSelectCase cases[] = {
      {"default selectable", {true, true, true}, true, 2},
      {"default without controller: first other selectable", {false, true, false}, true, 1},
      {"none selectable: the default stays", {false, false, false}, true, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    resetAll();
    ASSERT_TRUE(VXTabBarControllerRegisterClasses().ok());
    vx::Bundle::setMainBundlePath(bundleDir_.string());
    useThreeTabModules();
    modules()["HomeTab"].tabs.clear();
    for (std::size_t i = 0; i < c.withController.size(); ++i) {
      modules()["HomeTab"].tabs.push_back(
          {"T" + std::to_string(i), std::nullopt, c.withController[i], c.lastMarked && i + 1 == c.withController.size()});
    }
    auto controller = showTabs();
    EXPECT_EQ(controller->selectedIndex(), c.expected);
  }
}

TEST_F(TabBarControllerTest, TappingATabAsksTheModulesAndClearsTheBadgeWhenNobodyAnswers) {
  useThreeTabModules();
  modules()["HomeTab"].tabs = {{"Home"}};
  modules()["SceneTab"].tabs = {{"Scenes"}};
  modules()["MineTab"].tabs = {{"Me"}};
  modules()["MineTab"].shouldShow = false;
  auto controller = showTabs();
  service()->setBadgeForModule(&SceneTab::staticClass(), std::string("3"));
  service()->setBadgeForModule(&MineTab::staticClass(), std::string("7"));
  EXPECT_EQ(tabButton(*controller, 1)->badgeText(), "3");

  ASSERT_TRUE(driver_.tap(tabButton(*controller, 1)).ok());
  EXPECT_EQ(controller->selectedIndex(), 1u);
  EXPECT_FALSE(tabButton(*controller, 1)->badgeText()) << "opening the tab clears its badge";
  EXPECT_FALSE(controller->itemAttributeAtIndex(1)->badgeValue());
  EXPECT_EQ(modules()["SceneTab"].told, (std::vector<std::string>{"didSelect Scenes"}));

  ASSERT_TRUE(driver_.tap(tabButton(*controller, 2)).ok());
  EXPECT_EQ(controller->selectedIndex(), 1u) << "the module refused to show its tab";
  EXPECT_EQ(tabButton(*controller, 2)->badgeText(), "7") << "an answered question keeps the badge";
}

TEST_F(TabBarControllerTest, BadgesPassTheModuleAndGoToCustomBadgeViews) {
  useThreeTabModules();
  modules()["HomeTab"].tabs = {{"Home"}};
  modules()["SceneTab"].tabs = {{"Scenes"}};
  modules()["SceneTab"].shouldSetBadge = false;
  auto badge = std::make_shared<DotBadge>();
  modules()["MineTab"].tabs = {{"Me"}};
  modules()["MineTab"].dress = [badge](VXTabItemAttribute& attribute) { attribute.setCustomBadgeView(badge); };
  auto controller = showTabs();

  service()->setBadgeForIndex(1, std::string("2"));
  EXPECT_FALSE(tabButton(*controller, 1)->badgeText()) << "refused by the module";
  service()->setBadgeForModule(&MineTab::staticClass(), std::string("5"));
  EXPECT_EQ(badge->shown, "5");
  EXPECT_FALSE(tabButton(*controller, 2)->badgeText()) << "the custom view shows it, not the system badge";
  EXPECT_EQ(controller->itemAttributeAtIndex(2)->badgeValue(), "5");

  // Placed at (1, 0) of the tab button, moved by (-6, 2).
  controller->view()->layoutIfNeeded();
  const vx::Rect system = tabButton(*controller, 2)->frame();
  EXPECT_EQ(badge->frame().origin.x, system.maxX() - 6);
  EXPECT_EQ(badge->frame().origin.y, system.origin.y + 2);

  service()->cleanAllBadge();
  EXPECT_FALSE(badge->shown);
  EXPECT_FALSE(controller->itemAttributeAtIndex(2)->badgeValue());
}

TEST_F(TabBarControllerTest, BadgeOnACustomButtonTabNeedsTheDelegatesConsent) {
  auto source = std::make_shared<QuietSource>();
  auto plain = std::make_shared<VXTabItemAttribute>();
  plain->setViewController(std::make_shared<vx::ViewController>());
  auto custom = std::make_shared<VXTabItemAttribute>();
  custom->setViewController(std::make_shared<vx::ViewController>());
  custom->setCustomButton(std::make_shared<VXTabButton>());
  source->attributes = {plain, custom};
  auto controller = std::make_shared<VXTabBarController>();
  controller->setVx_dataSource(source);
  controller->setVx_delegate(source);
  window_ = std::make_shared<vx::Window>();
  window_->makeKeyAndVisible();
  window_->setRootViewController(controller);
  driver_.runUntilIdle();

  auto& customItem = controller->viewControllers()[1]->tabBarItem();
  vxSetTabBarItemBadgeValue(customItem, std::string("1"));
  EXPECT_FALSE(customItem.badgeValue());
  EXPECT_FALSE(custom->badgeValue());
  vxSetTabBarItemBadgeValue(controller->viewControllers()[0]->tabBarItem(), std::string("1"));
  EXPECT_EQ(plain->badgeValue(), "1");
}

TEST_F(TabBarControllerTest, AttributeBadgeIsCopiedToTheItemOnceTheTabIsBuilt) {
  useThreeTabModules();
  modules()["HomeTab"].tabs = {{"Home"}};
  modules()["HomeTab"].dress = [](VXTabItemAttribute& attribute) {
    attribute.setBadgeValue(std::string("new"));
    attribute.setBadgeColor(vx::Color::blue());
  };
  auto controller = showTabs();
  EXPECT_EQ(tabButton(*controller, 0)->badgeText(), "new");
  EXPECT_EQ(controller->viewControllers()[0]->tabBarItem().badgeColor(), vx::Color::blue());
}

TEST_F(TabBarControllerTest, ShowTabReturnsTheLeftTabToItsFirstScreen) {
  useThreeTabModules();
  auto root = std::make_shared<vx::ViewController>();
  auto navigation = std::make_shared<vx::NavigationController>(root);
  modules()["HomeTab"].tabs = {{"Home"}};
  modules()["HomeTab"].dress = [navigation](VXTabItemAttribute& attribute) { attribute.setViewController(navigation); };
  modules()["MineTab"].tabs = {{"Me"}};
  auto controller = showTabs();
  navigation->pushViewController(std::make_shared<vx::ViewController>(), false);
  navigation->pushViewController(std::make_shared<vx::ViewController>(), false);
  driver_.runUntilIdle();

  service()->showTabWithModule(&HomeTab::staticClass());  // already selected: popped all the same
  EXPECT_EQ(navigation->viewControllers().size(), 1u);

  navigation->pushViewController(std::make_shared<vx::ViewController>(), false);
  driver_.runUntilIdle();
  auto sheet = std::make_shared<vx::ViewController>();
  navigation->present(sheet, false);
  driver_.runUntilIdle();
  ASSERT_TRUE(navigation->presentedViewController());
  service()->showTabWithModule(&MineTab::staticClass());
  driver_.runUntilIdle();
  EXPECT_EQ(controller->selectedIndex(), 1u);
  EXPECT_FALSE(navigation->presentedViewController()) << "the presented screen is dismissed";
  EXPECT_EQ(navigation->viewControllers().size(), 2u) << "and the stack stays";

  service()->showTabWithModule(&SceneTab::staticClass());  // no tab: nothing changes
  service()->showTabWithIndex(9);
  EXPECT_EQ(controller->selectedIndex(), 1u);
}

TEST_F(TabBarControllerTest, ReloadWithAModuleSelectsItAndWithNilKeepsTheSelection) {
  useThreeTabModules();
  modules()["HomeTab"].tabs = {{"Home"}};
  modules()["SceneTab"].tabs = {{"Scenes"}, {"Rules", std::string("rules")}};
  modules()["MineTab"].tabs = {{"Me"}};
  auto controller = showTabs();
  service()->reloadTabsWithSelectModule(&SceneTab::staticClass(), std::string("rules"));
  EXPECT_EQ(controller->selectedIndex(), 2u);
  service()->reloadTabsWithSelectModule(nullptr);
  EXPECT_EQ(controller->selectedIndex(), 2u);
  service()->reloadTabsWithSelectIndex(3);
  EXPECT_EQ(controller->selectedIndex(), 3u);
  EXPECT_TRUE(driver_.isShowing("Me"));
}

TEST_F(TabBarControllerTest, TitleColoursOfTheServiceTintTheBar) {
  useThreeTabModules();
  modules()["HomeTab"].tabs = {{"Home"}};
  modules()["MineTab"].tabs = {{"Me"}};
  service()->setTitleColorForNormal(vx::Color::gray());
  auto controller = showTabs();
  auto bar = controller->customTabbar();
  EXPECT_EQ(bar->unselectedItemTintColor(), vx::Color::gray());
  EXPECT_EQ(bar->titleTextAttributes(vx::ControlState::selected)->foregroundColor, vx::Color::red())
      << "no selected colour from anyone: red";
  service()->setTitleColorForSelect(vx::Color::blue());
  service()->reloadTabs();
  EXPECT_EQ(bar->tintColor(), vx::Color::blue());
}

TEST_F(TabBarControllerTest, OnlyTheControllerItselfIsItsPlatformDelegate) {
  useThreeTabModules();
  modules()["HomeTab"].tabs = {{"Home"}};
  auto controller = showTabs();
  auto other = std::make_shared<vx::TabBarControllerDelegate>();
  controller->setDelegate(other);
  EXPECT_EQ(controller->delegate().get(), static_cast<vx::TabBarControllerDelegate*>(controller.get()));
}

TEST_F(TabBarControllerTest, BarHeightIncludesTheBottomSafeAreaAndCustomButtonsSitAboveIt) {
  useThreeTabModules();
  auto button = std::make_shared<VXTabButton>();
  button->setFrame({0, 0, 60, 60});
  modules()["HomeTab"].tabs = {{"Home"}};
  modules()["SceneTab"].tabs = {{"Add"}};
  modules()["SceneTab"].dress = [button](VXTabItemAttribute& attribute) { attribute.setCustomButton(button); };
  modules()["MineTab"].tabs = {{"Me"}};
  auto controller = showTabs();
  controller->view()->layoutIfNeeded();
  auto bar = controller->customTabbar();
  const double inset = vx::Screen::main()->safeAreaInsets().bottom;
  ASSERT_GT(inset, 0);
  EXPECT_EQ(controller->tabBarHeight(), 49 + inset);
  EXPECT_EQ(bar->frame().height(), 49 + inset);
  EXPECT_EQ(bar->frame().maxY(), controller->view()->bounds().maxY());
  EXPECT_EQ(button->superview(), bar.get());
  EXPECT_EQ(button->center().y, bar->bounds().height() / 2 - 17);
  EXPECT_EQ(button->center().x, tabButton(*controller, 1)->frame().midX());
  EXPECT_EQ(controller->customTabButtonAtIndex(1), button);
  EXPECT_EQ(button->accessibilityIdentifier(), "vx_tab_1") << "the button takes the tab's identifier";

  // A tap on the raised button selects its tab through the system button.
  const vx::Point top = button->convertPointTo({30, 2}, nullptr);
  ASSERT_TRUE(driver_.tapAt(top).ok());
  EXPECT_EQ(controller->selectedIndex(), 1u);
  EXPECT_TRUE(button->isSelected());
  ASSERT_TRUE(driver_.tap(tabButton(*controller, 2)).ok());
  EXPECT_FALSE(button->isSelected());

  // A rebuild takes the custom views off the bar before placing them again.
  service()->reloadTabs();
  controller->view()->layoutIfNeeded();
  std::size_t buttons = 0;
  for (const auto& view : bar->subviews()) buttons += VXTabBar::isCustomButton(*view) ? 1 : 0;
  EXPECT_EQ(buttons, 1u);
}

class LandscapeOnly : public vx::ViewController {
 public:
  unsigned supportedInterfaceOrientations() const override { return vx::kOrientationMaskLandscape; }
  bool shouldAutorotate() const override { return false; }
};

TEST_F(TabBarControllerTest, OrientationFollowsThePresentedScreenUnlessItIsAnAlert) {
  useThreeTabModules();
  auto landscape = std::make_shared<LandscapeOnly>();
  modules()["HomeTab"].tabs = {{"Home"}};
  modules()["HomeTab"].dress = [landscape](VXTabItemAttribute& attribute) { attribute.setViewController(landscape); };
  auto controller = showTabs();
  EXPECT_EQ(controller->supportedInterfaceOrientations(), vx::kOrientationMaskLandscape) << "the selected tab decides";
  EXPECT_EQ(controller->childViewControllerForStatusBarStyle(), landscape.get());

  auto alert = vx::AlertController::alertControllerWithTitle("Title", "Message", vx::AlertControllerStyle::alert);
  controller->present(alert, false);
  driver_.runUntilIdle();
  EXPECT_EQ(controller->supportedInterfaceOrientations(), vx::kOrientationMaskLandscape) << "an alert does not decide";
  alert->dismiss(false);
  driver_.runUntilIdle();

  auto sheet = std::make_shared<vx::ViewController>();
  controller->present(sheet, false);
  driver_.runUntilIdle();
  EXPECT_EQ(controller->supportedInterfaceOrientations(), sheet->supportedInterfaceOrientations());
  EXPECT_TRUE(controller->shouldAutorotate());
}

TEST(VXTabBarLayout, ItemLayoutPlacesButtonsAroundTheirCentres) {
  vx::Window::resetForTesting();
  auto bar = std::make_shared<VXTabBar>();
  bar->setFrame({0, 0, 300, 49});
  std::vector<vx::TabBarItemRef> items;
  for (int i = 0; i < 3; ++i) items.push_back(std::make_shared<VXTabBarItem>());
  bar->setItems(items);
  bar->setItemLayout({0.1, 0.5, 0.9});
  bar->layoutIfNeeded();
  ASSERT_EQ(bar->systemButtonArr().size(), 3u);
  const std::pair<double, double> spans[] = {{0, 60}, {60, 240}, {240, 300}};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(bar->systemButtonArr()[i]->frame().minX(), spans[i].first) << i;
    EXPECT_EQ(bar->systemButtonArr()[i]->frame().maxX(), spans[i].second) << i;
  }
  bar->setItemLayout({0.5, 0.5});  // not one entry per button: the platform's layout
  bar->layoutIfNeeded();
  EXPECT_EQ(bar->systemButtonArr()[1]->frame().minX(), 100);
  vx::Window::resetForTesting();
}

TEST(VXTabButtonHitMask, OnlyFullRedPixelsTakeTouches) {
  // Left column full red, right column red 254, both opaque; one more
  // column of transparent red.
  const std::uint8_t rgba[] = {255, 0, 0, 255, 254, 0, 0, 255, 255, 0, 0, 0,
                               255, 0, 0, 255, 254, 0, 0, 255, 255, 0, 0, 0};
  auto mask = vx::Image::fromRgba(3, 2, rgba);
  ASSERT_TRUE(mask.ok());
  VXTabButton button;
  button.setFrame({0, 0, 30, 20});
  EXPECT_TRUE(button.pointInside({5, 5}, nullptr)) << "no mask: the bounds";
  button.setVx_hitMask(mask.value());
  struct Case {
    vx::Point p;
    bool inside;
  } cases[] = {
      {{5, 5}, true},     // full red
      {{15, 5}, false},   // red 254
      {{25, 15}, false},  // transparent: premultiplied red 0
      {{0, 15}, true},    // x * y not above 0: accepted without the mask
      {{40, 5}, false},   // outside the bounds
  };
  for (const auto& c : cases) EXPECT_EQ(button.pointInside(c.p, nullptr), c.inside) << c.p.x << "," << c.p.y;
  EXPECT_EQ(button.vx_hitMaskData().size(), 3u * 2u * 4u);
}

}  // namespace
}  // namespace tabtest
