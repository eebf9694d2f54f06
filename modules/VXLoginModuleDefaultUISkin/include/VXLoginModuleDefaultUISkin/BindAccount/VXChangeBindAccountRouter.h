#pragma once
#include "VXLoginModuleDefaultUISkin/BindAccount/VXChangeBindAccountProtocols.h"
#include "vx/runtime/Class.h"
#include "vx/runtime/Object.h"

class VXChangeBindAccountRouter : public vx::Object, public VXChangeBindAccountRouterProtocol {
  VX_DECLARE_CLASS(VXChangeBindAccountRouter, vx::Object)

 public:
  VXChangeBindAccountRouter() = default;
  // Pushes the check-password page of the type on the topmost navigation
  // controller.
  void gotoCheckPasswordPageWithType(int type) override;
};
