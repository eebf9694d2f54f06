#pragma once
// Registration of the UI classes with the runtime's class registry, so that
// screens can find them by name. Each area of the UI layer registers its own
// classes in a function of its own; registerUIClasses() calls them all and
// may be called more than once.

#include "vx/runtime/Result.h"

namespace vx {

// Fails when another class already holds one of the names.
Status registerUIClasses();

// The core classes (views, layers, windows, constraints, stack views,
// animations, touches, the screen).
Status registerCoreUIClasses();

}  // namespace vx
