#pragma once
// The handler of the outside login interface's "VXPasswordChannelProtocol".
#include <memory>
#include <string>

#include "KavoSmartUtil/KavoLoginChannelProtocols.h"
#include "vx/runtime/Class.h"
#include "vx/runtime/Object.h"

class VXPasswordChannelProtocolImpl : public vx::Object, public VXPasswordChannelProtocol {
  VX_DECLARE_CLASS(VXPasswordChannelProtocolImpl, vx::Object)

 public:
  VXPasswordChannelProtocolImpl() = default;
  std::string checkPasswordWithPassword(std::string_view password) override;
  void settingPasswordWithData(const VXChannelPasswordModel& model, VXChannelSuccess success,
                               VXChannelFailure failure) override;
  // The outside view type as a set-password purpose; 0 outside 0 to 3.
  static std::int64_t mappedViewType(std::int64_t outside);
 private:
  static void defineClass(vx::ClassBuilder<VXPasswordChannelProtocolImpl>& c) { c.template adopts<VXPasswordChannelProtocol>(); }
};
