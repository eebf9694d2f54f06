#pragma once
// The language switch: the user may force the application's language or let
// it follow the phone. The forced language is a localization name of the
// application ("de", "zh-Hans") kept in user defaults.
#include <optional>
#include <string>
#include <string_view>

#include "vx/runtime/Value.h"

// User-defaults key of the forced language; absent means "follow the phone".
inline constexpr std::string_view kDefaultLangSelect = "kDefaultLangSelect";
// Posted with no object after every switch; user info "language" holds the
// forced language, or "system" when the application follows the phone again.
inline constexpr std::string_view kVXAppLanguageChanged = "kVXAppLanguageChanged";
inline constexpr std::string_view kVXAppLanguageChangedLanguageKey = "language";
inline constexpr std::string_view kVXAppLanguageFollowSystem = "system";

class VXAppLanguage {
 public:
  // Stores, applies and announces a language; nullopt (or an empty name)
  // follows the phone again. Called on the main thread.
  static void languageSwitchTo(const std::optional<std::string>& language);
  // The forced language, or nullopt.
  static std::optional<std::string> currentAppForceLanguage();
  // Applies a language to the cloud SDK, the localized bundle manager and
  // the application configuration; nullopt registers the main bundle.
  static void _setAppBizLanguage(const std::optional<std::string>& language);

  // Work done once at start-up, before the first text is looked up: applies
  // the stored language.
  static void load();
};

// Application localization names and the cloud's language codes.
class VXLanguageCodeMap {
 public:
  // "" for an empty name; the table's code; else the name with '-' as '_'.
  static std::string serverLanguageFromLocal(std::string_view local);
  // "" for an empty code; the table's first name for the code; else the
  // code with '_' as '-'.
  static std::string localLanguageFromServer(std::string_view server);
  // Local name to cloud code.
  static const vx::Dictionary& languageMap();
};
