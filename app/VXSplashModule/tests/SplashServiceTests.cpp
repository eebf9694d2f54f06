#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "KavoSmartBaseKit/KavoSmartUser.h"
#include "KavoSmartBaseKit/VXApiTestTransport.h"
#include "VXEncryptImage_iOS/VXEncryptImageCache.h"
#include "VXEncryptImage_iOS/VXEncryptWebImage.h"
#include "VXKVStorageLibrary/VXKVInstance.h"
#include "VXKVStorageLibrary/VXKVStorage.h"
#include "VXSplashModule/VXSplashModuleImpl.h"
#include "vx/device/Reachability.h"
#include "vx/runtime/Json.h"
#include "vx/sys/Clock.h"
#include "vx/sys/DispatchQueue.h"
#include "vx/sys/FileUtil.h"
#include "vx/sys/RunLoop.h"
#include "vx/sys/Sandbox.h"
#include "vx/sys/UserDefaults.h"

namespace {

constexpr double kNowSeconds = 1'700'000'000;
constexpr double kNowMs = kNowSeconds * 1000;

vx::Value entry(const std::string& id, const std::string& uri, double start = kNowMs - 1000,
                double end = kNowMs + 1000, std::int64_t type = 1, const std::string& uid = "") {
  return vx::Value(vx::Dictionary{{"id", vx::Value(id)},           {"uri", vx::Value(uri)},
                                  {"duration", vx::Value(3.0)},    {"width", vx::Value(375.0)},
                                  {"height", vx::Value(600.0)},    {"startTime", vx::Value(start)},
                                  {"endTime", vx::Value(end)},     {"contentType", vx::Value(type)},
                                  {"uid", vx::Value(uid)},         {"jumpLink", vx::Value("https://x.example")}});
}

class SplashServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vx::DispatchQueue::setRunAllOnMainForTesting(true);
    clock_ = std::make_shared<vx::ManualClock>(vx::Clock::TimePoint{}, vx::Date{kNowSeconds});
    vx::Clock::setShared(clock_);
    VXKVInstance::resetForTesting();
    vx::UserDefaults::resetForTesting();
    KavoSmartUser::sharedInstance()->resetForTesting();
    VXSplashModuleImpl::resetSplashHandledForTesting();
    module_ = std::make_shared<VXSplashModuleImpl>();
  }
  void TearDown() override {
    vx::RunLoop::main().runUntilIdle();
    module_.reset();
    vx::Reachability::resetForTesting();
    KavoSmartUser::sharedInstance()->resetForTesting();
    VXKVInstance::resetForTesting();
    vx::UserDefaults::resetForTesting();
    vx::RunLoop::main().resetForTesting();
    vx::Clock::setShared(nullptr);
    vx::DispatchQueue::setRunAllOnMainForTesting(false);
  }
  void writeList(const vx::Array& entries) {
    ASSERT_TRUE(vx::writeFileAtomically(vx::Sandbox::caches() / kVXSplashFileName, vx::toJson(vx::Value(entries))).ok());
  }
  void cache(const std::string& uri) {
    const auto key = VXEncryptWebImageManager::sharedManager()->cacheKeyForURL(uri);
    const auto path = VXEncryptImageCache::sharedCache()->defaultCachePathForKey(key);
    std::filesystem::create_directories(path.parent_path());
    ASSERT_TRUE(vx::writeFileAtomically(path, std::string("picture")).ok());
  }
  void signIn(const std::string& uid) {
    KavoSmartUser::sharedInstance()->setSid(std::string("sid"));
    KavoSmartUser::sharedInstance()->setUid(uid);
  }
  // The entry chosen by a fresh launch, or empty.
  std::string launch() {
    VXSplashModuleImpl::resetSplashHandledForTesting();
    module_ = std::make_shared<VXSplashModuleImpl>();
    const bool shown = module_->enableSplash();
    vx::RunLoop::main().runUntilIdle();
    return shown ? module_->splash()->identifier : std::string();
  }

  vx::TemporarySandbox sandbox_;
  std::shared_ptr<vx::ManualClock> clock_;
  VXApiTestTransport transport_;
  std::shared_ptr<VXSplashModuleImpl> module_;
};

TEST_F(SplashServiceTest, WithoutAListNoSplashAndAFreshRequest) {
  EXPECT_FALSE(module_->enableSplash());
  vx::RunLoop::main().runUntilIdle();
  const auto calls = transport_.callsOf(kVXSplashListApiName);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].version, "2.0");
  // A second call in the same process answers NO.
  writeList({entry("a", "https://cdn.example/a.png")});
  cache("https://cdn.example/a.png");
  EXPECT_FALSE(module_->enableSplash());
}

TEST_F(SplashServiceTest, OnlyEligibleCachedEntriesShow) {
  struct Case {
    const char* name;
    vx::Value entry;
    bool cached;
    std::string signedIn;
    bool marketingAllowed;
    bool shows;
  };
  const std::vector<Case> cases = {
      {"cached and current", entry("e", "https://cdn.example/e.png"), true, "", false, true},
      {"not cached yet", entry("e", "https://cdn.example/e.png"), false, "", false, false},
      {"starts later", entry("e", "https://cdn.example/e.png", kNowMs + 1), true, "", false, false},
      {"ended", entry("e", "https://cdn.example/e.png", kNowMs - 2000, kNowMs), true, "", false, false},
      {"marketing without permission", entry("e", "https://cdn.example/e.png", kNowMs - 1, kNowMs + 1, 2), true, "u1",
       false, false},
      {"marketing with permission", entry("e", "https://cdn.example/e.png", kNowMs - 1, kNowMs + 1, 2), true, "u1",
       true, true},
      {"for a user, signed out", entry("e", "https://cdn.example/e.png", kNowMs - 1, kNowMs + 1, 1, "u1"), true, "",
       false, false},
      {"for another user", entry("e", "https://cdn.example/e.png", kNowMs - 1, kNowMs + 1, 1, "u1"), true, "u2", false,
       false},
      {"for this user", entry("e", "https://cdn.example/e.png", kNowMs - 1, kNowMs + 1, 1, "u1"), true, "u1", false,
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    KavoSmartUser::sharedInstance()->resetForTesting();
    std::filesystem::remove_all(VXEncryptImageCache::sharedCache()->defaultCachePathForKey("x").parent_path());
    writeList({c.entry});
    if (c.cached) cache("https://cdn.example/e.png");
    if (!c.signedIn.empty()) {
      signIn(c.signedIn);
      VXKVStorage::setNumberValue(vx::Value(c.marketingAllowed), std::string(kVXMarketingSplashEnableKeyPrefix) + c.signedIn);
    }
    EXPECT_EQ(launch(), c.shows ? "e" : "");
  }
}

TEST_F(SplashServiceTest, EitherOfTwoEligibleEntriesMayShow) {
  writeList({entry("a", "https://cdn.example/a.png"), entry("b", "https://cdn.example/b.png")});
  cache("https://cdn.example/a.png");
  cache("https://cdn.example/b.png");
  std::set<std::string> seen;
  for (int i = 0; i < 64 && seen.size() < 2; ++i) {
    writeList({entry("a", "https://cdn.example/a.png"), entry("b", "https://cdn.example/b.png")});
    seen.insert(launch());
  }
  EXPECT_EQ(seen, (std::set<std::string>{"a", "b"}));
}

TEST_F(SplashServiceTest, TheNewListReplacesTheFileAndDropsResourcesOfGoneEntries) {
  writeList({entry("old", "https://cdn.example/old.png")});
  cache("https://cdn.example/old.png");
  transport_.answer(kVXSplashListApiName, vx::Value(vx::Array{entry("new", "https://cdn.example/new.png")}));
  launch();
  const auto key = VXEncryptWebImageManager::sharedManager()->cacheKeyForURL("https://cdn.example/old.png");
  EXPECT_FALSE(VXEncryptImageCache::sharedCache()->containsImageForKey(key, VXImageCacheTypeDisk));
  auto text = vx::readTextFile(vx::Sandbox::caches() / kVXSplashFileName);
  ASSERT_TRUE(text.ok());
  EXPECT_NE(text.value().find("new.png"), std::string::npos);
}

TEST_F(SplashServiceTest, MarketingSwitchIsTheNegatedNoDisturbStatus) {
  signIn("u1");
  const std::string key = std::string(kVXMarketingSplashEnableKeyPrefix) + "u1";
  transport_.answer(kVXSplashNoDisturbApiName, vx::Value(false));
  module_->refreshMarketingSplashSwitch();
  vx::RunLoop::main().runUntilIdle();
  EXPECT_TRUE(VXKVStorage::boolValueForKey(key).asBool());
  EXPECT_EQ(transport_.callsOf(kVXSplashNoDisturbApiName).at(0).postData,
            (vx::Dictionary{{"type", vx::Value(std::int64_t{4})}}));

  transport_.fail(kVXSplashNoDisturbApiName, vx::Error("test", 1, "offline"));
  module_->refreshMarketingSplashSwitch();
  vx::RunLoop::main().runUntilIdle();
  EXPECT_FALSE(VXKVStorage::boolValueForKey(key).asBool());
}

}  // namespace

namespace {

TEST_F(SplashServiceTest, NewResourcesAreFetchedOnlyOverWiFi) {
  std::vector<std::string> fetched;
  std::vector<VXImageDownloadEvents> transfers;
  VXEncryptWebImageManager::setDownloadFunction(
      [&](const VXImageRequest& request, const std::optional<VXImageCredential>&, VXImageDownloadEvents events) {
        fetched.push_back(request.url);
        transfers.push_back(std::move(events));
        return std::function<void()>([] {});
      });
  vx::Reachability::setInternetRoute(vx::ReachabilityStatus::ViaWWAN, 0);
  writeList({});
  transport_.answer(kVXSplashListApiName, vx::Value(vx::Array{entry("new", "https://cdn.example/new.png")}));
  launch();
  EXPECT_TRUE(fetched.empty());
  vx::Reachability::setInternetRoute(vx::ReachabilityStatus::ViaWiFi, 0);
  vx::RunLoop::main().runUntilIdle();
  EXPECT_EQ(fetched, std::vector<std::string>{"https://cdn.example/new.png"});
  // Only the first Wi-Fi reachability fetches.
  vx::Reachability::setInternetRoute(vx::ReachabilityStatus::ViaWWAN, 0);
  vx::Reachability::setInternetRoute(vx::ReachabilityStatus::ViaWiFi, 0);
  vx::RunLoop::main().runUntilIdle();
  EXPECT_EQ(fetched.size(), 1u);
  // End the transfers, so their downloads let go of themselves.
  for (auto& transfer : transfers) transfer.complete(vx::Error("test", -1, "transfer ended by the test"));
  vx::RunLoop::main().runUntilIdle();
  VXEncryptWebImageManager::setDownloadFunction(nullptr);
}

}  // namespace
