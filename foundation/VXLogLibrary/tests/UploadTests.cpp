#include "KavoSmartBaseKit/VXApiTestTransport.h"
#include "LogFixture.h"
#include "VXAPMLibrary/VXAPMServices.h"
#include "VXLogLibrary/VXLogLibraryImpl.h"
#include "VXLogLibrary/VXLoggerUploadService.h"
#include "VXLogMacro/VXLogMacro.h"

namespace {

// What analytics saw, in order; "forceUpload" marks the upload request.
std::vector<std::string> gAnalytics;
std::vector<vx::Dictionary> gEventAttributes;

class RecordingAnalytics : public vx::Object, public VXAnalyticsEventProtocol {
  VX_DECLARE_CLASS(RecordingAnalytics, vx::Object)
 public:
  void event(std::string_view eventId, const vx::Dictionary& attributes) override {
    gAnalytics.emplace_back(eventId);
    gEventAttributes.push_back(attributes);
  }
  void forceUpload() override { gAnalytics.emplace_back("forceUpload"); }
};

struct UploadOutcome {
  bool finished = false;
  bool succeeded = false;
  std::vector<std::string> paths;
  std::optional<vx::Error> error;
};

class UploadTest : public LogFixture {
 protected:
  void SetUp() override {
    LogFixture::SetUp();
    gAnalytics.clear();
    gEventAttributes.clear();
    VXModuleCenter::registService(&RecordingAnalytics::staticClass(), vx::protocolOf<VXAnalyticsEventProtocol>());
    api.answer(kVXLogUploadSignApi,
               vx::Value::dict({{"endUri", "https://storage.example/bucket/"},
                                {"cloudkey", "k1"},
                                {"headers", vx::Value::dict({{"Authorization", "signed"}, {"Content-Type", "text/plain"}})}}));
    previousStorage = VXLoggerUploadService::setStorageTransport(
        [this](const VXLogStoragePut& put, VXLogStorageCompletion completion) {
          puts.push_back(put);
          const std::string body(put.body.begin(), put.body.end());
          for (const auto& [marker, answer] : answers) {
            if (body.find(marker) != std::string::npos) return completion(answer.first, answer.second);
          }
          completion(200, std::nullopt);
        });
    VXLoggerImpl::startLog();
  }
  void TearDown() override {
    VXLoggerUploadService::setStorageTransport(previousStorage);
    LogFixture::TearDown();
  }

  // Writes one file per text (each record's message is the text), oldest
  // first, a second apart.
  void writeFiles(const std::vector<std::string>& texts) {
    for (const auto& text : texts) {
      VXLogInfo("Demo", "%s", text.c_str());
      vx::Log::shared().flush();
      VXLoggerImpl::getKavoFileLog()->rollLogFile();
      clock->advance(std::chrono::seconds(1));
    }
  }

  // The hex line a record with this message became, to pick out a file by
  // its PUT body.
  std::string markerOf(const std::string& text) {
    for (const auto& path : VXLoggerImpl::getKavoFileLog()->sortedLogFilePaths()) {
      for (const auto& r : decryptFile(path)) {
        if (r["payload"][1]["log"].asString() == text) {
          std::string hex = readAll(path);
          return hex.substr(0, hex.find('\n'));
        }
      }
    }
    ADD_FAILURE() << "no record " << text;
    return "?";
  }

  UploadOutcome upload() {
    UploadOutcome outcome;
    auto service = vx::ClassRegistry::shared().createInstance("VXLogLibraryProtocolImpl");
    auto typed = std::dynamic_pointer_cast<VXLogLibraryProtocol>(service);
    EXPECT_TRUE(typed);
    typed->uploadLogFileWithSuccess(
        [&](const std::vector<std::string>& paths) {
          outcome.finished = outcome.succeeded = true;
          outcome.paths = paths;
        },
        [&](const std::optional<vx::Error>& error) {
          outcome.finished = true;
          outcome.error = error;
        });
    EXPECT_FALSE(outcome.finished);  // the blocks run later, on the main loop
    vx::RunLoop::main().runUntilIdle();
    return outcome;
  }

  // The test's own records left in the log files (the library and the
  // configuration log records of their own).
  std::vector<std::string> remainingMessages() {
    std::vector<std::string> out;
    for (const auto& r : writtenRecords()) {
      if (r["module"].asString() == "Demo") out.push_back(r["payload"][1]["log"].asString());
    }
    return out;
  }

  VXApiTestTransport api;
  VXLogStorageTransport previousStorage;
  std::vector<VXLogStoragePut> puts;
  // PUT body marker -> status and transport error.
  std::vector<std::pair<std::string, std::pair<int, std::optional<vx::Error>>>> answers;
};

TEST_F(UploadTest, EveryFileIsSignedPutReportedAndDeleted) {
  writeFiles({"only"});
  const auto file = VXLoggerImpl::getKavoFileLog()->sortedLogFileInfos().at(0);
  const std::string content = readAll(file.path);
  KavoSmartUser::sharedInstance()->setUid("u1");
  KavoSmartUser::sharedInstance()->setUserName("a@b.c");

  const auto outcome = upload();
  ASSERT_TRUE(outcome.succeeded);
  EXPECT_EQ(outcome.paths, std::vector<std::string>{file.path.string()});

  const auto calls = api.callsOf(kVXLogUploadSignApi);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].version, "1.0");
  std::string uploadName = file.fileName;
  std::replace(uploadName.begin(), uploadName.end(), ' ', '_');
  EXPECT_NE(file.fileName, uploadName);  // the file logger's names hold blanks
  EXPECT_EQ(vx::Value(calls[0].postData), vx::Value::dict({{"uploadFileName", uploadName},
                                                           {"type", "text/plain"},
                                                           {"method", "PUT"},
                                                           {"biz", "pointlog"}}));
  ASSERT_EQ(puts.size(), 1u);
  EXPECT_EQ(puts[0].url, "https://storage.example/bucket/k1");
  EXPECT_EQ(vx::Value(puts[0].headers),
            vx::Value::dict({{"Authorization", "signed"}, {"Content-Type", "text/plain"}}));
  EXPECT_EQ(std::string(puts[0].body.begin(), puts[0].body.end()), content);

  EXPECT_EQ(gAnalytics, (std::vector<std::string>{kVXLogUploadEventId, "forceUpload"}));
  EXPECT_EQ(vx::Value(gEventAttributes.at(0)),
            vx::Value::dict({{"appId", ""},
                             {"appVersion", ""},
                             {"date", "20200914"},  // created at 04:00 local, 20:00 UTC the day before
                             {"platform", "iOS"},
                             {"logVersion", "1.1"},
                             {"uid", "u1"},
                             {"account", "a@b.c"},
                             {"storageInfo", vx::Value::dict({{"url", "https://storage.example/bucket/k1"}})}}));
  EXPECT_FALSE(std::filesystem::exists(file.path));
}

TEST_F(UploadTest, FailedFilesStayAndTheLastErrorIsReported) {
  writeFiles({"one", "two", "three"});
  struct Case {
    const char* name;
    std::pair<int, std::optional<vx::Error>> answer;
    bool expectError;
  };
  const Case cases[] = {
      {"status 403 without a transport error", {403, std::nullopt}, false},
      {"transport error", {0, vx::Error("Net", -1001, "timed out")}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    gAnalytics.clear();
    puts.clear();
    answers = {{markerOf("two"), c.answer}};
    const auto outcome = upload();
    ASSERT_TRUE(outcome.finished);
    EXPECT_FALSE(outcome.succeeded);
    EXPECT_EQ(outcome.error.has_value(), c.expectError);
    if (c.expectError) {
      EXPECT_EQ(outcome.error->code(), -1001);
    }
    EXPECT_EQ(remainingMessages(), std::vector<std::string>{"two"});
    // Two files reported, then the upload request, then the result.
    EXPECT_EQ(static_cast<std::size_t>(std::count(gAnalytics.begin(), gAnalytics.end(), kVXLogUploadEventId)),
              puts.size() - 1);
    EXPECT_EQ(gAnalytics.back(), "forceUpload");
    // Put the deleted files back for the next case.
    writeFiles({"one", "three"});
  }
}

TEST_F(UploadTest, SigningFailureFailsThatFileWithTheCallsError) {
  writeFiles({"kept"});
  api.fail(kVXLogUploadSignApi, vx::Error("Cloud", 401, "session expired"));
  const auto outcome = upload();
  ASSERT_TRUE(outcome.error);
  EXPECT_EQ(outcome.error->code(), 401);
  EXPECT_TRUE(puts.empty());
  EXPECT_EQ(remainingMessages(), std::vector<std::string>{"kept"});
}

TEST_F(UploadTest, WithoutFilesAskAnalyticsToUploadThenSucceedEmpty) {
  const auto outcome = upload();
  EXPECT_TRUE(outcome.succeeded);
  EXPECT_TRUE(outcome.paths.empty());
  EXPECT_EQ(gAnalytics, std::vector<std::string>{"forceUpload"});

  // The class-level entry does the same upload.
  std::optional<std::vector<std::string>> paths;
  VXLoggerService::uploadLogWithSuccess([&](const std::vector<std::string>& p) { paths = p; }, nullptr);
  vx::RunLoop::main().runUntilIdle();
  ASSERT_TRUE(paths);
  EXPECT_TRUE(paths->empty());
}

TEST_F(UploadTest, TheFileBeingWrittenIsClosedFirstAndLaterRecordsGoToANewFile) {
  VXLogInfo("Demo", "in the active file");
  vx::Log::shared().flush();
  const auto active = VXLoggerImpl::getKavoFileLog()->currentLogFilePath();
  ASSERT_FALSE(active.empty());
  // Files started from now on get names of their own.
  clock->advance(std::chrono::seconds(1));

  const auto outcome = upload();
  ASSERT_TRUE(outcome.succeeded);
  EXPECT_EQ(outcome.paths, std::vector<std::string>{active.string()});
  ASSERT_EQ(puts.size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(active));

  VXLogInfo("Demo", "after the upload");
  EXPECT_EQ(remainingMessages(), std::vector<std::string>{"after the upload"});
  EXPECT_EQ(VXLoggerImpl::getKavoFileLog()->sortedLogFilePaths().size(), 1u);
}

TEST_F(UploadTest, WithoutAStorageClientEveryFileFailsAndStays) {
  writeFiles({"kept"});
  VXLoggerUploadService::setStorageTransport(nullptr);
  const auto outcome = upload();
  ASSERT_TRUE(outcome.error);
  EXPECT_EQ(outcome.error->domain(), kVXLogLibraryErrorDomain);
  EXPECT_EQ(outcome.error->code(), kVXLogErrorNoStorageTransport);
  EXPECT_EQ(remainingMessages(), std::vector<std::string>{"kept"});
}

TEST_F(UploadTest, AccountNamesTheUserOrSaysWhyNot) {
  struct Case {
    std::optional<std::string> uid, userName;
    const char* expected;
  };
  const Case cases[] = {
      {std::nullopt, "a@b.c", "UNKNOW"},
      {"u1", "a@b.c", "a@b.c"},
      {"u1", std::nullopt, "SOCIAL"},
      {"u1", "", "SOCIAL"},
  };
  for (const auto& c : cases) {
    KavoSmartUser::sharedInstance()->setUid(c.uid);
    KavoSmartUser::sharedInstance()->setUserName(c.userName);
    EXPECT_EQ(VXLoggerUploadService::_getUserAccount(), c.expected);
  }
}

}  // namespace
