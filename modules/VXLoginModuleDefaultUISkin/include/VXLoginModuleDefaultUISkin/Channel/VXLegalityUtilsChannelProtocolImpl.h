#pragma once
// The handler of the outside login interface's "VXLegalityUtilsChannelProtocol".
#include <memory>
#include <string>

#include "KavoSmartUtil/KavoLoginChannelProtocols.h"
#include "vx/runtime/Class.h"
#include "vx/runtime/Object.h"

class VXLegalityUtilsChannelProtocolImpl : public vx::Object, public VXLegalityUtilsChannelProtocol {
  VX_DECLARE_CLASS(VXLegalityUtilsChannelProtocolImpl, vx::Object)

 public:
  VXLegalityUtilsChannelProtocolImpl() = default;
  bool checkMobileWithMobile(std::string_view mobile) override;
  bool checkEmailWithEmail(std::string_view email) override;
 private:
  static void defineClass(vx::ClassBuilder<VXLegalityUtilsChannelProtocolImpl>& c) { c.template adopts<VXLegalityUtilsChannelProtocol>(); }
};
