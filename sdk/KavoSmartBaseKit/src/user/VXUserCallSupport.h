#pragma once
// What the account's call sites share.

#include <cstdint>
#include <string>

#include "KavoSmartBaseKit/VXAppEnvConfig.h"
#include "vx/runtime/Value.h"

namespace vx_user_calls {

// "options" of the calls that create a session: a default home comes with it.
inline vx::Value groupOptions() { return vx::Value(vx::Dictionary{{"group", vx::Value(1)}}); }

inline constexpr std::int64_t kPasswordEncrypted = 1;  // "ifencrypt"

// Calls marked "country code first" make the call, and the session after
// it, use that country's region.
inline void useCountryCode(const std::string& countryCode) {
  VXAppEnvConfig::sharedInstance()->setCountryCode(countryCode);
}

}  // namespace vx_user_calls
