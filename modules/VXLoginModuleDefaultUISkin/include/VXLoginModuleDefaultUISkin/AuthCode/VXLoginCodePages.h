#pragma once
// Registers by name the code, sign-up and password pages that routes and
// other pages create without linking their headers.

#include "vx/runtime/Result.h"

vx::Status vxLoginCodePagesRegisterClasses();
