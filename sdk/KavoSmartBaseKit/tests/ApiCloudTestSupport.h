#pragma once
// The cloud client against the cloud stand-in on 127.0.0.1: the SDK started
// with the stand-in's credentials and pointed at its address, its test CA
// trusted, and a wait that drives the main loop while the network threads
// work (with a wall-clock guard; virtual time does not move).
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "KavoSmartBaseKit/KavoApi.h"
#include "KavoSmartBaseKit/KavoUser.h"
#include "KavoSmartBaseKit/VXApiRequest.h"
#include "KavoSmartBaseKit/VXSDKLog.h"
#include "KavoSmartBaseKit/VXAppEnvConfig.h"
#include "KavoSmartBaseKit/VXURLSessionManagerTaskDelegate.h"
#include "SdkTestSupport.h"
#include "vx/net/HttpClient.h"
#include "vx/sys/NotificationCenter.h"
#include "vx/testing/CloudStandIn.h"
#include "vx/testing/SdkStandIn.h"

// What reached the caller of one call.
struct ApiOutcome {
  int successes = 0;
  int failures = 0;
  vx::Value result;
  vx::Error error;
  bool onMainThread = true;
  int ended() const { return successes + failures; }

  VXApiSuccessBlock success() {
    return [this](const vx::Value& r) {
      ++successes;
      result = r;
      onMainThread = onMainThread && vx::RunLoop::isMainThread();
    };
  }
  VXApiFailureBlock failure() {
    return [this](const vx::Error& e) {
      ++failures;
      error = e;
      onMainThread = onMainThread && vx::RunLoop::isMainThread();
    };
  }
};

// The SDK's log records while it lives, as the application's log library
// receives them (the messages, from any thread).
class SdkLogRecords {
 public:
  SdkLogRecords() {
    KavoSmartSDK::sharedInstance()->setValue(vx::Value(true), "logToVXLogLibrary");
    token_ = vx::NotificationCenter::defaultCenter().addObserver(
        std::string(kKavoSmartLogNotification), [this](const vx::Notification& n) {
          std::lock_guard lock(mutex_);
          messages_.push_back(n.userInfo.at("message").asString());
        });
  }
  ~SdkLogRecords() { token_.remove(); }
  SdkLogRecords(const SdkLogRecords&) = delete;
  SdkLogRecords& operator=(const SdkLogRecords&) = delete;

  std::vector<std::string> messages() const {
    std::lock_guard lock(mutex_);
    return messages_;
  }
  void clear() {
    std::lock_guard lock(mutex_);
    messages_.clear();
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> messages_;
  vx::ObserverToken token_;
};

class ApiCloudTest : public SdkTest {
 protected:
  void SetUp() override {
    SdkTest::SetUp();
    ASSERT_TRUE(standIn_.start().ok());
  }
  void TearDown() override {
    standIn_.stop();
    SdkTest::TearDown();
  }

  // Runs the main loop until the condition holds; false after the guard.
  static bool waitFor(const std::function<bool()>& condition,
                      std::chrono::seconds guard = std::chrono::seconds(15)) {
    return vx::testing::SdkStandIn::waitFor(condition, guard);
  }

  // Waits for the call to end, then lets anything late arrive.
  static bool waitForEnd(const ApiOutcome& outcome) {
    const bool ended = waitFor([&] { return outcome.ended() > 0; });
    vx::testing::SdkStandIn::waitForNoRunningCalls();
    drain();
    return ended;
  }

  void signIn(const std::string& sid, const std::string& ecode) {
    auto user = KavoUser::sharedInstanceForEditing();
    user->setSid(sid);
    user->setEcode(ecode);
    cloud_.addSession(sid, ecode);
  }

  vx::testing::SdkStandIn standIn_;
  vx::testing::CloudStandIn& cloud_ = standIn_.cloud();
};
