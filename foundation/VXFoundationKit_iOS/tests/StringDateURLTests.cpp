#include <gtest/gtest.h>

#include "VXFoundationKit_iOS/VXDateHelpers.h"
#include "VXFoundationKit_iOS/VXStringHelpers.h"
#include "VXFoundationKit_iOS/VXURLHelpers.h"
#include "vx/sys/Clock.h"
#include "vx/sys/Locale.h"

TEST(VXStringHelpers, PercentEncoding) {
  EXPECT_EQ(vx_urlEncode("a b&c/é"), "a%20b%26c%2F%C3%A9");
  EXPECT_EQ(vx_urlEncode("~-._"), "~-._");
  EXPECT_EQ(vx_urlDecode("a%20b%C3%A9"), "a bé");
  EXPECT_FALSE(vx_urlDecode("%FF"));
  EXPECT_FALSE(vx_urlDecode("%2"));
  EXPECT_FALSE(vx_urlDecode("%zz"));
}

TEST(VXStringHelpers, HexBase64Json) {
  EXPECT_EQ(vx_hexToData("abc"), (vx::Bytes{0x0A, 0xBC}));
  EXPECT_EQ(vx_hexToData("ABCD"), (vx::Bytes{0xAB, 0xCD}));
  EXPECT_FALSE(vx_hexToData(""));
  EXPECT_EQ(vx_hexToUTF8String("414"), "A");
  EXPECT_EQ(vx_hexToUTF8String("4"), "");
  EXPECT_FALSE(vx_hexToUTF8String("ff"));
  EXPECT_EQ(vx_hexString(vx::Bytes{0x00, 0xFF}), "00ff");
  EXPECT_EQ(vx_hexString(vx::Bytes{}), "");
  EXPECT_EQ(vx_hexString(std::string_view("AB")), "4142");
  EXPECT_EQ(vx_hexString(std::string_view("\n")), "a");
  EXPECT_EQ(vx_hexToIntValue(" 0x1F"), 0x1Fu);
  EXPECT_EQ(vx_hexToIntValue("fffffffff"), 0xFFFFFFFFu);
  EXPECT_EQ(vx_base64Data("aGVs\nbG8="), (vx::Bytes{'h', 'e', 'l', 'l', 'o'}));
  EXPECT_EQ(vx_base64String(vx::Bytes{'h', 'i'}), "aGk=");
  EXPECT_EQ(vx_jsonSerialization("\"text\""), vx::Value("text"));
  EXPECT_TRUE(vx_jsonSerialization("{").isNull());
  EXPECT_EQ(vx_jsonString(vx::Value::dict({{"a", 1}})), "{\"a\":1}");
  EXPECT_FALSE(vx_jsonString(vx::Value(vx::Date{1})));
}

TEST(VXStringHelpers, NumberTexts) {
  vx::Locale::setCurrent(vx::Locale("en_US"));
  EXPECT_EQ(vx_stringFromInteger(-42), "-42");
  EXPECT_EQ(vx_stringFromFloat(1.5), "1.500000");
  struct Case {
    double value;
    int digits, mode;
    const char* expected;
  } cases[] = {{2.125, 2, 6, "2.13"}, {2.125, 2, 4, "2.12"}, {2.5, 0, 4, "2"}, {2.10, 3, 4, "2.1"}, {1234.5, 1, 4, "1234.5"}};
  for (const auto& c : cases) EXPECT_EQ(vx_stringFromFloat(c.value, c.digits, c.mode), c.expected) << c.value;
  EXPECT_EQ(vx_stringFromBool(true), "1");
  vx::Locale::setCurrent(std::nullopt);
}

TEST(VXStringHelpers, PinyinInitials) {
  struct Case {
    const char* text;
    const char* initial;
  } cases[] = {{"中国", "z"}, {"重庆", "z"}, {"长城", "z"}, {"行", "x"}, {"灯", "d"}, {"abc", "a"}, {"123", "1"}};
  for (const auto& c : cases) EXPECT_EQ(vx_initialsOfPinyin(c.text), c.initial) << c.text;
  EXPECT_FALSE(vx_initialsOfPinyin(""));
  EXPECT_EQ(vx_initialsOfPinyin("Émile").value_or("").substr(0, 1), "E");
  EXPECT_EQ(vx_pinyin("中国"), "zhong guo");
  EXPECT_FALSE(vx_pinyin(""));
  EXPECT_EQ(vx_trimWithWhitespaceAndNewline(" \t a b \n"), "a b");
  EXPECT_EQ(vx_trimWithCharacterSet("xxaxx", "x"), "a");
}

TEST(VXDateHelpers, FormatsInFixedTimeZones) {
  vx::Locale::setCurrent(vx::Locale("en_US_POSIX"));
  auto shanghai = vx::TimeZone::timeZoneWithName("Asia/Shanghai").value();
  auto newYork = vx::TimeZone::timeZoneWithName("America/New_York").value();
  vx::Date date{1700000000};  // 2023-11-14 22:13:20 UTC
  EXPECT_EQ(vx_stringWithFormat(date, "yyyy-MM-dd HH:mm:ss", shanghai), "2023-11-15 06:13:20");
  EXPECT_EQ(vx_stringWithFormat(date, "yyyy-MM-dd HH:mm", newYork), "2023-11-14 17:13");
  auto parsed = vx_dateFromString("2023-11-15 06:13:20", "yyyy-MM-dd HH:mm:ss", shanghai);
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->secondsSince1970, 1700000000);
  EXPECT_FALSE(vx_dateFromString("not a date", "yyyy-MM-dd", shanghai));
  EXPECT_EQ(vx_timeDifferenceWithGMT(shanghai), "+08:00");
  EXPECT_EQ(vxTimeZoneOffset("Asia/Kolkata"), "+05:30");
  EXPECT_EQ(vxTimeZoneOffset("UTC"), "+00:00");
  EXPECT_FALSE(vxTimeZoneOffset("Nowhere/Unknown"));
  EXPECT_DOUBLE_EQ(vx_timeIntervalMSEC(vx::Date{2}, vx::Date{1}), 1000);
  vx::Locale::setCurrent(std::nullopt);
}

TEST(VXDateHelpers, EqualityByUnitsAndToday) {
  vx::TimeZone::setLocal(vx::TimeZone::timeZoneWithName("Asia/Shanghai"));
  auto clock = std::make_shared<vx::ManualClock>(vx::Clock::TimePoint{}, vx::Date{1700000000});  // 06:13 local
  vx::Clock::setShared(clock);
  vx::Date now{1700000000};
  EXPECT_TRUE(vx_isToday(now));
  EXPECT_TRUE(vx_isToday(vx::Date{1700000000 + 17 * 3600}));  // 23:13 the same day
  EXPECT_FALSE(vx_isToday(vx::Date{1700000000 - 86400}));
  EXPECT_FALSE(vx_isEqualToDate(now, vx::Date{1700000001}, 0));
  EXPECT_TRUE(vx_isEqualToDate(now, vx::Date{1700000001}, kVXUnitYear | kVXUnitMinute));
  EXPECT_FALSE(vx_isEqualToDate(now, vx::Date{1700000001}, kVXUnitSecond));
  EXPECT_FALSE(vx_isEqualToDate(now, std::nullopt, kVXUnitYear));
  vx::Clock::setShared(nullptr);
  vx::TimeZone::setLocal(std::nullopt);
}

TEST(VXURLHelpers, PartsAndQueryItems) {
  auto url = VXURL::URLWithString("host/p?a=1&b=%20x;c=3");
  ASSERT_TRUE(url);
  EXPECT_FALSE(url->vx_scheme());
  EXPECT_EQ(url->vx_host(), "host");
  EXPECT_EQ(url->vx_path(), "/p");
  EXPECT_EQ(url->vx_queryDictionary(), vx::Value::dict({{"a", "1"}, {"b", " x"}, {"c", "3"}}));
  EXPECT_EQ(url->vx_valueForQueryKey("b"), vx::Value(" x"));
  EXPECT_TRUE(url->vx_valueForQueryKey("").isNull());

  auto full = VXURL::URLWithString("https://user@example.com:8080/a/b?k=v");
  ASSERT_TRUE(full);
  EXPECT_EQ(full->vx_scheme(), "https");
  EXPECT_EQ(full->vx_host(), "example.com");
  EXPECT_EQ(full->vx_pathArray(), (std::vector<std::string>{"", "a", "b"}));
  auto appended = full->vx_URLByAppendingQuery(vx::Value::dict({{"n", 5}, {"e", ""}, {"x", "a b"}, {"y", "1"}}));
  ASSERT_TRUE(appended);
  EXPECT_EQ(appended->absoluteString(), "https://user@example.com:8080/a/b?k=v&x=a%20b&y=1");
  EXPECT_EQ(VXURL::URLWithString("app://x")->vx_URLByAppendingQuery(vx::Value::dict({{"q", "1"}}))->absoluteString(),
            "app://x?q=1");

  EXPECT_EQ(VXURL::_vx_dictionaryFromQuery("a=1&&b=&c&d=e=f;;a=2"), vx::Value::dict({{"a", "2"}, {"b", ""}}));
  EXPECT_TRUE(VXURL::_vx_dictionaryFromQuery("").isNull());
  EXPECT_FALSE(VXURL::URLWithString("has space"));
}

TEST(VXStringHelpers, SubstringsKeepComposedCharacters) {
  const std::string text = "a\U0001F44Db";  // a👍b: four UTF-16 units
  struct Case {
    std::string actual;
    const char* expected;
  } cases[] = {
      {vx_substringToIndex(text, 2, true), "a"},
      {vx_substringToIndex(text, 2, false), "a\U0001F44D"},
      {vx_substringFromIndex(text, 2, true), "b"},
      {vx_substringFromIndex(text, 2, false), "\U0001F44Db"},
      {vx_substringFromIndex(text, 4, false), ""},
      {vx_substringFromIndex(text, 9, true), ""},
      {vx_substringToIndex(text, 99, true), "a\U0001F44Db"},
      {vx_substringWithRange(text, 2, 1, false), "\U0001F44D"},
      {vx_substringWithRange(text, 2, 1, true), ""},
      {vx_substringWithRange("e\xCC\x81x", 0, 1, false), "e\xCC\x81"},  // e + combining acute
      {vx_substringWithRange("e\xCC\x81x", 0, 1, true), ""},  // the cut letter is dropped
      {vx_substringToIndex("e\xCC\x81x", 1, true), ""},
  };
  for (const auto& c : cases) EXPECT_EQ(c.actual, c.expected);
  EXPECT_EQ(vx_utf16Length(text), 4u);
}

TEST(VXStringHelpers, DataWithEncodings) {
  EXPECT_EQ(vx_UTF8String(vx::Bytes{'h', 0xC3, 0xA9}), "h\xC3\xA9");
  EXPECT_FALSE(vx_UTF8String(vx::Bytes{0xFF}));
  EXPECT_EQ(vx_stringWithEncode(vx::Bytes{'a', 0xE9}, 5), "a\xC3\xA9");
  EXPECT_FALSE(vx_stringWithEncode(vx::Bytes{0xE9}, 1));
  EXPECT_EQ(vx_stringWithEncode(vx::Bytes{0xFF, 0xFE, 'A', 0, 0x3D, 0xD8, 0x4D, 0xDC}, 10), "A\U0001F44D");
  EXPECT_FALSE(vx_stringWithEncode(vx::Bytes{0x00, 0x41, 0xDC, 0x00}, 10));  // lone low surrogate
  EXPECT_FALSE(vx_stringWithEncode(vx::Bytes{'a'}, 99));
}
