#include "VXLoginModuleDefaultUISkin/Guide/VXLoginEntryPages.h"

#include "vx/runtime/Class.h"

vx::Status vxLoginEntryPagesRegisterClasses() {
  return vx::okStatus();
}
