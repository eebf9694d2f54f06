#pragma once
// A sandbox, a manual clock at a fixed wall time, a phone zone of GMT+8, all
// queues on the main loop, and the library loaded (classes registered, SDK
// option set) but not started.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "KavoSmartBaseKit/KavoSmartSDK.h"
#include "KavoSmartBaseKit/KavoSmartUser.h"
#include "VXLogKeyCrypto.h"
#include "VXLogLibrary/VXLogSettings.h"
#include "VXLogLibrary/VXLoggerImpl.h"
#include "VXModuleManager/VXModuleCenter.h"
#include "vx/log/Log.h"
#include "vx/runtime/Json.h"
#include "vx/sys/Bundle.h"
#include "vx/sys/Clock.h"
#include "vx/sys/DispatchQueue.h"
#include "vx/sys/RunLoop.h"
#include "vx/sys/Sandbox.h"
#include "vx/sys/TimeZone.h"
#include "vx/sys/UserDefaults.h"

// 2020-09-13 20:00:00 UTC, 04:00 on the 14th in the phone's zone.
inline constexpr double kFixtureWallTime = 1'600'027'200.0;

class LogFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    vx::DispatchQueue::setRunAllOnMainForTesting(true);
    vx::Clock::setShared(clock);
    vx::TimeZone::setLocal(vx::TimeZone::timeZoneForSecondsFromGMT(8 * 3600));
    vx::UserDefaults::resetForTesting();
    VXModuleServiceRegistry::oneInstance()->resetForTesting();
    KavoSmartUser::sharedInstance()->resetForTesting();
    VXLoggerImpl::load();
  }

  void TearDown() override {
    vx::RunLoop::main().runUntilIdle();
    VXLoggerImpl::resetForTesting();
    VXLogLibrarySettings::resetLogKey();
    VXModuleServiceRegistry::oneInstance()->resetForTesting();
    KavoSmartSDK::sharedInstance()->resetForTesting();
    KavoSmartUser::sharedInstance()->resetForTesting();
    vx::UserDefaults::resetForTesting();
    vx::Bundle::setMainBundlePath("");
    vx::Bundle::resetForTesting();
    vx::TimeZone::setLocal(std::nullopt);
    vx::Clock::setShared(nullptr);
    vx::DispatchQueue::setRunAllOnMainForTesting(false);
  }

  static std::string readAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  // The records of a log file, each line decrypted with the log key and
  // read as JSON; a line that does not decrypt fails the test.
  static std::vector<vx::Value> decryptFile(const std::filesystem::path& path) {
    std::vector<vx::Value> records;
    std::istringstream lines(readAll(path));
    for (std::string line; std::getline(lines, line);) {
      // Whole cipher blocks as lower-case hex, one record per line.
      EXPECT_EQ(line.size() % 32, 0u) << line;
      EXPECT_EQ(line.find_first_not_of("0123456789abcdef"), std::string::npos) << line;
      auto json = vxLogAES128DecryptFromHex(line, VXLogLibrarySettings::logKey());
      EXPECT_TRUE(json.has_value()) << line;
      if (!json) continue;
      auto value = vx::parseJson(*json);
      EXPECT_TRUE(value.ok()) << *json;
      if (!value.ok()) continue;
      EXPECT_EQ(value.value().size(), 4u) << *json;  // payload, timestamp, level, module
      records.push_back(value.value());
    }
    return records;
  }

  // Every record written so far by the encrypted file logger, oldest first.
  std::vector<vx::Value> writtenRecords() {
    vx::Log::shared().flush();
    std::vector<vx::Value> all;
    auto logger = VXLoggerImpl::getKavoFileLog();
    if (!logger) return all;
    auto paths = logger->sortedLogFilePaths();
    for (auto it = paths.rbegin(); it != paths.rend(); ++it) {
      for (auto& r : decryptFile(*it)) all.push_back(std::move(r));
    }
    return all;
  }

  vx::TemporarySandbox sandbox;
  std::shared_ptr<vx::ManualClock> clock =
      std::make_shared<vx::ManualClock>(vx::Clock::TimePoint{}, vx::Date{kFixtureWallTime});
};
