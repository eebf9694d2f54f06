// The tab service without a tab bar on screen: loading the tabs from the
// modules on the bar, identifiers, the default tab, lookups by module and
// tag, and the order in which modules and the style service are asked.
// (The tab bar controller's own tests drive the service on screen.)
#include <map>

#include "ModuleTestSupport.h"
#include "VXModuleManager/VXTabService.h"
#include "vx/ui/TabBarController.h"
#include "vx/ui/TabBarItem.h"
#include "vx/ui/ViewController.h"

namespace {

struct TabPlan {
  std::optional<std::string> tag;
  bool defaultSelected = false;
  std::string identifier;
  bool withController = true;
};
TabPlan plan(std::optional<std::string> tag = std::nullopt, bool defaultSelected = false, std::string identifier = {},
             bool withController = true) {
  return TabPlan{std::move(tag), defaultSelected, std::move(identifier), withController};
}

// Module class name -> its tabs; a module without an entry has no tabs of
// its own (registModuleTabItems not implemented).
std::map<std::string, std::vector<TabPlan>>& plans() {
  static std::map<std::string, std::vector<TabPlan>> table;
  return table;
}

// What each module answers to the tab bar's questions, and what it was told.
struct ModuleAnswers {
  std::optional<bool> canSelect, shouldShow, shouldSetBadge;
  std::vector<std::string> told;
};
std::map<std::string, ModuleAnswers>& answers() {
  static std::map<std::string, ModuleAnswers> table;
  return table;
}

class TabModuleBase : public vx::Object, public VXModuleTabProtocol {
  VX_DECLARE_CLASS(TabModuleBase, vx::Object)
 public:
  std::optional<VXTabItemAttributeList> registModuleTabItems() override {
    auto it = plans().find(std::string(className()));
    if (it == plans().end()) return std::nullopt;
    VXTabItemAttributeList list;
    for (const auto& plan : it->second) {
      auto attribute = std::make_shared<VXTabItemAttribute>();
      attribute->setTag(plan.tag);
      attribute->setDefaultSelected(plan.defaultSelected);
      attribute->setAccessibilityIdentifier(plan.identifier);
      if (plan.withController) attribute->setViewController(std::make_shared<vx::ViewController>());
      list.push_back(attribute);
    }
    return list;
  }
  std::optional<bool> tabBarCanSelect(const std::shared_ptr<vx::ViewController>&,
                                      const VXTabItemAttributeRef&) override {
    return mine().canSelect;
  }
  std::optional<bool> tabBarShouldShow(const std::shared_ptr<vx::ViewController>&,
                                       const VXTabItemAttributeRef&) override {
    return mine().shouldShow;
  }
  std::optional<bool> tabBarShouldSetBadge(const std::optional<std::string>&, const VXTabItemAttributeRef&) override {
    return mine().shouldSetBadge;
  }
  void tabBarWillAdd(const std::shared_ptr<vx::ViewController>&, const VXTabItemAttributeRef&) override {
    mine().told.push_back("willAdd");
  }
  void tabBarDidSelect(const std::shared_ptr<vx::ViewController>&, const VXTabItemAttributeRef&) override {
    mine().told.push_back("didSelect");
  }

 private:
  ModuleAnswers& mine() { return answers()[std::string(className())]; }
};

class TabHome : public TabModuleBase {
  VX_DECLARE_CLASS(TabHome, TabModuleBase)
};
class TabMall : public TabModuleBase {
  VX_DECLARE_CLASS(TabMall, TabModuleBase)
};
class TabMine : public TabModuleBase {
  VX_DECLARE_CLASS(TabMine, TabModuleBase)
};
class TabNative : public TabModuleBase {
  VX_DECLARE_CLASS(TabNative, TabModuleBase)
};
class TabPartner : public TabModuleBase {
  VX_DECLARE_CLASS(TabPartner, TabModuleBase)
};

// The style service, configurable per test.
struct StyleAnswers {
  const vx::ClassInfo* defaultModule = nullptr;
  std::optional<bool> canSelect, shouldShow, shouldSetBadge;
  bool letEventsThrough = true;
  std::optional<vx::Color> selectedTitle;
  bool renameTabs = false;
  std::vector<std::string> told;
};
StyleAnswers& style() {
  static StyleAnswers answers;
  return answers;
}

class TestTabStyle : public vx::Object, public VXTabBarStyleProtocol {
  VX_DECLARE_CLASS(TestTabStyle, vx::Object)
 public:
  const vx::ClassInfo* tabBarModuleForDefaultSelected() override { return style().defaultModule; }
  void tabBarWillLoadModule(const vx::ClassInfo* module, VXTabItemAttributeList& attributes) override {
    if (!style().renameTabs) return;
    for (auto& attribute : attributes) attribute->setItemTitle(module->name());
  }
  std::optional<vx::TextAttributes> tabBarItemTitleAttributesForState(
      vx::ControlState state, const std::optional<vx::TextAttributes>& nativeResult) override {
    if (state != vx::ControlState::selected || !style().selectedTitle) return nativeResult;
    vx::TextAttributes result = nativeResult.value_or(vx::TextAttributes());
    result.foregroundColor = style().selectedTitle;
    return result;
  }
  bool tabBarWillAdd(const std::shared_ptr<vx::ViewController>&, const VXTabItemAttributeRef&) override {
    style().told.push_back("willAdd");
    return style().letEventsThrough;
  }
  bool tabBarDidSelect(const std::shared_ptr<vx::ViewController>&, const VXTabItemAttributeRef&) override {
    style().told.push_back("didSelect");
    return style().letEventsThrough;
  }
  std::optional<bool> tabBarCanSelect(const std::shared_ptr<vx::ViewController>&, const VXTabItemAttributeRef&,
                                      bool) override {
    return style().canSelect;
  }
  std::optional<bool> tabBarShouldShow(const std::shared_ptr<vx::ViewController>&, const VXTabItemAttributeRef&,
                                       bool) override {
    return style().shouldShow;
  }
  std::optional<bool> tabBarShouldSetBadge(const std::optional<std::string>&, const VXTabItemAttributeRef&,
                                           bool) override {
    return style().shouldSetBadge;
  }
};

class TabServiceTest : public ModuleManagerTest {
 protected:
  void SetUp() override {
    ModuleManagerTest::SetUp();
    for (const auto* cls : {&TabHome::staticClass(), &TabMall::staticClass(), &TabMine::staticClass(),
                            &TabNative::staticClass(), &TabPartner::staticClass()}) {
      ASSERT_TRUE(vx::ClassRegistry::shared().registerClass(*cls).ok());
    }
    plans().clear();
    answers().clear();
    style() = StyleAnswers();
    VXTabBarItemAppearance::resetForTesting();
  }
  void TearDown() override {
    VXTabBarItemAppearance::resetForTesting();
    ModuleManagerTest::TearDown();
  }
  static std::shared_ptr<VXTabService> service() {
    return std::dynamic_pointer_cast<VXTabService>(VXModuleCenter::tabService());
  }
  static void useStyle() {
    VXModuleCenter::registService(&TestTabStyle::staticClass(), vx::protocolOf<VXTabBarStyleProtocol>());
  }
  static std::vector<std::string> identifiers(const VXTabItemAttributeList& list) {
    std::vector<std::string> out;
    for (const auto& attribute : list) out.push_back(attribute->accessibilityIdentifier());
    return out;
  }
  vx::TabBarController& anyController() {
    static vx::TabBarController controller;
    return controller;
  }
};

TEST_F(TabServiceTest, LoadsTabsOfBarModulesInOrderWithIdentifiers) {
  writeModuleList(R"({"modules": ["TabHome", "TabMall", "TabMine"], "tabs": ["TabHome", "TabMall", "TabMine"]})");
  plans()["TabHome"] = {plan()};
  plans()["TabMall"] = {};  // answers, but with no tabs
  plans()["TabMine"] = {plan(), plan(std::nullopt, false, "own_id"), plan()};
  auto tabs = service();
  ASSERT_TRUE(tabs);
  EXPECT_FALSE(tabs->tabItemAttributes()) << "nil until the first load";
  tabs->reloadTabItemAttributesIfNil();
  ASSERT_TRUE(tabs->tabItemAttributes());
  const auto& list = *tabs->tabItemAttributes();
  EXPECT_EQ(identifiers(list), (std::vector<std::string>{"vx_tab_0", "vx_tab_2", "own_id", "vx_tab_2_2"}));
  EXPECT_EQ(list[0]->moduleClass(), &TabHome::staticClass());
  EXPECT_EQ(list[1]->moduleClass(), &TabMine::staticClass());
  EXPECT_EQ(list[1]->tabIndex(), kVXTabIndexNotFound) << "positions are the controller's to set";

  // Loading again only when nil: the same objects stay.
  auto first = list[0];
  tabs->reloadTabItemAttributesIfNil();
  EXPECT_EQ((*tabs->tabItemAttributes())[0], first);
}

TEST_F(TabServiceTest, NoTabsAtAllIsStoredAsNil) {
  writeModuleList(R"({"modules": ["TabHome"], "tabs": ["TabHome", "TabMall"]})");
  plans()["TabHome"] = {};
  auto tabs_ = service();
  tabs_->reloadTabItemAttributesIfNil();
  EXPECT_FALSE(tabs_->tabItemAttributes());
  EXPECT_EQ(tabs_->defaultSelectModule(), nullptr);
  EXPECT_EQ(tabs_->vx_defaultTabIndex(), 0u);
  EXPECT_TRUE(tabs_->vx_tabItemAttributes().empty());
}

struct DefaultCase {
  const char* name;
  std::vector<bool> mallMarks;  // defaultSelected of TabMall's three tabs
  std::size_t expectedIndex;    // vx_defaultTabIndex
};

TEST_F(TabServiceTest, DefaultTabOfTheDefaultModule) {
  // TabHome has one tab first, so TabMall's tabs sit at 1, 2 and 3.
  const DefaultCase cases[] = {
      {"none marked: the module's first tab", {false, false, false}, 1},
      {"second marked", {false, true, false}, 2},
      {"first and third marked: the last marked after the first", {true, false, true}, 3},
  };
  writeModuleList(
      R"({"modules": ["TabHome", "TabMall", "TabMine"], "tabs": ["TabHome", "TabMall", "TabMine"],
          "tabSelect": "TabMall"})");
  for (const auto& c : cases) {
    plans()["TabHome"] = {plan()};
    plans()["TabMall"] = {};
    for (bool mark : c.mallMarks) plans()["TabMall"].push_back(plan(std::nullopt, mark));
    plans()["TabMine"] = {plan()};
    auto tabs = service();
    tabs->setTabItemAttributes(std::nullopt);
    tabs->loadTabItemAttributes();
    EXPECT_EQ(tabs->defaultSelectModule(), &TabMall::staticClass()) << c.name;
    EXPECT_EQ(tabs->vx_defaultTabIndex(), c.expectedIndex) << c.name;
  }
}

TEST_F(TabServiceTest, StyleServiceChoosesTheDefaultModuleAndRestylesModules) {
  writeModuleList(R"({"modules": ["TabHome", "TabMine"], "tabs": ["TabHome", "TabMine"], "tabSelect": "TabHome"})");
  plans()["TabHome"] = {plan()};
  plans()["TabMine"] = {plan(), plan()};
  useStyle();
  style().defaultModule = &TabMine::staticClass();
  style().renameTabs = true;
  auto tabs = service();
  tabs->reloadTabItemAttributesIfNil();
  EXPECT_EQ(tabs->defaultSelectModule(), &TabMine::staticClass());
  EXPECT_EQ(tabs->vx_defaultTabIndex(), 1u);
  EXPECT_EQ((*tabs->tabItemAttributes())[2]->itemTitle(), "TabMine");
}

TEST_F(TabServiceTest, MixPartnerSuppliesTheTabsOfAModuleWithoutOwnTabs) {
  writeModuleList(
      R"({"modules": ["TabNative", "TabPartner", "TabHome"], "tabs": ["TabNative", "TabHome"],
          "mixMap": {"TabNative": "TabPartner"}})");
  plans()["TabPartner"] = {plan("p")};
  plans()["TabHome"] = {plan()};
  auto tabs = service();
  tabs->reloadTabItemAttributesIfNil();
  ASSERT_TRUE(tabs->tabItemAttributes());
  const auto& list = *tabs->tabItemAttributes();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0]->moduleClass(), &TabPartner::staticClass()) << "the tab belongs to the partner that made it";
  EXPECT_EQ(list[0]->accessibilityIdentifier(), "vx_tab_0");
  EXPECT_EQ(tabs->indexOfModule(&TabPartner::staticClass(), std::string("p")), 0u);
  EXPECT_EQ(tabs->indexOfModule(&TabNative::staticClass(), std::nullopt), kVXTabIndexNotFound);
}

TEST_F(TabServiceTest, IndexOfModuleByTag) {
  writeModuleList(R"({"modules": ["TabHome", "TabMine"], "tabs": ["TabHome", "TabMine"]})");
  plans()["TabHome"] = {plan("a")};
  plans()["TabMine"] = {plan("x"), plan("y", true), plan()};
  auto tabs = service();
  tabs->reloadTabItemAttributesIfNil();
  // Another class object under the same name stands for the same module.
  vx::ClassInfo lookalike("TabMine", &vx::Object::staticClass());
  struct Case {
    const vx::ClassInfo* module;
    std::optional<std::string> tag;
    std::size_t expected;
  } cases[] = {
      {&TabMine::staticClass(), "x", 1},
      {&TabMine::staticClass(), "y", 2},
      {&TabMine::staticClass(), "a", kVXTabIndexNotFound},  // another module's tag
      {&TabMine::staticClass(), "", kVXTabIndexNotFound},
      {&TabMine::staticClass(), std::nullopt, 2},  // the marked tab after the first
      {&lookalike, "x", 1},
      {nullptr, std::nullopt, kVXTabIndexNotFound},
      {&TabMall::staticClass(), std::nullopt, kVXTabIndexNotFound},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(tabs->indexOfModule(c.module, c.tag), c.expected)
        << (c.module ? c.module->name() : "(nil)") << " " << c.tag.value_or("(nil)");
  }
  EXPECT_EQ(tabs->viewControllerOfModule(&lookalike), (*tabs->tabItemAttributes())[1]->viewController());
  EXPECT_EQ(tabs->viewControllerOfModule(&TabMall::staticClass()), nullptr);
}

TEST_F(TabServiceTest, BadgeOnlyReachesTheTabsItNames) {
  writeModuleList(R"({"modules": ["TabMine"], "tabs": ["TabMine"]})");
  plans()["TabMine"] = {plan("x"), plan("y")};
  auto tabs = service();
  tabs->reloadTabItemAttributesIfNil();
  const auto& list = *tabs->tabItemAttributes();
  tabs->setBadgeForModule(&TabMine::staticClass(), std::string("nope"), std::string("3"));
  EXPECT_FALSE(list[0]->badgeValue());
  EXPECT_FALSE(list[1]->badgeValue());
  tabs->setBadgeForModule(&TabMine::staticClass(), std::string("y"), std::string("3"));
  EXPECT_EQ(list[1]->badgeValue(), "3");
  tabs->setBadgeForIndex(7, std::string("9"));  // outside every list: ignored
  EXPECT_FALSE(list[0]->badgeValue());
}

TEST_F(TabServiceTest, WithoutControllerClassTheControllerIsMissingOrAConfigurationError) {
  writeModuleList(R"({"modules": []})");
  EXPECT_EQ(service()->tabBarController(), nullptr);
  EXPECT_EQ(service()->tabBar(), nullptr);
  service()->reloadTabs();  // operations on no controller do nothing
  service()->showTabWithIndex(0);
  service()->cleanAllBadge();

  writeInfoBool(kVXModuleManagerEnableException, true);
  try {
    service()->tabBarController();
    FAIL() << "expected the configuration error";
  } catch (const VXModuleConfigError& error) {
    EXPECT_EQ(error.name(), "VXModuleConfig_Error");
    EXPECT_NE(error.reason().find("VXTabBarControllerProtocol"), std::string::npos);
    EXPECT_NE(error.reason().find("\nif you want to disable this exception, add "
                                  "'VXModuleManager_Enable_Exception = NO' to your info.plist"),
              std::string::npos);
  }
}

TEST_F(TabServiceTest, InsideAnApplicationExtensionNoControllerIsNoError) {
  std::ofstream(bundleDir_ / "Info.plist")
      << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
         "<key>VXModuleManager_Enable_Exception</key><true/>"
         "<key>NSExtension</key><dict><key>NSExtensionPointIdentifier</key><string>widget</string></dict>"
         "</dict></plist>\n";
  vx::Bundle::resetForTesting();
  vx::Bundle::setMainBundlePath(bundleDir_.string());
  writeModuleList(R"({"modules": []})");
  EXPECT_EQ(service()->tabBarController(), nullptr);
}

// The order of asking: the module's answer is the native result, the style
// service decides; nobody answering gives the default.
struct DecisionCase {
  const char* name;
  std::optional<bool> module, style;
  bool withController;
  bool canSelect, shouldShow, shouldSetBadge;
  bool badgeCleared;  // by the show question
};

TEST_F(TabServiceTest, ModuleAnswersFirstAndTheStyleServiceDecides) {
  const DecisionCase cases[] = {
      {"nobody answers, tab with controller", {}, {}, true, true, true, true, true},
      {"nobody answers, tab without controller", {}, {}, false, false, false, true, true},
      {"module says no", false, {}, true, false, false, false, false},
      {"module says yes on a tab without controller", true, {}, false, true, true, true, false},
      {"style overrides the module", false, true, true, true, true, true, false},
      {"style alone says no", {}, false, true, false, false, false, false},
  };
  writeModuleList(R"({"modules": ["TabMine"], "tabs": ["TabMine"]})");
  useStyle();
  for (const auto& c : cases) {
    plans()["TabMine"] = {plan(std::nullopt, false, {}, c.withController)};
    answers()["TabMine"] = {c.module, c.module, c.module, {}};
    style().canSelect = style().shouldShow = style().shouldSetBadge = c.style;
    auto tabs = service();
    tabs->setTabItemAttributes(std::nullopt);
    tabs->loadTabItemAttributes();
    auto attribute = (*tabs->tabItemAttributes())[0];
    auto shown = std::make_shared<vx::ViewController>();
    shown->tabBarItem().setBadgeValue("5");

    EXPECT_EQ(tabs->vx_tabBarChildControllerCanBeSelected(anyController(), shown, attribute), c.canSelect) << c.name;
    EXPECT_EQ(tabs->vx_tabBarShouldShow(anyController(), shown, attribute), c.shouldShow) << c.name;
    EXPECT_EQ(tabs->vx_tabBarShouldSetBadge(anyController(), std::string("1"), shown, attribute), c.shouldSetBadge)
        << c.name;
    EXPECT_EQ(!shown->tabBarItem().badgeValue().has_value(), c.badgeCleared) << c.name;
  }
  // No attribute: every question is answered no.
  auto tabs = service();
  EXPECT_EQ(tabs->vx_tabBarChildControllerCanBeSelected(anyController(), nullptr, nullptr), false);
  EXPECT_EQ(tabs->vx_tabBarShouldShow(anyController(), nullptr, nullptr), false);
  EXPECT_EQ(tabs->vx_tabBarShouldSetBadge(anyController(), std::nullopt, nullptr, nullptr), false);
}

TEST_F(TabServiceTest, StyleServiceMayKeepEventsFromTheModule) {
  writeModuleList(R"({"modules": ["TabMine"], "tabs": ["TabMine"]})");
  plans()["TabMine"] = {plan()};
  useStyle();
  auto tabs = service();
  tabs->reloadTabItemAttributesIfNil();
  auto attribute = (*tabs->tabItemAttributes())[0];
  for (bool through : {false, true}) {
    style().letEventsThrough = through;
    style().told.clear();
    answers()["TabMine"].told.clear();
    tabs->vx_tabBarWillAdd(anyController(), attribute->viewController(), attribute);
    tabs->vx_tabBarDidSelect(anyController(), attribute->viewController(), attribute);
    EXPECT_EQ(style().told, (std::vector<std::string>{"willAdd", "didSelect"}));
    const std::vector<std::string> expected =
        through ? std::vector<std::string>{"willAdd", "didSelect"} : std::vector<std::string>{};
    EXPECT_EQ(answers()["TabMine"].told, expected);
  }
}

TEST_F(TabServiceTest, TitleAttributesStartFromTheItemAppearanceAndLetTheStyleWin) {
  writeModuleList(R"({"modules": []})");
  auto tabs = service();
  EXPECT_FALSE(tabs->vx_tabItemTitleTextAttributesForState(vx::ControlState::normal)) << "nothing set: nil";

  vx::TextAttributes appearance;
  appearance.font = vx::Font::systemFont(11);
  VXTabBarItemAppearance::setTitleTextAttributes(vx::ControlState::normal, appearance);
  tabs->setTitleColorForNormal(vx::Color::gray());
  tabs->setTitleColorForSelect(vx::Color::blue());
  auto normal = tabs->vx_tabItemTitleTextAttributesForState(vx::ControlState::normal);
  ASSERT_TRUE(normal);
  EXPECT_EQ(normal->font, appearance.font);
  EXPECT_EQ(normal->foregroundColor, vx::Color::gray());
  EXPECT_EQ(tabs->vx_tabItemTitleTextAttributesForState(vx::ControlState::selected)->foregroundColor,
            vx::Color::blue());
  EXPECT_FALSE(tabs->vx_tabItemTitleTextAttributesForState(vx::ControlState::highlighted));

  useStyle();
  style().selectedTitle = vx::Color::orange();
  EXPECT_EQ(tabs->vx_tabItemTitleTextAttributesForState(vx::ControlState::selected)->foregroundColor,
            vx::Color::orange());
}

TEST_F(TabServiceTest, StyleServiceFoundOnceItIsRegistered) {
  writeModuleList(R"({"modules": []})");
  auto tabs = service();
  EXPECT_EQ(tabs->tabStyleImpl(), nullptr);
  useStyle();
  auto found = tabs->tabStyleImpl();
  EXPECT_TRUE(std::dynamic_pointer_cast<TestTabStyle>(found));
  VXModuleServiceRegistry::oneInstance()->unregistServiceOfProtocol(vx::protocolOf<VXTabBarStyleProtocol>());
  EXPECT_EQ(tabs->tabStyleImpl(), found) << "kept once found";
}

TEST(ViewControllerRouteName, NilUntilSetAndClearable) {
  vx::ViewController controller;
  EXPECT_FALSE(routeName(controller));
  setRouteName(controller, "home");
  EXPECT_EQ(routeName(controller), "home");
  setRouteName(controller, std::nullopt);
  EXPECT_FALSE(routeName(controller));
}

}  // namespace
