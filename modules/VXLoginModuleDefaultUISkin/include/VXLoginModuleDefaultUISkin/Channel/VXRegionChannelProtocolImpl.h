#pragma once
// The handler of the outside login interface's "VXRegionChannelProtocol".
// It keeps the pending region callback and the country picker it presents
// (being the picker's delegate) until a country is chosen.
#include <memory>
#include <string>

#include "KavoSmartUtil/KavoLoginChannelProtocols.h"
#include "VXSmartBusinessLibrary/ZDSelectCountryViewController.h"
#include "vx/runtime/Class.h"
#include "vx/runtime/Object.h"

class VXRegionChannelProtocolImpl : public vx::Object,
                                    public VXRegionChannelProtocol,
                                    public ATSelectCountryDelegate {
  VX_DECLARE_CLASS(VXRegionChannelProtocolImpl, vx::Object)

 public:
  VXRegionChannelProtocolImpl() = default;
  void loadDefaultRegionWithBack(Back back) override;
  void showRegionWithCountryCode(std::string_view countryCode, Back back) override;
  std::string fixedCountryCode() override;
  void loadRegions() override;
  VXChannelRegionModel userCurrentCountry() override;
  void didSelectCountry(ZDSelectCountryViewController& picker, const ZDCountryModel& model) override;

  // The picker while one is kept (null otherwise).
  const std::shared_ptr<ZDSelectCountryViewController>& selectCountryPage() const { return selectPage_; }

 private:
  static void defineClass(vx::ClassBuilder<VXRegionChannelProtocolImpl>& c) {
    c.template adopts<VXRegionChannelProtocol>();
  }

  Back pendingBack_;
  std::shared_ptr<ZDSelectCountryViewController> selectPage_;
};
