#include "VXApplicationNeighbours.h"

#include "KavoSmartBaseKit/KavoSmartSDK.h"
#include "KavoSmartBaseKit/KavoSmartUser.h"
#include "VXAPMLibrary/VXAPMServices.h"
#include "VXKVStorageLibrary/VXKVStorage.h"
#include "VXModuleManager/VXModuleMixBridge.h"
#include "VXOEMConfig_iOS/VXCustomConfig.h"
#include "VXOEMConfig_iOS/VXTheme.h"
#include "VXOEMConfig_iOS/VXThemeHelpers.h"
#include "VXUIKit/VXSearchBar.h"
#include "VXModuleManager/VXTabService.h"
#include "vx/sys/Bundle.h"
#include "vx/ui/Image.h"
#include "vx/ui/TabBarController.h"
#include "vx/ui/ViewController.h"

namespace vxapp {

namespace {

std::shared_ptr<VXTabServiceProtocol> tabService() {
  vx::ObjectRef service = VXModuleCenter::tabService();
  if (auto proxy = std::dynamic_pointer_cast<VXServiceHookProxy>(service)) service = proxy->nativeImpl();
  return std::dynamic_pointer_cast<VXTabServiceProtocol>(service);
}

}  // namespace

bool userIsLogin() { return KavoSmartUser::sharedInstance()->isLogin(); }
std::optional<std::string> userUid() { return KavoSmartUser::sharedInstance()->uid(); }

void sdkSetDeviceToken(const std::optional<vx::Bytes>& token, const std::optional<vx::Error>& error) {
  KavoSmartSDK::sharedInstance()->setDeviceToken(token, error);
}

void analyticsEvent(std::string_view eventId, const vx::Dictionary& attributes) { vxAPMEvent(eventId, attributes); }

std::string appScheme() { return VXCustomConfig::sharedInstance()->appScheme(); }
std::string iflyAppKey() { return VXCustomConfig::sharedInstance()->iflyAppKey(); }
std::string ggAppKey() { return VXCustomConfig::sharedInstance()->ggAppKey(); }

ThemeColors themeColors() {
  ThemeColors colors;
  auto theme = VXTheme::theme();
  if (!theme) return colors;
  colors.statusBackground = theme->status_bg_color();
  colors.statusFont = theme->status_font_color();
  colors.statusDisable = theme->status_disable_color();
  colors.statusSelect = theme->status_select_color();
  const vx::Color center = N1(theme->B2());
  colors.centerItem = center;
  colors.centerItemHighlighted = vx_highlyColor(center);
  colors.centerItemSelected = center.withAlphaComponent(0.2);
  colors.tabSelected = theme->tab_selected_color();
  colors.tabBackground = theme->tab_bg_color();
  colors.tabNotSelected = theme->tab_no_selected_color();
  colors.appBackground = theme->app_bg_color();
  colors.m1 = theme->M1();
  colors.b1 = theme->B1();
  colors.b1Text = N2(theme->B1());
  return colors;
}

void installSearchThemeColors() {
  VXSearchBarAppearance::setThemeColorsProvider([] {
    VXSearchThemeColors colors;
    auto theme = VXTheme::theme();
    if (!theme) return colors;
    colors.appBackground = theme->app_bg_color();
    colors.b6 = theme->B6();
    colors.statusBar = theme->status_bg_color();
    colors.statusBarStyle = theme->preferredStatusBarStyle();
    colors.textColorOfLevel = [](const vx::Color& background, int level) {
      return vx_textColorOfLevel(background, level);
    };
    colors.isDark = [](const vx::Color& color) { return vx_isDarkcolor(color); };
    return colors;
  });
}

std::optional<std::string> keyValueString(std::string_view key) {
  const vx::Value value = VXKVStorage::stringValueForKey(key);
  if (!value.isString()) return std::nullopt;
  return value.asString();
}
void setKeyValueString(std::string_view key, const std::string& value) { VXKVStorage::setStringValue(value, key); }

void tabClear() {
  if (auto tabs = tabService()) tabs->clearTabs();
}

std::shared_ptr<vx::ViewController> tabRootController(const std::optional<vx::Color>& background) {
  auto tabs = tabService();
  if (!tabs) return std::make_shared<vx::ViewController>();
  tabs->reloadTabItemAttributesIfNil();
  const auto& attributes = tabs->tabItemAttributes();
  if (!attributes || attributes->empty()) return std::make_shared<vx::ViewController>();
  if (attributes->size() == 1) {
    // One tab: its screen alone, without a tab bar.
    const auto& only = attributes->front();
    return only && only->viewController() ? only->viewController() : std::make_shared<vx::ViewController>();
  }
  std::shared_ptr<vx::ViewController> controller = tabs->tabBarController();
  if (!controller) return std::make_shared<vx::ViewController>();
  if (background) controller->view()->setBackgroundColor(*background);
  tabs->reloadTabs();
  return controller;
}

void tabStyle(const std::string& separatorImageName, const ThemeColors& colors) {
  auto tabs = tabService();
  if (!tabs) return;
  if (auto bundle = vx::Bundle::main()) {
    tabs->setTabSeparatorImage(vx::Image::imageNamed(separatorImageName, bundle->bundlePath()));
  }
  tabs->setTabBackgroundColor(colors.tabBackground);
  tabs->setTitleColorForSelect(colors.tabSelected);
  tabs->setTitleColorForNormal(colors.tabNotSelected);
}

}  // namespace vxapp
