#pragma once
// The one place where the application service meets the subsystems around
// it that it does not reach through module services: the signed-in user and
// the SDK, analytics, the application configuration and theme, the
// key-value store and the tab service.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "vx/runtime/Error.h"
#include "vx/runtime/Value.h"
#include "vx/ui/Color.h"

namespace vx {
class ViewController;
}  // namespace vx

namespace vxapp {

bool userIsLogin();
std::optional<std::string> userUid();
// The SDK's push registration: a token, or none and the error.
void sdkSetDeviceToken(const std::optional<vx::Bytes>& token, const std::optional<vx::Error>& error);

void analyticsEvent(std::string_view eventId, const vx::Dictionary& attributes = {});

// From the application configuration; empty when not configured.
std::string appScheme();
std::string iflyAppKey();
std::string ggAppKey();

// The theme's colours the application service styles the shared bars with;
// nullopt where the theme has none.
struct ThemeColors {
  std::optional<vx::Color> statusBackground, statusFont, statusDisable, statusSelect;
  std::optional<vx::Color> centerItem;  // N1 on the background B2
  std::optional<vx::Color> centerItemHighlighted, centerItemSelected;
  std::optional<vx::Color> tabSelected, tabBackground, tabNotSelected;
  std::optional<vx::Color> appBackground, m1, b1;
  std::optional<vx::Color> b1Text;  // N2 on the background B1
};
ThemeColors themeColors();
// Lets the search bars of the kit read the theme (the kit cannot link it).
void installSearchThemeColors();

// Texts of the application-wide key-value store.
std::optional<std::string> keyValueString(std::string_view key);
void setKeyValueString(std::string_view key, const std::string& value);

// The tab service's part of the root screen.
void tabClear();
// With no tab items a plain screen, with one that item's screen, with more
// the tab bar controller (its background B1, its tabs reloaded).
std::shared_ptr<vx::ViewController> tabRootController(const std::optional<vx::Color>& background);
void tabStyle(const std::string& separatorImageName, const ThemeColors& colors);

}  // namespace vxapp
