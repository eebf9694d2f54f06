#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <thread>

#include "../../sys/tests/FileModeTestSupport.h"
#include "vx/log/FileLogger.h"
#include "vx/log/Log.h"
#include "vx/sys/Clock.h"
#include "vx/sys/DispatchQueue.h"
#include "vx/sys/Sandbox.h"

namespace {

using vx::LogMessage;

LogMessage record(std::string text, unsigned flag = vx::kLogFlagInfo) {
  LogMessage m;
  m.message = std::move(text);
  m.flag = flag;
  return m;
}

std::string readAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class UpperFormatter : public vx::LogFormatter {
 public:
  std::optional<std::string> formatLogMessage(const LogMessage& m) override {
    if (m.message == "drop") return std::nullopt;
    std::string out = m.message;
    for (auto& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
  }
};

class FileLoggerTest : public ::testing::Test {
 protected:
  void SetUp() override { vx::Clock::setShared(clock); }
  void TearDown() override { vx::Clock::setShared(nullptr); }

  std::unique_ptr<vx::FileLogger> makeLogger(vx::LogFileRolling rolling) {
    auto logger = std::make_unique<vx::FileLogger>(sandbox.root() / "Logs", "app log");
    logger->setRolling(rolling);
    return logger;
  }

  vx::TemporarySandbox sandbox;
  std::shared_ptr<vx::ManualClock> clock = std::make_shared<vx::ManualClock>();
};

TEST_F(FileLoggerTest, WritesOneLinePerRecordThroughTheFormatter) {
  auto logger = makeLogger({});
  logger->setLogFormatter(std::make_shared<UpperFormatter>());
  logger->logMessage(record("first"));
  logger->logMessage(record("drop"));
  logger->logMessage(record("ends\n"));
  const auto files = logger->sortedLogFilePaths();
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0], logger->currentLogFilePath());
  EXPECT_EQ(readAll(files[0]), "FIRST\nENDS\n");
  EXPECT_EQ(std::filesystem::status(files[0]).permissions() & std::filesystem::perms::others_read,
            std::filesystem::perms::none);
}

// Log files are private, and so are the folders the logger makes for them:
// their names tell when the program ran.
TEST_F(FileLoggerTest, TheFoldersItMakesArePrivateWhateverTheUmask) {
  const vx::testing::ScopedUmask permissive(0);
  vx::FileLogger logger(sandbox.root() / "Logs" / "app", "app");
  logger.logMessage(record("first"));
  ASSERT_EQ(logger.sortedLogFilePaths().size(), 1u);
  for (const auto& folder : {sandbox.root() / "Logs", sandbox.root() / "Logs" / "app"}) {
    SCOPED_TRACE(folder.string());
    EXPECT_EQ(vx::testing::modeOf(folder), 0700u);
  }
  EXPECT_EQ(vx::testing::modeOf(logger.currentLogFilePath()), 0600u);
}

TEST_F(FileLoggerTest, RollsBySizeAgeAndOnRequestNewestFirst) {
  vx::LogFileRolling rolling;
  rolling.maximumFileSize = 10;
  rolling.rollingFrequency = 60;
  rolling.maximumNumberOfLogFiles = 0;
  rolling.logFilesDiskQuota = 0;
  auto logger = makeLogger(rolling);
  logger->logMessage(record("0123456789"));  // reaches the size: closed
  logger->logMessage(record("a"));           // same millisecond: a copy name
  clock->advance(std::chrono::seconds(59));
  logger->logMessage(record("b"));  // still young
  clock->advance(std::chrono::seconds(1));
  logger->logMessage(record("c"));  // 60 s old: new file
  logger->rollLogFile();
  EXPECT_TRUE(logger->currentLogFilePath().empty());
  logger->logMessage(record("d"));

  const auto infos = logger->sortedLogFileInfos();
  ASSERT_EQ(infos.size(), 4u);
  EXPECT_EQ(readAll(infos[0].path), "d\n");
  EXPECT_EQ(readAll(infos[1].path), "c\n");
  EXPECT_EQ(readAll(infos[2].path), "a\nb\n");
  EXPECT_EQ(readAll(infos[3].path), "0123456789\n");
  EXPECT_EQ(infos[3].fileName, "app log 2020-09-13 12-26-40-000.log");
  EXPECT_EQ(infos[2].fileName, "app log 2020-09-13 12-26-40-000 2.log");
  EXPECT_DOUBLE_EQ(infos[1].creationDate.secondsSince1970, 1'600'000'060.0);
}

TEST_F(FileLoggerTest, DeletesOldestBeyondCountOrQuotaButNeverTheCurrentFile) {
  // Files of 5, 5, 5, 5 and 2 bytes, oldest first, then "f" in a new file;
  // old files are deleted whenever a new file starts.
  struct Case {
    const char* name;
    std::size_t maxFiles;
    std::uint64_t quota;
    std::vector<std::string> expectNewestFirst;
  };
  const Case cases[] = {
      {"count", 3, 0, {"f\n", "e\n", "dddd\n"}},
      {"quota", 0, 12, {"f\n", "e\n", "dddd\n", "cccc\n"}},
      {"quota below the newest closed file", 0, 1, {"f\n"}},
      {"no limits", 0, 0, {"f\n", "e\n", "dddd\n", "cccc\n", "bbbb\n", "aaaa\n"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    vx::TemporarySandbox box;
    vx::FileLogger logger(box.root() / "Logs", "app");
    logger.setRolling({0, 0, c.maxFiles, c.quota});
    for (const char* text : {"aaaa", "bbbb", "cccc", "dddd", "e"}) {
      logger.logMessage(record(text));
      logger.rollLogFile();
      clock->advance(std::chrono::seconds(1));
    }
    logger.logMessage(record("f"));
    std::vector<std::string> seen;
    for (const auto& info : logger.sortedLogFileInfos()) seen.push_back(readAll(info.path));
    EXPECT_EQ(seen, c.expectNewestFirst);
  }
}

TEST_F(FileLoggerTest, ARestartAppendsToTheNewestFileWhileItIsYoungAndSmall) {
  vx::LogFileRolling rolling{100, 60, 0, 0};
  makeLogger(rolling)->logMessage(record("before"));
  {
    auto again = makeLogger(rolling);
    again->logMessage(record("after"));
    ASSERT_EQ(again->sortedLogFilePaths().size(), 1u);
    EXPECT_EQ(readAll(again->currentLogFilePath()), "before\nafter\n");
  }
  clock->advance(std::chrono::seconds(60));
  auto later = makeLogger(rolling);
  later->logMessage(record("later"));
  EXPECT_EQ(later->sortedLogFilePaths().size(), 2u);
  EXPECT_EQ(readAll(later->currentLogFilePath()), "later\n");
}

TEST_F(FileLoggerTest, IgnoresFilesThatAreNotItsLogs) {
  auto logger = makeLogger({});
  std::filesystem::create_directories(sandbox.root() / "Logs");
  for (const char* name : {"notes.txt", "app log 2020-09-13.log", "app log 2020-09-13 12-26-40-000 x.log",
                           "app log 2020-09-13 12-26-40-000 1.log", "other.log"}) {
    std::ofstream(sandbox.root() / "Logs" / name) << "x";
  }
  EXPECT_TRUE(logger->sortedLogFilePaths().empty());
}

class LogSystemTest : public ::testing::Test {
 protected:
  void SetUp() override { vx::DispatchQueue::setRunAllOnMainForTesting(true); }
  void TearDown() override { vx::DispatchQueue::setRunAllOnMainForTesting(false); }
};

TEST_F(LogSystemTest, EachLoggerGetsTheFlagsItsMaskAdmits) {
  vx::Log log;
  std::vector<std::string> all, infoAndUp;
  log.addLogger(std::make_shared<vx::ConsoleLogger>([&](std::string_view l) { all.emplace_back(l); }));
  auto filtered = std::make_shared<vx::ConsoleLogger>([&](std::string_view l) { infoAndUp.emplace_back(l); });
  log.addLogger(filtered, vx::kLogFlagError);
  log.addLogger(filtered, vx::kLogLevelInfo);  // again: only the mask changes
  EXPECT_EQ(log.allLoggers().size(), 2u);
  for (unsigned flag : {vx::kLogFlagError, vx::kLogFlagWarning, vx::kLogFlagInfo, vx::kLogFlagDebug}) {
    log.log(record("f" + std::to_string(flag), flag));
  }
  log.flush();
  EXPECT_EQ(all, (std::vector<std::string>{"f1", "f2", "f4", "f8"}));
  EXPECT_EQ(infoAndUp, (std::vector<std::string>{"f1", "f2", "f4"}));

  log.removeLogger(filtered);
  log.log(record("later", vx::kLogFlagError));
  log.flush();
  EXPECT_EQ(infoAndUp.size(), 3u);
  EXPECT_EQ(all.back(), "later");
}

// A record can carry anything a caller formats (a whole server answer); what
// the loggers get is bounded, on a character boundary, and says it was cut.
TEST_F(LogSystemTest, LongMessagesAreCutToTheBoundWithANoteOfTheirLength) {
  vx::Log log;
  std::vector<std::string> lines;
  log.addLogger(std::make_shared<vx::ConsoleLogger>([&](std::string_view l) { lines.emplace_back(l); }));
  const std::string atBound(vx::kLogMessageMaxBytes, 'a');
  std::string characters;  // three-byte characters, so a cut at the bound falls inside one
  while (characters.size() < 2 * vx::kLogMessageMaxBytes) characters += "\u20ac";
  const std::string huge(8 * 1024 * 1024, 'h');
  struct Case {
    const char* what;
    const std::string& message;
    bool cut;
  } cases[] = {{"at the bound", atBound, false}, {"multi-byte characters", characters, true}, {"8 MiB", huge, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    lines.clear();
    log.log(record(c.message));
    log.flush();
    ASSERT_EQ(lines.size(), 1u);
    const std::string& line = lines[0];
    if (!c.cut) {
      EXPECT_EQ(line, c.message);
      continue;
    }
    EXPECT_LE(line.size(), vx::kLogMessageMaxBytes);
    const std::string note = "\u2026 [cut: " + std::to_string(c.message.size()) + " bytes]";
    ASSERT_TRUE(line.ends_with(note)) << line.substr(line.size() - 40);
    const std::string kept = line.substr(0, line.size() - note.size());
    EXPECT_EQ(kept, c.message.substr(0, kept.size()));
    EXPECT_GT(kept.size(), vx::kLogMessageMaxBytes - 64);
    EXPECT_NE(static_cast<unsigned char>(c.message[kept.size()]) & 0xC0, 0x80) << "cut inside a character";
  }
}

TEST_F(LogSystemTest, RecordsWaitOnTheQueueUntilItRuns) {
  vx::Log log;
  std::vector<std::string> lines;
  log.addLogger(std::make_shared<vx::ConsoleLogger>([&](std::string_view l) { lines.emplace_back(l); }));
  log.log(record("queued"));
  EXPECT_TRUE(lines.empty());
  log.flush();
  EXPECT_EQ(lines, std::vector<std::string>{"queued"});
}

}  // namespace

namespace {

TEST(LogSystemThreads, RecordsFromManyThreadsAllReachTheFile) {
  vx::TemporarySandbox sandbox;
  vx::Log log;
  auto logger = std::make_shared<vx::FileLogger>(sandbox.root() / "Logs", "app");
  log.addLogger(logger, vx::kLogLevelInfo);
  constexpr int kThreads = 4, kRecords = 200;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&log, t] {
      for (int i = 0; i < kRecords; ++i) {
        log.log(record("t" + std::to_string(t) + " " + std::to_string(i)));
        log.log(record("debug is dropped", vx::kLogFlagDebug));
      }
    });
  }
  for (auto& thread : threads) thread.join();
  log.flush();
  const std::string text = readAll(logger->currentLogFilePath());
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), kThreads * kRecords);
  EXPECT_EQ(text.find("debug"), std::string::npos);
  // Each thread's records keep their order.
  EXPECT_LT(text.find("t0 0\n"), text.find("t0 199\n"));
}

}  // namespace
