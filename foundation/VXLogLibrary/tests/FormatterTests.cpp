#include "LogFixture.h"
#include "VXLogLibrary/VXLogFormatters.h"

namespace {

vx::LogMessage record(unsigned flag, vx::Value tag, std::string text = "hello", double at = kFixtureWallTime) {
  vx::LogMessage m;
  m.message = std::move(text);
  m.flag = flag;
  m.function = "-[Demo run]";
  m.tag = std::move(tag);
  m.timestamp = vx::Date{at};
  return m;
}

vx::Value tagOf(vx::Value module) { return vx::Value::dict({{"module", std::move(module)}}); }

using FormatterTest = LogFixture;

TEST_F(FormatterTest, LevelsMapToFlagsAndFlagsToWords) {
  const std::pair<std::int64_t, unsigned> levels[] = {
      {0, vx::kLogFlagDebug}, {1, vx::kLogFlagInfo},  {2, vx::kLogFlagWarning},
      {3, vx::kLogFlagError}, {7, vx::kLogFlagDebug}, {-1, vx::kLogFlagDebug},
  };
  for (auto [level, flag] : levels) EXPECT_EQ(vxLogFlagForLevel(level), flag) << level;

  const std::pair<unsigned, const char*> words[] = {{8, "DEBUG"}, {4, "INFO"}, {2, "WARN"},
                                                    {1, "ERROR"}, {16, "OTHER"}, {3, "OTHER"}};
  for (auto [flag, word] : words) {
    EXPECT_EQ(VXConsoleLogFormatter::getFlagStringWithMessage(record(flag, {})), word) << flag;
  }
}

TEST_F(FormatterTest, ConsoleLineInLocalTimeWithModuleWord) {
  struct Case {
    vx::Value tag;
    const char* module;
  };
  const Case cases[] = {
      {tagOf("Demo"), "Demo"},
      {tagOf(""), "OtherModule"},
      {tagOf(5), "OtherModule"},
      {vx::Value(vx::Dictionary{}), "OtherModule"},
      {vx::Value(), "OtherModule"},
      {vx::Value("Demo"), "OtherModule"},  // a tag that is not a dictionary
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tag.description());
    // 12.9 s past the minute: fractions are dropped, not rounded.
    auto m = record(vx::kLogFlagWarning, c.tag, "50% done", kFixtureWallTime + 12.9);
    EXPECT_EQ(VXConsoleLogFormatter::getFormatLogMessage(m),
              std::string("2020-09-14 04:00:12 [WARN] <") + c.module + "> 50% done");
  }
  VXPlainLogFormatter plain;
  EXPECT_EQ(plain.formatLogMessage(record(vx::kLogFlagDebug, tagOf("A"), "x")),
            "2020-09-14 04:00:00 [DEBUG] <A> x");
}

TEST_F(FormatterTest, ConsoleFormatterKeepsTheChosenLevelAndMoreSevere) {
  struct Case {
    const char* name;
    std::optional<std::int64_t> storedLevel;
    std::vector<unsigned> kept;
  };
  const Case cases[] = {
      {"no stored level", std::nullopt, {1, 2, 4, 8}},
      {"info", 1, {1, 2, 4}},
      {"warning", 2, {1, 2}},
      {"error", 3, {1}},
      {"out of range counts as debug", 9, {1, 2, 4, 8}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.storedLevel) {
      vx::UserDefaults::standard()->setInteger(*c.storedLevel, kVXLogCustomLevel);
    } else {
      vx::UserDefaults::standard()->removeObjectForKey(kVXLogCustomLevel);
    }
    VXConsoleLogFormatter formatter;
    std::vector<unsigned> kept;
    for (unsigned flag : {1u, 2u, 4u, 8u}) {
      if (formatter.formatLogMessage(record(flag, tagOf("M")))) kept.push_back(flag);
    }
    EXPECT_EQ(kept, c.kept);
  }
}

TEST_F(FormatterTest, ConsoleFormatterDropsRecordsMarkedOffTheConsole) {
  VXConsoleLogFormatter formatter;
  auto tag = [](vx::Value console) {
    return vx::Value::dict({{"module", "M"}, {"consoleLog", std::move(console)}});
  };
  EXPECT_FALSE(formatter.formatLogMessage(record(vx::kLogFlagError, tag(false))));
  EXPECT_TRUE(formatter.formatLogMessage(record(vx::kLogFlagError, tag(true))));
  EXPECT_TRUE(formatter.formatLogMessage(record(vx::kLogFlagError, tagOf("M"))));
  formatter.setConsoleVXLoggerLevel(3);
  EXPECT_EQ(formatter.consoleLevel(), vx::kLogFlagError);
}

TEST_F(FormatterTest, EncryptedRecordIsHexOfTheJsonRecordUnderTheLogKey) {
  VXEncryptedLogFormatter formatter;
  auto m = record(vx::kLogFlagWarning, tagOf(""), "line \"quoted\" ünïcode", kFixtureWallTime + 12.9);
  auto hex = formatter.formatLogMessage(m);
  ASSERT_TRUE(hex);
  EXPECT_EQ(hex->size() % 32, 0u);
  EXPECT_EQ(hex->find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_EQ(formatter.aesKey().size(), 16u);

  auto json = vxLogAES128DecryptFromHex(*hex, formatter.aesKey());
  ASSERT_TRUE(json);
  // Compact: no white space between tokens, one line.
  EXPECT_EQ(json->find(": "), std::string::npos);
  EXPECT_EQ(json->find(", "), std::string::npos);
  EXPECT_EQ(json->find('\n'), std::string::npos);
  auto value = vx::parseJson(*json);
  ASSERT_TRUE(value.ok());
  const auto expected = vx::Value::dict({
      {"payload", vx::Value::array({vx::Value::dict({{"func", "-[Demo run]"}}),
                                    vx::Value::dict({{"log", "line \"quoted\" ünïcode"}})})},
      {"timestamp", vx::Value(static_cast<std::int64_t>(kFixtureWallTime) + 12)},
      {"level", "WARN"},
      {"module", "OtherModule"},
  });
  EXPECT_EQ(value.value(), expected);
  EXPECT_TRUE(value.value()["timestamp"].isInt());
}

TEST_F(FormatterTest, LogKeyIsTakenOnceAndOnlyWhole) {
  EXPECT_EQ(VXLogLibrarySettings::logKey().size(), 16u);
  EXPECT_FALSE(VXLogLibrarySettings::setLogKey("short"));
  VXEncryptedLogFormatter early;
  const std::string before = early.aesKey();
  ASSERT_TRUE(VXLogLibrarySettings::setLogKey("0123456789abcdef"));
  VXEncryptedLogFormatter late;
  EXPECT_EQ(late.aesKey(), "0123456789abcdef");
  EXPECT_EQ(early.aesKey(), before);  // a formatter keeps the key it took first
  auto hex = late.formatLogMessage(record(vx::kLogFlagInfo, {}));
  EXPECT_TRUE(vxLogAES128DecryptFromHex(*hex, "0123456789abcdef"));
  EXPECT_FALSE(vxLogAES128DecryptFromHex(*hex, before));
}

}  // namespace
