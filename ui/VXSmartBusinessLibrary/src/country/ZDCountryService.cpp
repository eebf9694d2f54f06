#include "VXSmartBusinessLibrary/ZDCountryService.h"

#include <algorithm>
#include <cctype>

#include "PackagedResource.h"
#include "VXFoundationKit_iOS/VXLocalizedBundleManager.h"
#include "VXFoundationKit_iOS/VXNetworkHelpers.h"
#include "VXFoundationKit_iOS/VXStringHelpers.h"
#include "VXKVStorageLibrary/VXKVStorage.h"
#include "VXLogMacro/VXLogMacro.h"

namespace {

constexpr const char* kCountryLogTag = "OtherModule";

// The mapper's reading of a text property: texts as they are, numbers as
// their decimal text, anything else empty.
std::string textOf(const vx::Value& value) {
  if (value.isString()) return value.asString();
  if (value.isInt()) return std::to_string(value.asInt());
  if (value.isDouble()) return vx_stringFromFloat(value.asDouble(), 15, 6);
  return {};
}

vx::Error malformed(std::string what) {
  return vx::Error(kZDCountryServiceErrorDomain, ZDCountryServiceErrorMalformedList, std::move(what));
}

}  // namespace

std::string ZDCountryModel::firstLetterOfName(std::string_view name) {
  auto initial = vx_initialsOfPinyin(name).value_or("");
  std::transform(initial.begin(), initial.end(), initial.begin(), [](unsigned char c) {
    return static_cast<char>(std::toupper(c));
  });
  return initial;
}

ZDCountryModel ZDCountryModel::modelWithDictionary(const vx::Dictionary& dictionary) {
  ZDCountryModel model;
  const auto field = [&dictionary](const char* key) {
    auto it = dictionary.find(key);
    return it == dictionary.end() ? std::string() : textOf(it->second);
  };
  model.countryCode = field("c");
  model.countryAbb = field("a");
  model.countryName = field("n");
  model.firstLetter = firstLetterOfName(model.countryName);
  return model;
}

vx::Result<std::vector<ZDCountryModel>> ZDCountryModel::modelsWithArray(const vx::Value& array) {
  if (!array.isArray()) return malformed("the country list is not a JSON array");
  std::vector<ZDCountryModel> models;
  for (const auto& entry : array.asArray()) {
    if (entry.isDictionary()) models.push_back(modelWithDictionary(entry.asDictionary()));
  }
  return models;
}

void ZDCountryService::getCountryList(Success success, Failure failure) {
  requestWithApiName(
      std::string(kZDCountryListApi), {}, std::string(kZDCountryListApiVersion),
      [success, failure](const vx::Value& result) {
        auto models = ZDCountryModel::modelsWithArray(result);
        if (!models.ok()) {
          VXLogWarn(kCountryLogTag, "%s", models.error().localizedDescription().c_str());
          if (failure) failure(models.error());
          return;
        }
        VXKVStorage::setArrayValue(result, storageKeyForLanguage(vxSystemLanguage()));
        if (success) success(models.value());
      },
      [failure](const vx::Error& error) {
        if (failure) failure(error);
      });
}

std::string ZDCountryService::storageKeyForLanguage(std::string_view language) {
  return std::string(kZDKavoCountryListKey) + "/" + std::string(language);
}

std::string ZDCountryService::packagedListName(std::string_view language) {
  if (language.starts_with("zh-Hans")) return "countryList.zh-Hans";
  if (language.starts_with("zh-Hant")) return "countryList.zh-Hant";
  return "countryList.en";
}

vx::Result<std::vector<ZDCountryModel>> ZDCountryService::packagedList(std::string_view language) {
  const auto name = packagedListName(language);
  auto text = vx_business::packagedResourceText(name, "json");
  if (!text.ok()) {
    return vx::Error(kZDCountryServiceErrorDomain, ZDCountryServiceErrorMissingResource,
                     text.error().localizedDescription());
  }
  const auto parsed = vx_jsonSerialization(text.value());
  auto models = ZDCountryModel::modelsWithArray(parsed);
  if (!models.ok()) return malformed("packaged " + name + ".json is not a JSON array");
  return models;
}

std::vector<ZDCountryModel> ZDCountryService::getDefaultPhoneCodeList() {
  const auto language = vxSystemLanguage();
  const auto stored = VXKVStorage::arrayValueForKey(storageKeyForLanguage(language));
  if (stored.isArray()) {
    if (auto models = ZDCountryModel::modelsWithArray(stored); models.ok()) return models.value();
  }
  auto packaged = packagedList(language);
  if (!packaged.ok()) {
    VXLogError(kCountryLogTag, "country list: %s", packaged.error().localizedDescription().c_str());
    return {};
  }
  return packaged.value();
}

std::optional<ZDCountryModel> ZDCountryService::getCountryCodeModel(const std::vector<ZDCountryModel>& list,
                                                                    std::string_view countryCode) {
  for (const auto& model : list) {
    if (model.countryAbb == countryCode || model.countryCode == countryCode) return model;
  }
  return std::nullopt;
}

std::optional<ZDCountryModel> ZDCountryService::getCountryModel(std::string_view countryCode) {
  return getCountryCodeModel(getDefaultPhoneCodeList(), countryCode);
}

std::optional<ZDCountryModel> ZDCountryService::getCurrentCountryModel() {
  const auto region = vx_ISOCountryCode();
  if (!region) return std::nullopt;
  return getCountryCodeModel(getDefaultPhoneCodeList(), *region);
}
