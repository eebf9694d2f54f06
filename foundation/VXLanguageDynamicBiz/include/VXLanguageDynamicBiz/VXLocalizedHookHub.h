#pragma once
// The delegate of the localized bundle manager: before and after every text
// lookup it asks the debug aids and the cloud language pack, in a fixed
// order, and the first text answered wins.
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "VXFoundationKit_iOS/VXLocalizedBundleManager.h"
#include "VXLanguageDynamicBiz/VXLanguageServiceProtocols.h"
#include "vx/runtime/Object.h"

class VXLocalizedHookHub : public vx::Object, public VXLocalizedBundleManagerDelegate {
  VX_DECLARE_CLASS(VXLocalizedHookHub, vx::Object)
 public:
  static const std::shared_ptr<VXLocalizedHookHub>& sharedInstance();

  // Makes the shared hub the delegate of the shared bundle manager.
  void setLoaderDelegate();
  // Looks the three services up through the module center, once per
  // process (at the first lookup); a service not registered by then stays
  // off for the life of the process.
  void initModuleImpl();

  std::optional<std::string> beforeLocalizedWithKey(std::string_view key) override;
  std::optional<std::string> afterLocalizedWithKey(std::string_view key, bool isFound, bool isCurrent,
                                                   std::string_view localizedString) override;

  // The services as found; null when not registered (or not looked up yet).
  vx::ObjectRef dynamicImpl() const;
  vx::ObjectRef keyDebugImpl() const;
  vx::ObjectRef localizedDebugImpl() const;

  // Work done once at start-up, before the first text is looked up.
  static void load();

  // A fresh hub as the shared one (not yet the delegate), so a test can
  // register services before the first lookup.
  static void resetForTesting();

 // One service as the hub asks it: whether it is on, and its two hooks.
  class Source;

 private:
  static std::shared_ptr<VXLocalizedHookHub>& slot();

  std::once_flag lookedUp_;
  // Written once inside lookedUp_, read only after it.
  std::shared_ptr<Source> dynamicImpl_;
  std::shared_ptr<Source> keyDebugImpl_;
  std::shared_ptr<Source> localizedDebugImpl_;
};

// Registers this module's classes with the class registry (by name).
vx::Status vxRegisterLanguageDynamicBizClasses();
