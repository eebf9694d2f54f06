#pragma once
// Country look-ups, the country list grouped by first letter and the SMS
// white list (the calling codes the cloud sends verification codes to by
// SMS), stored under "VX_SEND_CODE_WHITELIST".

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "VXLoginModuleBizKit/UseCase/VXLoginUsecaseProtocols.h"
#include "VXSmartBusinessLibrary/ZDCountryService.h"
#include "vx/runtime/Object.h"

class VXRegionUsecase : public vx::Object, public VXRegionUsecaseProtocol {
  VX_DECLARE_CLASS(VXRegionUsecase, vx::Object)
 public:
  VXRegionUsecase() = default;

  std::shared_ptr<ZDCountryService> countryService();

  // Grouping on a background queue; the completion runs on the main thread.
  void displayRegions(DisplayRegions completion) override;
  // Exact comparison in the default phone-code list; first match wins.
  std::optional<ZDCountryModel> getCountryModelWithCountryCode(const std::string& countryCode) override;
  std::optional<ZDCountryModel> getCountryModelWithAbb(const std::string& countryAbb) override;
  // A failure keeps what is stored.
  void getWhiteList() override;

  // The countries by `firstLetter`, each letter's countries in list order.
  static std::map<std::string, std::vector<ZDCountryModel>> groupedCountries(const std::vector<ZDCountryModel>& list);

 private:
  std::shared_ptr<ZDCountryService> countryService_;
};
