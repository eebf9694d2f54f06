#include "VXLanguageDynamicBiz/VXLanguagePackCache.h"

#include "LanguagePackStore.h"
#include "VXFoundationKit_iOS/VXLocalizedBundleManager.h"
#include "VXLanguageDynamicBiz/VXAppLanguage.h"
#include "vx/sys/NotificationCenter.h"

namespace {

const VXLanguageLocalizer::Pack& emptyPack() {
  static const VXLanguageLocalizer::Pack pack = std::make_shared<const vx::Dictionary>();
  return pack;
}

// The entry of one language, when it is a non-empty dictionary.
const vx::Dictionary* languageEntry(const vx::Dictionary& pack, const std::string& code) {
  if (pack.empty() || code.empty()) return nullptr;
  auto it = pack.find(code);
  if (it == pack.end()) return nullptr;
  const vx::Dictionary* entry = it->second.dictPtr();
  return entry && !entry->empty() ? entry : nullptr;
}

}  // namespace

// ---- VXLanguageLocalizer

VXLanguageLocalizer::VXLanguageLocalizer(std::string cacheKey)
    : cacheKey_(std::move(cacheKey)), currentLanguage_(std::make_shared<const std::string>()) {}

std::shared_ptr<VXLanguageLocalizer> VXLanguageLocalizer::initWithCacheKey(std::string cacheKey) {
  auto localizer = std::make_shared<VXLanguageLocalizer>(std::move(cacheKey));
  // Held weakly by the center, so the observation ends with the localizer.
  vx::NotificationCenter::defaultCenter().addObserver(localizer, std::string(kVXAppLanguageChanged),
                                                      &VXLanguageLocalizer::languageChanged);
  localizer->setAppLanguage();
  localizer->refreshMemoryLocalizedCache();
  return localizer;
}

std::string VXLanguageLocalizer::currentLanguage() const { return *currentLanguage_.load(); }

void VXLanguageLocalizer::refreshMemoryLocalizedCache() {
  auto stored = vxLanguagePackLoad(cacheKey_);
  localizedCacheDict_.store(stored ? std::make_shared<const vx::Dictionary>(std::move(*stored)) : emptyPack());
}

void VXLanguageLocalizer::setAppLanguage() {
  auto forced = VXAppLanguage::currentAppForceLanguage();
  std::string local = forced ? *forced : vx_systemLanguage();
  currentLanguage_.store(std::make_shared<const std::string>(VXLanguageCodeMap::serverLanguageFromLocal(local)));
}

VXLanguageLocalizer::Pack VXLanguageLocalizer::loadedPack() {
  Pack pack = localizedCacheDict_.load();
  if (pack) return pack;
  refreshMemoryLocalizedCache();
  return localizedCacheDict_.load();
}

std::optional<std::string> VXLanguageLocalizer::beforeLocalizedWithKey(std::string_view key) {
  Pack pack = loadedPack();
  const vx::Dictionary* entry = languageEntry(*pack, *currentLanguage_.load());
  if (!entry) return std::nullopt;
  auto it = entry->find(key);
  // Only a text can be shown; any other stored value leaves the lookup to
  // the bundles.
  if (it == entry->end() || !it->second.isString()) return std::nullopt;
  return it->second.asString();
}

std::optional<std::string> VXLanguageLocalizer::afterLocalizedWithKey(std::string_view key, bool isFound,
                                                                      bool isCurrent, std::string_view) {
  (void)isFound;
  if (isCurrent) return std::nullopt;
  Pack pack = loadedPack();
  std::string code =
      VXLanguageCodeMap::serverLanguageFromLocal(VXLocalizedBundleManager::sharedInstance()->defaultLanguage());
  const vx::Dictionary* entry = languageEntry(*pack, code);
  if (!entry) return std::nullopt;
  auto it = entry->find(key);
  if (it == entry->end() || !it->second.isString() || it->second.asString().empty()) return std::nullopt;
  return it->second.asString();
}

// ---- VXLanguagePackCache

VXLanguagePackCache::VXLanguagePackCache() : VXLanguagePackCache(std::string()) {}

VXLanguagePackCache::VXLanguagePackCache(std::string cacheKey)
    : localized_(VXLanguageLocalizer::initWithCacheKey(std::move(cacheKey))) {}

bool VXLanguagePackCache::setCache(const vx::Dictionary* pack) {
  bool stored = pack ? vxLanguagePackStore(cacheKey(), *pack) : (vxLanguagePackRemove(cacheKey()), true);
  localized_->refreshMemoryLocalizedCache();
  return stored;
}

bool VXLanguagePackCache::hasEntries() const {
  auto pack = cache();
  return pack && !pack->empty();
}

std::optional<std::string> VXLanguagePackCache::beforeLocalizedWithKey(std::string_view key) {
  return localized_->beforeLocalizedWithKey(key);
}

std::optional<std::string> VXLanguagePackCache::afterLocalizedWithKey(std::string_view key, bool isFound,
                                                                      bool isCurrent,
                                                                      std::string_view localizedString) {
  return localized_->afterLocalizedWithKey(key, isFound, isCurrent, localizedString);
}

// ---- VXDynamicLanguagePackCache

const std::shared_ptr<VXDynamicLanguagePackCache>& VXDynamicLanguagePackCache::sharedInstance() {
  static const std::shared_ptr<VXDynamicLanguagePackCache> instance = std::make_shared<VXDynamicLanguagePackCache>();
  return instance;
}
