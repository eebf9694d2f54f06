#pragma once

// The account pages that are created by name (bound account change, QR login
// confirmation, account log-off, cloud app bindings).

#include "vx/runtime/Result.h"

// Registers the account pages with the class registry; registering twice is
// harmless.
vx::Status vxLoginAccountPagesRegisterClasses();
