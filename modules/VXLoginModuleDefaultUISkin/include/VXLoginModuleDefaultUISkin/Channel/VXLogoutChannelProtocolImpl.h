#pragma once
// The handler of the outside login interface's "VXLogoutChannelProtocol".
#include <memory>
#include <string>

#include "KavoSmartUtil/KavoLoginChannelProtocols.h"
#include "vx/runtime/Class.h"
#include "vx/runtime/Object.h"

class VXLogoutChannelProtocolImpl : public vx::Object, public VXLogoutChannelProtocol {
  VX_DECLARE_CLASS(VXLogoutChannelProtocolImpl, vx::Object)

 public:
  VXLogoutChannelProtocolImpl() = default;
  void logoutCompleted() override;
 private:
  static void defineClass(vx::ClassBuilder<VXLogoutChannelProtocolImpl>& c) { c.template adopts<VXLogoutChannelProtocol>(); }
};
