#pragma once
// Keys bound to this installation. A key built into the program is the same
// on every phone, so data kept under it alone opens anywhere the stored file
// is copied to. Mixing in a random secret that this installation keeps in
// its keychain makes the key its own: the stored data opens only beside that
// keychain.

#include <cstddef>
#include <string_view>

#include "vx/runtime/Value.h"

namespace vx {

// The installation's random 32-byte secret kept in the keychain under
// (service, account), made on first use. When the keychain cannot keep it,
// the secret lasts for this process only (what was stored under a key bound
// to it does not open in the next one). Empty when no secure random bytes
// could be had.
Bytes installationSecret(std::string_view service, std::string_view account);

// A key of `length` bytes (1 to 32): the HMAC-SHA256 of `keyMaterial` keyed
// with the installation secret of (service, account), cut to `length`.
// Empty on failure (no secret, or a length out of range). A caller then
// keeps nothing, or only what it could not write without secure random bytes
// anyway: a weaker key must never seal a file that a bound key would.
Bytes installationBoundKey(std::string_view keyMaterial, std::string_view service, std::string_view account,
                           std::size_t length);

}  // namespace vx
