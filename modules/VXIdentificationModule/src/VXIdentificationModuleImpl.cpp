#include "VXIdentificationModule/VXIdentificationModuleImpl.h"

#include "VXIdentificationModule/VXGestureLockViewController.h"
#include "VXIdentificationModule/VXGestureLockWindow.h"
#include "VXIdentificationModule/VXGesturePasswordService.h"
#include "VXIdentificationModule/VXIdentificationProtocolImpl.h"
#include "VXModuleManager/VXModuleCenter.h"
#include "VXModuleManager/VXModuleLoader.h"

void VXIdentificationModuleImpl::defineClass(vx::ClassBuilder<VXIdentificationModuleImpl>& c) {
  c.method("registModuleServices", &VXIdentificationModuleImpl::registModuleServices);
}

vx::Array VXIdentificationModuleImpl::registModuleServices() const {
  return {vx::Value(vxServiceInfo<VXGesturePasswordProtocol, VXIdentificationProtocolImpl>())};
}

vx::Status VXIdentificationModuleRegisterClasses() {
  auto& registry = vx::ClassRegistry::shared();
  if (auto status = registry.registerClass<VXIdentificationModuleImpl>(); !status.ok()) return status;
  if (auto status = registry.registerClass<VXIdentificationProtocolImpl>(); !status.ok()) return status;
  if (auto status = registry.registerClass<VXGestureLockViewController>(); !status.ok()) return status;
  return registry.registerClass<VXGesturePasswordService>();
}
