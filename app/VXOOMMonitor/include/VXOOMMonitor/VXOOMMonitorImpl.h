#pragma once
// The memory monitor module: one launch task that runs the tracker's
// launch check in the background group.

#include "VXModuleManager/VXModuleLoader.h"
#include "vx/runtime/Class.h"
#include "vx/runtime/Object.h"
#include "vx/runtime/Result.h"
#include "vx/runtime/Value.h"

class VXOOMMonitorImpl : public vx::Object, public VXModuleLaunchTasksProtocol {
  VX_DECLARE_CLASS(VXOOMMonitorImpl, vx::Object)
 public:
  VXOOMMonitorImpl() = default;
  vx::Array registLaunchTasks() const;

 private:
  static void defineClass(vx::ClassBuilder<VXOOMMonitorImpl>& c);
};

// Default run mode and priority: a global queue, priority 750.
class VXOOMMonitorTask : public vx::Object {
  VX_DECLARE_CLASS(VXOOMMonitorTask, vx::Object)
 public:
  VXOOMMonitorTask() = default;
  void start();

 private:
  static void defineClass(vx::ClassBuilder<VXOOMMonitorTask>& c);
};

// Registers the module and task classes; the module list names the module
// "VXOOMMonitorImpl".
vx::Status VXOOMMonitorRegisterClasses();
