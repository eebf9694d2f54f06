#include "VXLanguageDynamicBiz/VXAppLanguage.h"

#include <algorithm>
#include <array>
#include <utility>

#include "KavoSmartBaseKit/KavoSmartSDK.h"
#include "VXFoundationKit_iOS/VXLocalizedBundleManager.h"
#include "VXOEMConfig_iOS/VXCustomConfig.h"
#include "vx/sys/Bundle.h"
#include "vx/sys/NotificationCenter.h"
#include "vx/sys/UserDefaults.h"

namespace {

// Kept in table order: a cloud code shared by two names ("no") answers the
// first of them.
constexpr std::array<std::pair<std::string_view, std::string_view>, 5> kCodeTable{{
    {"zh-Hans", "zh"},
    {"zh-Hant", "zh_tw"},
    {"nb", "no"},
    {"nn", "no"},
    {"fil", "tl"},
}};

std::string replaced(std::string_view text, char from, char to) {
  std::string out(text);
  std::replace(out.begin(), out.end(), from, to);
  return out;
}

std::optional<std::string> nonEmpty(const std::optional<std::string>& language) {
  if (language && !language->empty()) return language;
  return std::nullopt;
}

}  // namespace

void VXAppLanguage::languageSwitchTo(const std::optional<std::string>& requested) {
  auto language = nonEmpty(requested);
  auto defaults = vx::UserDefaults::standard();
  if (language) {
    defaults->setObject(vx::Value(*language), kDefaultLangSelect);
  } else {
    defaults->removeObjectForKey(kDefaultLangSelect);
  }
  _setAppBizLanguage(language);
  vx::Dictionary userInfo{
      {std::string(kVXAppLanguageChangedLanguageKey),
       vx::Value(language ? *language : std::string(kVXAppLanguageFollowSystem))}};
  vx::NotificationCenter::defaultCenter().post(std::string(kVXAppLanguageChanged), vx::Value(), std::move(userInfo));
}

std::optional<std::string> VXAppLanguage::currentAppForceLanguage() {
  return nonEmpty(vx::UserDefaults::standard()->stringForKey(kDefaultLangSelect));
}

void VXAppLanguage::_setAppBizLanguage(const std::optional<std::string>& requested) {
  auto language = nonEmpty(requested);
  auto& manager = VXLocalizedBundleManager::sharedInstance();
  if (!language) {
    KavoSmartSDK::sharedInstance()->setLang(std::nullopt);
    manager->registerLocalizedBundle(vx::Bundle::main(), "en");
    return;
  }
  KavoSmartSDK::sharedInstance()->setLang(*language);
  auto root = VXLocalizedBundleManager::languageRootBundle(manager->localizedBundle());
  std::string path = root ? root->pathForResource(*language, "lproj") : std::string();
  if (!path.empty()) {
    if (auto bundle = vx::Bundle::bundleWithPath(path)) manager->registerLocalizedBundle(bundle, "en");
  }
  VXCustomConfig::sharedInstance()->updateLanguageConfig();
}

void VXAppLanguage::load() { _setAppBizLanguage(currentAppForceLanguage()); }

std::string VXLanguageCodeMap::serverLanguageFromLocal(std::string_view local) {
  if (local.empty()) return {};
  for (const auto& [name, code] : kCodeTable) {
    if (name == local) return std::string(code);
  }
  return replaced(local, '-', '_');
}

std::string VXLanguageCodeMap::localLanguageFromServer(std::string_view server) {
  if (server.empty()) return {};
  for (const auto& [name, code] : kCodeTable) {
    if (code == server) return std::string(name);
  }
  return replaced(server, '_', '-');
}

const vx::Dictionary& VXLanguageCodeMap::languageMap() {
  static const vx::Dictionary map = [] {
    vx::Dictionary out;
    for (const auto& [name, code] : kCodeTable) out.emplace(std::string(name), vx::Value(code));
    return out;
  }();
  return map;
}
