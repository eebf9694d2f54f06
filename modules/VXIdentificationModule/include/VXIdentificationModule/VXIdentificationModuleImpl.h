#pragma once
// The gesture password module: it serves VXGesturePasswordProtocol with
// VXIdentificationProtocolImpl.
#include "vx/runtime/Class.h"
#include "vx/runtime/Object.h"
#include "vx/runtime/Result.h"
#include "vx/runtime/Value.h"

class VXIdentificationModuleImpl : public vx::Object {
  VX_DECLARE_CLASS(VXIdentificationModuleImpl, vx::Object)

 public:
  VXIdentificationModuleImpl() = default;
  // One record: VXGesturePasswordProtocol served by VXIdentificationProtocolImpl.
  vx::Array registModuleServices() const;

 private:
  static void defineClass(vx::ClassBuilder<VXIdentificationModuleImpl>& c);
};

// Registers the module's classes for lookup by name (the module list names
// "VXIdentificationModuleImpl"; the service registry makes the service).
vx::Status VXIdentificationModuleRegisterClasses();
