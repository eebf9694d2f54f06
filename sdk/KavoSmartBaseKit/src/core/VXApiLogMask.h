#pragma once
// Log texts of requests and answers with credentials masked: session ids,
// ecodes, passwords, tokens, secrets and keys never reach the log.

#include <string>
#include <string_view>

#include "vx/runtime/Value.h"

bool vxApiIsCredentialKey(std::string_view key);
// The text with the query of every web address in it masked: the query of a
// signed address (a speech call's, a storage upload's) carries the session
// id and the signature. Scheme, host and path stay readable.
std::string vxApiMaskedText(std::string_view text);
vx::Value vxApiMasked(const vx::Value& value);
std::string vxApiMaskedJson(const vx::Value& value, bool pretty = true);
