#pragma once
// The modules this build carries. Classes are registered by name (the module
// list names them) and the work each module does when it is loaded runs
// here, once, before the application is prepared.
#include "vx/runtime/Result.h"

vx::Status vxRegisterBuildModules();
