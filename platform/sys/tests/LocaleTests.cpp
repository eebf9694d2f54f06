#include "vx/sys/Locale.h"

#include <gtest/gtest.h>

#include "vx/sys/TimeZone.h"

namespace vx {
namespace {

class LocaleSettingsTest : public ::testing::Test {
 protected:
  void TearDown() override {
    Locale::setCurrent(std::nullopt);
    Locale::setPreferredLanguages({});
    TimeZone::setLocal(std::nullopt);
  }
};

TEST(LocaleTest, SplitsIdentifiersIntoCodes) {
  struct Case {
    const char* identifier;
    const char* language;
    const char* script;
    const char* country;
    const char* tag;
  } cases[] = {
      {"en_US", "en", "", "US", "en-US"},
      {"de-DE", "de", "", "DE", "de-DE"},
      {"zh-Hans_CN", "zh", "Hans", "CN", "zh-Hans-CN"},
      {"zh-Hant-TW", "zh", "Hant", "TW", "zh-Hant-TW"},
      {"zh_TW", "zh", "", "TW", "zh-TW"},
      {"fr", "fr", "", "", "fr"},
      {"en_US_POSIX", "en", "", "US", "en-US-u-va-posix"},
      {"th_TH@calendar=buddhist", "th", "", "TH", "th-TH-u-ca-buddhist"},
  };
  for (const Case& c : cases) {
    const Locale locale(c.identifier);
    EXPECT_EQ(locale.identifier(), c.identifier);
    EXPECT_EQ(locale.languageCode(), c.language) << c.identifier;
    EXPECT_EQ(locale.scriptCode(), c.script) << c.identifier;
    EXPECT_EQ(locale.countryCode(), c.country) << c.identifier;
    EXPECT_EQ(locale.regionCode(), c.country) << c.identifier;
    EXPECT_EQ(locale.languageTag(), c.tag) << c.identifier;
  }
}

TEST(LocaleTest, GivesSymbolsOfTheLocale) {
  struct Case {
    const char* identifier;
    const char* decimal;
    const char* grouping;
    const char* am;
    const char* pm;
  } cases[] = {
      {"en_US", ".", ",", "AM", "PM"},
      {"de_DE", ",", ".", "AM", "PM"},
      {"fr_FR", ",", "\u202F", "AM", "PM"},
      {"zh_CN", ".", ",", "上午", "下午"},
  };
  for (const Case& c : cases) {
    const Locale locale(c.identifier);
    EXPECT_EQ(locale.decimalSeparator(), c.decimal) << c.identifier;
    EXPECT_EQ(locale.groupingSeparator(), c.grouping) << c.identifier;
    EXPECT_EQ(locale.amSymbol(), c.am) << c.identifier;
    EXPECT_EQ(locale.pmSymbol(), c.pm) << c.identifier;
  }
}

TEST(LocaleTest, NamesLanguagesAndCountriesInItsLanguage) {
  const Locale english("en_US");
  EXPECT_EQ(english.localizedStringForLanguageCode("de"), "German");
  EXPECT_EQ(english.localizedStringForLanguageCode("zh-Hans"), "Chinese");
  EXPECT_EQ(english.localizedStringForCountryCode("DE"), "Germany");
  EXPECT_EQ(english.localizedStringForLocaleIdentifier("zh-Hans"), "Chinese (Simplified)");
  EXPECT_EQ(english.localizedStringForLocaleIdentifier("de_DE"), "German (Germany)");
  EXPECT_EQ(Locale("de_DE").localizedStringForLanguageCode("de"), "Deutsch");
  EXPECT_EQ(Locale("zh_CN").localizedStringForCountryCode("CN"), "中国");
  EXPECT_EQ(english.localizedStringForLanguageCode("qq"), "");
  EXPECT_EQ(english.localizedStringForCountryCode("QQ"), "");
  EXPECT_EQ(english.localizedStringForLanguageCode(""), "");
}

// The locale services read identifiers as C strings: one holding a 0 byte
// would be read only up to it ("de\0xx" as German). It names no locale.
TEST(LocaleTest, IdentifiersHoldingA0ByteNameNoLocale) {
  using namespace std::string_literals;
  const Locale english("en_US");
  const Locale cut("de_DE\0xx"s);
  EXPECT_EQ(cut.languageCode(), "");
  EXPECT_EQ(cut.countryCode(), "");
  struct Case {
    const char* name;
    std::string shown;
  } cases[] = {
      {"language", english.localizedStringForLanguageCode("de\0xx"s)},
      {"country", english.localizedStringForCountryCode("DE\0xx"s)},
      {"locale", english.localizedStringForLocaleIdentifier("de_DE\0xx"s)},
      {"in a cut locale", cut.localizedStringForLanguageCode("de")},
  };
  for (const Case& c : cases) EXPECT_EQ(c.shown, "") << c.name;
}

TEST_F(LocaleSettingsTest, CurrentLocaleAndPreferredLanguagesAreSettable) {
  EXPECT_FALSE(Locale::current().identifier().empty());
  EXPECT_FALSE(Locale::preferredLanguages().empty());

  const std::uint64_t before = Locale::preferredLanguagesGeneration();
  Locale::setCurrent(Locale("de_DE"));
  EXPECT_EQ(Locale::current().identifier(), "de_DE");
  // Without a list of its own, the preferred language follows the locale.
  EXPECT_EQ(Locale::preferredLanguages(), std::vector<std::string>{"de-DE"});
  Locale::setPreferredLanguages({"zh-Hans-CN", "en-US"});
  EXPECT_EQ(Locale::preferredLanguages(), (std::vector<std::string>{"zh-Hans-CN", "en-US"}));
  EXPECT_GE(Locale::preferredLanguagesGeneration(), before + 2);

  Locale::setPreferredLanguages({});
  EXPECT_EQ(Locale::preferredLanguages(), std::vector<std::string>{"de-DE"});
}

// 2024-03-10 06:59:59 UTC: one second before New York moves its clocks
// forward (02:00 EST becomes 03:00 EDT).
constexpr Date kBeforeSpringForward{1710053999.0};
constexpr Date kSpringForward{1710054000.0};
constexpr Date kJanuary{1705320000.0};  // 2024-01-15 12:00 UTC
constexpr Date kJuly{1721044800.0};     // 2024-07-15 12:00 UTC

TEST(TimeZoneTest, OffsetsAndAbbreviationsFollowDaylightSaving) {
  struct Case {
    const char* zone;
    Date at;
    int offset;
    bool dst;
    const char* abbreviation;
  } cases[] = {
      {"Asia/Shanghai", kJanuary, 8 * 3600, false, "GMT+8"},
      {"Asia/Shanghai", kJuly, 8 * 3600, false, "GMT+8"},
      {"America/New_York", kJanuary, -5 * 3600, false, "EST"},
      {"America/New_York", kJuly, -4 * 3600, true, "EDT"},
      {"America/New_York", kBeforeSpringForward, -5 * 3600, false, "EST"},
      {"America/New_York", kSpringForward, -4 * 3600, true, "EDT"},
      {"Asia/Kolkata", kJanuary, 5 * 3600 + 1800, false, "GMT+5:30"},
      {"UTC", kJuly, 0, false, "UTC"},
  };
  for (const Case& c : cases) {
    const auto zone = TimeZone::timeZoneWithName(c.zone);
    ASSERT_TRUE(zone) << c.zone;
    EXPECT_EQ(zone->name(), c.zone);
    EXPECT_EQ(zone->secondsFromGMT(c.at), c.offset) << c.zone << " @" << c.at.secondsSince1970;
    EXPECT_EQ(zone->isDaylightSavingTime(c.at), c.dst) << c.zone << " @" << c.at.secondsSince1970;
    EXPECT_EQ(zone->abbreviation(c.at), c.abbreviation) << c.zone << " @" << c.at.secondsSince1970;
  }
}

TEST(TimeZoneTest, UnknownNamesAndFixedOffsets) {
  EXPECT_FALSE(TimeZone::timeZoneWithName("Mars/Olympus_Mons"));
  EXPECT_FALSE(TimeZone::timeZoneWithName(""));

  struct Case {
    int seconds;
    const char* name;
  } cases[] = {{8 * 3600, "GMT+0800"}, {-(5 * 3600 + 1800), "GMT-0530"}, {0, "GMT"}, {30 * 3600, "GMT+1800"}};
  for (const Case& c : cases) {
    const TimeZone zone = TimeZone::timeZoneForSecondsFromGMT(c.seconds);
    EXPECT_EQ(zone.name(), c.name);
    EXPECT_EQ(zone.secondsFromGMT(kJuly), std::min(c.seconds, 18 * 3600));
    EXPECT_FALSE(zone.isDaylightSavingTime(kJuly));
  }
}

TEST_F(LocaleSettingsTest, LocalZoneIsSettable) {
  TimeZone::setLocal(TimeZone::timeZoneWithName("America/New_York"));
  EXPECT_EQ(TimeZone::local().name(), "America/New_York");
  TimeZone::setLocal(std::nullopt);
  EXPECT_FALSE(TimeZone::local().name().empty());
}

}  // namespace
}  // namespace vx
