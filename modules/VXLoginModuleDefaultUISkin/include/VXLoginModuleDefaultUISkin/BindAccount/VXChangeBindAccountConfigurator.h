#pragma once
// Builds the change-bound-account page; the caller pushes it.
#include <memory>

class VXChangeBindAccountViewController;

class VXChangeBindAccountConfigurator {
 public:
  // YES: the bound e-mail address, NO: the bound mobile number.
  static std::shared_ptr<VXChangeBindAccountViewController> configureWithIsEmail(bool isEmail);
};
