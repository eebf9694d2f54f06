#include "VXFoundationKit_iOS/VXLocalizedBundleManager.h"

#include <filesystem>

#include "vx/sys/Bundle.h"

namespace {

constexpr std::string_view kLanguageFolderExtension = ".lproj";

bool endsWithLanguageFolder(std::string_view path) {
  return path.size() >= kLanguageFolderExtension.size() &&
         path.substr(path.size() - kLanguageFolderExtension.size()) == kLanguageFolderExtension;
}

}  // namespace

const std::shared_ptr<VXLocalizedBundleManager>& VXLocalizedBundleManager::sharedInstance() {
  static const std::shared_ptr<VXLocalizedBundleManager> manager = std::make_shared<VXLocalizedBundleManager>();
  return manager;
}

VXLocalizedBundleManager::VXLocalizedBundleManager() { registerLocalizedBundle(vx::Bundle::main(), {}); }

void VXLocalizedBundleManager::registerLocalizedBundle(std::shared_ptr<vx::Bundle> bundle,
                                                       std::string_view defaultLanguage) {
  auto next = std::make_shared<Registration>();
  next->bundle = bundle ? std::move(bundle) : vx::Bundle::main();
  next->defaultLanguage = defaultLanguage.empty() ? std::string(kFallbackLanguage) : std::string(defaultLanguage);
  if (auto root = languageRootBundle(next->bundle)) {
    const std::string path = root->pathForResource(next->defaultLanguage, "lproj");
    if (!path.empty()) next->defaultBundle = vx::Bundle::bundleWithPath(path);
  }
  std::lock_guard lock(mutex_);
  registration_ = std::move(next);
}

std::shared_ptr<const VXLocalizedBundleManager::Registration> VXLocalizedBundleManager::registration() const {
  std::lock_guard lock(mutex_);
  return registration_;
}

std::string VXLocalizedBundleManager::localizedString(std::string_view key) const {
  std::shared_ptr<VXLocalizedBundleManagerDelegate> hooks;
  std::shared_ptr<const Registration> reg;
  {
    std::lock_guard lock(mutex_);
    hooks = delegate_.lock();
    reg = registration_;
  }
  if (hooks) {
    if (auto answer = hooks->beforeLocalizedWithKey(key)) return std::move(*answer);
  }

  std::string result = reg->bundle->localizedString(key, kMissingMarker);
  const bool current = result != kMissingMarker;
  if (!current && reg->defaultBundle) result = reg->defaultBundle->localizedString(key, kMissingMarker);
  const bool found = result != kMissingMarker;
  if (!found) result.assign(key);

  if (hooks) {
    if (auto answer = hooks->afterLocalizedWithKey(key, found, current && found, result)) return std::move(*answer);
  }
  return result;
}

bool VXLocalizedBundleManager::isExistLocalized(std::string_view key) const {
  const auto reg = registration();
  if (reg->bundle->localizedString(key, kMissingMarker) != kMissingMarker) return true;
  return reg->defaultBundle && reg->defaultBundle->localizedString(key, kMissingMarker) != kMissingMarker;
}

std::shared_ptr<vx::Bundle> VXLocalizedBundleManager::localizedBundle() const { return registration()->bundle; }

std::shared_ptr<vx::Bundle> VXLocalizedBundleManager::defaultBundle() const {
  return registration()->defaultBundle;
}

std::string VXLocalizedBundleManager::defaultLanguage() const { return registration()->defaultLanguage; }

std::shared_ptr<vx::Bundle> VXLocalizedBundleManager::languageRootBundle(const std::shared_ptr<vx::Bundle>& bundle) {
  if (!bundle) return nullptr;
  const std::string& path = bundle->bundlePath();
  if (!endsWithLanguageFolder(path)) return bundle;
  return vx::Bundle::bundleWithPath(std::filesystem::path(path).parent_path().string());
}

std::shared_ptr<VXLocalizedBundleManagerDelegate> VXLocalizedBundleManager::delegate() const {
  std::lock_guard lock(mutex_);
  return delegate_.lock();
}

void VXLocalizedBundleManager::setDelegate(const std::shared_ptr<VXLocalizedBundleManagerDelegate>& delegate) {
  std::lock_guard lock(mutex_);
  delegate_ = delegate;
}

void VXLocalizedBundleManager::resetForTesting() {
  registerLocalizedBundle(vx::Bundle::main(), {});
  setDelegate(nullptr);
}

std::string vx_localized(std::string_view key) { return VXLocalizedBundleManager::sharedInstance()->localizedString(key); }

std::string vx_systemLanguage() {
  const auto bundle = VXLocalizedBundleManager::sharedInstance()->localizedBundle();
  const std::string path = bundle ? bundle->bundlePath() : std::string();
  if (!path.empty() && endsWithLanguageFolder(path)) {
    return std::filesystem::path(path).stem().string();
  }
  const auto preferred = vx::Bundle::main()->preferredLocalizations();
  return preferred.empty() ? std::string() : preferred.front();
}

bool vx_isChineseLanguate() { return vx_systemLanguage().starts_with("zh"); }
