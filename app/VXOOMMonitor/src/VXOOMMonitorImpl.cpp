#include "VXOOMMonitor/VXOOMMonitorImpl.h"

#include "VXOOMMonitor/VXOOMTracker.h"

void VXOOMMonitorImpl::defineClass(vx::ClassBuilder<VXOOMMonitorImpl>& c) {
  c.adopts<VXModuleLaunchTasksProtocol>();
  c.method("registLaunchTasks",
           [](VXOOMMonitorImpl& self, const vx::Array&) { return vx::Value(self.registLaunchTasks()); });
}

vx::Array VXOOMMonitorImpl::registLaunchTasks() const { return {vx::Value("VXOOMMonitorTask")}; }

void VXOOMMonitorTask::defineClass(vx::ClassBuilder<VXOOMMonitorTask>& c) {
  c.method("start", [](VXOOMMonitorTask& self, const vx::Array&) {
    self.start();
    return vx::Value();
  });
}

void VXOOMMonitorTask::start() { VXOOMTracker::sharedInstance()->start(); }

vx::Status VXOOMMonitorRegisterClasses() {
  auto& registry = vx::ClassRegistry::shared();
  if (auto status = registry.registerClass<VXOOMMonitorImpl>(); !status.ok()) return status;
  if (auto status = registry.registerClass<VXOOMMonitorTask>(); !status.ok()) return status;
  return registry.registerClass<VXOOMTracker>();
}
