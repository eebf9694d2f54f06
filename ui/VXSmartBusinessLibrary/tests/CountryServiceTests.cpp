#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CountryTestSupport.h"
#include "VXFoundationKit_iOS/VXStringHelpers.h"
#include "VXKVStorageLibrary/VXKVStorage.h"
#include "VXSmartBusinessLibrary/ZDCountryService.h"
#include "vx/device/Telephony.h"
#include "vx/sys/Locale.h"

namespace country_service_test {

using services_test::CloudFixture;
using services_test::SandboxFixture;
using vx::testing::CloudAnswer;

std::vector<std::string> namesOf(const std::vector<ZDCountryModel>& list) {
  std::vector<std::string> names;
  for (const auto& model : list) names.push_back(model.countryName);
  return names;
}

std::string nameOf(const std::vector<ZDCountryModel>& list, const std::string& abb) {
  for (const auto& model : list) {
    if (model.countryAbb == abb) return model.countryName;
  }
  return "(none)";
}

class CountryPackagedTest : public SandboxFixture {};

TEST_F(CountryPackagedTest, PackagedListFollowsTheApplicationLanguage) {
  struct Case {
    const char* language;
    const char* listName;
    const char* australia;
  } cases[] = {
      {"zh-Hant-HK", "countryList.zh-Hant", "澳大利亞"},
      {"zh-Hant", "countryList.zh-Hant", "澳大利亞"},
      {"zh-Hans-CN", "countryList.zh-Hans", "澳大利亚"},
      {"fr", "countryList.en", "Australia"},
      {"en", "countryList.en", "Australia"},
      {"zh", "countryList.en", "Australia"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    setLanguage(c.language);
    EXPECT_EQ(vxSystemLanguage(), c.language);
    EXPECT_EQ(ZDCountryService::packagedListName(c.language), c.listName);
    const auto list = ZDCountryService::getDefaultPhoneCodeList();
    EXPECT_EQ(nameOf(list, "AU"), c.australia);
  }
}

TEST_F(CountryPackagedTest, ModelsTakeTextsOrNumbersAndDeriveTheFirstLetter) {
  const auto parsed = vx_jsonSerialization(R"([
      {"c": "86", "a": "CN", "n": "China"},
      {"c": 56, "a": "CL", "n": "chile"},
      {"c": "86", "a": "CN", "n": "中国"},
      {"c": "0", "a": "XX", "n": ""},
      "not an object", 7, null,
      {"c": ["x"], "a": {"y": 1}, "n": true}
  ])");
  auto models = ZDCountryModel::modelsWithArray(parsed);
  ASSERT_TRUE(models.ok());
  ASSERT_EQ(models.value().size(), 5u) << "entries that are no objects are skipped";
  struct Expect {
    const char *code, *abb, *name, *letter;
  } expected[] = {
      {"86", "CN", "China", "C"}, {"56", "CL", "chile", "C"}, {"86", "CN", "中国", "Z"},
      {"0", "XX", "", ""},        {"", "", "", ""},
  };
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    const auto& m = models.value()[i];
    EXPECT_EQ(m.countryCode, expected[i].code);
    EXPECT_EQ(m.countryAbb, expected[i].abb);
    EXPECT_EQ(m.countryName, expected[i].name);
    EXPECT_EQ(m.firstLetter, expected[i].letter);
  }
}

TEST_F(CountryPackagedTest, MalformedOrMissingPackagedListsGiveAnErrorAndAnEmptyList) {
  struct Case {
    const char* name;
    const char* contents;  // null: the file is removed
    std::int64_t code;
  } cases[] = {
      {"not JSON", "[{\"c\": \"1\",", ZDCountryServiceErrorMalformedList},
      {"an object", "{\"c\": \"1\", \"a\": \"US\", \"n\": \"United States\"}", ZDCountryServiceErrorMalformedList},
      {"a number", "42", ZDCountryServiceErrorMalformedList},
      {"empty file", "", ZDCountryServiceErrorMalformedList},
      {"missing", nullptr, ZDCountryServiceErrorMissingResource},
  };
  setLanguage("en");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.contents) {
      writeBundleFile("VXSmartBusinessLibrary/countryList.en.json", c.contents);
    } else {
      removeBundleFile("VXSmartBusinessLibrary/countryList.en.json");
    }
    setLanguage("en");
    auto packaged = ZDCountryService::packagedList("en");
    ASSERT_FALSE(packaged.ok());
    EXPECT_EQ(packaged.error().domain(), kZDCountryServiceErrorDomain);
    EXPECT_EQ(packaged.error().code(), c.code);
    EXPECT_FALSE(packaged.error().localizedDescription().empty());
    EXPECT_TRUE(ZDCountryService::getDefaultPhoneCodeList().empty());
    EXPECT_FALSE(ZDCountryService::getCountryModel("US"));
  }
}

TEST_F(CountryPackagedTest, APackagedListAtTheMainBundleRootComesFirst) {
  writeBundleFile("countryList.en.json", R"([{"c": "47", "a": "NO", "n": "Norway"}])");
  setLanguage("en");
  EXPECT_EQ(namesOf(ZDCountryService::getDefaultPhoneCodeList()), std::vector<std::string>{"Norway"});
}

TEST_F(CountryPackagedTest, LookupByAbbreviationOrTelephoneCodeInListOrder) {
  const auto list = ZDCountryModel::modelsWithArray(vx_jsonSerialization(R"([
      {"c": "44", "a": "GB", "n": "United Kingdom"},
      {"c": "1", "a": "CA", "n": "Canada"},
      {"c": "7", "a": "1", "n": "Odd abbreviation"},
      {"c": "1", "a": "US", "n": "United States"},
      {"c": "US", "a": "ZZ", "n": "Odd code"}
  ])"))
                        .value();
  struct Case {
    const char* code;
    const char* found;  // null: none
  } cases[] = {
      {"US", "United States"},   // the abbreviation of a later model beats nothing earlier
      {"1", "Canada"},           // the first model whose code is 1
      {"GB", "United Kingdom"},
      {"44", "United Kingdom"},
      {"7", "Odd abbreviation"},
      {"ZZ", "Odd code"},
      {"us", nullptr},           // exact text
      {"", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    const auto found = ZDCountryService::getCountryCodeModel(list, c.code);
    if (c.found) {
      ASSERT_TRUE(found);
      EXPECT_EQ(found->countryName, c.found);
    } else {
      EXPECT_FALSE(found);
    }
  }
  // An abbreviation equal to the code earlier in the list wins over a later
  // telephone code.
  const auto odd = ZDCountryModel::modelsWithArray(vx_jsonSerialization(R"([
      {"c": "9", "a": "1", "n": "First"}, {"c": "1", "a": "CA", "n": "Second"}])"))
                       .value();
  EXPECT_EQ(ZDCountryService::getCountryCodeModel(odd, "1")->countryName, "First");

  setLanguage("en");
  EXPECT_EQ(ZDCountryService::getCountryModel("US")->countryName, "United States");
  EXPECT_EQ(ZDCountryService::getCountryModel("1")->countryName, "Canada");
}

TEST_F(CountryPackagedTest, CurrentCountryComesFromTheCarrierElseTheLocale) {
  setLanguage("en");
  vx::Telephony::resetForTesting();
  vx::Locale::setCurrent(vx::Locale("de_DE"));
  EXPECT_EQ(ZDCountryService::getCurrentCountryModel()->countryName, "Germany");
  vx::Telephony::setCarrierISOCountryCode("jp");
  EXPECT_EQ(ZDCountryService::getCurrentCountryModel()->countryName, "Japan");
  vx::Telephony::setCarrierISOCountryCode("");
  vx::Locale::setCurrent(vx::Locale("en"));
  EXPECT_FALSE(ZDCountryService::getCurrentCountryModel()) << "no region known";
  vx::Telephony::resetForTesting();
  vx::Locale::setCurrent(std::nullopt);
}

class CountryCloudTest : public CloudFixture {
 protected:
  struct Outcome {
    int successes = 0, failures = 0;
    std::vector<ZDCountryModel> list;
    vx::Error error;
  };
  Outcome fetch() {
    Outcome outcome;
    auto service = std::make_shared<ZDCountryService>();
    service->getCountryList(
        [&outcome](const std::vector<ZDCountryModel>& list) {
          ++outcome.successes;
          outcome.list = list;
        },
        [&outcome](const vx::Error& error) {
          ++outcome.failures;
          outcome.error = error;
        });
    service.reset();  // the call keeps its request alive
    EXPECT_TRUE(waitFor([&] { return outcome.successes + outcome.failures > 0; }));
    return outcome;
  }
};

TEST_F(CountryCloudTest, CloudListIsStoredPerLanguageAndPreferredOverThePackagedOne) {
  setLanguage("en");
  cloud_.setAnswer("kavo.m.country.list", "3.0",
                   CloudAnswer::success(vx_jsonSerialization(
                       R"([{"c": "354", "a": "IS", "n": "Iceland"}, {"c": "353", "a": "IE", "n": "Ireland"}])")));
  auto outcome = fetch();
  ASSERT_EQ(outcome.successes, 1);
  EXPECT_EQ(namesOf(outcome.list), (std::vector<std::string>{"Iceland", "Ireland"}));
  ASSERT_EQ(cloud_.callCount("kavo.m.country.list"), 1u);
  EXPECT_EQ(cloud_.lastCall("kavo.m.country.list")->version, "3.0");

  EXPECT_EQ(namesOf(ZDCountryService::getDefaultPhoneCodeList()), (std::vector<std::string>{"Iceland", "Ireland"}));
  EXPECT_TRUE(VXKVStorage::arrayValueForKey("kZDKavoCountryListKey/en").isArray());

  setLanguage("de");
  EXPECT_EQ(nameOf(ZDCountryService::getDefaultPhoneCodeList(), "AU"), "Australia")
      << "another language without a cloud answer uses its packaged list";
  setLanguage("en");
  EXPECT_EQ(ZDCountryService::getDefaultPhoneCodeList().size(), 2u);
}

TEST_F(CountryCloudTest, MalformedAnswersAndFailuresStoreNothing) {
  struct Case {
    const char* name;
    CloudAnswer answer;
    const char* domain;
  } cases[] = {
      {"dictionary", CloudAnswer::success(vx::Value::dict({{"c", "1"}})), kZDCountryServiceErrorDomain},
      {"text", CloudAnswer::success(vx::Value("[]")), kZDCountryServiceErrorDomain},
      {"number", CloudAnswer::success(vx::Value(3)), kZDCountryServiceErrorDomain},
      {"cloud error", CloudAnswer::error("SERVER_BUSY", "busy"), nullptr},
  };
  setLanguage("en");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    cloud_.setAnswer("kavo.m.country.list", c.answer);
    auto outcome = fetch();
    EXPECT_EQ(outcome.successes, 0);
    ASSERT_EQ(outcome.failures, 1);
    if (c.domain) {
      EXPECT_EQ(outcome.error.domain(), c.domain);
      EXPECT_EQ(outcome.error.code(), ZDCountryServiceErrorMalformedList);
    }
    EXPECT_TRUE(VXKVStorage::arrayValueForKey("kZDKavoCountryListKey/en").isNull());
    EXPECT_EQ(nameOf(ZDCountryService::getDefaultPhoneCodeList(), "AU"), "Australia");
  }
}

}  // namespace country_service_test
