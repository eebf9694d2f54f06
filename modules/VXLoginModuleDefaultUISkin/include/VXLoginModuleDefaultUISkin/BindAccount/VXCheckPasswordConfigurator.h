#pragma once
// Builds the check-password page of a bound account change.
#include <memory>

class VXCheckPasswordViewController;

class VXCheckPasswordConfigurator {
 public:
  // Page type: non-zero e-mail address, 0 mobile number.
  static std::shared_ptr<VXCheckPasswordViewController> confgiureWithType(int type);
};
