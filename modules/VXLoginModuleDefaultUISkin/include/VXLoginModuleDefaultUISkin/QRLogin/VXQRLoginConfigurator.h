#pragma once
// Builds the QR login confirmation page for a scanned code.
#include <memory>

#include "vx/runtime/Value.h"

class VXQRLoginViewController;

class VXQRLoginConfigurator {
 public:
  // `codeInfo` carries the scanned token under "token" (the route's
  // parameters). The page, its router and its presenter, wired.
  static std::shared_ptr<VXQRLoginViewController> configureWithCodeInfo(const vx::Dictionary& codeInfo);
};
