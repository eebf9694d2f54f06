#pragma once
// The handler of the outside login interface's "VXRegisterChannelProtocol".
#include <memory>
#include <string>

#include "KavoSmartUtil/KavoLoginChannelProtocols.h"
#include "vx/runtime/Class.h"
#include "vx/runtime/Object.h"

class VXRegisterChannelProtocolImpl : public vx::Object, public VXRegisterChannelProtocol {
  VX_DECLARE_CLASS(VXRegisterChannelProtocolImpl, vx::Object)

 public:
  VXRegisterChannelProtocolImpl() = default;
  bool isSupportSmsWithCountryCode(std::string_view countryCode) override;
 private:
  static void defineClass(vx::ClassBuilder<VXRegisterChannelProtocolImpl>& c) { c.template adopts<VXRegisterChannelProtocol>(); }
};
