#pragma once
// Registers by name the entry pages of the login flow (guide, guest mode,
// social sign-in) and the login channel handlers, so routes and the outside
// login interface can create them from a class name.

#include "vx/runtime/Result.h"

vx::Status vxLoginEntryPagesRegisterClasses();
