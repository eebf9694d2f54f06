#pragma once
// Set-up of the end-to-end flows: a sandbox, a manual clock, queues on the
// main loop, the cloud stand-in with this folder's answers (data/cloud)
// before its own, the home cache created as at program load (it hands the
// device cache its queue), a scripted MQTT wire, and everything back to a
// new process afterwards.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "KavoSmartBaseKit/KavoApi.h"
#include "KavoSmartBaseKit/KavoSmartSDK.h"
#include "KavoSmartBaseKit/KavoSmartUser.h"
#include "KavoSmartBaseKit/KavoUser.h"
#include "KavoSmartDeviceCoreKit/KavoSmartDevice.h"
#include "KavoSmartDeviceCoreKit/VXBleOnlineStore.h"
#include "KavoSmartDeviceCoreKit/VXDeviceCoreCache.h"
#include "KavoSmartDeviceCoreKit/VXDeviceModel.h"
#include "KavoSmartDeviceCoreKit/VXDuplicateReportChecker.h"
#include "KavoSmartDeviceCoreKit/VXMessageHandleService.h"
#include "KavoSmartDeviceCoreKit/VXReplayChecker.h"
#include "KavoSmartDeviceCoreKit/VXSocketService.h"
#include "KavoSmartHomeKit/VXHomeDataCacheService.h"
#include "KavoSmartUtil/VXSDKUtil.h"
#include "vx/sys/Clock.h"
#include "vx/sys/DispatchQueue.h"
#include "vx/sys/NotificationCenter.h"
#include "vx/sys/RunLoop.h"
#include "vx/sys/Sandbox.h"
#include "vx/sys/UserDefaults.h"
#include "vx/net/HttpClient.h"
#include "vx/testing/ScriptedMqttEngine.h"
#include "vx/testing/SdkFlow.h"
#include "vx/testing/SourcePath.h"

namespace flow {

// Cloud calls the flows answer or watch.
inline constexpr const char* kBatchApi = "kavo.m.api.batch.invoke";
inline constexpr const char* kDpPublishApi = "kavo.m.device.dp.publish";

inline std::filesystem::path cloudAnswers() { return vx::testing::sourcePath(__FILE__).parent_path() / "data" / "cloud"; }

inline vx::testing::SdkFlow::Options flowOptions() {
  vx::testing::SdkFlow::Options options;
  options.cloud.fixtureDirectories = {cloudAnswers()};
  // The device service reads the product calls of its batch as they come.
  options.cloud.sealBatchEntries = false;
  return options;
}

// The account the flows sign in with (its answers are in data/cloud).
inline constexpr const char* kCountryCode = "86";
inline constexpr const char* kPhone = "13800000000";
inline constexpr const char* kPassword = "Flow-pa55word";
inline constexpr const char* kSid = "flow0session0sid0001";
inline constexpr const char* kEcode = "flow0ecode000001";

// The password's MD5 digest in hex, worked out once by an independent tool.
inline constexpr const char* kPasswordDigest = "2a92a725304d37df2a044f6e74e35680";

// Counts deliveries of one notification and the threads they came on.
class Heard {
 public:
  explicit Heard(std::string name)
      : token_(vx::NotificationCenter::defaultCenter().addObserver(std::move(name), [this](const vx::Notification& n) {
          std::lock_guard lock(mutex_);
          objects_.push_back(n.object);
          onMain_ = onMain_ && vx::RunLoop::isMainThread();
        })) {}
  std::size_t count() const {
    std::lock_guard lock(mutex_);
    return objects_.size();
  }
  std::vector<vx::Value> objects() const {
    std::lock_guard lock(mutex_);
    return objects_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<vx::Value> objects_;
  bool onMain_ = true;
  vx::ObserverToken token_;
};

// What reached one caller's blocks.
struct Outcome {
  int successes = 0;
  int failures = 0;
  std::optional<vx::Error> error;
  bool onMain = true;
  bool ended() const { return successes + failures > 0; }

  std::function<void()> success() {
    return [this] {
      ++successes;
      onMain = onMain && vx::RunLoop::isMainThread();
    };
  }
  std::function<void(const vx::Error&)> failure() {
    return [this](const vx::Error& e) {
      ++failures;
      error = e;
      onMain = onMain && vx::RunLoop::isMainThread();
    };
  }
};

// A cloud call answered badly and the error its caller must get.
struct BadAnswer {
  const char* what;
  const char* api;  // the call that answers badly
  vx::testing::CloudAnswer answer;
  std::string domain;
  std::int64_t code;
  std::string codeText = {};  // the cloud's code text, when it sent one
  std::string message = {};   // the cloud's message, when it sent one
  bool timesOut = false;      // never answered: the client's time-out ends it
};

class FlowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vx::DispatchQueue::setRunAllOnMainForTesting(true);
    vx::Clock::setShared(clock_);
    flow_.dropProcessState();
    // Also here, not only at the end of the last test: the report guards arm
    // their window timers on the clock in use when they are reset, and the
    // last test's reset may have armed them on another one.
    resetDeviceCore();
    flow_.drain();
    loadProcess();
    ASSERT_TRUE(flow_.startCloud().ok());
  }
  void TearDown() override {
    flow_.stop();
    flow_.dropProcessState();
    resetDeviceCore();
    vx::Clock::setShared(nullptr);
    vx::DispatchQueue::setRunAllOnMainForTesting(false);
  }

  // What program load does for the flows: the home cache (and with it the
  // device cache's queue), the message intake (it starts MQTT at sign-in)
  // and the MQTT wire, which opens only when a test says so.
  void loadProcess() {
    VXHomeDataCacheService::load();
    VXMessageHandleService::load();
    installMqttEngine();
  }
  // The session under the MQTT channel: a scripted one by default; flows
  // against a real broker install the real session.
  virtual void installMqttEngine() { mqtt_ = vx::testing::ScriptedMqttEngine::install(); }
  // The end of this process and the launch of the next one in the same
  // sandbox.
  void restart() {
    flow_.dropProcessState();
    resetDeviceCore();
    loadProcess();
  }
  // The device core's own process-wide state.
  static void resetDeviceCore() {
    VXMessageHandleService::sharedInstance()->resetForTesting();
    VXReplayChecker::sharedInstance()->resetForTesting();
    VXDuplicateReportChecker::sharedInstance()->resetForTesting();
    VXBleOnlineStore::sharedInstance().resetForTesting();
    VXSocketService::resetForTesting();
  }

  void startSdk() {
    vx::Status started = flow_.startSdk();
    ASSERT_TRUE(started.ok()) << started.error().description();
    flow_.settle();
  }

  // Password sign-in of the flow's account; true once it succeeded.
  bool signIn(Outcome& outcome) {
    KavoSmartUser::sharedInstance()->loginByPhone(kCountryCode, kPhone, kPassword, outcome.success(),
                                                 outcome.failure());
    const bool ended = flow_.waitFor([&] { return outcome.ended(); });
    flow_.settle();
    return ended && outcome.successes == 1;
  }

  // Answers the case's API badly, starts the call with `start`, waits for
  // it to end (past the request time-out for an answer that never comes)
  // and checks that it failed once, on the main thread, with the case's
  // error. Checks of what must stay unchanged are the caller's.
  void expectBadAnswerFails(const BadAnswer& c, const std::function<void(Outcome&)>& start) {
    std::atomic<bool> arrived{false};
    flow_.cloud().setHandler(c.api, [&arrived, answer = c.answer](const vx::testing::CloudCall&) {
      arrived = true;
      return answer;
    });
    Outcome outcome;
    start(outcome);
    if (c.timesOut) {
      EXPECT_TRUE(flow_.waitFor([&] { return arrived.load(); }));
      vx::RunLoop::main().advance(std::chrono::seconds(16));  // past the request time-out
    }
    const bool ended = flow_.waitFor([&] { return outcome.ended(); });
    flow_.cloud().setHandler(c.api, nullptr);
    flow_.settle();
    ASSERT_TRUE(ended);
    EXPECT_EQ(outcome.successes, 0);
    ASSERT_EQ(outcome.failures, 1);
    EXPECT_TRUE(outcome.onMain);
    EXPECT_EQ(outcome.error->domain(), c.domain) << outcome.error->description();
    EXPECT_EQ(outcome.error->code(), c.code) << outcome.error->description();
    if (!c.codeText.empty()) {
      EXPECT_EQ(outcome.error->userInfo().at(kVXSDKErrorCodeTextKey).asString(), c.codeText);
    }
    if (!c.message.empty()) {
      EXPECT_EQ(outcome.error->localizedDescription(), c.message);
    }
    if (c.timesOut) {
      ASSERT_TRUE(outcome.error->underlyingError());
      EXPECT_EQ(outcome.error->underlyingError()->code(), vx::NetError::kTimedOut);
    }
  }

  // The stored V4 value of a store, empty when none.
  static vx::Bytes storedSession(const std::shared_ptr<vx::UserDefaults>& store) {
    return store->dataForKey(kDefaultKavoUserV4).value_or(vx::Bytes{});
  }
  std::shared_ptr<vx::UserDefaults> groupDefaults() const {
    return vx::UserDefaults::suite(flowOptions().appGroupId);
  }

  static VXDeviceCoreCache& cache() { return *VXDeviceCoreCache::sharedInstance(); }
  static std::vector<std::string> cachedDeviceIds() {
    std::vector<std::string> ids;
    for (const auto& device : cache().getAllDeviceList()) ids.push_back(device->devId);
    std::sort(ids.begin(), ids.end());
    return ids;
  }

  vx::TemporarySandbox sandbox_;
  std::shared_ptr<vx::ManualClock> clock_ = std::make_shared<vx::ManualClock>();
  vx::testing::SdkFlow flow_{sandbox_.root(), flowOptions()};
  std::shared_ptr<vx::testing::ScriptedMqttEngine> mqtt_;
};

// What one device object's delegate heard.
class DeviceReports : public KavoSmartDeviceDelegate {
 public:
  void device(KavoSmartDevice& device, const vx::Dictionary& dps) override {
    std::lock_guard lock(mutex_);
    reports_.push_back({device.devId(), dps});
    onMain_ = onMain_ && vx::RunLoop::isMainThread();
  }
  std::vector<std::pair<std::string, vx::Dictionary>> reports() const {
    std::lock_guard lock(mutex_);
    return reports_;
  }
  std::size_t count() const {
    std::lock_guard lock(mutex_);
    return reports_.size();
  }
  bool onMain() const {
    std::lock_guard lock(mutex_);
    return onMain_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::pair<std::string, vx::Dictionary>> reports_;
  bool onMain_ = true;
};

}  // namespace flow
