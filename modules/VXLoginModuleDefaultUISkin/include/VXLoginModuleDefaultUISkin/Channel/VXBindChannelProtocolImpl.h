#pragma once
// The handler of the outside login interface's "VXBindChannelProtocol".
#include <memory>
#include <string>

#include "KavoSmartUtil/KavoLoginChannelProtocols.h"
#include "vx/runtime/Class.h"
#include "vx/runtime/Object.h"

class VXBindChannelProtocolImpl : public vx::Object, public VXBindChannelProtocol {
  VX_DECLARE_CLASS(VXBindChannelProtocolImpl, vx::Object)

 public:
  VXBindChannelProtocolImpl() = default;
  bool isOverTimeWithTypeWithType(std::string_view type) override;
  void checkPasswordWithPassword(std::string_view password, VXChannelSuccess success,
                                 VXChannelFailure failure) override;
  void checkPartyInfoWithSuccess(std::function<void(const std::string& notice)> success,
                                 std::function<void(const std::optional<vx::Error>& error)> failure) override;
  bool checkGotoPasswordSetting() override;
 private:
  static void defineClass(vx::ClassBuilder<VXBindChannelProtocolImpl>& c) { c.template adopts<VXBindChannelProtocol>(); }
};
