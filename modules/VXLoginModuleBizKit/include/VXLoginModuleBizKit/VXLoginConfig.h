#pragma once
// The application's optional login restrictions, read from the service of
// VXLoginConfigProtocol on every call. The system registers none, so the
// defaults apply: any calling code, sign-in by code offered, phone numbers
// and e-mail addresses both accepted.

#include <optional>
#include <string>

#include "vx/runtime/Class.h"
#include "vx/runtime/Object.h"

class VXLoginConfig : public vx::Object {
  VX_DECLARE_CLASS(VXLoginConfig, vx::Object)

 public:
  VXLoginConfig() = default;

  // The calling code sign-in is fixed to; none without the service or when
  // it names none.
  static std::optional<std::string> fixedCountryCode();
  static bool showAuthCodeLogin();
  // 0 phone numbers only, 1 e-mail addresses only, 2 both.
  static int loginAndRegisterType();
  static bool onlySupportEmail();
  static bool onlySupportPhone();
  static bool supportAllLoginType();
};
