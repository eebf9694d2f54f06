#pragma once
// The handler of the outside login interface's "VXAuthCodeChannelProtocol".
#include <memory>
#include <string>

#include "KavoSmartUtil/KavoLoginChannelProtocols.h"
#include "vx/runtime/Class.h"
#include "vx/runtime/Object.h"

class VXAuthCodeChannelProtocolImpl : public vx::Object, public VXAuthCodeChannelProtocol {
  VX_DECLARE_CLASS(VXAuthCodeChannelProtocolImpl, vx::Object)

 public:
  VXAuthCodeChannelProtocolImpl() = default;
  void getAuthCodeWithAuthCodeDataModel(const VXChannelAuthCodeModel& model, VXChannelSuccess success,
                                        VXChannelFailure fail) override;
  void verifyAuthCodeWithAuthCodeDataModel(const VXChannelAuthCodeModel& model, VXChannelSuccess success,
                                           VXChannelFailure fail) override;
  // The outside view type (read as unsigned 32 bits) as a code purpose;
  // 0 for any value outside 0 to 5.
  static std::int64_t mappedViewType(std::int64_t outside);
 private:
  static void defineClass(vx::ClassBuilder<VXAuthCodeChannelProtocolImpl>& c) { c.template adopts<VXAuthCodeChannelProtocol>(); }
};
