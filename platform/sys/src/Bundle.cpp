#include "vx/sys/Bundle.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>

#include "IcuSupport.h"
#include "vx/sys/Locale.h"
#include "vx/sys/PropertyList.h"
#include "vx/sys/StringsTable.h"

namespace vx {
namespace fs = std::filesystem;

namespace {

constexpr const char* kDefaultTable = "Localizable";
constexpr const char* kBaseLocalization = "Base";
constexpr const char* kLocalizationFolderSuffix = ".lproj";
constexpr const char* kFallbackDevelopmentLocalization = "en";

std::string normalizedPath(const std::string& path) {
  std::error_code ec;
  fs::path p = fs::absolute(fs::path(path), ec);
  if (ec) p = fs::path(path);
  std::string text = p.lexically_normal().string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

bool exists(const std::string& path) {
  std::error_code ec;
  return fs::exists(fs::path(path), ec);
}

bool isDirectory(const std::string& path) {
  std::error_code ec;
  return fs::is_directory(fs::path(path), ec);
}

std::string defaultMainBundlePath() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ((ec ? fs::current_path(ec) : exe.parent_path()) / "resources").string();
}

std::string joinPath(std::string_view a, std::string_view b) {
  if (b.empty()) return std::string(a);
  std::string out(a);
  if (!out.empty() && out.back() != '/') out.push_back('/');
  out.append(b);
  return out;
}

// ---------------------------------------------------------------------------
// Matching a language preference against localization names. Both sides are
// expanded with their likely script and region ("zh-TW" is Traditional
// Chinese, "zh" Simplified), so language and script must agree; the region
// decides among the matches.

struct LanguageFacts {
  std::string language;
  std::string script;
  std::string region;          // after expansion
  std::string explicitRegion;  // as written
};

LanguageFacts factsOf(std::string_view name) {
  std::string id(name);
  std::replace(id.begin(), id.end(), '-', '_');
  icu::Locale locale(id.c_str());
  LanguageFacts facts;
  facts.explicitRegion = locale.getCountry();
  UErrorCode status = U_ZERO_ERROR;
  locale.addLikelySubtags(status);
  facts.language = locale.getLanguage();
  facts.script = locale.getScript();
  facts.region = locale.getCountry();
  return facts;
}

// The localizations that serve one preference, best first; empty when none.
std::vector<std::string> localizationsServing(const std::vector<std::string>& localizations,
                                              std::string_view preference) {
  const LanguageFacts wanted = factsOf(preference);
  if (wanted.language.empty()) return {};
  std::vector<std::string> sameRegion, anyRegion, otherRegion;
  for (const std::string& name : localizations) {
    if (name == kBaseLocalization) continue;
    const LanguageFacts offered = factsOf(name);
    if (offered.language != wanted.language || offered.script != wanted.script) continue;
    if (offered.explicitRegion.empty()) {
      anyRegion.push_back(name);
    } else if (offered.explicitRegion == wanted.region) {
      sameRegion.push_back(name);
    } else {
      otherRegion.push_back(name);
    }
  }
  if (sameRegion.empty() && anyRegion.empty()) return otherRegion;
  sameRegion.insert(sameRegion.end(), anyRegion.begin(), anyRegion.end());
  return sameRegion;
}

// ---------------------------------------------------------------------------
// Bundles by folder, and the main bundle.

struct BundleRegistry {
  std::mutex mutex;
  std::string mainPath;
  std::shared_ptr<Bundle> main;
  std::map<std::string, std::shared_ptr<Bundle>> byPath;
};

BundleRegistry& bundleRegistry() {
  static BundleRegistry instance;
  return instance;
}

}  // namespace

// Everything a bundle reads lazily, under one lock. Once read, the
// information dictionary and the strings tables never change, so references
// to them stay valid for the bundle's life.
class Bundle::State {
 public:
  std::mutex mutex;
  bool infoLoaded = false;
  Dictionary info;
  std::optional<std::vector<std::string>> localizations;
  std::optional<std::uint64_t> preferredGeneration;
  std::vector<std::string> preferred;
  std::map<std::string, std::string, std::less<>> tablePaths;  // lookup key -> file path ("" = none)
  std::map<std::string, std::shared_ptr<const Dictionary>> tables;  // file path -> table
};

namespace {

// The helpers below run with the bundle's lock held.

const Dictionary& infoLocked(Bundle::State& s, const std::string& root) {
  if (!s.infoLoaded) {
    s.infoLoaded = true;
    Result<Value> info = PropertyList::readFile(joinPath(root, "Info.plist"));
    if (info && info.value().isDictionary()) s.info = std::move(*info.value().dictPtr());
  }
  return s.info;
}

std::string developmentLocked(Bundle::State& s, const std::string& root) {
  const Dictionary& info = infoLocked(s, root);
  const auto it = info.find("CFBundleDevelopmentRegion");
  if (it != info.end() && it->second.isString() && !it->second.asString().empty()) return it->second.asString();
  return kFallbackDevelopmentLocalization;
}

const std::vector<std::string>& localizationsLocked(Bundle::State& s, const std::string& root) {
  if (!s.localizations) {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(fs::path(root), ec), end; !ec && it != end; it.increment(ec)) {
      const std::string file = it->path().filename().string();
      const std::string suffix = kLocalizationFolderSuffix;
      if (file.size() > suffix.size() && file.compare(file.size() - suffix.size(), suffix.size(), suffix) == 0 &&
          isDirectory(it->path().string())) {
        names.push_back(file.substr(0, file.size() - suffix.size()));
      }
    }
    std::sort(names.begin(), names.end());
    s.localizations = std::move(names);
  }
  return *s.localizations;
}

const std::vector<std::string>& preferredLocked(Bundle::State& s, const std::string& root) {
  const std::uint64_t generation = Locale::preferredLanguagesGeneration();
  if (s.preferredGeneration != generation) {
    s.preferredGeneration = generation;
    s.preferred = Bundle::preferredLocalizationsFrom(localizationsLocked(s, root), Locale::preferredLanguages());
    if (s.preferred.empty()) s.preferred.push_back(developmentLocked(s, root));
    // Table paths depend on the preferred localizations.
    s.tablePaths.clear();
  }
  return s.preferred;
}

std::string resourceFileName(std::string_view name, std::string_view type) {
  if (name.empty()) return {};
  if (!type.empty() && type.front() == '.') type.remove_prefix(1);
  std::string file(name);
  if (!type.empty()) file.append(".").append(type);
  return file;
}

std::string findResourceLocked(Bundle::State& s, const std::string& root, std::string_view name,
                               std::string_view type, std::string_view subdirectory,
                               std::string_view localization) {
  const std::string file = resourceFileName(name, type);
  if (file.empty()) return {};
  std::vector<std::string> folders{""};
  auto addFolder = [&](const std::string& language) {
    std::string folder = language + kLocalizationFolderSuffix;
    if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(std::move(folder));
  };
  if (!localization.empty()) {
    addFolder(std::string(localization));
  } else {
    for (const std::string& language : preferredLocked(s, root)) addFolder(language);
    addFolder(kBaseLocalization);
    addFolder(developmentLocked(s, root));
  }
  for (const std::string& folder : folders) {
    const std::string candidate = joinPath(joinPath(joinPath(root, folder), subdirectory), file);
    if (exists(candidate)) return candidate;
  }
  return {};
}

std::shared_ptr<const Dictionary> loadTableLocked(Bundle::State& s, const std::string& path) {
  auto& slot = s.tables[path];
  if (!slot) {
    // A table that cannot be read counts as empty, so its keys fall back.
    Result<Dictionary> table = path.empty() ? Result<Dictionary>(Dictionary()) : StringsTable::readFile(path);
    slot = std::make_shared<const Dictionary>(table ? std::move(table).value() : Dictionary());
  }
  return slot;
}

std::string lookup(const Dictionary& table, std::string_view key, std::string_view value) {
  if (auto it = table.find(key); it != table.end() && it->second.isString()) return it->second.asString();
  return std::string(value.empty() ? key : value);
}

}  // namespace

Bundle::Bundle(Key, std::string path) : path_(std::move(path)), state_(std::make_unique<State>()) {}
Bundle::~Bundle() = default;

void Bundle::setMainBundlePath(std::string path) {
  BundleRegistry& r = bundleRegistry();
  std::lock_guard lock(r.mutex);
  // An empty path returns to the default folder.
  r.mainPath = path.empty() ? std::string() : normalizedPath(path);
  r.main.reset();
}

std::shared_ptr<Bundle> Bundle::main() {
  BundleRegistry& r = bundleRegistry();
  std::lock_guard lock(r.mutex);
  if (!r.main) {
    if (r.mainPath.empty()) r.mainPath = normalizedPath(defaultMainBundlePath());
    // The main bundle exists even when its folder does not: it then simply
    // holds no resources.
    auto& slot = r.byPath[r.mainPath];
    if (!slot) slot = std::make_shared<Bundle>(Key(), r.mainPath);
    r.main = slot;
  }
  return r.main;
}

std::shared_ptr<Bundle> Bundle::bundleWithPath(const std::string& path) {
  if (path.empty() || !isDirectory(path)) return nullptr;
  const std::string key = normalizedPath(path);
  BundleRegistry& r = bundleRegistry();
  std::lock_guard lock(r.mutex);
  auto& slot = r.byPath[key];
  if (!slot) slot = std::make_shared<Bundle>(Key(), key);
  return slot;
}

std::shared_ptr<Bundle> Bundle::bundleNamed(std::string_view name) {
  const std::string path = main()->pathForResource(name, "bundle");
  return path.empty() ? nullptr : bundleWithPath(path);
}

void Bundle::resetForTesting() {
  BundleRegistry& r = bundleRegistry();
  std::lock_guard lock(r.mutex);
  r.main.reset();
  r.byPath.clear();
}

const Dictionary& Bundle::infoDictionary() const {
  std::lock_guard lock(state_->mutex);
  return infoLocked(*state_, path_);
}

Dictionary Bundle::localizedInfoDictionary() const {
  std::lock_guard lock(state_->mutex);
  const std::string path = findResourceLocked(*state_, path_, "InfoPlist", "strings", {}, {});
  return *loadTableLocked(*state_, path);
}

Value Bundle::objectForInfoDictionaryKey(std::string_view key) const {
  std::lock_guard lock(state_->mutex);
  const std::string path = findResourceLocked(*state_, path_, "InfoPlist", "strings", {}, {});
  const auto localized = loadTableLocked(*state_, path);
  if (auto it = localized->find(key); it != localized->end()) return it->second;
  const Dictionary& info = infoLocked(*state_, path_);
  if (auto it = info.find(key); it != info.end()) return it->second;
  return Value();
}

std::string Bundle::bundleIdentifier() const {
  const Dictionary& info = infoDictionary();
  const auto it = info.find("CFBundleIdentifier");
  return it != info.end() ? it->second.asString() : std::string();
}

std::string Bundle::developmentLocalization() const {
  std::lock_guard lock(state_->mutex);
  return developmentLocked(*state_, path_);
}

std::vector<std::string> Bundle::localizations() const {
  std::lock_guard lock(state_->mutex);
  return localizationsLocked(*state_, path_);
}

std::vector<std::string> Bundle::preferredLocalizations() const {
  std::lock_guard lock(state_->mutex);
  return preferredLocked(*state_, path_);
}

std::vector<std::string> Bundle::preferredLocalizationsFrom(const std::vector<std::string>& localizations,
                                                            const std::vector<std::string>& preferences) {
  for (const std::string& preference : preferences) {
    std::vector<std::string> serving = localizationsServing(localizations, preference);
    if (!serving.empty()) return serving;
  }
  return {};
}

std::string Bundle::pathForResource(std::string_view name, std::string_view type, std::string_view subdirectory,
                                    std::string_view localization) const {
  std::lock_guard lock(state_->mutex);
  return findResourceLocked(*state_, path_, name, type, subdirectory, localization);
}

std::string Bundle::localizedString(std::string_view key, std::string_view value, std::string_view table) const {
  if (key.empty()) return std::string(value);
  const std::string_view tableName = table.empty() ? std::string_view(kDefaultTable) : table;
  std::lock_guard lock(state_->mutex);
  preferredLocked(*state_, path_);  // drops resolved paths when the preferences changed
  auto it = state_->tablePaths.find(tableName);
  if (it == state_->tablePaths.end()) {
    std::string path = findResourceLocked(*state_, path_, tableName, "strings", {}, {});
    it = state_->tablePaths.emplace(std::string(tableName), std::move(path)).first;
  }
  return lookup(*loadTableLocked(*state_, it->second), key, value);
}

std::string Bundle::localizedString(std::string_view key, std::string_view value, std::string_view table,
                                    std::string_view language) const {
  if (language.empty()) return localizedString(key, value, table);
  if (key.empty()) return std::string(value);
  const std::string_view tableName = table.empty() ? std::string_view(kDefaultTable) : table;
  std::lock_guard lock(state_->mutex);
  preferredLocked(*state_, path_);
  // Keyed apart from the preference-based paths: "\x1f" never occurs in
  // table or language names.
  std::string cacheKey = std::string(tableName) + '\x1f' + std::string(language);
  auto it = state_->tablePaths.find(cacheKey);
  if (it == state_->tablePaths.end()) {
    const std::vector<std::string>& names = localizationsLocked(*state_, path_);
    std::string folder;
    if (std::find(names.begin(), names.end(), language) != names.end()) {
      folder = std::string(language);
    } else if (auto serving = preferredLocalizationsFrom(names, {std::string(language)}); !serving.empty()) {
      folder = serving.front();
    }
    std::string path;
    if (!folder.empty()) {
      path = joinPath(joinPath(path_, folder + kLocalizationFolderSuffix), std::string(tableName) + ".strings");
      if (!exists(path)) path.clear();
    }
    it = state_->tablePaths.emplace(std::move(cacheKey), std::move(path)).first;
  }
  return lookup(*loadTableLocked(*state_, it->second), key, value);
}

}  // namespace vx
