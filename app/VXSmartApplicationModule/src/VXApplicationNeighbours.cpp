#include "VXApplicationNeighbours.h"

#include "KavoSmartBaseKit/KavoSmartSDK.h"
#include "KavoSmartBaseKit/KavoSmartUser.h"
#include "VXAPMLibrary/VXAPMServices.h"
#include "VXKVStorageLibrary/VXKVStorage.h"
#include "VXModuleManager/VXModuleMixBridge.h"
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

// The application configuration and the theme are not part of this build
// yet: no scheme, no voice keys, no theme colours.
std::string appScheme() { return {}; }
std::string iflyAppKey() { return {}; }
std::string ggAppKey() { return {}; }
ThemeColors themeColors() { return {}; }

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
