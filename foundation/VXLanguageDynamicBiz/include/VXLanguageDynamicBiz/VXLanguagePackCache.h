#pragma once
// Language packs held in memory: a pack maps a cloud language code to a
// dictionary from localization key to text. It is kept in the key-value
// store as an object under the pack cache's key and answers text lookups
// through the two lookup hooks.
#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "VXLanguageDynamicBiz/VXLanguageServiceProtocols.h"
#include "vx/runtime/Object.h"
#include "vx/runtime/Value.h"

namespace vx {
struct Notification;
}

// Store key of the cloud language pack.
inline constexpr std::string_view kVXLanguageDynamicUpdateCacheKey = "VXLanguageDynamicUpdate";

class VXLanguageLocalizer : public vx::Object,
                            public VXLocalizedBeforeHookProtocol,
                            public VXLocalizedAfterHookProtocol {
  VX_DECLARE_CLASS(VXLanguageLocalizer, vx::Object)
 public:
  using Pack = std::shared_ptr<const vx::Dictionary>;

  // Keeps the key, follows every language switch, takes the current
  // language and loads the pack.
  static std::shared_ptr<VXLanguageLocalizer> initWithCacheKey(std::string cacheKey);

  const std::string& cacheKey() const noexcept { return cacheKey_; }
  // The pack as last loaded: null before the first load; an empty pack
  // when the store holds none (or holds something that is not a dictionary).
  Pack localizedCacheDict() const { return localizedCacheDict_.load(); }
  Pack cache() const { return localizedCacheDict(); }
  // The cloud code of the language the application shows.
  std::string currentLanguage() const;

  // Reloads the pack from the store.
  void refreshMemoryLocalizedCache();
  // Takes the cloud code of the forced language, or of the shown language.
  void setAppLanguage();

  std::optional<std::string> beforeLocalizedWithKey(std::string_view key) override;
  std::optional<std::string> afterLocalizedWithKey(std::string_view key, bool isFound, bool isCurrent,
                                                   std::string_view localizedString) override;

  explicit VXLanguageLocalizer(std::string cacheKey = {});

 private:
  void languageChanged(const vx::Notification&) { setAppLanguage(); }
  Pack loadedPack();

  std::string cacheKey_;
  // Lookups run on any thread without a lock of their own; both values are
  // replaced as a whole, never changed in place.
  std::atomic<Pack> localizedCacheDict_;
  std::atomic<std::shared_ptr<const std::string>> currentLanguage_;
};

class VXLanguagePackCache : public vx::Object,
                            public VXLocalizedBeforeHookProtocol,
                            public VXLocalizedAfterHookProtocol {
  VX_DECLARE_CLASS(VXLanguagePackCache, vx::Object)
 public:
  // A pack cache under the key "" (subclasses name their own).
  VXLanguagePackCache();

  const std::shared_ptr<VXLanguageLocalizer>& localized() const noexcept { return localized_; }
  const std::string& cacheKey() const noexcept { return localized_->cacheKey(); }
  // The localizer's pack.
  VXLanguageLocalizer::Pack cache() const { return localized_->cache(); }
  // Stores the pack (null removes it), then reloads the localizer's pack.
  // Answers false when the store refused the write.
  bool setCache(const vx::Dictionary* pack);
  bool setCache(const vx::Dictionary& pack) { return setCache(&pack); }
  // Whether the pack has at least one language.
  bool hasEntries() const;

  std::optional<std::string> beforeLocalizedWithKey(std::string_view key) override;
  std::optional<std::string> afterLocalizedWithKey(std::string_view key, bool isFound, bool isCurrent,
                                                   std::string_view localizedString) override;

 protected:
  explicit VXLanguagePackCache(std::string cacheKey);

 private:
  static void defineClass(vx::ClassBuilder<VXLanguagePackCache>& c) {
    vxDefineBeforeHookMethod(c);
    vxDefineAfterHookMethod(c);
  }
  std::shared_ptr<VXLanguageLocalizer> localized_;
};

// The cloud language pack, one shared object.
class VXDynamicLanguagePackCache : public VXLanguagePackCache {
  VX_DECLARE_CLASS(VXDynamicLanguagePackCache, VXLanguagePackCache)
 public:
  static const std::shared_ptr<VXDynamicLanguagePackCache>& sharedInstance();
  VXDynamicLanguagePackCache() : VXLanguagePackCache(std::string(kVXLanguageDynamicUpdateCacheKey)) {}
};
