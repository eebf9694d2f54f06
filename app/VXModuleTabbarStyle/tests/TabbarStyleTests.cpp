// The tab bar style file: reading it, matching its tab keys to tab modules,
// and what it does to the tab bar and the tabs.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>

#include "VXModuleManager/VXModuleCenter.h"
#include "VXModuleManager/VXModuleConfig.h"
#include "VXModuleManager/VXModuleLoader.h"
#include "VXModuleManager/VXModuleMixBridge.h"
#include "VXModuleManager/VXRouteService.h"
#include "VXModuleManager/VXTabService.h"
#include "VXModuleTabbarStyle/VXModuleTabbarStyleImpl.h"
#include "VXTabBarController/VXTabBarController.h"
#include "vx/sys/Bundle.h"
#include "vx/sys/Clock.h"
#include "vx/sys/DispatchQueue.h"
#include "vx/sys/RunLoop.h"
#include "vx/sys/Sandbox.h"
#include "vx/sys/UserDefaults.h"
#include "vx/ui/Window.h"

namespace {

// Module class name -> the titles of its tabs (each with plain images).
std::map<std::string, std::vector<std::string>>& tabTitles() {
  static std::map<std::string, std::vector<std::string>> table;
  return table;
}

vx::ImageRef square(const vx::Color& color) { return vx::Image::withColor(color, {4, 4}); }

class StyledTab : public vx::Object, public VXModuleTabProtocol {
  VX_DECLARE_CLASS(StyledTab, vx::Object)
 public:
  std::optional<VXTabItemAttributeList> registModuleTabItems() override {
    auto it = tabTitles().find(std::string(className()));
    if (it == tabTitles().end()) return std::nullopt;
    VXTabItemAttributeList list;
    for (const auto& title : it->second) {
      auto attribute = std::make_shared<VXTabItemAttribute>();
      attribute->setItemTitle(title);
      attribute->setViewController(std::make_shared<vx::ViewController>());
      attribute->setNormalImage(square(vx::Color::gray())->withRenderingMode(vx::ImageRenderingMode::AlwaysTemplate));
      attribute->setSelectedImage(square(vx::Color::blue()));
      list.push_back(attribute);
    }
    return list;
  }
};
class KavoSmartHouseTab : public StyledTab {
  VX_DECLARE_CLASS(KavoSmartHouseTab, StyledTab)
};
class FirstSceneTab : public StyledTab {
  VX_DECLARE_CLASS(FirstSceneTab, StyledTab)
};
class OtherSceneTab : public StyledTab {
  VX_DECLARE_CLASS(OtherSceneTab, StyledTab)
};
class MyUSERCenterTab : public StyledTab {
  VX_DECLARE_CLASS(MyUSERCenterTab, StyledTab)
};
class MixedMallTab : public StyledTab {
  VX_DECLARE_CLASS(MixedMallTab, StyledTab)
};
class MallPartner : public StyledTab {
  VX_DECLARE_CLASS(MallPartner, StyledTab)
};

class TabbarStyleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    clock_ = std::make_shared<vx::ManualClock>();
    vx::Clock::setShared(clock_);
    vx::DispatchQueue::setRunAllOnMainForTesting(true);
    resetAll();
    ASSERT_TRUE(VXTabBarControllerRegisterClasses().ok());
    ASSERT_TRUE(VXModuleTabbarStyleRegisterClasses().ok());
    for (const auto* cls : {&KavoSmartHouseTab::staticClass(), &FirstSceneTab::staticClass(),
                            &OtherSceneTab::staticClass(), &MyUSERCenterTab::staticClass(),
                            &MixedMallTab::staticClass(), &MallPartner::staticClass()}) {
      ASSERT_TRUE(vx::ClassRegistry::shared().registerClass(*cls).ok());
    }
    tabTitles() = {{"KavoSmartHouseTab", {"Home"}},
                   {"FirstSceneTab", {"Scenes"}},
                   {"OtherSceneTab", {"More scenes"}},
                   {"MyUSERCenterTab", {"Me"}},
                   {"MallPartner", {"Shop"}}};
    static std::atomic<int> counter{0};
    bundleDir_ = sandbox_.root() / ("bundle" + std::to_string(counter++));
    std::filesystem::create_directories(bundleDir_);
    vx::Bundle::setMainBundlePath(bundleDir_.string());
    std::ofstream(bundleDir_ / "config_modules.json")
        << R"({"modules": ["KavoSmartHouseTab", "FirstSceneTab", "OtherSceneTab", "MyUSERCenterTab", "MixedMallTab",
                           "MallPartner"],
               "tabs": ["KavoSmartHouseTab", "FirstSceneTab", "OtherSceneTab", "MyUSERCenterTab", "MixedMallTab"],
               "mixMap": {"MixedMallTab": "MallPartner"}})";
  }
  void TearDown() override {
    vx::RunLoop::main().runUntilIdle();
    resetAll();
    vx::Bundle::setMainBundlePath("");
    vx::DispatchQueue::setRunAllOnMainForTesting(false);
    vx::Clock::setShared(nullptr);
  }
  static void resetAll() {
    VXModuleLoader::resetForTesting();
    VXModuleServiceRegistry::oneInstance()->resetForTesting();
    VXModuleMixBridge::shareInstance().resetForTesting();
    VXRouteService::oneInstance()->resetForTesting();
    VXModuleConfigProviderRegistry::shareManager().resetForTesting();
    VXTabBarItemAppearance::resetForTesting();
    vx::UserDefaults::resetForTesting();
    vx::Bundle::resetForTesting();
    vx::Window::resetForTesting();
    vx::RunLoop::main().resetForTesting();
  }
  void writeStyle(const std::string& text) { std::ofstream(bundleDir_ / kVXTabStyleFileName) << text; }
  void writeImage(const std::string& name, const vx::Color& color) {
    ASSERT_TRUE(square(color)->writePng((bundleDir_ / (name + ".png")).string()).ok());
  }
  static std::shared_ptr<VXTabService> tabs() {
    return std::dynamic_pointer_cast<VXTabService>(VXModuleCenter::tabService());
  }
  // The style module as the loader sets it up: registered as the style
  // service, created when first asked for.
  static std::shared_ptr<VXModuleTabbarStyleImpl> styleModule() {
    auto impl = std::dynamic_pointer_cast<VXModuleTabbarStyleImpl>(
        VXModuleCenter::moduleImplOfClass(&VXModuleTabbarStyleImpl::staticClass()));
    for (const auto& info : impl->registModuleServices()) {
      VXModuleCenter::moduleService()->registService(info.asObjectOf<VXModuleServiceInfo>());
    }
    return impl;
  }
  static VXTabItemAttributeRef tabTitled(const std::string& title) {
    for (const auto& attribute : tabs()->tabItemAttributes().value_or(VXTabItemAttributeList())) {
      if (attribute->itemTitle() == title) return attribute;
    }
    return nullptr;
  }

  std::shared_ptr<vx::ManualClock> clock_;
  vx::TemporarySandbox sandbox_;
  std::filesystem::path bundleDir_;
};

struct ColourCase {
  const char* text;
  std::optional<vx::Color> expected;
};

TEST(TabStyleFile, ColoursAndWrongValues) {
  const ColourCase cases[] = {
      {"\"#FF6A00\"", vx::Color::fromRGB255(0xFF, 0x6A, 0x00)},
      {"\" #00FFFFFF\\n\"", vx::Color::white()},  // alpha byte 0: opaque
      {"\"#80000000\"", vx::Color::fromRGB255(0, 0, 0, 128.0 / 255)},
      {"\"\"", std::nullopt},
      {"16711680", std::nullopt},
      {"\"#FFF\"", std::nullopt},
      {"null", std::nullopt},
  };
  for (const auto& c : cases) {
    auto config = VXParseTabStyleConfig(std::string(R"({"titleColorSelect": )") + c.text + "}");
    ASSERT_TRUE(config.ok()) << c.text;
    EXPECT_EQ(config.value().titleColorSelect, c.expected) << c.text;
  }
}

TEST(TabStyleFile, MalformedTextIsAnErrorOtherShapesAreIgnored) {
  auto broken = VXParseTabStyleConfig(R"({"titleColorSelect": "#FF6A00")");
  ASSERT_FALSE(broken.ok());
  EXPECT_NE(broken.error().localizedDescription().find(kVXTabStyleFileName), std::string::npos);
  for (const char* text : {"[1, 2]", "\"text\"", R"({"customTabs": [1]})", R"({"customTabs": {"Scene": 3}})",
                           R"({"backgroundImage": 5, "customTabs": {"Scene": {"itemTitle": 7, "normalImage": {}}}})"}) {
    auto config = VXParseTabStyleConfig(text);
    ASSERT_TRUE(config.ok()) << text;
    EXPECT_FALSE(config.value().backgroundImage) << text;
    for (const auto& [key, item] : config.value().customTabs) {
      EXPECT_FALSE(item.itemTitle()) << text;
      EXPECT_FALSE(item.normalImage()) << text;
    }
  }
  auto tints = VXParseTabStyleConfig(R"({"customTabs": {"Scene": {"enableNormalTint": false}}})");
  ASSERT_EQ(tints.value().customTabs.size(), 1u);
  EXPECT_EQ(tints.value().customTabs[0].second.enableNormalTint(), 0);
  EXPECT_EQ(tints.value().customTabs[0].second.enableSelectTint(), VXTabStyleItem::kTintUnset);
}

TEST_F(TabbarStyleTest, KeysNameTabModulesByFragmentIgnoringCase) {
  writeStyle("{}");
  auto style = styleModule();
  struct Case {
    const char* key;
    const vx::ClassInfo* expected;
  } cases[] = {
      {"VXUserCenterModule", &MyUSERCenterTab::staticClass()},
      {"VXSmartHouse", &KavoSmartHouseTab::staticClass()},
      {"Scene", &FirstSceneTab::staticClass()},
      {"VXSmartSceneModule", &FirstSceneTab::staticClass()},
      {"othersc", &OtherSceneTab::staticClass()},
      {"VXMallModule", &MixedMallTab::staticClass()},
      {"Nowhere", nullptr},
      {"", nullptr},
  };
  for (const auto& c : cases) EXPECT_EQ(style->moduleTabClassOfKey(c.key), c.expected) << c.key;
}

TEST_F(TabbarStyleTest, CustomTabsRestyleTheirModulesTabs) {
  writeImage("house_on", vx::Color::red());
  writeStyle(R"({"customTabs": {
      "VXSmartHouse": {"itemTitle": "House", "selectImage": "house_on", "normalImage": "missing",
                       "enableNormalTint": false, "enableSelectTint": true, "pageTitle": "My house"},
      "Scene": {"itemTitle": "Rules"},
      "VXUserCenterModule": {"enableSelectTint": false},
      "VXMallModule": {"itemTitle": "Store"},
      "Nowhere": {"itemTitle": "x"}}})");
  styleModule();
  tabs()->reloadTabItemAttributesIfNil();

  auto house = tabTitled("House");
  ASSERT_TRUE(house);
  EXPECT_EQ(house->normalImage()->renderingMode(), vx::ImageRenderingMode::AlwaysOriginal)
      << "own colours, although the module made it a template";
  EXPECT_EQ(house->selectedImage()->renderingMode(), vx::ImageRenderingMode::AlwaysTemplate);
  EXPECT_EQ(house->selectedImage()->pixelAt(0, 0).r, 255) << "the named image replaced the module's";
  EXPECT_EQ(house->normalImage()->pixelAt(0, 0), square(vx::Color::gray())->pixelAt(0, 0))
      << "a missing image leaves the module's own";

  EXPECT_TRUE(tabTitled("Rules")) << "the first module whose name contains scene";
  EXPECT_TRUE(tabTitled("More scenes"));
  auto me = tabTitled("Me");
  ASSERT_TRUE(me);
  EXPECT_EQ(me->normalImage()->renderingMode(), vx::ImageRenderingMode::AlwaysTemplate) << "absent key: unchanged";
  EXPECT_EQ(me->selectedImage()->renderingMode(), vx::ImageRenderingMode::AlwaysOriginal);
  EXPECT_TRUE(tabTitled("Shop")) << "tabs taken through the mix map belong to another class: not restyled";

  // A reload restyles fresh attributes the same way.
  tabs()->reloadTabs();
  EXPECT_TRUE(tabTitled("House"));
}

TEST_F(TabbarStyleTest, BarSettingsReachTheTabBarAndFileColoursWinOverTheTheme) {
  writeImage("bar_bg", vx::Color::green());
  writeStyle(R"({"titleColorSelect": "#FF6A00", "separatorColor": "#80000000", "backgroundColor": "#00FFFFFF",
                 "backgroundImage": "bar_bg"})");
  auto style = styleModule();
  auto controller = std::dynamic_pointer_cast<VXTabBarController>(tabs()->tabBarController());
  ASSERT_TRUE(controller);
  ASSERT_TRUE(controller->tabSeparatorImage());
  EXPECT_EQ(controller->tabSeparatorImage()->size(), (vx::Size{1, 1}));
  EXPECT_EQ(controller->tabSeparatorImage()->pixelAt(0, 0), (vx::PixelColor{0, 0, 0, 128}));
  EXPECT_EQ(controller->tabBackgroundColor(), vx::Color::white());
  ASSERT_TRUE(controller->tabBackgroundImage());
  EXPECT_EQ(controller->tabBackgroundImage()->pixelAt(0, 0).g, 255);

  tabs()->setTitleColorForSelect(vx::Color::blue());
  tabs()->setTitleColorForNormal(vx::Color::gray());
  auto selected = tabs()->vx_tabItemTitleTextAttributesForState(vx::ControlState::selected);
  EXPECT_EQ(selected->foregroundColor, vx::Color::fromRGB255(0xFF, 0x6A, 0x00));
  EXPECT_EQ(tabs()->vx_tabItemTitleTextAttributesForState(vx::ControlState::normal)->foregroundColor,
            vx::Color::gray())
      << "no normal colour in the file: the theme's stays";
}

TEST_F(TabbarStyleTest, MalformedOrMissingFileLeavesTheBarAlone) {
  for (const char* text : {"{\"titleColorSelect\": ", ""}) {
    resetAll();
    vx::Bundle::setMainBundlePath(bundleDir_.string());
    if (*text) {
      writeStyle(text);
    } else {
      std::filesystem::remove(bundleDir_ / kVXTabStyleFileName);
    }
    auto style = styleModule();
    EXPECT_FALSE(style->titleSelectColor()) << text;
    EXPECT_TRUE(style->configDic().empty()) << text;
    EXPECT_EQ(style->loadConfig().ok(), !*text) << text;
    auto controller = std::dynamic_pointer_cast<VXTabBarController>(tabs()->tabBarController());
    EXPECT_FALSE(controller->tabSeparatorImage()) << text;
  }
}

}  // namespace
