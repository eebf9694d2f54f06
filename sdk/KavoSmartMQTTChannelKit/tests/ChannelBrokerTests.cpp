// The channel with its real session against a real broker on 127.0.0.1: TLS
// to the loopback address while the certificate is checked for the broker's
// host name, subscriptions, publishes that come back through the codec, and
// a broker that goes away and comes back.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "ChannelTestSupport.h"
#include "KavoSmartMQTTChannelKit/VXCoreMQModel.h"
#include "KavoSmartMQTTChannelKit/VXMQTTConcurrentTransport.h"
#include "KavoSmartMQTTChannelKit/VXMQTTSessionEngine.h"
#include "vx/mqtt/SocketStreamTransport.h"
#include "vx/testing/MqttBroker.h"
#include "vx/testing/SimulatedMqttDevice.h"
#include "vx/testing/Wait.h"

namespace channel_test {
namespace {

// Stands in for the home cache: it owns its topics and subscribes all of
// them on every connect.
class TopicOwner : public KavoSmartMQTTChannelDelegate {
 public:
  explicit TopicOwner(std::map<std::string, vx::Dictionary> topics) : topics_(std::move(topics)) {}
  using KavoSmartMQTTChannelDelegate::mqttChannel;
  void mqttChannel(KavoSmartMQTTChannel& channel, std::int64_t state, const std::optional<vx::Error>&) override {
    if (state != KavoSmartMQTTConnectStateConnected) return;
    for (const auto& [topic, info] : topics_) channel.subscribeToTopic(topic, info);
  }

 private:
  std::map<std::string, vx::Dictionary> topics_;
};

class ChannelBrokerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    auto started = vx::testing::MqttBroker::start();
    ASSERT_TRUE(started.ok()) << started.error().description();
    broker_ = std::move(started).value();
  }
  static void TearDownTestSuite() { broker_.reset(); }

  void SetUp() override {
    ASSERT_TRUE(broker_);
    if (!broker_->isRunning()) {
      ASSERT_TRUE(broker_->restart().ok());
    }
    vx::Clock::setShared(clock_);
    vx::ApplicationLifecycle::resetForTesting();
    vx::ApplicationLifecycle::setState(vx::ApplicationState::Active);
    KavoSmartSDK::sharedInstance()->resetForTesting();
    // Every host the transports look up is the loopback broker; nothing asks a DNS service.
    VXMQTTConcurrentTransport::setHostResolverForTesting(
        [](const std::string&) { return std::optional<std::string>("127.0.0.1"); });
    channel().resetForTesting();
    VXSDKLogUtils::resetForTesting();
    VXSDKLogUtils::setEventSink([this](const VXSDKEvent& e) {
      std::lock_guard lock(eventMutex_);
      events_.push_back(e);
    });
    const std::string ca = broker_->caCertificatePem();
    // The real session over the racing transport, trusting the test authority.
    channel().setEngine(VXMQTTSessionEngine::create(
        channel().internalQueue(), [ca](const VXMQTTConfig& config, const vx::DispatchQueuePtr& queue) {
          auto racing = VXMQTTConcurrentTransport::initWithConfig(config, queue);
          racing->tcpTransport()->securityPolicy()->addAnchorCertificatePem(ca);
          return std::static_pointer_cast<vx::mqtt::Transport>(racing);
        }));
  }
  void TearDown() override {
    channel().close();
    channel().resetForTesting();
    vx::RunLoop::main().runUntilIdle();
    VXMQTTConcurrentTransport::setHostResolverForTesting({});
    VXSDKLogUtils::resetForTesting();
    KavoSmartSDK::sharedInstance()->resetForTesting();
    vx::ApplicationLifecycle::resetForTesting();
    vx::Clock::setShared(nullptr);
  }

  static KavoSmartMQTTChannel& channel() { return KavoSmartMQTTChannel::sharedInstance(); }

  VXMQTTConfig config(const std::string& host) const {
    VXMQTTConfig c;
    c.setClientId(std::string("channel-test-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    c.setMbHost(host);
    c.setPort(broker_->tlsPort());
    c.setUseSSL(true);
    return c;
  }

  // Runs the main loop while the sockets and the channel's queue work on
  // their threads; false after a wall-clock guard.
  static bool waitFor(const std::function<bool()>& condition) {
    return vx::testing::waitFor(condition, std::chrono::seconds(10));
  }
  bool waitForState(std::int64_t state, std::size_t afterCount = 0) {
    return waitFor([&] {
      for (std::size_t i = afterCount; i < delegate_->states.size(); ++i) {
        if (delegate_->states[i] == state) return true;
      }
      return false;
    });
  }

  // A pv 2.2 report of DP "1" as a device sends it.
  static vx::Bytes report(bool on, std::int64_t s) {
    auto payload = VXCoreMQModel::buildPayload(2.2, "dev1", vx::Dictionary{{"dps", vx::Value::dict({{"1", on}})}},
                                               kKey, 4, 1600000000, s, 0);
    EXPECT_TRUE(payload);
    return payload.value_or(vx::Bytes{});
  }

  std::vector<VXSDKEvent> eventsOfType(const std::string& type) {
    std::lock_guard lock(eventMutex_);
    std::vector<VXSDKEvent> out;
    for (const auto& e : events_) {
      if (e.type == type) out.push_back(e);
    }
    return out;
  }

  // Leaves a retained message on the broker, as another client would. The
  // broker hands it out again with every SUBSCRIBE of its topic, so the
  // copies the channel receives count the SUBSCRIBE packets it sent.
  static bool publishRetained(const std::string& topic, const vx::Bytes& data) {
    auto transport = std::make_shared<vx::mqtt::SocketStreamTransport>();
    transport->setTls(false);
    transport->setHost(broker_->host());
    transport->setPort(broker_->port());
    transport->setQueue(vx::DispatchQueue::main());
    vx::mqtt::SessionOptions options;
    options.clientId = "channel-test-retainer";
    options.queue = vx::DispatchQueue::main();
    auto session = vx::mqtt::Session::create(options);
    session->setTransport(transport);
    std::optional<std::optional<vx::Error>> connected, published;
    session->connect([&](const std::optional<vx::Error>& e) { connected = e; });
    if (!waitFor([&] { return connected.has_value(); }) || *connected) return false;
    session->publish(data, topic, true, vx::mqtt::QosLevel::AtLeastOnce,
                     [&](const std::optional<vx::Error>& e) { published = e; });
    const bool ok = waitFor([&] { return published.has_value(); }) && !*published;
    bool closed = false;
    session->close([&](const std::optional<vx::Error>&) { closed = true; });
    waitFor([&] { return closed; });
    return ok;
  }

  static inline std::unique_ptr<vx::testing::MqttBroker> broker_;
  std::mutex eventMutex_;
  std::vector<VXSDKEvent> events_;
  std::shared_ptr<vx::ManualClock> clock_ = std::make_shared<vx::ManualClock>();
  std::shared_ptr<RecordingDelegate> delegate_ = std::make_shared<RecordingDelegate>();
};

TEST_F(ChannelBrokerTest, ConnectsSubscribesPublishesAndComesBackAfterTheBrokerRestarts) {
  channel().startConnectToHostWithMqttConfig(config(broker_->tlsHostName()));
  channel().addDelegate(delegate_);
  ASSERT_TRUE(waitForState(KavoSmartMQTTConnectStateConnected)) << broker_->log();
  EXPECT_TRUE(channel().isConnected());
  EXPECT_EQ(channel().engine()->host(), "127.0.0.1") << "the socket went to the address";

  const vx::Dictionary info{{"gwId", "dev1"}, {"localKey", kKey}, {"pv", 2.2}};
  Outcome subscribed;
  channel().subscribeToTopic("smart/mb/in/dev1", info, subscribed.success(), subscribed.failure());
  ASSERT_TRUE(waitFor([&] { return subscribed.successes + subscribed.failures > 0; }));
  ASSERT_EQ(subscribed.successes, 1) << subscribed.error->description();
  EXPECT_TRUE(subscribed.onMain);

  // What the broker sends back on the device's topic is decoded with its key.
  Outcome published;
  EXPECT_NE(channel().publishMessage(report(true, 5), "smart/mb/in/dev1", published.success(), published.failure()), 0);
  ASSERT_TRUE(waitFor([&] { return !delegate_->messages.empty() && published.successes == 1; }));
  EXPECT_EQ(delegate_->messages[0]->devId(), "dev1");
  EXPECT_EQ(delegate_->messages[0]->responseS(), 5);
  EXPECT_EQ(delegate_->messages[0]->message()["dps"]["1"], vx::Value(true));
  EXPECT_TRUE(delegate_->onMain);

  // The broker goes away: the channel hears it and schedules a reconnect.
  // The timer is set on the channel's queue before the delegates hear of it
  // on the main queue, so both are waited for.
  const std::size_t before = delegate_->states.size();
  ASSERT_TRUE(broker_->stop().ok());
  ASSERT_TRUE(waitFor([&] { return channel().reconnectTimer()->isScheduled() && delegate_->states.size() > before; }));
  EXPECT_NE(delegate_->states.back(), KavoSmartMQTTConnectStateConnected);
  EXPECT_FALSE(channel().isConnected());
  EXPECT_EQ(channel().reconnectTimer()->currentRetryInterval(), 3);

  // Nothing is tried before the back-off has run out on the clock.
  vx::RunLoop::main().advance(std::chrono::milliseconds(2900));
  EXPECT_TRUE(channel().reconnectTimer()->isScheduled());
  EXPECT_EQ(channel().reconnectTimer()->currentRetryInterval(), 3);

  // The attempt after 3 s finds no broker either: the next wait is 6 s.
  vx::RunLoop::main().advance(std::chrono::milliseconds(100));
  EXPECT_EQ(channel().reconnectTimer()->currentRetryInterval(), 6) << "the firing doubled the next wait";
  ASSERT_TRUE(waitFor([&] {
    return channel().reconnectTimer()->isScheduled() && !delegate_->states.empty() &&
           delegate_->states.back() == KavoSmartMQTTConnectStateError;
  }));
  EXPECT_FALSE(channel().isConnected());

  // Back on the same port: the next firing reconnects and the back-off
  // starts again from 3 s. The new session is a clean one: the topic is
  // heard again once it is subscribed again (the home cache does so on
  // every connect).
  ASSERT_TRUE(broker_->restart().ok());
  const std::size_t beforeReconnect = delegate_->states.size();
  vx::RunLoop::main().advance(std::chrono::seconds(6));
  ASSERT_TRUE(waitForState(KavoSmartMQTTConnectStateConnected, beforeReconnect)) << broker_->log();
  EXPECT_EQ(channel().reconnectTimer()->currentRetryInterval(), 3);
  Outcome again;
  channel().subscribeToTopic("smart/mb/in/dev1", info, again.success(), again.failure());
  ASSERT_TRUE(waitFor([&] { return again.successes + again.failures > 0; }));
  ASSERT_EQ(again.successes, 1) << again.error->description();
  const std::size_t heard = delegate_->messages.size();
  channel().publishMessage(report(false, 6), "smart/mb/in/dev1", {}, {});
  ASSERT_TRUE(waitFor([&] { return delegate_->messages.size() > heard; }));
  EXPECT_EQ(delegate_->messages.back()->message()["dps"]["1"], vx::Value(false));
}

TEST_F(ChannelBrokerTest, EachConnectSubscribesTheOwnersTopicsOnceAndNothingAskedForWhileDown) {
  // Topics of their own: no other test meets the retained messages left here.
  const std::string owned = "smart/mb/in/owned1";
  const std::string askedWhileDown = "smart/mb/in/asked1";
  auto owner = std::make_shared<TopicOwner>(std::map<std::string, vx::Dictionary>{
      {owned, vx::Dictionary{{"gwId", "owned1"}, {"localKey", kKey}, {"pv", 2.2}}}});
  auto leaveRetained = [&] {
    ASSERT_TRUE(publishRetained(owned, report(true, 5))) << broker_->log();
    ASSERT_TRUE(publishRetained(askedWhileDown, report(true, 5))) << broker_->log();
  };
  // The retained copies that reached the delegate from `from` on, for a topic.
  auto retainedCopies = [&](const std::string& topic, std::size_t from) {
    int n = 0;
    for (std::size_t i = from; i < delegate_->messages.size(); ++i) {
      if (delegate_->topics[i] == topic && delegate_->messages[i]->responseS() == 5) ++n;
    }
    return n;
  };
  // The channel's SUBSCRIBE packets are on their way before a PUBLISH it
  // sends afterwards, and the broker answers one client's packets in order:
  // once that message comes back, every retained copy has arrived too.
  auto awaitEverythingSubscribed = [&] {
    channel().internalQueue()->sync([] {});
    const std::size_t before = delegate_->messages.size();
    channel().publishMessage(report(false, 6), owned, {}, {});
    return waitFor([&] {
      for (std::size_t i = before; i < delegate_->messages.size(); ++i) {
        if (delegate_->messages[i]->responseS() == 6) return true;
      }
      return false;
    });
  };

  leaveRetained();
  channel().startConnectToHostWithMqttConfig(config(broker_->tlsHostName()));
  channel().addDelegate(owner);
  channel().addDelegate(delegate_);
  ASSERT_TRUE(waitForState(KavoSmartMQTTConnectStateConnected)) << broker_->log();
  ASSERT_TRUE(awaitEverythingSubscribed());
  EXPECT_EQ(retainedCopies(owned, 0), 1);

  // The broker goes away; a subscription asked for meanwhile fails at once.
  const std::size_t beforeDrop = delegate_->states.size();
  ASSERT_TRUE(broker_->stop().ok());
  ASSERT_TRUE(waitFor([&] { return channel().reconnectTimer()->isScheduled() && delegate_->states.size() > beforeDrop; }));
  Outcome whileDown;
  channel().subscribeToTopic(askedWhileDown, vx::Dictionary{{"gwId", "asked1"}, {"localKey", kKey}, {"pv", 2.2}},
                             whileDown.success(), whileDown.failure());
  ASSERT_TRUE(waitFor([&] { return whileDown.failures == 1; }));
  EXPECT_EQ(whileDown.error->code(), kKavoSmartMQTTChannelErrorSystem);

  // Back again (a restarted broker has lost its retained messages): the
  // reconnect subscribes what the owner asks for, once, and nothing else.
  ASSERT_TRUE(broker_->restart().ok());
  leaveRetained();
  const std::size_t statesBefore = delegate_->states.size();
  const std::size_t messagesBefore = delegate_->messages.size();
  vx::RunLoop::main().advance(std::chrono::seconds(3));
  ASSERT_TRUE(waitForState(KavoSmartMQTTConnectStateConnected, statesBefore)) << broker_->log();
  ASSERT_TRUE(awaitEverythingSubscribed());
  EXPECT_EQ(retainedCopies(owned, messagesBefore), 1) << "one SUBSCRIBE per connect";
  EXPECT_EQ(retainedCopies(askedWhileDown, messagesBefore), 0) << "a failed request is not made later";
  EXPECT_FALSE(channel().devInfoForId("asked1"));
}

TEST_F(ChannelBrokerTest, ACommandIsEncodedForTheDeviceAndReadBackFromItsTopic) {
  channel().startConnectToHostWithMqttConfig(config(broker_->tlsHostName()));
  channel().addDelegate(delegate_);
  ASSERT_TRUE(waitForState(KavoSmartMQTTConnectStateConnected)) << broker_->log();
  Outcome subscribed;
  channel().subscribeToTopic("smart/mb/out/dev1", vx::Dictionary{{"gwId", "dev1"}, {"localKey", kKey}, {"pv", 2.3}},
                             subscribed.success(), subscribed.failure());
  ASSERT_TRUE(waitFor([&] { return subscribed.successes == 1; }));

  VXMQTTPublishModel command;
  command.setDevId("dev1");
  command.setLocalKey(kKey);
  command.setPv(2.3);
  command.setProtocol(5);
  command.setTime(1600000000);
  command.setPublishS(9);
  command.setBody(vx::Dictionary{{"dps", vx::Value::dict({{"2", 40}})}});
  Outcome sent;
  channel().publishMessageWithMessageModel(command, "smart/mb/out/dev1", sent.success(), sent.failure());
  ASSERT_TRUE(waitFor([&] { return sent.successes == 1 && !delegate_->messages.empty(); }));
  const auto& m = *delegate_->messages[0];
  EXPECT_EQ(m.protocol(), 5);
  EXPECT_EQ(m.responseS(), 9);
  EXPECT_EQ(m.message()["dps"]["2"], vx::Value(40));
}

TEST_F(ChannelBrokerTest, ADeviceOnTheBrokerIsControlledAndHeardInItsOwnVersion) {
  channel().startConnectToHostWithMqttConfig(config(broker_->tlsHostName()));
  channel().addDelegate(delegate_);
  ASSERT_TRUE(waitForState(KavoSmartMQTTConnectStateConnected)) << broker_->log();

  struct Case {
    const char* devId;
    double pv;
  };
  const Case cases[] = {{"dev20", 2.0}, {"dev21", 2.1}, {"dev22", 2.2}, {"dev23", 2.3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.devId);
    vx::testing::SimulatedMqttDeviceOptions options;
    options.port = broker_->port();
    options.devId = c.devId;
    options.localKey = kKey;
    options.pv = c.pv;
    options.dps = vx::Dictionary{{"1", false}, {"2", 10}};
    auto device = vx::testing::SimulatedMqttDevice::create(options);
    device->start();
    ASSERT_TRUE(waitFor([&] { return device->isReady(); }));

    // The device core's subscription: the report topic with the device's
    // key and version, the data channel with nothing.
    Outcome subscribed;
    channel().subscribeToTopic(device->reportTopic(),
                               vx::Dictionary{{"gwId", c.devId}, {"localKey", kKey}, {"pv", c.pv}},
                               subscribed.success(), subscribed.failure());
    channel().subscribeToTopic(device->dataChannelTopic(), {}, subscribed.success(), subscribed.failure());
    ASSERT_TRUE(waitFor([&] { return subscribed.successes + subscribed.failures == 2; }));
    ASSERT_EQ(subscribed.successes, 2);
    delegate_->messages.clear();
    delegate_->topics.clear();

    // A report the device pushes on its own.
    device->pushReport(vx::Dictionary{{"1", true}});
    ASSERT_TRUE(waitFor([&] { return delegate_->messages.size() == 1; }));
    EXPECT_EQ(delegate_->topics[0], device->reportTopic());
    EXPECT_EQ(delegate_->messages[0]->devId(), c.devId);
    EXPECT_EQ(delegate_->messages[0]->protocol(), 4);
    EXPECT_EQ(delegate_->messages[0]->message()["dps"]["1"], vx::Value(true));

    // A command in the device's version: the device applies it and answers.
    VXMQTTPublishModel command;
    command.setDevId(c.devId);
    command.setLocalKey(kKey);
    command.setPv(c.pv);
    command.setProtocol(5);
    command.setTime(1600000000);
    command.setPublishS(21);
    command.setBody(vx::Dictionary{{"dps", vx::Value::dict({{"2", 40}})}});
    Outcome sent;
    channel().publishMessageWithMessageModel(command, device->commandTopic(), sent.success(), sent.failure());
    ASSERT_TRUE(waitFor([&] { return sent.successes == 1 && delegate_->messages.size() == 2; }));
    EXPECT_EQ(device->badPayloadCount(), 0u);
    ASSERT_EQ(device->receivedCommands().size(), 1u);
    EXPECT_EQ(device->dps().at("2"), vx::Value(40));
    EXPECT_EQ(delegate_->messages[1]->message()["dps"]["2"], vx::Value(40));
    if (c.pv >= 2.2) {
      EXPECT_EQ(delegate_->messages[1]->responseR(), 21) << "the answer names the command's counter";
    }

    // A data-channel frame finds the key of the device's report topic.
    const vx::Bytes content{'c', 'h', 'u', 'n', 'k'};
    device->sendDataChannelFrame(content, true);
    ASSERT_TRUE(waitFor([&] { return delegate_->messages.size() == 3; }));
    EXPECT_EQ(delegate_->topics[2], device->dataChannelTopic());
    EXPECT_EQ(delegate_->messages[2]->message().asBytes(), content);
    EXPECT_TRUE(delegate_->onMain);
    device->stop();
  }
}

TEST_F(ChannelBrokerTest, TheMonitorDescribesTheLinkTheSessionReallyUses) {
  KavoSmartSDK::sharedInstance()->setValue(vx::Value(true), "quicEnabled");
  channel().startConnectToHostWithMqttConfig(config(broker_->tlsHostName()));
  channel().addDelegate(delegate_);
  ASSERT_TRUE(waitForState(KavoSmartMQTTConnectStateConnected)) << broker_->log();

  // TCP alone (the configuration allows no QUIC): the connect event comes
  // with the session's connected event, once.
  const auto connected = eventsOfType(kVXMQTTApmEventConnected);
  ASSERT_EQ(connected.size(), 1u);
  const auto& a = connected[0].attribute;
  EXPECT_EQ(a.at("host"), vx::Value("127.0.0.1"));
  EXPECT_EQ(a.at("port"), vx::Value(static_cast<std::int64_t>(broker_->tlsPort())));
  EXPECT_EQ(a.at("ssl"), vx::Value(true));
  EXPECT_EQ(a.at("useIp"), vx::Value(true));
  EXPECT_EQ(a.at("clientId"), vx::Value(config(broker_->tlsHostName()).clientId()));
  EXPECT_EQ(a.at("sequenceNumber"), vx::Value(VXMQTTConnectionApm::sharedInstance().sequenceNumber()));
  EXPECT_FALSE(a.contains("connectMessage"));
  EXPECT_TRUE(eventsOfType(kVXMQTTApmEventConnectFailed).empty());

  // A QoS 1 publish is reported when sent and when the broker acknowledges it.
  Outcome published;
  const std::uint16_t id = channel().publishMessage(vx::Bytes{'x'}, "m/w/dev1", published.success(), published.failure());
  ASSERT_NE(id, 0);
  ASSERT_TRUE(waitFor([&] { return published.successes == 1 && !eventsOfType(kVXMQTTApmEventMessageAcknowledged).empty(); }));
  for (const char* type : {kVXMQTTApmEventMessageSent, kVXMQTTApmEventMessageAcknowledged}) {
    const auto e = eventsOfType(type);
    ASSERT_EQ(e.size(), 1u) << type;
    EXPECT_EQ(e[0].attribute.at("messageId"), vx::Value(static_cast<std::int64_t>(id))) << type;
    EXPECT_EQ(e[0].attribute.at("host"), vx::Value("127.0.0.1")) << type;
    EXPECT_EQ(e[0].attribute.at("ssl"), vx::Value(true)) << type;
  }
}

TEST_F(ChannelBrokerTest, ACertificateForAnotherNameIsRefused) {
  // The broker's certificate names broker.test; the configuration says other.test.
  channel().startConnectToHostWithMqttConfig(config(broker_->otherHostName()));
  channel().addDelegate(delegate_);
  ASSERT_TRUE(waitFor([&] { return !delegate_->states.empty(); }));
  EXPECT_EQ(delegate_->states[0], KavoSmartMQTTConnectStateError);
  ASSERT_TRUE(delegate_->errors[0]);
  EXPECT_EQ(delegate_->errors[0]->domain(), kVXMQTTTcpErrorDomain);
  EXPECT_FALSE(channel().isConnected());
  EXPECT_TRUE(channel().reconnectTimer()->isScheduled());
  ASSERT_TRUE(VXMQTTConnectionApm::sharedInstance().tcpError());
}

}  // namespace
}  // namespace channel_test
