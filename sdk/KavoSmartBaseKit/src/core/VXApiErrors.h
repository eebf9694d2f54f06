#pragma once
// The errors the API client hands to failure blocks, built in one place.

#include <optional>
#include <string>

#include "vx/runtime/Error.h"

// Errors of the SDK domain raised before anything is sent.
vx::Error vxApiRequestError(std::int64_t code, std::string message);
// Code 1500: "server_error" with the status for 400-599, else "network_error";
// the underlying error and "statusCode".
vx::Error vxApiTransportError(const std::optional<vx::Error>& underlying, long statusCode);
// Domain "com.kavo.smart.basekit".
vx::Error vxApiBaseKitError(std::int64_t code, std::string message);
// Code 2001 with the localized "system_error" (batch result not a list).
vx::Error vxApiSystemError();
