#pragma once
// Where the QR login confirmation page leads: back, or to the home tab
// after a confirmed sign-in.
#include "VXLoginModuleDefaultUISkin/QRLogin/VXQRLoginProtocols.h"
#include "vx/runtime/Class.h"
#include "vx/runtime/Object.h"

// The only route the page opens after a confirmation.
inline constexpr const char* kVXQRLoginHomeRoute = "jumpHome";

class VXQRLoginRouter : public vx::Object, public VXQRLoginRouterProtocol {
  VX_DECLARE_CLASS(VXQRLoginRouter, vx::Object)

 public:
  VXQRLoginRouter() = default;
  // Pops the top page, animated.
  void popViewController() override;
  // Opens the route "jumpHome" (the home tab).
  void popToHomeViewController() override;
};
