#pragma once
// The handler of the outside login interface's "VXLoginChannelProtocol".
#include <memory>
#include <string>

#include "KavoSmartUtil/KavoLoginChannelProtocols.h"
#include "vx/runtime/Class.h"
#include "vx/runtime/Object.h"

class VXLoginChannelProtocolImpl : public vx::Object, public VXLoginChannelProtocol {
  VX_DECLARE_CLASS(VXLoginChannelProtocolImpl, vx::Object)

 public:
  VXLoginChannelProtocolImpl() = default;
  void loginWithModel(const VXChannelLoginModel& model, VXChannelSuccess success, VXChannelFailure fail) override;
  // The login completion every handler ends a sign-in with: the sign-in is
  // announced (module notification and "VXUserDidLoginSuccessNotification"),
  // then the post-login mall check runs and `block` follows it. The root is
  // not rebuilt: the outside interface owns its pages.
  static void loginComplete(std::function<void()> block);
 private:
  static void defineClass(vx::ClassBuilder<VXLoginChannelProtocolImpl>& c) { c.template adopts<VXLoginChannelProtocol>(); }
};
