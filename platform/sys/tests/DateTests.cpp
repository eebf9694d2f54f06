#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "vx/sys/Calendar.h"
#include "vx/sys/DateFormatter.h"
#include "vx/sys/NumberFormatter.h"

namespace vx {
namespace {

TimeZone zoneNamed(const char* name) { return TimeZone::timeZoneWithName(name).value(); }

// 2024-03-10 (a Sunday), 06:59:59.25 UTC: 14:59:59 in Shanghai, 01:59:59 in
// New York one second before its clocks go forward.
constexpr Date kSunday{1710053999.25};

DateComponents expectedSunday(std::int64_t hour, const char* zone) {
  DateComponents c;
  c.era = 1;
  c.year = 2024;
  c.month = 3;
  c.day = 10;
  c.hour = hour;
  c.minute = 59;
  c.second = 59;
  c.nanosecond = 250'000'000;
  c.weekday = 1;
  c.weekdayOrdinal = 2;  // the second Sunday of March
  c.quarter = 1;
  c.weekOfMonth = 3;  // weeks from Sunday: 1-2, 3-9, 10-16
  c.weekOfYear = 11;
  c.yearForWeekOfYear = 2024;
  c.timeZone = zoneNamed(zone);
  return c;
}

TEST(CalendarTest, ComponentsInAZone) {
  EXPECT_EQ(Calendar(zoneNamed("Asia/Shanghai"), Locale("en_US")).components(kSunday),
            expectedSunday(14, "Asia/Shanghai"));
  EXPECT_EQ(Calendar(zoneNamed("America/New_York"), Locale("en_US")).components(kSunday),
            expectedSunday(1, "America/New_York"));
  // Three quarters of a second later the New York clock reads 03:00.
  const DateComponents after = Calendar(zoneNamed("America/New_York"), Locale("en_US")).components(Date{1710054000});
  EXPECT_EQ(after.hour, 3);
  EXPECT_EQ(after.minute, 0);
  EXPECT_EQ(after.nanosecond, 0);
}

TEST(CalendarTest, WeeksFollowTheLocale) {
  const Date newYear{1609459200};  // 2021-01-01, a Friday
  const Calendar us(TimeZone::gmt(), Locale("en_US"));
  const Calendar de(TimeZone::gmt(), Locale("de_DE"));
  EXPECT_EQ(us.firstWeekday(), 1);
  EXPECT_EQ(us.minimumDaysInFirstWeek(), 1);
  EXPECT_EQ(de.firstWeekday(), 2);
  EXPECT_EQ(de.minimumDaysInFirstWeek(), 4);
  EXPECT_EQ(us.components(newYear).weekOfYear, 1);
  EXPECT_EQ(us.components(newYear).yearForWeekOfYear, 2021);
  // In Germany the first days of 2021 belong to the last week of 2020.
  EXPECT_EQ(de.components(newYear).weekOfYear, 53);
  EXPECT_EQ(de.components(newYear).yearForWeekOfYear, 2020);
}

TEST(CalendarTest, DatesFromComponents) {
  const Calendar newYork(zoneNamed("America/New_York"), Locale("en_US"));
  auto make = [](std::int64_t y, std::int64_t mo, std::int64_t d, std::int64_t h, std::int64_t mi) {
    DateComponents c;
    c.year = y, c.month = mo, c.day = d, c.hour = h, c.minute = mi;
    return c;
  };
  struct Case {
    const char* name;
    DateComponents components;
    double expected;
  } cases[] = {
      {"plain", make(2024, 1, 15, 7, 0), 1705320000},
      {"month 13 rolls into January", make(2023, 13, 15, 7, 0), 1705320000},
      {"02:30 never happens: 03:30 EDT", make(2024, 3, 10, 2, 30), 1710055800},
      {"01:30 happens twice: the first, EDT", make(2024, 11, 3, 1, 30), 1730611800},
  };
  for (const Case& c : cases) {
    const auto date = newYork.dateFromComponents(c.components);
    ASSERT_TRUE(date) << c.name;
    EXPECT_EQ(date->secondsSince1970, c.expected) << c.name;
  }

  DateComponents secondTuesday;
  secondTuesday.year = 2024, secondTuesday.month = 3, secondTuesday.weekday = 3, secondTuesday.weekdayOrdinal = 2;
  secondTuesday.timeZone = zoneNamed("Asia/Shanghai");
  EXPECT_EQ(newYork.dateFromComponents(secondTuesday)->secondsSince1970, 1710172800);  // 2024-03-12 00:00 +08

  DateComponents fraction = make(2024, 1, 15, 7, 0);
  fraction.nanosecond = 500'000'000;
  EXPECT_EQ(newYork.dateFromComponents(fraction)->secondsSince1970, 1705320000.5);

  DateComponents huge;
  huge.year = std::int64_t{1} << 40;
  EXPECT_FALSE(newYork.dateFromComponents(huge));
}

TEST(CalendarTest, ComponentsRoundTripAcrossZones) {
  for (const char* name : {"Asia/Shanghai", "America/New_York", "Asia/Kolkata", "UTC"}) {
    const Calendar calendar(zoneNamed(name), Locale("en_US"));
    for (double t : {0.0, 951782400.0, 1710053999.25, 1730611800.0, 1730615400.0, -86400.5}) {
      DateComponents c = calendar.components(Date{t});
      // Only the fields that name a moment: the week fields would compete.
      DateComponents moment;
      moment.era = c.era, moment.year = c.year, moment.month = c.month, moment.day = c.day;
      moment.hour = c.hour, moment.minute = c.minute, moment.second = c.second, moment.nanosecond = c.nanosecond;
      const auto back = calendar.dateFromComponents(moment);
      ASSERT_TRUE(back);
      // The second 01:xx of a repeated hour reads back as the first one.
      const double expected = (std::string(name) == "America/New_York" && t == 1730615400.0) ? t - 3600 : t;
      EXPECT_NEAR(back->secondsSince1970, expected, 1e-6) << name << " @" << t;
    }
  }
}

TEST(CalendarTest, StartOfDayAndSameDay) {
  const Calendar shanghai(zoneNamed("Asia/Shanghai"), Locale("en_US"));
  EXPECT_EQ(shanghai.startOfDay(kSunday).secondsSince1970, 1710000000);  // 2024-03-10 00:00 +08
  EXPECT_TRUE(shanghai.isDateInSameDay(kSunday, Date{1710000000}));
  EXPECT_FALSE(shanghai.isDateInSameDay(kSunday, Date{1710000000 - 1}));
  // The same two moments are on one day in New York.
  const Calendar newYork(zoneNamed("America/New_York"), Locale("en_US"));
  EXPECT_TRUE(newYork.isDateInSameDay(Date{1710000000}, Date{1710000000 - 1}));
}

TEST(DateFormatterTest, FormatsAndParsesPatternsInZones) {
  struct Case {
    const char* zone;
    const char* pattern;
    Date date;
    const char* text;
  } cases[] = {
      {"Asia/Shanghai", "yyyy-MM-dd HH:mm:ss", kSunday, "2024-03-10 14:59:59"},
      {"America/New_York", "yyyy-MM-dd HH:mm:ss", Date{1710053999}, "2024-03-10 01:59:59"},
      {"America/New_York", "yyyy-MM-dd HH:mm:ss", Date{1710054000}, "2024-03-10 03:00:00"},
      {"America/New_York", "yyyy-MM-dd HH:mm:ss zzz", Date{1721044800}, "2024-07-15 08:00:00 EDT"},
      {"Asia/Shanghai", "yyyyMMdd", Date{1709222400}, "20240301"},
      {"Asia/Kolkata", "xxx", Date{1709222400}, "+05:30"},
      {"America/New_York", "xxx", Date{1705320000}, "-05:00"},
      {"Asia/Shanghai", "EEEE, MMM d", kSunday, "Sunday, Mar 10"},
  };
  for (const Case& c : cases) {
    DateFormatter formatter;
    formatter.setLocale(Locale("en_US"));
    formatter.setTimeZone(zoneNamed(c.zone));
    formatter.setDateFormat(c.pattern);
    EXPECT_EQ(formatter.stringFromDate(c.date), c.text) << c.pattern << " in " << c.zone;
  }
  DateFormatter parser;
  parser.setLocale(Locale("en_US"));
  parser.setTimeZone(zoneNamed("Asia/Shanghai"));
  parser.setDateFormat("yyyy-MM-dd HH:mm:ss");
  EXPECT_EQ(parser.dateFromString("2024-03-10 14:59:59")->secondsSince1970, 1710053999);
  parser.setDateFormat("yyyyMMdd");
  EXPECT_EQ(parser.dateFromString("20240301")->secondsSince1970, 1709222400);
}

TEST(DateFormatterTest, TextsThatDoNotMatchGiveNothing) {
  DateFormatter formatter;
  formatter.setLocale(Locale("en_US"));
  formatter.setTimeZone(zoneNamed("Asia/Shanghai"));
  formatter.setDateFormat("yyyy-MM-dd HH:mm:ss");
  for (const char* text : {"", "garbage", "2024-03-10", "2024-03-10 14:59:59 trailing", "2024-02-30 10:00:00",
                           "2024-13-01 10:00:00"}) {
    EXPECT_FALSE(formatter.dateFromString(text)) << text;
  }
  formatter.setLenient(true);
  EXPECT_EQ(formatter.dateFromString("2024-02-30 00:00:00")->secondsSince1970, 1709222400);  // March 1st

  DateFormatter unset;
  EXPECT_EQ(unset.stringFromDate(kSunday), "");
  EXPECT_FALSE(unset.dateFromString("2024-03-10"));
}

TEST(DateFormatterTest, StylesAndTwentyFourHourClocks) {
  EXPECT_EQ(DateFormatter::dateFormatFromStyles(DateFormatter::Style::None, DateFormatter::Style::Short,
                                                Locale("en_US")),
            "h:mm\u202Fa");  // a narrow no-break space before the marker
  EXPECT_EQ(DateFormatter::dateFormatFromStyles(DateFormatter::Style::None, DateFormatter::Style::Short,
                                                Locale("de_DE")),
            "HH:mm");
  DateFormatter shortTime;
  shortTime.setLocale(Locale("en_US"));
  shortTime.setTimeZone(zoneNamed("Asia/Shanghai"));
  shortTime.setTimeStyle(DateFormatter::Style::Short);
  EXPECT_EQ(shortTime.stringFromDate(kSunday), "2:59\u202FPM");

  EXPECT_FALSE(is24HourClock(Locale("en_US")));
  EXPECT_TRUE(is24HourClock(Locale("de_DE")));
  EXPECT_TRUE(is24HourClock(Locale("zh_CN")));
  EXPECT_TRUE(is24HourClock(Locale("en_GB")));
}

TEST(DateFormatterTest, OneFormatterServesManyThreads) {
  DateFormatter formatter;
  formatter.setLocale(Locale("en_US"));
  formatter.setTimeZone(zoneNamed("Asia/Shanghai"));
  formatter.setDateFormat("yyyy-MM-dd HH:mm:ss");
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 300; ++i) {
        const Date date{1700000000.0 + t * 86400 + i};
        const auto back = formatter.dateFromString(formatter.stringFromDate(date));
        if (!back || back->secondsSince1970 != date.secondsSince1970) ++wrong;
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(wrong.load(), 0);
}

TEST(NumberFormatterTest, RoundingModesAndFractionDigits) {
  struct Case {
    double value;
    int digits;
    int mode;
    const char* expected;
  } cases[] = {
      {2.125, 2, 6, "2.13"},   {2.125, 2, 4, "2.12"},   {2.5, 0, 4, "2"},       {3.5, 0, 4, "4"},
      {2.10, 3, 6, "2.1"},     {2.125, 2, 5, "2.12"},   {-2.125, 2, 5, "-2.12"}, {-2.125, 2, 6, "-2.13"},
      {2.121, 2, 0, "2.13"},   {-2.129, 2, 0, "-2.12"}, {2.129, 2, 1, "2.12"},   {-2.121, 2, 1, "-2.13"},
      {2.129, 2, 2, "2.12"},   {-2.129, 2, 2, "-2.12"}, {2.121, 2, 3, "2.13"},   {-2.121, 2, 3, "-2.13"},
      {12345.5, 1, 6, "12345.5"}, {0.0, 2, 6, "0"},     {1e-9, 2, 6, "0"},       {7.0, 2, 9, "7"},
  };
  for (const Case& c : cases) {
    NumberFormatter formatter;
    formatter.setLocale(Locale("en_US"));
    formatter.setUsesGroupingSeparator(false);
    formatter.setMaximumFractionDigits(c.digits);
    formatter.setRoundingMode(roundingModeFromInt(c.mode));
    EXPECT_EQ(formatter.stringFromNumber(c.value), c.expected) << c.value << " " << c.digits << " mode " << c.mode;
  }
}

TEST(NumberFormatterTest, LocaleSeparatorsAndGrouping) {
  NumberFormatter formatter;
  formatter.setLocale(Locale("de_DE"));
  formatter.setMaximumFractionDigits(2);
  formatter.setRoundingMode(RoundingMode::HalfUp);
  EXPECT_EQ(formatter.stringFromNumber(12345.125), "12.345,13");
  formatter.setUsesGroupingSeparator(false);
  EXPECT_EQ(formatter.stringFromNumber(12345.125), "12345,13");
  formatter.setMinimumFractionDigits(3);  // raises the maximum with it
  EXPECT_EQ(formatter.maximumFractionDigits(), 3);
  EXPECT_EQ(formatter.stringFromNumber(1.5), "1,500");
}

}  // namespace
}  // namespace vx
