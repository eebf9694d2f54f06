#pragma once
// The handler of the outside login interface's "VXLoginGuideChannelProtocol".
#include <memory>
#include <string>

#include "KavoSmartUtil/KavoLoginChannelProtocols.h"
#include "vx/runtime/Class.h"
#include "vx/runtime/Object.h"

class VXGuideChannelProtocolImpl : public vx::Object, public VXLoginGuideChannelProtocol {
  VX_DECLARE_CLASS(VXGuideChannelProtocolImpl, vx::Object)

 public:
  VXGuideChannelProtocolImpl() = default;
  bool isSupportAnonymous() override;
  bool isSupportHomeKit() override;
  std::string getGuideLogoName() override { return {}; }
  void registerAnonymousWithCountryCode(std::string_view countryCode, VXChannelSuccess success,
                                        VXChannelFailure fail) override;
 private:
  static void defineClass(vx::ClassBuilder<VXGuideChannelProtocolImpl>& c) { c.template adopts<VXLoginGuideChannelProtocol>(); }
};
