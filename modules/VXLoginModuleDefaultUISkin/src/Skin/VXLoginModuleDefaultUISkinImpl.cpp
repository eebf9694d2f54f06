#include "VXLoginModuleDefaultUISkin/VXLoginModuleDefaultUISkinImpl.h"

#include "VXModuleManager/VXLaunchTaskService.h"
#include "VXModuleManager/VXModuleCenter.h"
#include "VXModuleManager/VXRouteService.h"

void VXLoginModuleDefaultUISkinImpl::defineClass(vx::ClassBuilder<VXLoginModuleDefaultUISkinImpl>& c) {
  c.adopts<VXModuleMainLoginProtocol>();
  c.method("registModuleServices", &VXLoginModuleDefaultUISkinImpl::registModuleServices);
  c.method("registLaunchTasks", &VXLoginModuleDefaultUISkinImpl::registLaunchTasks);
  c.method("registModuleRoutes", &VXLoginModuleDefaultUISkinImpl::registModuleRoutes);
  c.method("handleRouteWithScheme:host:path:params:", &VXLoginModuleDefaultUISkinImpl::handleRouteWithScheme);
  c.method("mainLoginViewController", &VXLoginModuleDefaultUISkinImpl::mainLoginViewController);
}

vx::Array VXLoginModuleDefaultUISkinImpl::registModuleServices() const {
  return {vx::Value(vxServiceInfo<VXModuleMainLoginProtocol, VXLoginModuleDefaultUISkinImpl>())};
}

vx::Array VXLoginModuleDefaultUISkinImpl::registLaunchTasks() const {
  return {vxClassValue(VXLoginSkinLaunchTask::staticClass())};
}

vx::Array VXLoginModuleDefaultUISkinImpl::registModuleRoutes() const {
  return {};
}

bool VXLoginModuleDefaultUISkinImpl::handleRouteWithScheme(const vx::Value& scheme, const std::string& host,
                                                           const std::string& path, const vx::Dictionary& params) {
  (void)scheme;
  (void)host;
  (void)path;
  (void)params;
  return true;
}

vx::Value VXLoginModuleDefaultUISkinImpl::mainLoginViewController() { return vx::Value(); }

void VXLoginSkinLaunchTask::defineClass(vx::ClassBuilder<VXLoginSkinLaunchTask>& c) {
  c.classValue("runMode", vx::Value(static_cast<std::int64_t>(kRunMode)));
  c.classValue("priority", vx::Value(static_cast<std::int64_t>(kPriority)));
  c.method("start", &VXLoginSkinLaunchTask::start);
}

void VXLoginSkinLaunchTask::start() {}
