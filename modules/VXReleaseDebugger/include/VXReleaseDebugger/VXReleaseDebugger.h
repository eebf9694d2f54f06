#pragma once
// The release debugger: the launch debug prompt, debug-only settings, and the
// two language debug aids (showing keys instead of texts, and a debug
// language pack asked before the cloud pack).
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "VXLanguageDynamicBiz/VXLanguagePackCache.h"
#include "VXLanguageDynamicBiz/VXLanguageServiceProtocols.h"
#include "vx/runtime/Class.h"
#include "vx/runtime/Object.h"
#include "vx/runtime/Result.h"

// Store key of the debug language pack.
inline constexpr std::string_view kVXLanguageDebugDynamicUpdateCacheKey = "VXLanguageDebugDynamicUpdate";
// Keys beginning with this are the debug page's own texts; they are never
// replaced by their keys.
inline constexpr std::string_view kVXDebugLanguageKeyPrefix = "vx_debug_language";
// Debug setting (user defaults) that turns the key display on.
inline constexpr std::string_view kVXLanguageKeyDebugShowKey = "VXLanguageKeyDebugShowKey";
// Name of the class whose presence marks a debug build.
inline constexpr std::string_view kVXDebugHelperClassName = "VXDebugHelper";

class VXReleaseDebuggerProtocol {
 public:
  static constexpr std::string_view kProtocolName = "VXReleaseDebuggerProtocol";
  virtual ~VXReleaseDebuggerProtocol() = default;
  virtual bool needShowLaunchDebugAlert() = 0;
  // The debug prompt's screen, or null.
  virtual vx::ObjectRef debugAlertVC() = 0;
  virtual bool isShowingDebugAlertVC() = 0;
  // Keeps the task to run once the user agreed to the prompt.
  virtual void agreeTask(std::function<void()> task) = 0;
};

// This build shows no launch debug prompt: it never asks, and the kept task
// never runs.
class VXReleaseDebuggerProtocolImpl : public vx::Object, public VXReleaseDebuggerProtocol {
  VX_DECLARE_CLASS(VXReleaseDebuggerProtocolImpl, vx::Object)
 public:
  bool needShowLaunchDebugAlert() override { return false; }
  vx::ObjectRef debugAlertVC() override { return nullptr; }
  bool isShowingDebugAlertVC() override { return false; }
  void agreeTask(std::function<void()> task) override;
  bool hasAgreeTask() const;

 private:
  static void defineClass(vx::ClassBuilder<VXReleaseDebuggerProtocolImpl>& c);
  mutable std::mutex mutex_;
  std::function<void()> agreeTask_;
};

class VXDebugModeDetector {
 public:
  // Whether this is a debug build: a class named VXDebugHelper is registered.
  static bool isDebugMode();
};

class VXDebugExecutor {
 public:
  // Runs the block at once when this is a debug build and the debug setting
  // under the user-defaults key is on; otherwise does nothing.
  static void debugSettingKey(std::string_view key, const std::function<void()>& execut);
};

// Shows each localization key in place of its text while on.
class VXLanguageKeyDebugProtocolImpl : public vx::Object, public VXLanguageKeyDebugProtocol {
  VX_DECLARE_CLASS(VXLanguageKeyDebugProtocolImpl, vx::Object)
 public:
  // On in a debug build whose key-display setting is on.
  bool isShowLanguageKey() override;
  // Turns the debug setting on or off.
  static void setShowLanguageKey(bool show);
  std::optional<std::string> beforeLocalizedWithKey(std::string_view key) override;

 private:
  static void defineClass(vx::ClassBuilder<VXLanguageKeyDebugProtocolImpl>& c);
};

// The debug language pack.
class VXLanguageDebugPackCache : public VXLanguagePackCache {
  VX_DECLARE_CLASS(VXLanguageDebugPackCache, VXLanguagePackCache)
 public:
  static const std::shared_ptr<VXLanguageDebugPackCache>& sharedInstance();
  VXLanguageDebugPackCache() : VXLanguagePackCache(std::string(kVXLanguageDebugDynamicUpdateCacheKey)) {}
};

class VXLanguageLocalizedDebugProtocolImpl : public vx::Object, public VXLanguageLocalizedDebugProtocol {
  VX_DECLARE_CLASS(VXLanguageLocalizedDebugProtocolImpl, vx::Object)
 public:
  bool hasCache() override;
  std::optional<std::string> beforeLocalizedWithKey(std::string_view key) override;
  std::optional<std::string> afterLocalizedWithKey(std::string_view key, bool isFound, bool isCurrent,
                                                   std::string_view localizedString) override;
  void cleanLocalCache() override;
  // Replaces the debug pack (the debug page fills it).
  bool setDebugPack(const vx::Dictionary& pack);

 private:
  static void defineClass(vx::ClassBuilder<VXLanguageLocalizedDebugProtocolImpl>& c);
};

// The module: registers the three services.
class VXReleaseDebuggerModuleImpl : public vx::Object {
  VX_DECLARE_CLASS(VXReleaseDebuggerModuleImpl, vx::Object)
 public:
  vx::Array registModuleServices() const;

 private:
  static void defineClass(vx::ClassBuilder<VXReleaseDebuggerModuleImpl>& c);
};

vx::Status vxRegisterReleaseDebuggerClasses();
