#pragma once
// Application resources on disk, found the way the phone finds them.
//
// A bundle is a folder. The main bundle is the application's resource
// folder ("resources/" beside the executable unless set at start-up);
// resource bundles are "<Name>.bundle" folders inside it; a language folder
// ("de.lproj") can be opened as a bundle of its own. Inside a bundle:
// - "Info.plist" in the root holds the information dictionary;
// - localized resources live in "<language>.lproj" folders, with
//   "Base.lproj" and the development language as the fall-backs;
// - localized texts live in "<table>.strings" files in those folders.
//
// Lookups are safe from any thread. Strings tables and the information
// dictionary are read once and kept.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "vx/runtime/Value.h"

namespace vx {

class Bundle {
 public:
  // Sets where the main bundle lives. Later calls replace it (tests point it
  // at fixture folders); main() then answers a bundle of the new folder. An
  // empty path returns to the default, "resources/" beside the executable.
  static void setMainBundlePath(std::string path);
  static std::shared_ptr<Bundle> main();

  // The bundle of an existing folder, or null. One object per folder: the
  // same path gives the same bundle, with its caches.
  static std::shared_ptr<Bundle> bundleWithPath(const std::string& path);
  // The resource bundle "<name>.bundle" of the main bundle, or null.
  static std::shared_ptr<Bundle> bundleNamed(std::string_view name);
  // Drops the kept bundles and their caches (tests that rewrite fixtures).
  static void resetForTesting();

  const std::string& bundlePath() const noexcept { return path_; }
  const std::string& resourcePath() const noexcept { return path_; }

  // "Info.plist" of the bundle root (XML or binary); empty when missing.
  const Dictionary& infoDictionary() const;
  // The entries of "InfoPlist.strings" of the preferred localization.
  Dictionary localizedInfoDictionary() const;
  // The localized entry when there is one, else the information
  // dictionary's; null when neither has it.
  Value objectForInfoDictionaryKey(std::string_view key) const;
  std::string bundleIdentifier() const;  // "CFBundleIdentifier"
  // "CFBundleDevelopmentRegion", or "en".
  std::string developmentLocalization() const;

  // The "<language>.lproj" folders of the bundle root, by language name
  // ("Base" included), in name order.
  std::vector<std::string> localizations() const;
  // The localizations to use, best first: the first preferred language
  // that one of the bundle's localizations serves, with its more general
  // forms ("en-GB", "en"); else the development localization.
  std::vector<std::string> preferredLocalizations() const;
  // The same choice for any list of localizations and preferences.
  static std::vector<std::string> preferredLocalizationsFrom(const std::vector<std::string>& localizations,
                                                             const std::vector<std::string>& preferences);

  // The path of "<name>.<type>" (or "<name>" when the type is empty),
  // looked for in the root, then in the preferred localizations, then in
  // "Base.lproj", then in the development localization; each time inside
  // `subdirectory` when given. With a localization, the root and then only
  // that localization's folder. Files and folders both count. Empty when
  // nothing is found.
  std::string pathForResource(std::string_view name, std::string_view type, std::string_view subdirectory = {},
                              std::string_view localization = {}) const;

  // The text for a key in "<table>.strings" (table "Localizable" when
  // empty) as found by pathForResource: the table's value; when the table
  // lacks the key, `value` when it is not empty, else the key itself.
  std::string localizedString(std::string_view key, std::string_view value = {},
                              std::string_view table = {}) const;
  // The same in one named language ("de", "zh-Hans", or a preference such as
  // "zh-Hans-CN" that one of the bundle's localizations serves), reading
  // only that language's folder.
  std::string localizedString(std::string_view key, std::string_view value, std::string_view table,
                              std::string_view language) const;

  class State;
  // Bundles come from main(), bundleWithPath() and bundleNamed() only: the
  // key can be made by this class alone.
  class Key {
    friend class Bundle;
    Key() = default;
  };
  Bundle(Key, std::string path);
  ~Bundle();
  Bundle(const Bundle&) = delete;
  Bundle& operator=(const Bundle&) = delete;

 private:
  std::shared_ptr<const Dictionary> tableAt(const std::string& path) const;
  std::string tableLookup(const std::string& tablePath, std::string_view key, std::string_view value) const;

  std::string path_;
  std::unique_ptr<State> state_;
};

}  // namespace vx
