#pragma once
// The module list ("config_modules.json" in the main bundle): which modules
// are built and in what order, the tab modules, the application module and
// the mix pairs, with key-path queries on the raw document.
#include <exception>
#include <memory>
#include <set>
#include <string>
#include <vector>
#include "VXModuleManager/VXModuleCenter.h"
#include "vx/runtime/Value.h"

// The configuration error of the module framework. Thrown while the module
// list is applied; the module loader catches it, reports it and stops.
class VXModuleConfigError : public std::exception {
 public:
  explicit VXModuleConfigError(std::string reason);
  static constexpr const char* kName = "VXModuleConfig_Error";
  const std::string& name() const noexcept { return name_; }
  const std::string& reason() const noexcept { return reason_; }
  const char* what() const noexcept override { return what_.c_str(); }

 private:
  std::string name_ = kName;
  std::string reason_;
  std::string what_;
};

inline constexpr const char* kVXModuleConfigFileName = "config_modules.json";
inline constexpr const char* kVXModuleManagerEnableException = "VXModuleManager_Enable_Exception";
// Whether the main bundle's information turns configuration errors into
// exceptions (kVXModuleManagerEnableException).
bool VXModuleManagerExceptionsEnabled();
inline constexpr const char* kVXModuleConfigNotFoundReason =
    "config_modules.json not found \nif you want to disable this exception, add "
    "'VXModuleManager_Enable_Exception = NO' into your info.plist";
inline constexpr const char* kVXModuleConfigParsingReason =
    "config_modules.json parsing failed \nif you want to disable this exception, add "
    "'VXModuleManager_Enable_Exception = NO' into your info.plist";
inline constexpr const char* kVXModuleConfigNotObjectReason =
    "config_modules.json must hold a JSON object at its top level";
inline constexpr const char* kVXModuleConfigModulesNotListReason =
    "\"modules\" of config_modules.json is not a list of module names";

using VXClassList = std::vector<const vx::ClassInfo*>;

class VXModuleConfigProtocol {
 public:
  static constexpr std::string_view kProtocolName = "VXModuleConfigProtocol";
  using ParentProtocols = vx::ProtocolList<VXModuleSingletonProtocol>;
  virtual ~VXModuleConfigProtocol() = default;
  virtual vx::Value configValueForKeyPath(std::string_view keyPath) const = 0;
  virtual const vx::ClassInfo* validClassOfConfigClass(const vx::Value& name) const = 0;
  virtual const vx::ClassInfo* validClassOfConfigKeyPath(std::string_view keyPath) const = 0;
  virtual vx::Dictionary originalData() const = 0;
  virtual const vx::ClassInfo* applicationModule() const = 0;
  virtual VXClassList buildModules() const = 0;
  virtual VXClassList moduleOnTabBar() const = 0;
  virtual const vx::ClassInfo* tabSelectedModule() const = 0;
  // Native module class name -> mix module class.
  virtual std::map<std::string, const vx::ClassInfo*, std::less<>> mixMapping() const = 0;
};

class VXModuleConfigService : public vx::Object, public VXModuleConfigProtocol {
  VX_DECLARE_CLASS(VXModuleConfigService, vx::Object)
 public:
  // Loads the module list at once (may throw VXModuleConfigError).
  VXModuleConfigService();

  vx::Value configValueForKeyPath(std::string_view keyPath) const override;
  const vx::ClassInfo* validClassOfConfigClass(const vx::Value& name) const override;
  const vx::ClassInfo* validClassOfConfigKeyPath(std::string_view keyPath) const override;
  vx::Dictionary originalData() const override;
  const vx::ClassInfo* applicationModule() const override { return applicationModule_; }
  VXClassList buildModules() const override { return buildModules_; }
  VXClassList moduleOnTabBar() const override { return moduleOnTabBar_; }
  const vx::ClassInfo* tabSelectedModule() const override { return tabSelectedModule_; }
  std::map<std::string, const vx::ClassInfo*, std::less<>> mixMapping() const override { return mixMapping_; }

  void reload() { loadConfig(); }
  void loadConfig();
  // Applies a configuration document. All or nothing: on an error nothing
  // stored changes.
  void configModulesFormData(const vx::Dictionary& data);
  // The reason of the last load that failed (also when the failure was not
  // thrown because exceptions are disabled); empty after a good load.
  const std::string& lastError() const { return lastError_; }

 private:
  // `detail` (when not empty) is said on a line of its own after the reason.
  void fail(const std::string& reason, bool raise, const std::string& detail = {});

  vx::Dictionary originalData_;
  VXClassList buildModules_;
  const vx::ClassInfo* applicationModule_ = nullptr;
  VXClassList moduleOnTabBar_;
  const vx::ClassInfo* tabSelectedModule_ = nullptr;
  std::map<std::string, const vx::ClassInfo*, std::less<>> mixMapping_;
  std::string lastError_;
};

// Provider classes answer (as class methods, all optional) "provideModules",
// "provideTabBarModules", "provideTabBarDefaultSelectModule",
// "provideMixMaps" and "pathForMarkInfoDataFile".
class VXModuleConfigProviderProtocol {
 public:
  static constexpr std::string_view kProtocolName = "VXModuleConfigProviderProtocol";
  virtual ~VXModuleConfigProviderProtocol() = default;
};

// The module information gathered from provider classes when the main bundle
// has no module list. Providers are registered by class (there is no image
// section to scan here): registDataSourceProvider adds a class that adopts
// VXModuleConfigProviderProtocol.
class VXModuleConfigProviderRegistry {
 public:
  static VXModuleConfigProviderRegistry& shareManager();
  static void registDataSourceProvider(const vx::ClassInfo* provider);
  void generalCustomerConfig();
  void resetForTesting();

  std::vector<std::string> modules() const { return modules_; }
  std::vector<std::string> moduleOnTabBar() const { return moduleOnTabBar_; }
  std::string tabSelectedModule() const { return tabSelectedModule_; }
  vx::Dictionary mixMap() const { return mixMap_; }

 private:
  std::vector<const vx::ClassInfo*> dataProviderSet_;
  std::vector<std::string> modules_;
  std::vector<std::string> moduleOnTabBar_;
  std::string tabSelectedModule_;
  vx::Dictionary mixMap_;
};
