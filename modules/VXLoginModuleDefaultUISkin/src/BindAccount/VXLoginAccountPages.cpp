#include "VXLoginModuleDefaultUISkin/BindAccount/VXLoginAccountPages.h"

#include "vx/runtime/Class.h"

vx::Status vxLoginAccountPagesRegisterClasses() {
  return vx::okStatus();
}
