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
#include "vx/runtime/Record.h"
#include "vx/runtime/Value.h"
#include "vx/runtime/ValueCodec.h"
#include "vx/sys/Clock.h"
#include "vx/sys/DispatchQueue.h"
#include "vx/sys/NotificationCenter.h"
#include "HomeTestSupport.h"
#include "vx/sys/RunLoop.h"
#include "vx/sys/Sandbox.h"
#include "vx/sys/UserDefaults.h"
#include "vx/testing/CloudStandIn.h"
#include "vx/testing/SdkStandIn.h"

namespace homesvc_test {

using home_test::NotificationLog;
using home_test::Outcome;
using home_test::json;
using home_test::expectCloudError;

using vx::testing::CloudAnswer;

// What reached the caller of one call, whatever the success block takes:
// its arguments are rendered as a Value (records through their field
// tables), so one table can hold calls of different result types.
struct CallSink {
  int successes = 0;
  int failures = 0;
  bool onMainThread = true;
  vx::Value result;
  vx::Error error;
  int ended() const { return successes + failures; }

  // A success block of any one argument that ValueCodec writes.
  auto value() {
    return [this](const auto& argument) { hit(vx::writeValue(argument)); };
  }
  // A success block without arguments.
  std::function<void()> done() {
    return [this] { hit(vx::Value()); };
  }
  std::function<void(const vx::Error&)> failure() {
    return [this](const vx::Error& e) {
      ++failures;
      onMainThread = onMainThread && vx::RunLoop::isMainThread();
      error = e;
    };
  }

 private:
  void hit(vx::Value rendered) {
    ++successes;
    onMainThread = onMainThread && vx::RunLoop::isMainThread();
    result = std::move(rendered);
  }
};

// `expected` within `actual`: every key of an expected dictionary matches
// (other keys of `actual` are ignored), arrays match element by element
// with the same length, everything else is equal.
inline ::testing::AssertionResult containsValue(const vx::Value& actual, const vx::Value& expected,
                                                const std::string& where = "$") {
  if (expected.isDictionary()) {
    if (!actual.isDictionary()) {
      return ::testing::AssertionFailure() << where << ": expected an object, got " << actual.description();
    }
    for (const auto& [key, value] : expected.asDictionary()) {
      const vx::Value* found = actual.find(key);
      if (!found) return ::testing::AssertionFailure() << where << "." << key << " is missing";
      auto inner = containsValue(*found, value, where + "." + key);
      if (!inner) return inner;
    }
    return ::testing::AssertionSuccess();
  }
  if (expected.isArray()) {
    if (!actual.isArray() || actual.size() != expected.size()) {
      return ::testing::AssertionFailure() << where << ": expected " << expected.description() << ", got "
                                           << actual.description();
    }
    for (std::size_t i = 0; i < expected.size(); ++i) {
      auto inner = containsValue(actual[i], expected[i], where + "[" + std::to_string(i) + "]");
      if (!inner) return inner;
    }
    return ::testing::AssertionSuccess();
  }
  if (actual == expected) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << where << ": expected " << expected.description() << ", got "
                                       << actual.description();
}

// One row of a service's call table: the call made through a sink, what
// must reach the cloud, the cloud's answer, and what the success block must
// receive.
struct ServiceCall {
  const char* name;
  std::function<void(CallSink&)> call;
  const char* api;
  const char* version;
  const char* post;    // the exact post data as JSON; null: none sent
  const char* answer;  // the stand-in's result as JSON
  const char* result;  // contained in the rendered success value; null: no value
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

  static void resetSdk() { home_test::resetSdk(); }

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
    cache().addDeviceModel(device, [](const std::shared_ptr<const VXDeviceModel>&) {});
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

  // A row of a call table: exactly one success on the main thread, the
  // exact post data under the API and version, the expected result.
  void expectCall(const ServiceCall& c) {
    SCOPED_TRACE(c.name);
    cloud_.clearCalls();
    cloud_.setAnswer(c.api, c.version, CloudAnswer::success(json(c.answer)));
    CallSink sink;
    c.call(sink);
    ASSERT_TRUE(waitForEnd(sink));
    EXPECT_EQ(sink.successes, 1);
    EXPECT_EQ(sink.failures, 0) << sink.error.description();
    EXPECT_TRUE(sink.onMainThread);
    EXPECT_EQ(cloud_.callCount(c.api), 1u);
    EXPECT_EQ(lastPost(c.api, c.version), c.post ? json(c.post) : vx::Value());
    if (c.result) {
      EXPECT_TRUE(containsValue(sink.result, json(c.result)));
    } else {
      EXPECT_TRUE(sink.result.isNull()) << sink.result.description();
    }
  }
  // The same row refused by the cloud: the failure block alone, once, with
  // the cloud's code and message unchanged.
  void expectRefusalPassedOn(const ServiceCall& c) {
    SCOPED_TRACE(c.name);
    cloud_.clearCalls();
    const std::string code = "CALL_REFUSED";
    cloud_.setAnswer(c.api, c.version, CloudAnswer::error(code, "refused by the stand-in"));
    CallSink sink;
    c.call(sink);
    ASSERT_TRUE(waitForEnd(sink));
    EXPECT_EQ(sink.successes, 0);
    EXPECT_EQ(sink.failures, 1);
    EXPECT_TRUE(sink.onMainThread);
    expectCloudError(sink.error, code, "refused by the stand-in");
  }

  vx::TemporarySandbox sandbox_;
  std::shared_ptr<vx::ManualClock> clock_ = std::make_shared<vx::ManualClock>();
  vx::testing::SdkStandIn standIn_;
  vx::testing::CloudStandIn& cloud_ = standIn_.cloud();
  vx::DispatchQueuePtr cacheQueue_;
};

}  // namespace homesvc_test
