#pragma once
// The configuration hub's module: created by the module loader from the
// module list, it starts the hub and pulls again after each successful
// account registration.

#include "vx/runtime/Class.h"
#include "vx/runtime/Object.h"
#include "vx/sys/NotificationCenter.h"

class VXConfigHubModuleImpl : public vx::Object {
  VX_DECLARE_CLASS(VXConfigHubModuleImpl, vx::Object)
 public:
  VXConfigHubModuleImpl();
  ~VXConfigHubModuleImpl() override;

  // Handler of the registration notification: asks the hub to pull now.
  void didLoginSuccess();

 private:
  vx::ObserverToken registerToken_;
};

// Registers the module's classes (and the hub's) by name, so the loader can
// create the module from its name.
vx::Status VXConfigHubModuleRegisterClasses();
