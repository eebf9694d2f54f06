#pragma once
// Shared by the device cloud service and firmware service tests: a fresh
// device cache on its own queue, an MQTT engine whose connection state the
// test sets and which records what it is asked to publish, the analytics
// events of the SDK, an in-process cloud transport, and a wait that drives
// the main loop while background queues finish (virtual time stays still).

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "JsonTestSupport.h"
#include "CacheTestSupport.h"
#include "KavoSmartBaseKit/KavoSmartSDK.h"
#include "KavoSmartBaseKit/KavoSmartUser.h"
#include "KavoSmartBaseKit/KavoUser.h"
#include "KavoSmartBaseKit/VXApiTestTransport.h"
#include "KavoSmartBaseKit/VXAppEnvConfig.h"
#include "KavoSmartBaseKit/VXURLSessionManagerTaskDelegate.h"
#include "KavoSmartCryption/VXAppKeyStore.h"
#include "KavoSmartDeviceCoreKit/VXDeviceCoreCache.h"
#include "KavoSmartDeviceCoreKit/VXDeviceModel.h"
#include "KavoSmartDeviceCoreKit/VXMeshModel.h"
#include "KavoSmartDeviceCoreKit/VXReplayChecker.h"
#include "KavoSmartMQTTChannelKit/KavoSmartMQTTChannel.h"
#include "KavoSmartUtil/VXSDKLogUtils.h"
#include "vx/runtime/Json.h"
#include "vx/sys/Clock.h"
#include "vx/sys/DispatchQueue.h"
#include "vx/sys/NotificationCenter.h"
#include "vx/sys/RunLoop.h"
#include "vx/sys/Sandbox.h"
#include "vx/sys/UserDefaults.h"
#include "vx/net/HttpClient.h"
#include "vx/testing/CloudStandIn.h"
#include "vx/testing/SdkStandIn.h"
#include "vx/testing/Wait.h"

namespace cloudapi_test {

using devicecore_test::json;

// Connection state set by the test; remembers every message it is asked to
// encode and every topic it publishes on; publishes fail while `failWith`
// holds an error.
class ScriptedEngine : public KavoSmartMQTTChannelEngine {
 public:
  void connect(const VXMQTTConfig&) override {}
  void disconnect() override {}
  std::int64_t connectState() const override { return state.load(); }
  void subscribe(const std::string& topic, Completion completion) override {
    {
      std::lock_guard lock(mutex_);
      subscribed_.push_back(topic);
    }
    if (completion) completion(std::nullopt);
  }
  void unsubscribe(const std::string&, Completion completion) override {
    if (completion) completion(std::nullopt);
  }
  std::uint16_t publish(const vx::Bytes&, const std::string& topic, int, bool, Completion completion) override {
    std::optional<vx::Error> error;
    {
      std::lock_guard lock(mutex_);
      topics_.push_back(topic);
      error = failWith;
    }
    if (completion) completion(error);
    return 1;
  }
  vx::Result<vx::Bytes> encodeMessage(const VXMQTTPublishModel& model) override {
    std::lock_guard lock(mutex_);
    models_.push_back(model);
    return vx::Bytes{1, 2, 3};
  }

  std::vector<VXMQTTPublishModel> models() const {
    std::lock_guard lock(mutex_);
    return models_;
  }
  std::vector<std::string> topics() const {
    std::lock_guard lock(mutex_);
    return topics_;
  }

  std::atomic<std::int64_t> state{KavoSmartMQTTConnectStateConnected};
  std::optional<vx::Error> failWith;

 private:
  mutable std::mutex mutex_;
  std::vector<VXMQTTPublishModel> models_;
  std::vector<std::string> topics_;
  std::vector<std::string> subscribed_;
};

// The SDK's analytics events, aggregated ones unpacked into one entry each.
class EventLog {
 public:
  EventLog() {
    VXSDKLogUtils::resetForTesting();
    VXSDKLogUtils::setEventSink([this](const VXSDKEvent& event) {
      std::lock_guard lock(mutex_);
      events_.push_back(event);
    });
  }
  ~EventLog() { VXSDKLogUtils::resetForTesting(); }

  // Every event of the type; aggregates flushed first.
  std::vector<VXSDKEvent> ofType(const std::string& type) {
    VXSDKLogUtils::flushAggregatedEvents();
    std::lock_guard lock(mutex_);
    std::vector<VXSDKEvent> out;
    for (const auto& event : events_) {
      if (event.type != type) continue;
      auto data = event.attribute.find("data");
      if (data == event.attribute.end()) {
        out.push_back(event);
        continue;
      }
      for (const auto& item : data->second.asArray()) out.push_back({event.type, item.asDictionary(), event.identifier});
    }
    return out;
  }

 private:
  std::mutex mutex_;
  std::vector<VXSDKEvent> events_;
};

// The objects of the notifications of one name posted while it lives.
using cache_test::NotificationLog;

// What reached the caller of one call: how often each block ran, and what
// it was given.
template <class... Args>
struct Outcome {
  int successes = 0;
  int failures = 0;
  std::tuple<std::decay_t<Args>...> value;
  vx::Error error;
  int ended() const { return successes + failures; }
  std::function<void(Args...)> success() {
    return [this](Args... args) {
      ++successes;
      value = std::make_tuple(std::decay_t<Args>(args)...);
    };
  }
  std::function<void(const vx::Error&)> failure() {
    return [this](const vx::Error& e) {
      ++failures;
      error = e;
    };
  }
};

class CloudApiFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    vx::Clock::setShared(clock);
    vx::UserDefaults::resetForTesting();
    KavoSmartSDK::sharedInstance()->resetForTesting();
    VXDeviceCoreCache::resetForTesting();
    VXReplayChecker::sharedInstance()->resetForTesting();
    auto& channel = KavoSmartMQTTChannel::sharedInstance();
    channel.resetForTesting();
    engine = std::make_shared<ScriptedEngine>();
    channel.setEngine(engine);
    channel.startConnectToHostWithMqttConfig(VXMQTTConfig{});
    queue = vx::DispatchQueue::serial("test.cloudapi.cache");
    cache().setCacheHandlerQueue(queue);
    drain();
  }

  void TearDown() override {
    // Delayed work of the services (the DP refresh) runs now, not in a
    // later test.
    vx::RunLoop::main().advance(std::chrono::seconds(2));
    drain();
    queue->sync([] {});
    VXDeviceCoreCache::resetForTesting();
    VXReplayChecker::sharedInstance()->resetForTesting();
    KavoSmartMQTTChannel::sharedInstance().resetForTesting();
    KavoSmartSDK::sharedInstance()->resetForTesting();
    drain();
    vx::UserDefaults::resetForTesting();
    vx::Clock::setShared(nullptr);
  }

  static VXDeviceCoreCache& cache() { return *VXDeviceCoreCache::sharedInstance(); }
  static void drain() { vx::RunLoop::main().runUntilIdle(); }

  // Runs the main loop until the condition holds (background queues work on
  // their own threads meanwhile); false after a wall-clock guard.
  static bool waitFor(const std::function<bool()>& condition,
                      std::chrono::seconds guard = std::chrono::seconds(15)) {
    return vx::testing::waitFor(condition, guard);
  }
  template <class O>
  static bool waitForEnd(const O& outcome) {
    const bool ended = waitFor([&] { return outcome.ended() > 0; });
    drain();
    return ended;
  }

  // A cached device record; `configure` sets its fields before caching.
  devicecore_test::LiveDevice cacheDevice(const std::string& devId,
                                          const std::function<void(VXDeviceModel&)>& configure = {}) {
    auto device = std::make_shared<VXDeviceModel>();
    device->devId = devId;
    device->localKey = "key-" + devId;
    device->pv = 2.2;
    if (configure) configure(*device);
    cache().addDeviceModel(device);
    queue->sync([] {});
    return devicecore_test::liveDevice(devId);
  }

  std::shared_ptr<vx::ManualClock> clock = std::make_shared<vx::ManualClock>();
  vx::TemporarySandbox sandbox;
  std::shared_ptr<ScriptedEngine> engine;
  vx::DispatchQueuePtr queue;
};

// The cloud client against the cloud stand-in on 127.0.0.1: the SDK started
// with the stand-in's credentials, pointed at its address, its CA trusted.
class CloudStandInFixture : public CloudApiFixture {
 protected:
  void SetUp() override {
    CloudApiFixture::SetUp();
    KavoSmartUser::sharedInstance()->resetForTesting();
    ASSERT_TRUE(standIn.start().ok());
  }
  void TearDown() override {
    vx::RunLoop::main().advance(std::chrono::seconds(2));
    waitFor([] { return VXURLSessionManager::manager().runningTaskCount() == 0; });
    standIn.stop();
    KavoSmartUser::sharedInstance()->resetForTesting();
    CloudApiFixture::TearDown();
  }
  // Waits for the call to end and for the network to fall quiet.
  template <class O>
  static bool waitForCall(const O& outcome) {
    const bool ended = waitFor([&] { return outcome.ended() > 0; });
    waitFor([] { return VXURLSessionManager::manager().runningTaskCount() == 0; });
    drain();
    return ended;
  }

  // Batch entries come back plain inside the sealed batch answer, which is
  // how the product-information reader takes them.
  static vx::testing::CloudStandIn::Options standInOptions() {
    vx::testing::CloudStandIn::Options options;
    options.sealBatchEntries = false;
    return options;
  }
  vx::testing::SdkStandIn standIn{standInOptions()};
  vx::testing::CloudStandIn& cloud = standIn.cloud();
};

// A device dictionary as the cloud gives it, with a one-DP schema.
inline vx::Dictionary deviceJson(const std::string& devId, const std::string& productId,
                                 vx::Dictionary extra = {}) {
  vx::Dictionary d{{"devId", vx::Value(devId)},
                   {"name", vx::Value("name-" + devId)},
                   {"localKey", vx::Value("key-" + devId)},
                   {"pv", vx::Value(2.2)},
                   {"schema", vx::Value(R"([{"id":1,"code":"switch","type":"obj","mode":"rw","property":{"type":"bool"}}])")},
                   {"dps", vx::Value::dict({{"1", true}})}};
  if (!productId.empty()) d["productId"] = vx::Value(productId);
  for (auto& [k, v] : extra) d[k] = std::move(v);
  return d;
}

// A product dictionary of the product-information call.
inline vx::Dictionary productJson(const std::string& productId, vx::Dictionary extra = {}) {
  vx::Dictionary d{{"id", vx::Value(productId)}, {"name", vx::Value("product-" + productId)},
                   {"category", vx::Value("cat-" + productId)}};
  for (auto& [k, v] : extra) d[k] = std::move(v);
  return d;
}

}  // namespace cloudapi_test
