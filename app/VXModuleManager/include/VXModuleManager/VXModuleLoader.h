#pragma once
// The module loader: registers the core services when created and, at
// launch, builds every module of the module list, collects what each
// declares, wires mix pairs and hooks, runs the launch tasks, announces that
// the modules are loaded and hands launch to the application service.
//
// Module implementations are vx::Object classes that may answer (instance
// messages, all optional): "registModuleServices" (array of
// VXModuleServiceInfo), "registModuleRoutes" (array of route texts),
// "registRespondsNotifies" (array of method names), "registLaunchTasks"
// (array of task class names) and "registModuleHooks" (array of
// VXModuleHookInfo).
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include "VXModuleManager/VXModuleConfig.h"
#include "vx/runtime/Object.h"

namespace vx {
class Window;
}
#include "VXModuleManager/VXModuleMixBridge.h"

inline constexpr const char* kVXDebugModuleLoadTime = "DEBUG_MODULE_LOAD_TIME";

class VXModuleServicesProtocol {
 public:
  static constexpr std::string_view kProtocolName = "VXModuleServicesProtocol";
  virtual ~VXModuleServicesProtocol() = default;
};
class VXModuleLaunchTasksProtocol {
 public:
  static constexpr std::string_view kProtocolName = "VXModuleLaunchTasksProtocol";
  virtual ~VXModuleLaunchTasksProtocol() = default;
};

class VXModuleLoader {
 public:
  static VXModuleLoader& sharedInstance();
  // Drops the loader, so the next use creates a new one (which registers the
  // core services again); the caller resets the registry and bridge too.
  static void resetForTesting();

  // Makes sure a key window exists before launch. Without a handler the
  // loader does it itself: when no window is key it shows the application
  // service's "window", or else a new white full-screen window.
  using KeyWindowHandler = std::function<void(const vx::ObjectRef& applicationService)>;
  static void setKeyWindowHandler(KeyWindowHandler handler);
  // The window a launch makes key: the application service's "window" when
  // it answers one, else a new white full-screen window (not yet shown).
  static std::shared_ptr<vx::Window> launchWindow(const vx::ObjectRef& applicationService);

  void registCoreModule();
  void registService(const vx::ClassInfo* implClass, vx::ProtocolId protocol);
  // The launch sequence. False (and nothing further done) after a
  // configuration error, whose reason lastError() tells.
  bool application(const vx::Value& application, const vx::Value& launchOptions);
  // Runs the launch sequence once per process, for callers without an
  // application object.
  void loadConfig();
  // The launch of an application extension: modules, mix pairs, hooks and
  // launch tasks, without the key window, the loaded announcement and the
  // application service's launch.
  bool extensionDidFinishInitial();
  void loadModules();
  void registServiceForImpl(const vx::ObjectRef& impl);
  void registRouteForImpl(const vx::ObjectRef& impl);
  void registNotifyForImpl(const vx::ObjectRef& impl);
  void registTaskForImpl(const vx::ObjectRef& impl);
  void registHookForImpl(const vx::ObjectRef& impl);
  void genenerateHooks();

  bool useDebugMode() const { return useDebugMode_; }
  const std::string& lastError() const { return lastError_; }

  VXModuleLoader();

 private:
  bool runSteps(bool withApplication, const vx::Value& application, const vx::Value& launchOptions);
  bool useDebugMode_ = false;
  bool coreRegistered_ = false;
  bool launched_ = false;
  std::vector<std::shared_ptr<VXModuleHookInfo>> hookInfoArr_;
  std::string lastError_;
};
