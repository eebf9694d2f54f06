#pragma once
// The one lookup every shown text goes through: `vx_localized(key)`.
//
// The shared manager holds the resource bundle of the current language and
// a fall-back language's bundle ("en" unless told otherwise). A delegate may
// answer a key before any bundle is read, and may replace the answer after
// the lookup; the in-app language switch and downloadable language packs
// work only through registration and these two hooks.

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "vx/runtime/Class.h"
#include "vx/runtime/Object.h"

namespace vx {
class Bundle;
}

// Both hooks are optional: the defaults answer nothing, which leaves the
// lookup as it is.
class VXLocalizedBundleManagerDelegate {
 public:
  static constexpr std::string_view kProtocolName = "VXLocalizedBundleManagerDelegate";
  virtual ~VXLocalizedBundleManagerDelegate() = default;

  // A text here is the answer; no bundle is read and the after-hook is not asked.
  virtual std::optional<std::string> beforeLocalizedWithKey(std::string_view key) {
    (void)key;
    return std::nullopt;
  }
  // Asked with the key, whether a bundle held it, whether that was the
  // current language's bundle, and the answer so far (the key itself when
  // not found). A text here replaces the answer.
  virtual std::optional<std::string> afterLocalizedWithKey(std::string_view key, bool isFound, bool isCurrent,
                                                           std::string_view localizedString) {
    (void)key, (void)isFound, (void)isCurrent, (void)localizedString;
    return std::nullopt;
  }
};

class VXLocalizedBundleManager : public vx::Object {
  VX_DECLARE_CLASS(VXLocalizedBundleManager, vx::Object)
 public:
  // Passed to the bundle as the value for a missing key: a bundle answer
  // equal to it means "not held" (so a table value of exactly this text also
  // counts as missing).
  static constexpr std::string_view kMissingMarker = "@_UNFIND_@";
  static constexpr std::string_view kFallbackLanguage = "en";

  // Created on first use with the main bundle and "en" registered.
  static const std::shared_ptr<VXLocalizedBundleManager>& sharedInstance();

  VXLocalizedBundleManager();

  // Replaces the current bundle, the default language (empty means "en")
  // and the default language's bundle, looked for as "<language>.lproj" in
  // the language root of `bundle`. A null bundle registers the main bundle.
  void registerLocalizedBundle(std::shared_ptr<vx::Bundle> bundle, std::string_view defaultLanguage);

  // Before-hook, current bundle, default bundle, else the key; then the
  // after-hook may replace the result. Safe from any thread.
  std::string localizedString(std::string_view key) const;
  // Whether the current or the default bundle holds the key; hooks are not asked.
  bool isExistLocalized(std::string_view key) const;

  std::shared_ptr<vx::Bundle> localizedBundle() const;
  std::shared_ptr<vx::Bundle> bundle() const { return localizedBundle(); }
  std::shared_ptr<vx::Bundle> defaultBundle() const;
  std::string defaultLanguage() const;

  // A language folder bundle ("…/de.lproj") answers the bundle of its parent
  // folder; any other bundle answers itself.
  static std::shared_ptr<vx::Bundle> languageRootBundle(const std::shared_ptr<vx::Bundle>& bundle);

  // Held weakly.
  std::shared_ptr<VXLocalizedBundleManagerDelegate> delegate() const;
  void setDelegate(const std::shared_ptr<VXLocalizedBundleManagerDelegate>& delegate);

  // Registers the (current) main bundle with "en" again and drops the delegate.
  void resetForTesting();

 private:
  // What one registration sets; replaced as a whole so a concurrent lookup
  // sees either the old registration or the new one, never a mix.
  struct Registration {
    std::shared_ptr<vx::Bundle> bundle;
    std::string defaultLanguage;
    std::shared_ptr<vx::Bundle> defaultBundle;
  };
  std::shared_ptr<const Registration> registration() const;

  mutable std::mutex mutex_;  // guards the two members below, held only to copy them
  std::shared_ptr<const Registration> registration_;
  std::weak_ptr<VXLocalizedBundleManagerDelegate> delegate_;
};

// The text to show for a localization key (see localizedString).
std::string vx_localized(std::string_view key);

// The language the application shows, as a localization name ("en", "de",
// "zh-Hans"): the forced language when a language folder is registered,
// else the main bundle's best localization for the phone's languages.
std::string vx_systemLanguage();
inline std::string vx_systemLanguageCode() { return vx_systemLanguage(); }
// Whether the shown language is a Chinese one (begins with "zh").
bool vx_isChineseLanguate();

inline std::string vxSystemLanguage() { return vx_systemLanguage(); }
inline std::string vxSystemLanguageCode() { return vx_systemLanguage(); }
inline bool vxIsChineseLanguage() { return vx_isChineseLanguate(); }
