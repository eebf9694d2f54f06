#pragma once
// Shared by the home kit service tests: the SDK's cloud client pointed at
// the cloud stand-in on 127.0.0.1 with a signed-in session, a device core
// cache on its own queue, what reached a caller's blocks, and a wait that
// drives the main loop while the network threads work (a wall-clock guard
// against a hang; virtual time stays still).

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>
#include <type_traits>

#include "KavoSmartBaseKit/KavoSmartSDK.h"
#include "KavoSmartBaseKit/KavoSmartUser.h"
#include "KavoSmartBaseKit/KavoUser.h"
#include "KavoSmartBaseKit/VXApiRequest.h"
#include "KavoSmartBaseKit/VXAppEnvConfig.h"
#include "KavoSmartBaseKit/VXStorageUploadService.h"
#include "KavoSmartCryption/VXAppKeyStore.h"
#include "KavoSmartDeviceCoreKit/VXDeviceCoreCache.h"
#include "KavoSmartDeviceCoreKit/VXDeviceModel.h"
#include "vx/runtime/Error.h"
#include "vx/runtime/Json.h"
#include "vx/runtime/Value.h"
#include "vx/sys/Clock.h"
#include "vx/sys/DispatchQueue.h"
#include "vx/sys/NotificationCenter.h"
#include "vx/sys/RunLoop.h"
#include "vx/sys/Sandbox.h"
#include "vx/sys/UserDefaults.h"
#include "vx/testing/CloudStandIn.h"
#include "vx/testing/SdkStandIn.h"

namespace homesvc_test {

using vx::testing::CloudAnswer;

inline vx::Value json(std::string_view text) {
  auto parsed = vx::parseJson(text);
  EXPECT_TRUE(parsed.ok()) << text;
  return parsed ? parsed.value() : vx::Value();
}

// What reached the caller of one call: how often each block ran, on which
// thread, and what it was given.
template <class... Args>
struct Outcome {
  int successes = 0;
  int failures = 0;
  bool onMainThread = true;
  std::tuple<std::decay_t<Args>...> values{};
  vx::Error error;
  int ended() const { return successes + failures; }
  template <std::size_t I = 0>
  const auto& value() const {
    return std::get<I>(values);
  }
  std::function<void(Args...)> success() {
    return [this](Args... args) {
      ++successes;
      onMainThread = onMainThread && vx::RunLoop::isMainThread();
      values = std::make_tuple(std::decay_t<Args>(args)...);
    };
  }
  std::function<void(const vx::Error&)> failure() {
    return [this](const vx::Error& e) {
      ++failures;
      onMainThread = onMainThread && vx::RunLoop::isMainThread();
      error = e;
    };
  }
};

// The cloud's refusal as the failure block must receive it: the code text
// and the message, unchanged.
inline void expectCloudError(const vx::Error& error, const std::string& codeText, const std::string& message) {
  EXPECT_EQ(error.localizedDescription(), message);
  const auto it = error.userInfo().find("errorCode");
  ASSERT_NE(it, error.userInfo().end()) << error.description();
  EXPECT_EQ(it->second.asString(), codeText);
}

// The objects of the notifications of one name posted (on any thread)
// while it lives.
class NotificationLog {
 public:
  explicit NotificationLog(std::string name)
      : token_(vx::NotificationCenter::defaultCenter().addObserver(std::move(name), [this](const vx::Notification& n) {
          std::lock_guard lock(mutex_);
          objects_.push_back(n.object);
        })) {}
  std::vector<vx::Value> objects() const {
    std::lock_guard lock(mutex_);
    return objects_;
  }
  std::size_t count() const { return objects().size(); }

 private:
  mutable std::mutex mutex_;
  std::vector<vx::Value> objects_;
  vx::ObserverToken token_;  // last: removed before the list goes
};

class ServiceCloudTest : public ::testing::Test {
 protected:
  static constexpr const char* kSid = "sid-homesvc";
  static constexpr const char* kEcode = "ecode-homesvc";

  void SetUp() override {
    vx::Clock::setShared(clock_);
    resetSdk();
    ASSERT_TRUE(standIn_.start().ok());
    auto user = KavoUser::sharedInstanceForEditing();
    user->setSid(kSid);
    user->setEcode(kEcode);
    cloud_.addSession(kSid, kEcode);
    drain();
    cloud_.clearCalls();
  }

  void TearDown() override {
    standIn_.stop();
    VXStorageUploadService::resetUploadSessionForTesting();
    if (cacheQueue_) {
      cacheQueue_->sync([] {});
      VXDeviceCoreCache::resetForTesting();
    }
    drain();
    resetSdk();
    vx::Clock::setShared(nullptr);
  }

  static void resetSdk() {
    KavoUser::resetForTesting();
    VXAppKeyStore::sharedInstance()->resetForTesting();
    VXAppEnvConfig::resetForTesting();
    KavoSmartSDK::sharedInstance()->resetForTesting();
    KavoSmartUser::sharedInstance()->resetForTesting();
    vx::UserDefaults::resetForTesting();
  }

  static void drain() { vx::RunLoop::main().runUntilIdle(); }
  static bool waitFor(const std::function<bool()>& condition) {
    return vx::testing::SdkStandIn::waitFor(condition, std::chrono::seconds(15));
  }
  // Waits for the outcome, then lets every running call end, so a late
  // second block would be seen.
  template <class O>
  static bool waitForEnd(const O& outcome) {
    const bool ended = waitFor([&] { return outcome.ended() > 0; });
    vx::testing::SdkStandIn::waitForNoRunningCalls();
    drain();
    return ended;
  }

  // The device core cache on a queue of its own (made on first use).
  VXDeviceCoreCache& cache() {
    if (!cacheQueue_) {
      VXDeviceCoreCache::resetForTesting();
      cacheQueue_ = vx::DispatchQueue::serial("test.homesvc.cache");
      VXDeviceCoreCache::sharedInstance()->setCacheHandlerQueue(cacheQueue_);
    }
    return *VXDeviceCoreCache::sharedInstance();
  }
  void settleCache() {
    if (cacheQueue_) cacheQueue_->sync([] {});
    drain();
  }
  std::shared_ptr<VXDeviceModel> cacheDevice(const std::string& devId, std::int64_t homeId) {
    auto device = std::make_shared<VXDeviceModel>();
    device->devId = devId;
    device->homeId = homeId;
    device->localKey = "key-" + devId;
    cache().addDeviceModel(device, [](const std::shared_ptr<VXDeviceModel>&) {});
    settleCache();
    return device;
  }

  // The post data of the last call of the API, after checking that exactly
  // `count` such calls arrived, with the version, unrefused.
  vx::Value lastPost(const std::string& api, const std::string& version) {
    auto call = cloud_.lastCall(api);
    EXPECT_TRUE(call.has_value()) << api;
    if (!call) return {};
    EXPECT_EQ(call->version, version) << api;
    EXPECT_TRUE(call->refusal.empty()) << api << ": " << call->refusal;
    return call->postData;
  }

  vx::TemporarySandbox sandbox_;
  std::shared_ptr<vx::ManualClock> clock_ = std::make_shared<vx::ManualClock>();
  vx::testing::SdkStandIn standIn_;
  vx::testing::CloudStandIn& cloud_ = standIn_.cloud();
  vx::DispatchQueuePtr cacheQueue_;
};

}  // namespace homesvc_test
