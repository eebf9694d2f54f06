#include <gtest/gtest.h>

#include "VXLogMacro/VXLogMacro.h"
#include "vx/log/Log.h"
#include "vx/runtime/Class.h"
#include "vx/sys/NotificationCenter.h"

namespace {

// Stands for the log library: its presence is what vxLog looks for.
class VXLoggerService : public vx::Object {
  VX_DECLARE_CLASS(VXLoggerService, vx::Object)
};

class VXLogMacroTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vx::ClassRegistry::shared().resetForTesting();
    vxLogResetLibraryCheckForTesting();
    token = vx::NotificationCenter::defaultCenter().addObserver(
        std::string(kKavoSmartLogNotification), [this](const vx::Notification& n) { seen.push_back(n.userInfo); });
  }
  void TearDown() override {
    vx::ClassRegistry::shared().resetForTesting();
    vxLogResetLibraryCheckForTesting();
  }
  std::vector<vx::Dictionary> seen;
  vx::ObserverToken token;
};

TEST_F(VXLogMacroTest, PostsOneRecordWithEveryFieldOnceTheLibraryIsThere) {
  vxLog(1, "Mod", "a.cpp", "f", 1, "before the library");
  EXPECT_TRUE(seen.empty());

  ASSERT_TRUE(vx::ClassRegistry::shared().registerClass<VXLoggerService>().ok());
  vxLog(7, nullptr, "a.cpp", "f", 12, "%s=%d", "count", 3);
  VXLogWarn("Mod", "plain");
  vxLog(1, "Mod", "a.cpp", "f", 1, nullptr);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].at("level").asInt(), 7);
  EXPECT_EQ(seen[0].at("module").asString(), "");
  EXPECT_EQ(seen[0].at("file").asString(), "a.cpp");
  EXPECT_EQ(seen[0].at("func").asString(), "f");
  EXPECT_EQ(seen[0].at("line").asInt(), 12);
  EXPECT_FALSE(seen[0].at("isSDK").asBool());
  EXPECT_EQ(seen[0].at("message").asString(), "count=3");
  EXPECT_EQ(seen[1].at("level").asInt(), 2);
  EXPECT_EQ(seen[1].at("module").asString(), "Mod");
  EXPECT_EQ(seen[1].at("message").asString(), "plain");
}

// A record can hold a whole server answer or a dump: the message is built up
// to the log system's bound only, and cut as the log system cuts what reaches
// it, so one note reads the same whichever way a long message came.
TEST_F(VXLogMacroTest, AHugeMessageIsBuiltOnlyUpToTheBoundAndCutAsTheLogSystemCuts) {
  ASSERT_TRUE(vx::ClassRegistry::shared().registerClass<VXLoggerService>().ok());
  // "%*s" pads to the width: a long result from a short call.
  struct Case {
    const char* what;
    std::size_t width;
  } cases[] = {
      {"at the bound", vx::kLogMessageMaxBytes},
      {"one byte over", vx::kLogMessageMaxBytes + 1},
      {"8 MiB", 8 * 1024 * 1024},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    seen.clear();
    vxLog(1, "Mod", "a.cpp", "f", 1, "%*s", static_cast<int>(c.width), "x");
    ASSERT_EQ(seen.size(), 1u);
    const std::string message = seen[0].at("message").asString();

    vx::Log log;
    std::vector<std::string> lines;
    log.addLogger(std::make_shared<vx::ConsoleLogger>([&](std::string_view l) { lines.emplace_back(l); }));
    vx::LogMessage record;
    record.message = std::string(c.width - 1, ' ') + "x";
    record.flag = vx::kLogFlagInfo;
    log.log(record);
    log.flush();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_LE(message.size(), vx::kLogMessageMaxBytes);
    // Compared whole, shown by their ends (the notes).
    auto end = [](const std::string& text) { return text.substr(text.size() - std::min<std::size_t>(text.size(), 40)); };
    EXPECT_TRUE(message == lines[0]) << "\"" << end(message) << "\" against the log system's \"" << end(lines[0]) << "\"";
  }
}

}  // namespace
