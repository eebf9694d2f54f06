#include "VXLoginModuleDefaultUISkin/AuthCode/VXLoginCodePages.h"

#include "vx/runtime/Class.h"

vx::Status vxLoginCodePagesRegisterClasses() { return vx::okStatus(); }
