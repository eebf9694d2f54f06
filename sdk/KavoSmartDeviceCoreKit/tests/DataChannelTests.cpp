#include <gtest/gtest.h>

#include <optional>
#include <thread>
#include <vector>

#include "KavoSmartDeviceCoreKit/VXDataChannelSubscriber.h"
#include "KavoSmartDeviceCoreKit/VXDeviceCoreNotifier.h"
#include "KavoSmartDeviceCoreKit/VXRequestTimeoutManager.h"
#include "KavoSmartMQTTChannelKit/KavoSmartMQTTChannel.h"
#include "vx/sys/Clock.h"
#include "vx/sys/NotificationCenter.h"
#include "vx/sys/RunLoop.h"

namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

class TimeoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vx::RunLoop::main().resetForTesting();
    clock_ = std::make_shared<vx::ManualClock>();
    vx::Clock::setShared(clock_);
    manager().resetForTesting();
  }
  void TearDown() override {
    manager().resetForTesting();
    vx::RunLoop::main().resetForTesting();
    vx::Clock::setShared(nullptr);
  }
  static VXRequestTimeoutManager& manager() { return VXRequestTimeoutManager::sharedInstance(); }

  struct Call {
    vx::Value response;
    std::optional<vx::Error> error;
  };
  VXRequestTimeoutManager::ResponseHandler recordInto(std::vector<Call>& calls) {
    return [&calls](const vx::Value& r, const std::optional<vx::Error>& e) { calls.push_back({r, e}); };
  }
  std::shared_ptr<vx::ManualClock> clock_;
};

TEST_F(TimeoutTest, NoReplyFailsWith1512AndALateReplyIsIgnored) {
  std::vector<Call> calls;
  manager().addRequestWithId("0123456789abcdef", 10, recordInto(calls));
  vx::RunLoop::main().advance(milliseconds(9999));
  EXPECT_TRUE(calls.empty());
  vx::RunLoop::main().advance(milliseconds(1));
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_TRUE(calls[0].response.isNull());
  ASSERT_TRUE(calls[0].error);
  EXPECT_EQ(calls[0].error->code(), 1512);
  EXPECT_EQ(calls[0].error->localizedDescription(), "timeout");
  manager().handleResponseWithId("0123456789abcdef", vx::Value::dict({{"ok", true}}), std::nullopt);
  EXPECT_EQ(calls.size(), 1u);
  EXPECT_EQ(manager().pendingCount(), 0u);
}

TEST_F(TimeoutTest, AReplyCompletesOnceAndCancelsTheTimeout) {
  std::vector<Call> calls;
  manager().addRequestWithId("t1", 5, recordInto(calls));
  const vx::Error error("device", 7, "refused");
  manager().handleResponseWithId("t1", vx::Value::dict({{"reqType", "x"}}), error);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].response, vx::Value::dict({{"reqType", "x"}}));
  ASSERT_TRUE(calls[0].error) << "reply and error both reach the handler";
  EXPECT_EQ(calls[0].error->code(), 7);
  vx::RunLoop::main().advance(seconds(60));
  EXPECT_EQ(calls.size(), 1u);
  EXPECT_EQ(vx::RunLoop::main().timerCount(), 0u) << "the time-out was cancelled";
}

TEST_F(TimeoutTest, UnknownIdsMissingHandlersAndReplacedRegistrations) {
  manager().handleResponseWithId("nobody", 1, std::nullopt);
  manager().addRequestWithId("t", 5, nullptr);
  EXPECT_EQ(manager().pendingCount(), 0u);

  std::vector<Call> first, second;
  manager().addRequestWithId("t", 5, recordInto(first));
  vx::RunLoop::main().advance(seconds(3));
  manager().addRequestWithId("t", 5, recordInto(second));
  vx::RunLoop::main().advance(seconds(3));  // the first registration's time-out would be due here
  EXPECT_TRUE(second.empty());
  vx::RunLoop::main().advance(seconds(2));
  EXPECT_TRUE(first.empty()) << "a replaced handler is never called";
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(second[0].error->code(), 1512);
}

TEST_F(TimeoutTest, ReplyFromAnotherThreadRacesTheTimeoutButCompletesOnce) {
  for (int round = 0; round < 50; ++round) {
    std::atomic<int> calls{0};
    const std::string tId = "t" + std::to_string(round);
    manager().addRequestWithId(tId, 1, [&](const vx::Value&, const std::optional<vx::Error>&) { ++calls; });
    std::thread reply([&] { manager().handleResponseWithId(tId, 1, std::nullopt); });
    vx::RunLoop::main().advance(seconds(1));
    reply.join();
    vx::RunLoop::main().runUntilIdle();
    EXPECT_EQ(calls.load(), 1);
  }
}

// The MQTT channel's state, as scripted by the test.
class StateEngine : public KavoSmartMQTTChannelEngine {
 public:
  void connect(const VXMQTTConfig&) override {}
  void disconnect() override {}
  std::int64_t connectState() const override { return state; }
  void subscribe(const std::string& topic, Completion) override { subscribed.push_back(topic); }
  void unsubscribe(const std::string& topic, Completion) override { unsubscribed.push_back(topic); }
  std::uint16_t publish(const vx::Bytes&, const std::string&, int, bool, Completion) override { return 1; }
  vx::Result<vx::Bytes> encodeMessage(const VXMQTTPublishModel&) override { return vx::Bytes{}; }
  std::int64_t state = KavoSmartMQTTConnectStateConnected;
  std::vector<std::string> subscribed, unsubscribed;
};

class TransferRecorder : public VXDataChannelTransferDelegate {
 public:
  void transfer(VXDataChannelSubscriber&, std::int64_t state) override { states.push_back(state); }
  void transfer(VXDataChannelSubscriber&, const std::string& devId, const vx::Value& data) override {
    received.push_back({devId, data});
  }
  std::vector<std::int64_t> states;
  std::vector<std::pair<std::string, vx::Value>> received;
};

// Hears only the state; data arrive at a delegate lacking that method.
class StateOnly : public VXDataChannelTransferDelegate {
 public:
  using VXDataChannelTransferDelegate::transfer;
  void transfer(VXDataChannelSubscriber&, std::int64_t state) override { states.push_back(state); }
  std::vector<std::int64_t> states;
};

class DataChannelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KavoSmartMQTTChannel::sharedInstance().resetForTesting();
    engine = std::make_shared<StateEngine>();
    KavoSmartMQTTChannel::sharedInstance().setEngine(engine);
    KavoSmartMQTTChannel::sharedInstance().startConnectToHostWithMqttConfig(VXMQTTConfig());
  }
  void TearDown() override {
    KavoSmartMQTTChannel::sharedInstance().resetForTesting();
    vx::RunLoop::main().runUntilIdle();
  }
  std::shared_ptr<StateEngine> engine;
};

TEST_F(DataChannelTest, SubscribesTheDeviceTopicWithoutDeviceInformation) {
  VXDataChannelSubscriber subscriber;
  subscriber.subscribeDeviceWithDevId("dev1");
  KavoSmartMQTTChannel::sharedInstance().internalQueue()->sync([] {});
  EXPECT_EQ(engine->subscribed, std::vector<std::string>{"m/m/i/dev1"});
  EXPECT_EQ(KavoSmartMQTTChannel::sharedInstance().deviceInfoForTopic("m/m/i/dev1"), vx::Dictionary{});
  subscriber.unsubscribeDeviceWithDevId("dev1");
  KavoSmartMQTTChannel::sharedInstance().internalQueue()->sync([] {});
  EXPECT_EQ(engine->unsubscribed, std::vector<std::string>{"m/m/i/dev1"});
}

TEST_F(DataChannelTest, StateAndDataReachTheDelegate) {
  VXDataChannelSubscriber subscriber;
  auto delegate = std::make_shared<TransferRecorder>();
  subscriber.setDelegate(delegate);
  EXPECT_TRUE(subscriber.isConnected());
  subscriber.startConnect();
  engine->state = KavoSmartMQTTConnectStateConnecting;  // reconnecting
  EXPECT_FALSE(subscriber.isConnected());
  subscriber.startConnect();
  subscriber.dataMqttStateChange(true);
  EXPECT_EQ(delegate->states, (std::vector<std::int64_t>{1, 2, 1}));

  const vx::Value data(vx::Bytes{1, 2});
  vx::NotificationCenter::defaultCenter().post(kNotificationMQTTDataChannel,
                                               vx::Value::dict({{"gwId", "dev1"}, {"data", data}}));
  ASSERT_EQ(delegate->received.size(), 1u);
  EXPECT_EQ(delegate->received[0].first, "dev1");
  EXPECT_EQ(delegate->received[0].second, data);
}

TEST_F(DataChannelTest, DelegatesLackingAMethodAndGoneSubscribersAreSkipped) {
  auto stateOnly = std::make_shared<StateOnly>();
  {
    VXDataChannelSubscriber subscriber;
    subscriber.setDelegate(stateOnly);
    vx::NotificationCenter::defaultCenter().post(kNotificationMQTTDataChannel, vx::Value::dict({{"gwId", "d"}}));
    subscriber.startConnect();
    EXPECT_EQ(stateOnly->states, std::vector<std::int64_t>{1});
  }
  auto recorder = std::make_shared<TransferRecorder>();
  {
    VXDataChannelSubscriber subscriber;
    subscriber.setDelegate(recorder);
  }
  vx::NotificationCenter::defaultCenter().post(kNotificationMQTTDataChannel, vx::Value::dict({{"gwId", "d"}}));
  EXPECT_TRUE(recorder->received.empty()) << "a destroyed subscriber no longer observes";
  VXDataChannelSubscriber withoutDelegate;
  withoutDelegate.startConnect();  // nothing to tell
}

}  // namespace
