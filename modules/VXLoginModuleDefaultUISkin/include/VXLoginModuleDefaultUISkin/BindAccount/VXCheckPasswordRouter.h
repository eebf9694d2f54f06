#pragma once
#include "VXLoginModuleDefaultUISkin/BindAccount/VXCheckPasswordProtocols.h"
#include "vx/runtime/Class.h"
#include "vx/runtime/Object.h"

class VXCheckPasswordRouter : public vx::Object, public VXCheckPasswordRouterProtocol {
  VX_DECLARE_CLASS(VXCheckPasswordRouter, vx::Object)

 public:
  VXCheckPasswordRouter() = default;
  // Opens the forgot-password route with the session's country code and
  // account (the national number for a mobile number).
  void gotoFgtPasswordWithType(int type) override;
  // Pushes the code request page in its change mode: 4 for an e-mail
  // address (non-zero type), 3 for a mobile number.
  void gotoBindPageWithType(int type) override;
};
