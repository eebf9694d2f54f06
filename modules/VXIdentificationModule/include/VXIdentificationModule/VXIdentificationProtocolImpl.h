#pragma once
// The gesture password service as the application and the user centre
// reach it. Stateless: the lock lives in VXGestureLockWindow, the stored
// pattern and flag behind VXGesturePasswordService.
#include <functional>
#include <memory>
#include <string>

#include "VXModuleServices/VXLoginProtocols.h"
#include "vx/runtime/Class.h"
#include "vx/runtime/Object.h"

class VXIdentificationProtocolImpl : public vx::Object, public VXGesturePasswordProtocol {
  VX_DECLARE_CLASS(VXIdentificationProtocolImpl, vx::Object)

 public:
  VXIdentificationProtocolImpl() = default;

  void unlockTask(std::function<void()> task) override;
  bool enableGesture() override;
  std::shared_ptr<vx::ViewController> gestureViewController() override;
  bool isScreenUnlock() override;
  void gotoGesturePasswordVCWithType(VXGesturePasswordType type, std::function<void(bool)> handler) override;
  void gesturePasswordWindowStart() override;
  // The stored record (never the pattern); empty when none is set.
  std::string getGesturePasswd() override;
  bool enableGesturePasswd() override;
  void gesturePasswdIsEnable(bool enable) override;

 private:
  static void defineClass(vx::ClassBuilder<VXIdentificationProtocolImpl>& c);
};
