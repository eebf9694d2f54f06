#include "KavoSmartBaseKit/VXSDKLog.h"
#include "LogFixture.h"
#include "VXLogLibrary/VXLogFormatters.h"
#include "VXLogLibrary/VXLogLibraryImpl.h"
#include "VXLogMacro/VXLogMacro.h"
#include "VXLogNeighbours.h"
#include "VXModuleManager/VXLaunchTaskService.h"
#include "VXOEMConfig_iOS/VXCustomConfig.h"
#include "vx/runtime/Message.h"

namespace {

using LogLibraryTest = LogFixture;

std::vector<std::string> fieldOf(const std::vector<vx::Value>& records, std::string_view key) {
  std::vector<std::string> out;
  for (const auto& r : records) out.push_back(r[key].isString() ? r[key].asString() : r[key].description());
  return out;
}
std::vector<std::string> messagesOf(const std::vector<vx::Value>& records) {
  std::vector<std::string> out;
  for (const auto& r : records) out.push_back(r["payload"][1]["log"].asString());
  return out;
}

TEST_F(LogLibraryTest, ClassLoadRegistersTheLibraryAndSendsTheSDKsRecordsHere) {
  EXPECT_TRUE(VXLogLibraryRegisterClasses().ok());  // again: harmless
  EXPECT_NE(vx::ClassRegistry::shared().classNamed("VXLoggerService"), nullptr);
  EXPECT_TRUE(KavoSmartSDK::sharedInstance()->valueForKey(kVXLogToVXLogLibraryOption).asBool());
}

TEST_F(LogLibraryTest, BeforeStartRecordsAreLost) {
  VXLogError("Demo", "nobody listens yet");
  VXLoggerImpl::startLog();
  VXLogError("Demo", "written");
  EXPECT_EQ(messagesOf(writtenRecords()), std::vector<std::string>{"written"});
}

TEST_F(LogLibraryTest, StartAttachesOneEncryptedFileLoggerInTheSandboxCaches) {
  VXLoggerImpl::startLog();
  VXLoggerImpl::startLog();  // a second start changes nothing
  auto logger = VXLoggerImpl::getKavoFileLog();
  ASSERT_TRUE(logger);
  EXPECT_EQ(vx::Log::shared().allLoggers().size(), 1u);
  EXPECT_EQ(vx::Log::shared().allLoggers()[0].levelMask, 7u);
  EXPECT_EQ(logger->logsDirectory(), vx::Sandbox::caches() / "Logs");
  const auto rolling = logger->rolling();
  EXPECT_EQ(rolling.maximumFileSize, 10'485'760u);
  EXPECT_EQ(rolling.rollingFrequency, 86'400);
  EXPECT_EQ(rolling.maximumNumberOfLogFiles, 3u);
  EXPECT_EQ(rolling.logFilesDiskQuota, 31'457'280u);
  EXPECT_FALSE(VXLoggerImpl::getKavoConsoleLog());
  EXPECT_FALSE(VXLoggerImpl::getDebugFileLog());
}

TEST_F(LogLibraryTest, FileHoldsInfoAndMoreSevereFromAppAndSDK) {
  VXLoggerImpl::startLog();
  vxLog(2, "Demo", "Demo.cpp", "run", 10, "warned %d", 1);
  vxLog(0, "Demo", "Demo.cpp", "run", 11, "debug");
  vxLog(7, "Demo", "Demo.cpp", "run", 12, "out of range is debug");
  vxLog(3, nullptr, "Demo.cpp", "run", 13, "no module");
  vxLog(1, "", "Demo.cpp", "run", 14, "100%% sure");
  VXSDKLogInfo("SDKMod", "from the sdk");
  VXLoggerService::logWithLevel(3, "Direct", "f.cpp", "g", 1, "direct %s", "call");
  VXLoggerService::logWithLevel(3, "Direct", "f.cpp", "g", 1, nullptr);

  const auto records = writtenRecords();
  EXPECT_EQ(messagesOf(records),
            (std::vector<std::string>{"warned 1", "no module", "100% sure", "from the sdk", "direct call"}));
  EXPECT_EQ(fieldOf(records, "level"), (std::vector<std::string>{"WARN", "ERROR", "INFO", "INFO", "ERROR"}));
  EXPECT_EQ(fieldOf(records, "module"),
            (std::vector<std::string>{"Demo", "OtherModule", "OtherModule", "SDKMod", "Direct"}));
  EXPECT_EQ(records[0]["payload"][0]["func"].asString(), "run");
  EXPECT_EQ(records[0]["timestamp"].asInt(), static_cast<std::int64_t>(kFixtureWallTime));
}

TEST_F(LogLibraryTest, NotificationFieldsAndTheirDefaults) {
  VXLoggerImpl::startLog();
  std::vector<std::string> console;
  auto consoleLogger = std::make_shared<vx::ConsoleLogger>([&](std::string_view l) { console.emplace_back(l); });
  consoleLogger->setLogFormatter(std::make_shared<VXConsoleLogFormatter>());
  vx::Log::shared().addLogger(consoleLogger);

  auto post = [](vx::Dictionary info) {
    vx::NotificationCenter::defaultCenter().post(std::string(kKavoSmartLogNotification), {}, std::move(info));
  };
  post({{"message", "only a message"}});  // level 0: debug, console only
  post({{"level", 3}, {"module", "Quiet"}, {"message", "off the console"}, {"consoleLog", false}});
  post({{"level", 1}, {"module", "M"}, {"message", "a %s and %d stay as written"}});
  vx::Log::shared().flush();

  EXPECT_EQ(console, (std::vector<std::string>{"2020-09-14 04:00:00 [DEBUG] <OtherModule> only a message",
                                               "2020-09-14 04:00:00 [INFO] <M> a %s and %d stay as written"}));
  EXPECT_EQ(messagesOf(writtenRecords()),
            (std::vector<std::string>{"off the console", "a %s and %d stay as written"}));
}

TEST_F(LogLibraryTest, ModuleDeclaresItsLaunchTaskAndService) {
  auto module = vx::ClassRegistry::shared().createInstance("VXLogLibraryImpl");
  ASSERT_TRUE(module);
  EXPECT_EQ(vx::send(module, "registLaunchTasks"), vx::Value::array({"VXLogLibraryTask"}));
  auto services = vx::send(module, "registModuleServices").asArray();
  ASSERT_EQ(services.size(), 1u);
  auto info = services[0].asObjectOf<VXModuleServiceInfo>();
  ASSERT_TRUE(info);
  EXPECT_EQ(info->protocol(), vx::protocolOf<VXLogLibraryProtocol>());
  EXPECT_EQ(info->implClass(), &VXLogLibraryProtocolImpl::staticClass());

  EXPECT_EQ(VXLaunchTaskService::runModeOf(VXLogLibraryTask::staticClass()), 666u);
  EXPECT_EQ(VXLaunchTaskService::priorityOf(VXLogLibraryTask::staticClass()), 1001u);
  auto task = vx::ClassRegistry::shared().createInstance("VXLogLibraryTask");
  vx::send(task, "start");
  EXPECT_TRUE(VXLoggerImpl::getKavoFileLog());
}

TEST_F(LogLibraryTest, ConsoleLevelIsStoredAndAppliedToAnAttachedConsoleLogger) {
  VXLogLibraryProtocolImpl service;
  service.changeAndSaveConsoleLogLevel(2);  // no console logger: only stored
  EXPECT_EQ(vx::UserDefaults::standard()->integerForKey(kVXLogCustomLevel), 2);

  auto formatter = std::make_shared<VXConsoleLogFormatter>();
  EXPECT_EQ(formatter->consoleLevel(), vx::kLogFlagWarning);
  auto console = std::make_shared<vx::ConsoleLogger>([](std::string_view) {});
  console->setLogFormatter(formatter);
  vx::Log::shared().addLogger(console);
  service.changeAndSaveConsoleLogLevel(3);
  EXPECT_EQ(formatter->consoleLevel(), vx::kLogFlagError);
  EXPECT_EQ(vx::UserDefaults::standard()->integerForKey(kVXLogCustomLevel), 3);
}

TEST_F(LogLibraryTest, DebugLogTextAndPathsNeedThePlainFileLogger) {
  VXLogLibraryProtocolImpl service;
  EXPECT_EQ(service.getAllLogString(), "");
  EXPECT_FALSE(service.getDebugLogPaths());

  auto debugLogger = std::make_shared<vx::FileLogger>(sandbox.root() / "Debug", "debug");
  debugLogger->setLogFormatter(std::make_shared<VXPlainLogFormatter>());
  vx::Log::shared().addLogger(debugLogger);
  VXLoggerService::logWithLevel(0, "A", "f", "g", 1, "first");
  vx::Log::shared().flush();
  debugLogger->rollLogFile();
  clock->advance(std::chrono::seconds(1));
  VXLoggerService::logWithLevel(1, "B", "f", "g", 1, "second");
  vx::Log::shared().flush();

  EXPECT_EQ(service.getAllLogString(),
            "2020-09-14 04:00:00 [DEBUG] <A> first\n2020-09-14 04:00:01 [INFO] <B> second\n");
  auto paths = service.getDebugLogPaths();
  ASSERT_TRUE(paths);
  ASSERT_EQ(paths->size(), 2u);
  EXPECT_EQ(readAll((*paths)[0]), "2020-09-14 04:00:01 [INFO] <B> second\n");
}

TEST(LogAlertContent, LinesInOrderWithOptionalCommitAndAccount) {
  struct Case {
    const char* name;
    std::string commit;
    std::string user;
    std::string expected;
  };
  const std::string head = "Send logs?\nApp Version: 2.1.0\nBuild ID: 210\n";
  const std::string tail = "SDK Version: 3.26.5\nClient ID: key123\n";
  const Case cases[] = {
      {"full hash, user", "0123456789abcdef0123456789abcdef01234567", "a@b.c",
       head + "Commit ID: 0123456\n" + tail + "User Account: a@b.c"},
      {"short hash", "abc", "", head + "Commit ID: abc\n" + tail},
      {"no hash, no user", "", "", head + tail},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    VXLogAlertFacts facts{"Send logs?", "2.1.0", "210", c.commit, "3.26.5", "key123", c.user};
    EXPECT_EQ(vxLogAlertContent(facts), c.expected);
  }
}

TEST_F(LogLibraryTest, AlertContentReadsBundleConfigurationAndUser) {
  const auto bundle = sandbox.root() / "bundle";
  std::filesystem::create_directories(bundle);
  std::ofstream(bundle / "Info.plist") << R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>CFBundleShortVersionString</key><string>2.1.0</string>
<key>CFBundleVersion</key><string>210</string>
</dict></plist>)";
  std::ofstream(bundle / "custom.json")
      << R"({"config": {"appEncryptKeyProd": "key123",
                      "_archive_config": {"git_hash": "0123456789abcdef0123456789abcdef01234567"}}})";
  vx::Bundle::setMainBundlePath(bundle.string());
  VXCustomConfig::resetForTesting();
  KavoSmartUser::sharedInstance()->setUserName("a@b.c");

  const auto text = VXLogLibraryProtocolImpl().getAlertContent();
  EXPECT_EQ(text, "log_upload_content\nApp Version: 2.1.0\nBuild ID: 210\nCommit ID: 0123456\n"
                  "SDK Version: 3.26.5\nClient ID: key123\nUser Account: a@b.c");
  VXCustomConfig::resetForTesting();
}

}  // namespace
