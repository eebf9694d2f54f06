#pragma once
// The handler of the outside login interface's "VXThirdLoginChannelProtocol".
#include <memory>
#include <string>

#include "KavoSmartUtil/KavoLoginChannelProtocols.h"
#include "vx/runtime/Class.h"
#include "vx/runtime/Object.h"

class VXThirdLoginChannelProtocolImpl : public vx::Object, public VXThirdLoginChannelProtocol {
  VX_DECLARE_CLASS(VXThirdLoginChannelProtocolImpl, vx::Object)

 public:
  VXThirdLoginChannelProtocolImpl() = default;
  std::vector<VXChannelSocialLoginModel> loadSocialLogins() override;
  void socialLoginWithLoginType(std::int64_t loginType, VXChannelSuccess tokenSuccess, VXChannelSuccess success,
                                VXChannelFailure fail) override;
  // The outside login type as a social type; 0 for unknown types.
  static std::int64_t mappedSocialType(std::int64_t outside);
 private:
  static void defineClass(vx::ClassBuilder<VXThirdLoginChannelProtocolImpl>& c) { c.template adopts<VXThirdLoginChannelProtocol>(); }
};
