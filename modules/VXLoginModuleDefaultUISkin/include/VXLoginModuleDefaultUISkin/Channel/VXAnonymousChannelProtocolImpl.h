#pragma once
// The handler of the outside login interface's "VXAnonymousChannelProtocol".
#include <memory>
#include <string>

#include "KavoSmartUtil/KavoLoginChannelProtocols.h"
#include "vx/runtime/Class.h"
#include "vx/runtime/Object.h"

class VXAnonymousChannelProtocolImpl : public vx::Object, public VXAnonymousChannelProtocol {
  VX_DECLARE_CLASS(VXAnonymousChannelProtocolImpl, vx::Object)

 public:
  VXAnonymousChannelProtocolImpl() = default;
  bool isAnonymousLogin() override;
  void deleteAnonymousAccountWithSuccess(VXChannelSuccess success, VXChannelFailure failure) override;
 private:
  static void defineClass(vx::ClassBuilder<VXAnonymousChannelProtocolImpl>& c) { c.template adopts<VXAnonymousChannelProtocol>(); }
};
