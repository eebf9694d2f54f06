#pragma once
// Log texts of requests and answers with credentials masked: session ids,
// ecodes, passwords, tokens, secrets and keys never reach the log.

#include <string>
#include <string_view>

#include "vx/runtime/Value.h"

bool vxApiIsCredentialKey(std::string_view key);
vx::Value vxApiMasked(const vx::Value& value);
std::string vxApiMaskedJson(const vx::Value& value, bool pretty = true);
