#include "VXLoginModuleBizKit/UseCase/VXRegionUsecase.h"

#include "KavoSmartBaseKit/KavoSmartUser.h"
#include "VXKVStorageLibrary/VXKVStorage.h"
#include "VXLoginModuleBizKit/VXLoginModuleBiz.h"
#include "vx/sys/DispatchQueue.h"

std::shared_ptr<ZDCountryService> VXRegionUsecase::countryService() {
  if (!countryService_) countryService_ = std::make_shared<ZDCountryService>();
  return countryService_;
}

std::map<std::string, std::vector<ZDCountryModel>> VXRegionUsecase::groupedCountries(
    const std::vector<ZDCountryModel>& list) {
  std::map<std::string, std::vector<ZDCountryModel>> grouped;
  for (const auto& country : list) grouped[country.firstLetter].push_back(country);
  return grouped;
}

void VXRegionUsecase::displayRegions(DisplayRegions completion) {
  if (!completion) return;
  countryService()->getCountryList(
      [completion](const std::vector<ZDCountryModel>& list) {
        vx::DispatchQueue::global()->async([completion, list] {
          auto grouped = std::make_shared<const std::map<std::string, std::vector<ZDCountryModel>>>(
              groupedCountries(list));
          vx::DispatchQueue::main()->async([completion, grouped] { completion(*grouped); });
        });
      },
      // Without the list there is nothing to show; the caller keeps what it has.
      [](const vx::Error&) {});
}

std::optional<ZDCountryModel> VXRegionUsecase::getCountryModelWithCountryCode(const std::string& countryCode) {
  for (const auto& country : ZDCountryService::getDefaultPhoneCodeList()) {
    if (country.countryCode == countryCode) return country;
  }
  return std::nullopt;
}

std::optional<ZDCountryModel> VXRegionUsecase::getCountryModelWithAbb(const std::string& countryAbb) {
  for (const auto& country : ZDCountryService::getDefaultPhoneCodeList()) {
    if (country.countryAbb == countryAbb) return country;
  }
  return std::nullopt;
}

void VXRegionUsecase::getWhiteList() {
  KavoSmartUser::sharedInstance()->getWhiteListWhoCanSendMobileCodeSuccess(
      [](const std::string& whitelist) {
        vx::Array codes;
        std::size_t start = 0;
        while (true) {
          const auto comma = whitelist.find(',', start);
          codes.emplace_back(whitelist.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
          if (comma == std::string::npos) break;
          start = comma + 1;
        }
        VXKVStorage::setObjectValue(vx::Value(std::move(codes)), kVXSendCodeWhiteListKey);
      },
      // A failed refresh keeps the list stored before.
      [](const vx::Error&) {});
}
