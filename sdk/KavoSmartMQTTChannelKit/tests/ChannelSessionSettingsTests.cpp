// What the channel's real session puts on the wire, read at an in-memory
// transport that plays the broker: the CONNECT bytes (protocol name and
// level, clean session, keep-alive, client id, user name and password, no
// will), the keep-alive pings under the manual clock, and the QoS and retain
// flag of subscriptions and publishes. The cloud's broker reads these
// settings; a change to any of them must show here, not in the field.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ChannelTestSupport.h"
#include "KavoSmartMQTTChannelKit/VXMQTTSessionEngine.h"
#include "LoopbackTransport.h"

namespace channel_test {
namespace {

using vx::mqtt::testsupport::LoopbackTransport;

vx::Bytes mqttString(const std::string& text) {
  vx::Bytes out{static_cast<std::uint8_t>(text.size() >> 8), static_cast<std::uint8_t>(text.size() & 0xFF)};
  out.insert(out.end(), text.begin(), text.end());
  return out;
}

class ChannelSessionSettingsTest : public ChannelFixture {
 protected:
  void SetUp() override {
    ChannelFixture::SetUp();
    // The real session, over one in-memory transport per connection attempt.
    channel().setEngine(VXMQTTSessionEngine::create(
        channel().internalQueue(), [this](const VXMQTTConfig& c, const vx::DispatchQueuePtr& queue) {
          auto transport = std::make_shared<LoopbackTransport>();
          transport->setHost(c.mbHost());
          transport->setPort(static_cast<std::uint32_t>(c.port()));
          transport->setQueue(queue);
          transports.push_back(transport);
          return std::static_pointer_cast<vx::mqtt::Transport>(transport);
        }));
  }
  void TearDown() override {
    channel().close();
    ChannelFixture::TearDown();
  }

  // Started, CONNECT read by the broker and accepted.
  void connectAccepted() {
    channel().startConnectToHostWithMqttConfig(config());
    channel().addDelegate(delegate);
    drain();
    ASSERT_EQ(transports.size(), 1u);
    ASSERT_EQ(transports.back()->sentOf<vx::mqtt::Connect>().size(), 1u);
    transports.back()->deliver(vx::mqtt::ConnAck{false, 0});
    drain();
    ASSERT_TRUE(channel().isConnected());
  }
  LoopbackTransport& broker() { return *transports.back(); }

  std::vector<std::shared_ptr<LoopbackTransport>> transports;
};

TEST_F(ChannelSessionSettingsTest, ConnectCarriesTheBrokersSettingsByteForByte) {
  channel().startConnectToHostWithMqttConfig(config());
  drain();
  ASSERT_EQ(transports.size(), 1u);
  ASSERT_EQ(broker().openCount, 1);

  // MQTT 3.1.1: protocol name "MQTT", level 4; flags user name (0x80),
  // password (0x40) and clean session (0x02), no will; keep-alive 60 s; then
  // client id, user name and password as the configuration gave them.
  vx::Bytes expected{0x10, 34};
  for (const auto& part : {mqttString("MQTT"), vx::Bytes{0x04, 0xC2, 0x00, 0x3C}, mqttString("client-1"),
                           mqttString("user"), mqttString("secret")}) {
    expected.insert(expected.end(), part.begin(), part.end());
  }
  ASSERT_EQ(expected.size(), 36u);
  EXPECT_EQ(broker().rawSent, expected);

  // The session checks the broker's certificate for mbHost, whatever address
  // the transport reaches it by.
  auto engine = std::dynamic_pointer_cast<VXMQTTSessionEngine>(channel().engine());
  ASSERT_TRUE(engine);
  ASSERT_TRUE(engine->session());
  ASSERT_TRUE(engine->session()->options().securityPolicy);
  EXPECT_EQ(engine->session()->options().securityPolicy->domainName(), "mqtt.broker.test");
  EXPECT_TRUE(engine->session()->options().certificates.empty());
}

TEST_F(ChannelSessionSettingsTest, EveryReconnectSendsTheSameConnect) {
  connectAccepted();
  broker().peerCloses();  // event 5: closed by the broker, a reconnect is scheduled
  drain();
  ASSERT_TRUE(channel().reconnectTimer()->isScheduled());
  advance(3);
  drain();
  ASSERT_EQ(transports.size(), 2u);
  ASSERT_FALSE(transports[0]->rawSent.empty());
  EXPECT_EQ(transports[1]->rawSent, transports[0]->rawSent);
}

TEST_F(ChannelSessionSettingsTest, PingsEverySixtySecondsAndAMissingAnswerEndsTheLink) {
  connectAccepted();
  broker().sent.clear();
  const vx::Bytes beforePings = broker().rawSent;

  advance(59);
  EXPECT_TRUE(broker().sentOf<vx::mqtt::PingReq>().empty());
  advance(1);
  ASSERT_EQ(broker().sentOf<vx::mqtt::PingReq>().size(), 1u);
  EXPECT_EQ(vx::Bytes(broker().rawSent.begin() + static_cast<std::ptrdiff_t>(beforePings.size()), broker().rawSent.end()),
            (vx::Bytes{0xC0, 0x00}));
  broker().deliver(vx::mqtt::PingResp{});
  drain();

  advance(60);
  EXPECT_EQ(broker().sentOf<vx::mqtt::PingReq>().size(), 2u);
  EXPECT_TRUE(channel().isConnected());

  // The broker stops answering: one more interval and the channel hears a
  // connection error (state 5) and schedules its reconnect.
  const std::size_t statesBefore = delegate->states.size();
  advance(59);
  EXPECT_TRUE(channel().isConnected());
  advance(1);
  drain();
  EXPECT_FALSE(channel().isConnected());
  ASSERT_EQ(delegate->states.size(), statesBefore + 1);
  EXPECT_EQ(delegate->states.back(), KavoSmartMQTTConnectStateError);
  ASSERT_TRUE(delegate->errors.back().has_value());
  EXPECT_EQ(delegate->errors.back()->domain(), vx::mqtt::kErrorDomain);
  EXPECT_EQ(delegate->errors.back()->code(), static_cast<std::int64_t>(vx::mqtt::ErrorCode::KeepAliveTimeout));
  EXPECT_TRUE(channel().reconnectTimer()->isScheduled());
  EXPECT_EQ(broker().closeCount, 1);
}

TEST_F(ChannelSessionSettingsTest, SubscriptionsAndPublishesGoAtQos1WithoutRetain) {
  connectAccepted();
  broker().sent.clear();

  channel().subscribeToTopic("smart/mb/in/dev1", vx::Dictionary{});
  drain();
  const auto subscribes = broker().sentOf<vx::mqtt::Subscribe>();
  ASSERT_EQ(subscribes.size(), 1u);
  EXPECT_EQ(subscribes[0].subscriptions,
            (std::vector<vx::mqtt::Subscription>{{"smart/mb/in/dev1", vx::mqtt::QoS::AtLeastOnce}}));

  const std::uint16_t id = channel().publishMessage(vx::Bytes{'x'}, "m/w/dev1", nullptr, nullptr);
  drain();
  const auto publishes = broker().sentOf<vx::mqtt::Publish>();
  ASSERT_EQ(publishes.size(), 1u);
  EXPECT_EQ(publishes[0].topic, "m/w/dev1");
  EXPECT_EQ(publishes[0].qos, vx::mqtt::QoS::AtLeastOnce);
  EXPECT_FALSE(publishes[0].retain);
  EXPECT_EQ(publishes[0].payload, (vx::Bytes{'x'}));
  EXPECT_NE(id, 0);
  EXPECT_EQ(publishes[0].packetId, id);
}

}  // namespace
}  // namespace channel_test
