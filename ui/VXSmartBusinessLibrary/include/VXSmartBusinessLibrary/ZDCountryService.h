#pragma once
// The list of countries with their telephone codes, for the sign-up,
// sign-in, region and sharing screens: fetched from the cloud, kept per
// application language in the key-value store, and packaged with the
// application as the fallback.
//
// Malformed lists (an answer or packaged file that is not a JSON array)
// give an error value, or an empty list where the signature has no error;
// entries that are not JSON objects are skipped.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "KavoSmartBaseKit/VXApiRequest.h"
#include "vx/runtime/Error.h"
#include "vx/runtime/Result.h"
#include "vx/runtime/Value.h"

inline constexpr std::string_view kZDCountryListApi = "kavo.m.country.list";
inline constexpr std::string_view kZDCountryListApiVersion = "3.0";
// The cached answer lives under this key, a slash and the language.
inline constexpr std::string_view kZDKavoCountryListKey = "kZDKavoCountryListKey";

inline constexpr const char* kZDCountryServiceErrorDomain = "ZDCountryServiceErrorDomain";
enum ZDCountryServiceError : std::int64_t {
  ZDCountryServiceErrorMalformedList = 1,   // the list is not a JSON array
  ZDCountryServiceErrorMissingResource = 2, // no packaged list for the language
};

struct ZDCountryModel {
  std::string countryCode;  // "c": telephone code
  std::string countryAbb;   // "a": region code
  std::string countryName;  // "n": name in the list's language
  // Upper-case initial of the name (its pinyin initial for a Chinese
  // name); empty for an empty name.
  std::string firstLetter;

  // Texts or numbers under "c", "a" and "n"; anything else reads as empty.
  static ZDCountryModel modelWithDictionary(const vx::Dictionary& dictionary);
  // The entries of a JSON array that are objects, in order; an error when
  // the value is not an array.
  static vx::Result<std::vector<ZDCountryModel>> modelsWithArray(const vx::Value& array);
  static std::string firstLetterOfName(std::string_view name);

  friend bool operator==(const ZDCountryModel&, const ZDCountryModel&) = default;
};

class ZDCountryService : public VXApiRequest {
  VX_DECLARE_CLASS(ZDCountryService, VXApiRequest)

 public:
  using Success = std::function<void(const std::vector<ZDCountryModel>& list)>;
  using Failure = std::function<void(const vx::Error& error)>;

  // "kavo.m.country.list" 3.0 without post data. The answer array is stored
  // for the current language, then handed over as models; an answer that is
  // not an array goes to the failure block, and nothing is stored.
  void getCountryList(Success success, Failure failure);

  // The stored answer of the current language, else its packaged list
  // (empty when neither can be read, the reason logged).
  static std::vector<ZDCountryModel> getDefaultPhoneCodeList();
  // The first model whose abbreviation or telephone code equals the code,
  // tested in that order for each model in list order.
  static std::optional<ZDCountryModel> getCountryCodeModel(const std::vector<ZDCountryModel>& list,
                                                           std::string_view countryCode);
  static std::optional<ZDCountryModel> getCountryModel(std::string_view countryCode);
  // The model of the phone's region (carrier, else locale).
  static std::optional<ZDCountryModel> getCurrentCountryModel();

  // The store key of the language's cached answer.
  static std::string storageKeyForLanguage(std::string_view language);
  // "countryList.zh-Hans", "countryList.zh-Hant" or "countryList.en".
  static std::string packagedListName(std::string_view language);
  static vx::Result<std::vector<ZDCountryModel>> packagedList(std::string_view language);
};
