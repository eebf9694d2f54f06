// One language pack update from the cloud call to the merged pack, with the
// cloud answered through the request transport and the archive served by a
// replaced download function.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include "KavoSmartBaseKit/KavoSmartSDK.h"
#include "KavoSmartBaseKit/VXApiTestTransport.h"
#include "TarBuilder.h"
#include "VXFoundationKit_iOS/VXLocalizedBundleManager.h"
#include "VXKVStorageLibrary/VXKVInstance.h"
#include "VXKVStorageLibrary/VXKVStorage.h"
#include "VXLanguageDynamicBiz/VXAppLanguage.h"
#include "VXLanguageDynamicBiz/VXLanguagePackCache.h"
#include "VXLanguageDynamicUpdate/VXLanguageDynamicUpdate.h"
#include "VXLanguageDynamicUpdate/VXLanguagePackDownloader.h"
#include "VXModuleManager/VXLaunchTaskService.h"
#include "VXModuleManager/VXModuleCenter.h"
#include "VXModuleManager/VXModuleLoader.h"
#include "VXOEMConfig_iOS/VXCustomConfig.h"
#include "vx/crypto/Digest.h"
#include "vx/crypto/Hex.h"
#include "vx/sys/Bundle.h"
#include "vx/sys/DispatchQueue.h"
#include "vx/sys/RunLoop.h"
#include "vx/sys/Sandbox.h"
#include "vx/sys/UserDefaults.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kPackUrl = "https://127.0.0.1/language/pack.tar";
const std::string kApi(kVXLanguageUpdateApi);

fs::path fixtureBundle() {
  const char* root = std::getenv("VX_SOURCE_DIR");
  fs::path base = root ? fs::path(root) : fs::path(VX_TEST_SOURCE_FALLBACK);
  return base / "foundation" / "VXLanguageDynamicBiz" / "tests" / "data" / "bundle";
}

std::string sha256(const vx::Bytes& bytes) {
  return vx::crypto::hexEncode(vx::crypto::sha256(bytes).value());
}

vx::Bytes packArchive(const char* json) { return makeTar({{"pack.json", TarEntry::File, json, {}}}); }

// What one update ended with.
struct Outcome {
  int successes = 0;
  std::vector<vx::Error> failures;
};

class UpdateTest : public ::testing::Test {
 public:
  void SetUp() override {
    vx::DispatchQueue::setRunAllOnMainForTesting(true);
    vx::Bundle::setMainBundlePath(fixtureBundle().string());
    resetAll();
    VXAppLanguage::languageSwitchTo("en");
    previousDownload_ = VXLanguagePackDownloader::setDownloadFunction(
        [this](const std::string& url, VXLanguagePackDownloadCompletion completion) {
          downloads_.push_back(url);
          auto it = served_.find(url);
          if (it == served_.end()) {
            completion(vx::Error("test", 1, "nothing served at " + url));
          } else {
            completion(it->second);
          }
        });
    // The pack and bucket held before the update.
    ASSERT_TRUE(VXDynamicLanguagePackCache::sharedInstance()->setCache(
        vx::Dictionary{{"en", vx::Value::dict({{"a", "1"}, {"b", "2"}})}}));
    ASSERT_TRUE(VXKVStorage::setStringValue(std::string("bucket-1"), kVXLanguageCurrentFlag));
    folder_ = vx::Sandbox::caches() / "serverLanguage";
    fs::create_directories(folder_);
    std::ofstream(folder_ / "held.json") << "{}";
  }
  void TearDown() override {
    VXLanguagePackDownloader::setDownloadFunction(previousDownload_);
    vx::RunLoop::main().runUntilIdle();
    resetAll();
    vx::Bundle::setMainBundlePath("");
    vx::DispatchQueue::setRunAllOnMainForTesting(false);
  }
  static void resetAll() {
    vx::UserDefaults::resetForTesting();
    vx::Bundle::resetForTesting();
    VXKVInstance::resetForTesting();
    VXCustomConfig::resetForTesting();
    KavoSmartSDK::sharedInstance()->resetForTesting();
    VXModuleLoader::resetForTesting();
    VXModuleServiceRegistry::oneInstance()->resetForTesting();
    VXLocalizedBundleManager::sharedInstance()->resetForTesting();
    VXDynamicLanguagePackCache::sharedInstance()->localized()->refreshMemoryLocalizedCache();
  }

  void answerUpdate(const vx::Bytes& archive, vx::Dictionary extra = {}) {
    vx::Dictionary result{{"fileUrl", kPackUrl}, {"languageBucket", "bucket-2"}, {"sha256", sha256(archive)}};
    for (auto& [k, v] : extra) result[k] = v;
    transport_.answer(kApi, vx::Value(std::move(result)));
    served_.insert_or_assign(kPackUrl, VXLanguagePackDownloadResponse{200, archive});
  }

  Outcome runUpdate() {
    Outcome outcome;
    auto impl = std::make_shared<VXLanguageDynamicUpdateImpl>();
    impl->updateLocalCacheWithSuccess([&outcome] { ++outcome.successes; },
                                      [&outcome](const vx::Error& e) { outcome.failures.push_back(e); });
    // Blocks run on the main queue, never inside the call.
    EXPECT_EQ(outcome.successes + outcome.failures.size(), 0u);
    vx::RunLoop::main().runUntilIdle();
    EXPECT_EQ(outcome.successes + outcome.failures.size(), 1u);
    return outcome;
  }

  static vx::Value heldPack() {
    return VXKVStorage::objectValueForKey(kVXLanguageDynamicUpdateCacheKey, VXKVObjectClass::Dictionary);
  }
  static vx::Value heldBucket() { return VXKVStorage::stringValueForKey(kVXLanguageCurrentFlag); }
  void expectNothingChanged(const char* name) {
    EXPECT_EQ(heldPack(), vx::Value::dict({{"en", vx::Value::dict({{"a", "1"}, {"b", "2"}})}})) << name;
    EXPECT_EQ(heldBucket(), vx::Value("bucket-1")) << name;
    EXPECT_EQ(VXDynamicLanguagePackCache::sharedInstance()->beforeLocalizedWithKey("b"), "2") << name;
    EXPECT_TRUE(fs::exists(folder_ / "held.json")) << name;
  }

  vx::TemporarySandbox sandbox_;
  VXApiTestTransport transport_;
  std::map<std::string, vx::Result<VXLanguagePackDownloadResponse>> served_;
  std::vector<std::string> downloads_;
  VXLanguagePackDownloadFunction previousDownload_;
  fs::path folder_;
};

TEST_F(UpdateTest, NewerPackIsMergedIntoTheHeldOne) {
  answerUpdate(packArchive(R"({"en":{"b":"3"},"de":{"a":"4"}})"));
  auto outcome = runUpdate();
  EXPECT_EQ(outcome.successes, 1);

  auto calls = transport_.callsOf(kApi);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].version, "1.0");
  EXPECT_EQ(vx::Value(calls[0].postData), vx::Value::dict({{"languageBucket", "bucket-1"}}));
  EXPECT_EQ(downloads_, std::vector<std::string>{kPackUrl});

  EXPECT_EQ(heldPack(), vx::Value::dict({{"en", vx::Value::dict({{"a", "1"}, {"b", "3"}})},
                                         {"de", vx::Value::dict({{"a", "4"}})}}));
  EXPECT_EQ(heldBucket(), vx::Value("bucket-2"));
  EXPECT_EQ(VXDynamicLanguagePackCache::sharedInstance()->beforeLocalizedWithKey("b"), "3");
  EXPECT_FALSE(fs::exists(folder_ / "held.json"));
  EXPECT_TRUE(fs::exists(folder_ / "pack.json"));
}

TEST_F(UpdateTest, FailuresChangeNothing) {
  const vx::Bytes good = packArchive(R"({"en":{"b":"3"}})");
  struct Case {
    const char* name;
    std::function<void(UpdateTest&)> arrange;
    std::string domain;
    std::int64_t code;
    std::string description;  // checked when not empty
  };
  const Case cases[] = {
      {"cloud call fails", [](UpdateTest& t) { t.transport_.fail(kApi, vx::Error("cloud", 501, "down")); }, "cloud",
       501, "down"},
      {"HTTP 404",
       [&good](UpdateTest& t) {
         t.answerUpdate(good);
         t.served_.insert_or_assign(kPackUrl, VXLanguagePackDownloadResponse{404, {}});
       },
       "com.kavo.smart", 404, "language download error, http code:404"},
      {"transport error",
       [&good](UpdateTest& t) {
         t.answerUpdate(good);
         t.served_.insert_or_assign(kPackUrl, vx::Error("net", -1004, "refused"));
       },
       "net", -1004, "refused"},
      {"digest mismatch",
       [&good](UpdateTest& t) { t.answerUpdate(good, {{"sha256", sha256(packArchive("{}"))}}); },
       kVXLanguagePackErrorDomain, static_cast<std::int64_t>(VXLanguagePackError::DigestMismatch), ""},
      {"no digest announced",
       [&good](UpdateTest& t) { t.answerUpdate(good, {{"sha256", ""}}); }, kVXLanguagePackErrorDomain,
       static_cast<std::int64_t>(VXLanguagePackError::DigestMissing), ""},
      {"entry leading outside",
       [](UpdateTest& t) {
         t.answerUpdate(makeTar({{"pack.json", TarEntry::File, R"({"en":{"b":"3"}})", {}},
                                 {"../../Documents/x", TarEntry::File, "x", {}}}));
       },
       kVXLanguagePackErrorDomain, static_cast<std::int64_t>(VXLanguagePackError::UnsafeArchive), ""},
      {"folder listed first",
       [](UpdateTest& t) {
         t.answerUpdate(makeTar({{"lang", TarEntry::Dir, {}, {}}, {"lang/p.json", TarEntry::File, "{}", {}}}));
       },
       kVXLanguagePackErrorDomain, static_cast<std::int64_t>(VXLanguagePackError::MalformedPack), ""},
      {"texts that are not texts",
       [](UpdateTest& t) { t.answerUpdate(packArchive(R"({"en":{"b":3}})")); }, kVXLanguagePackErrorDomain,
       static_cast<std::int64_t>(VXLanguagePackError::MalformedPack), ""},
  };
  for (const auto& c : cases) {
    c.arrange(*this);
    auto outcome = runUpdate();
    ASSERT_EQ(outcome.failures.size(), 1u) << c.name;
    EXPECT_EQ(outcome.failures[0].domain(), c.domain) << c.name;
    EXPECT_EQ(outcome.failures[0].code(), c.code) << c.name;
    if (!c.description.empty()) {
      EXPECT_EQ(outcome.failures[0].localizedDescription(), c.description) << c.name;
    }
    EXPECT_FALSE(outcome.failures[0].localizedDescription().empty()) << c.name;
    expectNothingChanged(c.name);
    EXPECT_FALSE(fs::exists(sandbox_.root() / "Documents/x")) << c.name;
  }
}

TEST_F(UpdateTest, NothingToUpdateSucceedsWithoutChanges) {
  struct Case {
    const char* name;
    std::function<void(UpdateTest&)> arrange;
    std::size_t cloudCalls;
    std::size_t downloads;
  };
  const Case cases[] = {
      {"no bucket anywhere",
       [](UpdateTest&) {
         VXKVStorage::removeValueForKey(kVXLanguageCurrentFlag);
         VXCustomConfig::sharedInstance()->setLanguageBucket("");
       },
       0, 0},
      {"empty address",
       [](UpdateTest& t) {
         t.transport_.answer(kApi, vx::Value::dict({{"fileUrl", ""}, {"languageBucket", "bucket-2"}}));
       },
       1, 0},
      {"no bucket in the result",
       [](UpdateTest& t) { t.transport_.answer(kApi, vx::Value::dict({{"fileUrl", kPackUrl}})); }, 1, 0},
      {"result not a dictionary", [](UpdateTest& t) { t.transport_.answer(kApi, vx::Value::array({})); }, 1, 0},
      {"empty pack", [](UpdateTest& t) { t.answerUpdate(packArchive("{}")); }, 1, 1},
  };
  for (const auto& c : cases) {
    std::size_t callsBefore = transport_.callsOf(kApi).size(), downloadsBefore = downloads_.size();
    c.arrange(*this);
    auto outcome = runUpdate();
    EXPECT_EQ(outcome.successes, 1) << c.name;
    EXPECT_EQ(transport_.callsOf(kApi).size() - callsBefore, c.cloudCalls) << c.name;
    EXPECT_EQ(downloads_.size() - downloadsBefore, c.downloads) << c.name;
    EXPECT_EQ(heldPack(), vx::Value::dict({{"en", vx::Value::dict({{"a", "1"}, {"b", "2"}})}})) << c.name;
    // Put the bucket back for the next case.
    VXKVStorage::setStringValue(std::string("bucket-1"), kVXLanguageCurrentFlag);
  }
}

TEST_F(UpdateTest, ConfiguredBucketUntilAPackIsHeldAndAfterCleaning) {
  auto impl = std::make_shared<VXLanguageDynamicUpdateImpl>();
  EXPECT_TRUE(impl->hasCache());
  impl->cleanLocalCache();
  EXPECT_FALSE(impl->hasCache());
  EXPECT_TRUE(heldPack().isNull());
  EXPECT_TRUE(heldBucket().isNull());
  EXPECT_FALSE(impl->beforeLocalizedWithKey("b"));

  answerUpdate(packArchive(R"({"en":{"b":"3"}})"));
  EXPECT_EQ(runUpdate().successes, 1);
  EXPECT_EQ(vx::Value(transport_.callsOf(kApi).back().postData), vx::Value::dict({{"languageBucket", "bucket-configured"}}));
  EXPECT_TRUE(impl->hasCache());
  EXPECT_EQ(heldBucket(), vx::Value("bucket-2"));
}

TEST(LanguagePackMerge, OneLevelDeep) {
  using D = vx::Dictionary;
  struct Case {
    const char* name;
    std::optional<vx::Value> held;
    vx::Value server;
    vx::Value merged;
  } cases[] = {
      {"texts replaced and added",
       vx::Value::dict({{"en", vx::Value::dict({{"a", "1"}, {"b", "2"}})}}),
       vx::Value::dict({{"en", vx::Value::dict({{"b", "3"}})}, {"de", vx::Value::dict({{"a", "4"}})}}),
       vx::Value::dict({{"en", vx::Value::dict({{"a", "1"}, {"b", "3"}})}, {"de", vx::Value::dict({{"a", "4"}})}})},
      {"nothing held", std::nullopt, vx::Value::dict({{"en", vx::Value::dict({{"a", "1"}})}}),
       vx::Value::dict({{"en", vx::Value::dict({{"a", "1"}})}})},
      {"held language that is not a dictionary stays",
       vx::Value::dict({{"en", "broken"}, {"de", vx::Value::dict({{"x", "1"}})}}),
       vx::Value::dict({{"en", vx::Value::dict({{"a", "1"}})}}),
       vx::Value::dict({{"en", "broken"}, {"de", vx::Value::dict({{"x", "1"}})}})},
      {"empty download", vx::Value::dict({{"en", vx::Value::dict({{"a", "1"}})}}), vx::Value(D()),
       vx::Value::dict({{"en", vx::Value::dict({{"a", "1"}})}})},
  };
  for (const auto& c : cases) {
    const D* held = c.held ? c.held->dictPtr() : nullptr;
    EXPECT_EQ(vx::Value(VXLanguageUpdateCache::_mergeCacheDict(held, c.server.asDictionary())), c.merged) << c.name;
  }
}

TEST_F(UpdateTest, ModuleDeclaresItsTaskAndService) {
  VXLanguageDynamicUpdateImpl impl;
  ASSERT_EQ(impl.registLaunchTasks().size(), 1u);
  EXPECT_EQ(impl.registLaunchTasks()[0], vx::Value("VXLanguageDynamicUpdateTask"));
  auto info = impl.registModuleServices().at(0).asObjectOf<VXModuleServiceInfo>();
  ASSERT_TRUE(info);
  EXPECT_EQ(info->protocol(), vx::protocolOf<VXLanguageDynamicUpdateProtocol>());
  EXPECT_EQ(info->implClass(), &VXLanguageDynamicUpdateImpl::staticClass());
  // The task runs in the background group at the default priority and
  // starts one update.
  const auto& task = VXLanguageDynamicUpdateTask::staticClass();
  EXPECT_EQ(VXLaunchTaskService::priorityOf(task), kVXLaunchTaskDefaultPriority);
  EXPECT_NE(VXLaunchTaskService::runModeOf(task), kVXLaunchTaskRunModeSerialMain);
  EXPECT_NE(VXLaunchTaskService::runModeOf(task), kVXLaunchTaskRunModeAsyncMain);
  answerUpdate(packArchive(R"({"en":{"b":"3"}})"));
  VXLaunchTaskService::startLaunchTask(task.createInstance());
  vx::RunLoop::main().runUntilIdle();
  EXPECT_EQ(heldBucket(), vx::Value("bucket-2"));
}

}  // namespace
