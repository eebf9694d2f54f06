#pragma once
// A scripted session under the channel and the fixture of the channel and
// monitor tests: every queue runs on the main loop, time is a ManualClock,
// the application is active, analytics events are collected.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "KavoSmartBaseKit/KavoSmartHTTPDNS.h"
#include "KavoSmartBaseKit/KavoSmartSDK.h"
#include "KavoSmartBaseKit/VXSDKLog.h"
#include "vx/sys/NotificationCenter.h"
#include "KavoSmartMQTTChannelKit/KavoSmartMQTTChannelKit.h"
#include "KavoSmartQUIC/KavoSmartQUICClient.h"
#include "KavoSmartUtil/VXSDKLogUtils.h"
#include "vx/mqtt/Packet.h"
#include "vx/sys/ApplicationState.h"
#include "vx/sys/Clock.h"
#include "vx/sys/DispatchQueue.h"
#include "vx/sys/RunLoop.h"

namespace channel_test {

// The local key of the devices the channel tests talk for.
inline constexpr const char* kKey = "0123456789abcdef";

// Records what the channel asks of its session; the status and the answers
// are the test's. Connection events are told to the channel by the test.
class FakeSession : public KavoSmartMQTTChannelEngine {
 public:
  void connect(const VXMQTTConfig& config) override {
    connects.push_back(config);
    status = KavoSmartMQTTConnectStateConnecting;
  }
  void disconnect() override {
    ++disconnects;
    status = KavoSmartMQTTConnectStateClosed;
  }
  std::int64_t connectState() const override { return status; }
  void subscribe(const std::string& topic, Completion completion) override {
    subscribed.push_back(topic);
    subscribedOnMain = subscribedOnMain && vx::RunLoop::isMainThread();
    if (holdSubscribeAnswers) {
      heldSubscribeAnswers.push_back(std::move(completion));
    } else if (completion) {
      completion(subscribeError);
    }
  }
  // The broker's answers to the held subscriptions, arriving now.
  void answerHeldSubscriptions(const std::optional<vx::Error>& error) {
    auto held = std::move(heldSubscribeAnswers);
    heldSubscribeAnswers.clear();
    for (auto& completion : held) {
      if (completion) completion(error);
    }
  }
  void unsubscribe(const std::string& topic, Completion completion) override {
    unsubscribed.push_back(topic);
    if (completion) completion(unsubscribeError);
  }
  std::uint16_t publish(const vx::Bytes& data, const std::string& topic, int qos, bool retain,
                        Completion completion) override {
    std::lock_guard lock(mutex);
    published.push_back({data, topic, qos, retain});
    if (completion) completion(publishError);
    return nextMessageId++;
  }
  std::string host() const override { return sessionHost; }
  void detach() override { ++detaches; }
  std::optional<VXMQTTApmLinkFacts> linkFacts() const override { return facts; }

  // The status follows an event as the MQTT client's does, then the channel hears it.
  void report(std::int64_t event, std::optional<vx::Error> error = std::nullopt) {
    if (event == 0) status = KavoSmartMQTTConnectStateConnected;
    if (event == 2 || event == 5) status = KavoSmartMQTTConnectStateClosed;
    if (event == 1 || event == 3 || event == 4) status = KavoSmartMQTTConnectStateError;
    KavoSmartMQTTChannel::sharedInstance().sessionHandleEvent(event, error);
  }

  struct Publish {
    vx::Bytes data;
    std::string topic;
    int qos;
    bool retain;
  };
  std::mutex mutex;
  std::atomic<std::int64_t> status{KavoSmartMQTTConnectStateCreated};
  std::vector<VXMQTTConfig> connects;
  std::vector<std::string> subscribed, unsubscribed;
  bool subscribedOnMain = true;
  std::vector<Publish> published;
  std::optional<vx::Error> subscribeError, unsubscribeError, publishError;
  // While set, subscriptions wait for answerHeldSubscriptions.
  bool holdSubscribeAnswers = false;
  std::vector<Completion> heldSubscribeAnswers;
  std::uint16_t nextMessageId = 41;
  std::string sessionHost = "mqtt.broker.test";
  int disconnects = 0;
  int detaches = 0;
  std::optional<VXMQTTApmLinkFacts> facts;
};

// Every delegate call, with whether it ran on the main thread.
class RecordingDelegate : public KavoSmartMQTTChannelDelegate {
 public:
  void mqttChannel(KavoSmartMQTTChannel&, std::int64_t state, const std::optional<vx::Error>& error) override {
    states.push_back(state);
    errors.push_back(error);
    onMain = onMain && vx::RunLoop::isMainThread();
  }
  void mqttChannel(KavoSmartMQTTChannel&, const std::shared_ptr<VXMQTTResponseModel>& message,
                   const std::string& topic) override {
    messages.push_back(message);
    topics.push_back(topic);
    onMain = onMain && vx::RunLoop::isMainThread();
  }
  std::vector<std::int64_t> states;
  std::vector<std::optional<vx::Error>> errors;
  std::vector<std::shared_ptr<VXMQTTResponseModel>> messages;
  std::vector<std::string> topics;
  bool onMain = true;
};

// What reached the caller of one operation, and on which thread.
struct Outcome {
  int successes = 0;
  int failures = 0;
  std::optional<vx::Error> error;
  bool onMain = true;
  KavoSmartMQTTSuccessBlock success() {
    return [this] {
      ++successes;
      onMain = onMain && vx::RunLoop::isMainThread();
    };
  }
  KavoSmartMQTTFailureBlock failure() {
    return [this](const vx::Error& e) {
      ++failures;
      error = e;
      onMain = onMain && vx::RunLoop::isMainThread();
    };
  }
};

// The SDK log lines made while it lives (from any thread).
class ChannelLogCapture {
 public:
  ChannelLogCapture() {
    KavoSmartSDK::sharedInstance()->setValue(vx::Value(true), "logToVXLogLibrary");
    token_ = vx::NotificationCenter::defaultCenter().addObserver(
        std::string(kKavoSmartLogNotification), [this](const vx::Notification& n) {
          std::lock_guard lock(mutex_);
          lines_.push_back(n.userInfo.at("message").asString());
        });
  }
  ~ChannelLogCapture() {
    token_.remove();
    KavoSmartSDK::sharedInstance()->setValue(vx::Value(), "logToVXLogLibrary");
  }
  std::vector<std::string> lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
  }
  bool contains(const std::string& text) const {
    for (const auto& line : lines()) {
      if (line.find(text) != std::string::npos) return true;
    }
    return false;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
  vx::ObserverToken token_;
};

class ChannelFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    vx::DispatchQueue::setRunAllOnMainForTesting(true);
    vx::Clock::setShared(clock);
    vx::ApplicationLifecycle::resetForTesting();
    vx::ApplicationLifecycle::setState(vx::ApplicationState::Active);
    KavoSmartHTTPDNS::sharedInstance()->resetForTesting();
    KavoSmartSDK::sharedInstance()->resetForTesting();
    channel().resetForTesting();
    session = std::make_shared<FakeSession>();
    channel().setEngine(session);
    VXSDKLogUtils::resetForTesting();
    VXSDKLogUtils::setEventSink([this](const VXSDKEvent& e) {
      std::lock_guard lock(eventMutex);
      events.push_back(e);
    });
  }
  void TearDown() override {
    drain();
    channel().resetForTesting();
    drain();
    VXSDKLogUtils::resetForTesting();
    KavoSmartSDK::sharedInstance()->resetForTesting();
    KavoSmartHTTPDNS::sharedInstance()->resetForTesting();
    vx::ApplicationLifecycle::resetForTesting();
    vx::Clock::setShared(nullptr);
    vx::DispatchQueue::setRunAllOnMainForTesting(false);
  }

  static KavoSmartMQTTChannel& channel() { return KavoSmartMQTTChannel::sharedInstance(); }
  static void drain() { vx::RunLoop::main().runUntilIdle(); }
  static void advance(double seconds) {
    vx::RunLoop::main().advance(std::chrono::duration_cast<vx::Clock::Duration>(std::chrono::duration<double>(seconds)));
  }

  static VXMQTTConfig config() {
    VXMQTTConfig c;
    c.setClientId("client-1");
    c.setUserName("user");
    c.setPassword("secret");
    c.setMbHost("mqtt.broker.test");
    c.setPort(8883);
    c.setUseSSL(true);
    return c;
  }
  // Started and connected, with the delegate joined.
  void connect() {
    channel().startConnectToHostWithMqttConfig(config());
    channel().addDelegate(delegate);
    session->report(0);
    drain();
  }

  std::vector<VXSDKEvent> eventsOfType(const std::string& type) {
    std::lock_guard lock(eventMutex);
    std::vector<VXSDKEvent> out;
    for (const auto& e : events) {
      if (e.type == type) out.push_back(e);
    }
    return out;
  }

  std::shared_ptr<vx::ManualClock> clock = std::make_shared<vx::ManualClock>();
  std::shared_ptr<FakeSession> session;
  std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
  std::mutex eventMutex;
  std::vector<VXSDKEvent> events;
};

}  // namespace channel_test
