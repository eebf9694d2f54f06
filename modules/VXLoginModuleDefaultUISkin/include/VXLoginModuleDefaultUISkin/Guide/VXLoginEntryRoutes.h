#pragma once
// The only way the entry pages and the login channel handlers open a
// route: the text must be the bare name of a route some module of this
// application registered with the route service (letters, digits, "_" and
// "-"; no scheme, no web address, no path or query, so nothing outside the
// application's own routes can be steered through it). Anything else is
// refused and logged without its parameters.
#include <string_view>

#include "vx/runtime/Value.h"

// Whether `route` passes the check (without opening it).
bool vxLoginEntryIsOwnRoute(std::string_view route);
// Opens the route when it passes; answers whether a module handled it.
bool vxLoginEntryOpenOwnRoute(std::string_view route, const vx::Dictionary& params = {});
