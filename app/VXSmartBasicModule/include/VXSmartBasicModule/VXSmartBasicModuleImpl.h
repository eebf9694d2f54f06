#pragma once
// The basic module: its launch task configures and starts the cloud SDK,
// and it answers the route "browser", which opens a web address in a web
// page (or, asked to, in the system browser) for a signed-in user.

#include <string>

#include "VXModuleManager/VXModuleLoader.h"
#include "VXModuleManager/VXRouteService.h"
#include "vx/runtime/Class.h"
#include "vx/runtime/Object.h"
#include "vx/runtime/Result.h"
#include "vx/runtime/Value.h"

inline constexpr const char* kVXSmartBasicModuleLogTag = "VXSmartBasicModule";
inline constexpr const char* kVXBrowserRoute = "browser";

class VXSmartBasicModuleImpl : public vx::Object, public VXModuleLaunchTasksProtocol, public VXModuleRoutesProtocol {
  VX_DECLARE_CLASS(VXSmartBasicModuleImpl, vx::Object)

 public:
  VXSmartBasicModuleImpl() = default;
  // The one task class, by name.
  vx::Array registLaunchTasks() const;
  vx::Array registModuleRoutes() const;
  // YES when the route was handled: the host is "browser" and a user is
  // signed in (an empty address opens nothing but still counts).
  bool handleRouteWithScheme(const vx::Value& scheme, const std::string& host, const std::string& path,
                             const vx::Dictionary& params);

 private:
  static void defineClass(vx::ClassBuilder<VXSmartBasicModuleImpl>& c);
};

// Registers the module's classes (module, task, application helper) for
// lookup by name; the module list names the module "VXSmartBasicModuleImpl".
vx::Status VXSmartBasicModuleRegisterClasses();
