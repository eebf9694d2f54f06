#pragma once
// Where the log-off check page leads: the code page of the account's kind,
// or the final confirmation page.
#include <string>

#include "VXLoginModuleDefaultUISkin/LogOff/VXLogOffProtocols.h"
#include "vx/runtime/Class.h"
#include "vx/runtime/Object.h"

class VXLogOffRouter : public vx::Object, public VXLogOffRouterProtocol {
  VX_DECLARE_CLASS(VXLogOffRouter, vx::Object)

 public:
  VXLogOffRouter() = default;
  void gotoAuthCodePageWithType(int type) override;
  void gotoLogOffPage() override;
  // Pushes the code page of the log-off purpose for `account`, which sends
  // the first code at once; `text` says where the code went.
  void goToAuthCodeForLogOff(const std::string& text, const std::string& account);
};
