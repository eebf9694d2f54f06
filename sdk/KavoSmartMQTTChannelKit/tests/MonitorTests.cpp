#include <gtest/gtest.h>

#include "ChannelTestSupport.h"

namespace channel_test {
namespace {

VXMQTTApmTransportFacts tcpTransport() {
  VXMQTTApmTransportFacts t;
  t.host = "10.0.0.8";
  t.port = 8883;
  t.state = 2;
  t.connectStartTime = 1000.0;
  t.connectEndTime = 1000.25;
  return t;
}

VXMQTTApmTransportFacts quicTransport() {
  VXMQTTApmTransportFacts t;
  t.isQuic = true;
  t.host = "quic.broker.test";
  t.ip = "10.0.0.9";
  t.port = 443;
  t.state = 2;
  t.connectStartTime = 1000.0;
  t.connectEndTime = 1000.5;
  t.connectMessage = "h3 ok";
  return t;
}

class MonitorTest : public ChannelFixture {
 protected:
  void SetUp() override {
    ChannelFixture::SetUp();
    KavoSmartSDK::sharedInstance()->setValue(vx::Value(true), "quicEnabled");
    channel().startConnectToHostWithMqttConfig(config());
    apm().setSequenceNumber(0xF000000000000001ull);
    apm().setFirstStartTime(990);
    apm().setStartTime(999);
    apm().setEndTime(1001);
    events.clear();
  }
  static VXMQTTConnectionApm& apm() { return VXMQTTConnectionApm::sharedInstance(); }

  // A race settled over `current`, the other side absent unless given.
  void settle(const VXMQTTApmTransportFacts& current, std::optional<int> otherState = std::nullopt) {
    VXMQTTApmLinkFacts facts;
    facts.current = current;
    facts.sessionStatus = 2;
    facts.sessionHost = current.host;
    if (current.isQuic) {
      facts.quicState = current.state;
      facts.tcpState = otherState;
    } else {
      facts.tcpState = current.state;
      facts.quicState = otherState;
    }
    session->facts = facts;
  }
  std::size_t connectEvents() {
    return eventsOfType(kVXMQTTApmEventConnected).size() + eventsOfType(kVXMQTTApmEventConnectFailed).size();
  }
};

TEST_F(MonitorTest, ConnectEventOnlyOnceTheRaceIsSettledAndTheHandshakeOver) {
  struct Case {
    const char* what;
    bool quicSwitch;
    bool facts;               // the session's transport is the racing one
    bool current;             // a transport won
    std::optional<int> tcp;   // TCP state, absent: no TCP transport
    std::optional<int> quic;  // QUIC state
    std::int64_t status;      // session status
    std::int64_t event;       // mqttEvent
    const char* expected;     // event id, or none
  };
  const Case cases[] = {
      {"connected over TCP alone", true, true, true, 2, std::nullopt, 2, 0, kVXMQTTApmEventConnected},
      {"switch off", false, true, true, 2, std::nullopt, 2, 0, nullptr},
      {"another kind of transport", true, false, true, 2, std::nullopt, 2, 0, nullptr},
      {"no winner", true, true, false, 4, std::nullopt, 2, 0, nullptr},
      {"QUIC still opening", true, true, true, 2, 1, 2, 0, nullptr},
      {"QUIC closed after losing", true, true, true, 2, 4, 2, 0, kVXMQTTApmEventConnected},
      {"TCP still opening", true, true, true, 1, 2, 2, 0, nullptr},
      {"handshake not over", true, true, true, 2, std::nullopt, 1, 0, nullptr},
      {"refused", true, true, true, 2, std::nullopt, 5, 1, kVXMQTTApmEventConnectFailed},
      {"connection error", true, true, true, 2, 3, 5, 3, kVXMQTTApmEventConnectFailed},
      {"protocol error", true, true, true, 2, std::nullopt, 5, 4, kVXMQTTApmEventConnectFailed},
      {"closed by us", true, true, true, 2, std::nullopt, 4, 2, nullptr},
      {"closed by broker", true, true, true, 2, std::nullopt, 4, 5, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    events.clear();
    KavoSmartSDK::sharedInstance()->setValue(vx::Value(c.quicSwitch), "quicEnabled");
    session->facts.reset();
    if (c.facts) {
      VXMQTTApmLinkFacts facts;
      if (c.current) facts.current = tcpTransport();
      facts.tcpState = c.tcp;
      facts.quicState = c.quic;
      facts.sessionStatus = c.status;
      session->facts = facts;
    }
    apm().setMqttEvent(c.event);
    apm().connectFinishedEvent();
    EXPECT_EQ(connectEvents(), c.expected ? 1u : 0u);
    if (c.expected) {
      EXPECT_EQ(eventsOfType(c.expected).size(), 1u);
    }
  }
}

TEST_F(MonitorTest, ConnectAttributesDescribeTheWinningTransport) {
  settle(tcpTransport(), 4);
  apm().setMqttEvent(0);
  apm().connectFinishedEvent();
  auto tcp = eventsOfType(kVXMQTTApmEventConnected);
  ASSERT_EQ(tcp.size(), 1u);
  const vx::Dictionary expectedTcp{
      {"port", 8883},          {"ssl", true},           {"host", "10.0.0.8"},
      {"clientId", "client-1"}, {"enableQuic", true},    {"useIp", true},
      {"sequenceNumber", vx::Value(std::uint64_t{0xF000000000000001ull})},
      {"connectTime", 250},    {"sslTime", 250},        {"ackTime", 750},
      {"totalTime", 2000},     {"consumeTime", 11000},
  };
  EXPECT_EQ(tcp[0].attribute, expectedTcp);

  events.clear();
  settle(quicTransport(), 4);
  apm().connectFinishedEvent();
  auto quic = eventsOfType(kVXMQTTApmEventConnected);
  ASSERT_EQ(quic.size(), 1u);
  EXPECT_EQ(quic[0].attribute.at("ssl"), vx::Value(false));
  EXPECT_EQ(quic[0].attribute.at("port"), vx::Value(443));
  EXPECT_EQ(quic[0].attribute.at("useIp"), vx::Value(true));
  EXPECT_EQ(quic[0].attribute.at("connectMessage"), vx::Value("h3 ok"));
  EXPECT_EQ(quic[0].attribute.at("connectTime"), vx::Value(500));
  EXPECT_EQ(quic[0].attribute.at("ackTime"), vx::Value(500));
}

TEST_F(MonitorTest, NegativeSpansCountAsZero) {
  apm().setStartTime(1002);  // later than the end
  auto t = tcpTransport();
  t.connectEndTime = 999;  // before its start
  settle(t);
  apm().setMqttEvent(0);
  apm().connectFinishedEvent();
  auto e = eventsOfType(kVXMQTTApmEventConnected);
  ASSERT_EQ(e.size(), 1u);
  EXPECT_EQ(e[0].attribute.at("totalTime"), vx::Value(0));
  EXPECT_EQ(e[0].attribute.at("connectTime"), vx::Value(0));
  EXPECT_EQ(e[0].attribute.at("sslTime"), vx::Value(0));
}

TEST_F(MonitorTest, ErrorsGoUnderTheirTransportAndThePacketLayersUnderTheWinner) {
  struct Case {
    const char* what;
    bool overQuic;
    bool quicError, tcpError, mqttError;
    std::optional<std::int64_t> quicCode, tcpCode;  // expected attributes
  };
  const Case cases[] = {
      {"old QUIC failure, TCP success", false, true, false, false, 11, std::nullopt},
      {"TCP error", false, false, true, false, std::nullopt, 61},
      {"packet error over TCP replaces the TCP error", false, false, true, true, std::nullopt, 2},
      {"packet error over QUIC replaces the QUIC error", true, true, false, true, 2, std::nullopt},
      {"packet error over QUIC beside a TCP error", true, false, true, true, 2, 61},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    events.clear();
    apm().resetForTesting();
    if (c.quicError) apm().setQuicError(vx::Error(VXQUICErrorDomain, 11, "quic failed"));
    if (c.tcpError) apm().setTcpError(vx::Error(kVXMQTTTcpErrorDomain, 61, "refused"));
    if (c.mqttError) apm().setMqttError(vx::Error(vx::mqtt::kErrorDomain, 2, "bad packet"));
    settle(c.overQuic ? quicTransport() : tcpTransport());
    apm().setMqttEvent(0);
    apm().connectFinishedEvent();
    auto e = eventsOfType(kVXMQTTApmEventConnected);
    ASSERT_EQ(e.size(), 1u);
    const auto& a = e[0].attribute;
    EXPECT_EQ(a.contains("quicErrorCode"), c.quicCode.has_value());
    EXPECT_EQ(a.contains("tcpErrorCode"), c.tcpCode.has_value());
    if (c.quicCode) {
      EXPECT_EQ(a.at("quicErrorCode"), vx::Value(*c.quicCode));
    }
    if (c.tcpCode) {
      EXPECT_EQ(a.at("tcpErrorCode"), vx::Value(*c.tcpCode));
    }
  }
}

TEST_F(MonitorTest, DisconnectSaysWhoClosedAndCarriesOneError) {
  struct Case {
    const char* what;
    std::int64_t event;
    bool overQuic;
    bool transportError;  // an error of the winning transport's own kind
    bool mqttError;
    const char* closeFrom;  // none: no event
    std::optional<std::int64_t> code;
  };
  const Case cases[] = {
      {"closed by broker over TCP", 5, false, true, true, "server", 61},
      {"closed by us, packet error only", 2, false, false, true, "client", 2},
      {"closed over QUIC", 2, true, true, true, "client", 11},
      {"no error", 2, false, false, false, "client", std::nullopt},
      {"not a disconnect", 3, false, true, false, nullptr, std::nullopt},
  };
  KavoSmartSDK::sharedInstance()->setValue(vx::Value(false), "quicEnabled");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    events.clear();
    apm().resetForTesting();
    if (c.transportError && c.overQuic) apm().setQuicError(vx::Error(VXQUICErrorDomain, 11, "quic failed"));
    if (c.transportError && !c.overQuic) apm().setTcpError(vx::Error(kVXMQTTTcpErrorDomain, 61, "reset"));
    if (c.mqttError) apm().setMqttError(vx::Error(vx::mqtt::kErrorDomain, 2, "bad packet"));
    settle(c.overQuic ? quicTransport() : tcpTransport());
    apm().setMqttEvent(c.event);
    apm().disconnectEvent();
    auto e = eventsOfType(kVXMQTTApmEventDisconnect);
    ASSERT_EQ(e.size(), c.closeFrom ? 1u : 0u) << "no switch is needed";
    if (!c.closeFrom) continue;
    const auto& a = e[0].attribute;
    EXPECT_EQ(a.at("closeFrom"), vx::Value(c.closeFrom));
    EXPECT_EQ(a.at("enableQuic"), vx::Value(false));
    const char* codeKey = c.overQuic ? "quicErrorCode" : "tcpErrorCode";
    EXPECT_EQ(a.contains(codeKey), c.code.has_value());
    if (c.code) {
      EXPECT_EQ(a.at(codeKey), vx::Value(*c.code));
    }
  }
  // Without a current transport there is nothing to report.
  events.clear();
  session->facts->current.reset();
  apm().setMqttEvent(5);
  apm().disconnectEvent();
  EXPECT_TRUE(eventsOfType(kVXMQTTApmEventDisconnect).empty());
}

TEST_F(MonitorTest, SendAndAcknowledgementEventsNameTheTransport) {
  struct Case {
    const char* what;
    std::optional<VXMQTTApmTransportFacts> current;
    bool facts;
    const char* host;
    bool ssl;
  };
  const Case cases[] = {
      {"over TCP", tcpTransport(), true, "10.0.0.8", true},
      {"over QUIC", quicTransport(), true, "quic.broker.test", false},
      {"no winner yet", std::nullopt, true, "", false},
      {"another kind of transport", tcpTransport(), false, nullptr, false},
  };
  KavoSmartSDK::sharedInstance()->setValue(vx::Value(false), "quicEnabled");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    events.clear();
    session->facts.reset();
    if (c.facts) {
      VXMQTTApmLinkFacts facts;
      facts.current = c.current;
      session->facts = facts;
    }
    apm().msgSendEvent(7);
    apm().msgAckEvent(7);
    for (const char* id : {kVXMQTTApmEventMessageSent, kVXMQTTApmEventMessageAcknowledged}) {
      auto e = eventsOfType(id);
      ASSERT_EQ(e.size(), c.host ? 1u : 0u) << id;
      if (!c.host) continue;
      const vx::Dictionary expected{{"host", c.host},
                                    {"ssl", c.ssl},
                                    {"sequenceNumber", vx::Value(std::uint64_t{0xF000000000000001ull})},
                                    {"messageId", 7}};
      EXPECT_EQ(e[0].attribute, expected);
    }
  }
}

TEST_F(MonitorTest, TheChannelReportsPublishesAndDeliveries) {
  settle(tcpTransport());
  session->report(0);
  drain();
  events.clear();
  const std::uint16_t id = channel().publishMessage(vx::Bytes{1}, "m/w/d1", {}, {});
  channel().sessionMessageDelivered(id);
  auto sent = eventsOfType(kVXMQTTApmEventMessageSent);
  auto acked = eventsOfType(kVXMQTTApmEventMessageAcknowledged);
  ASSERT_EQ(sent.size(), 1u);
  ASSERT_EQ(acked.size(), 1u);
  EXPECT_EQ(sent[0].attribute.at("messageId"), vx::Value(static_cast<std::int64_t>(id)));
  EXPECT_EQ(acked[0].attribute.at("messageId"), vx::Value(static_cast<std::int64_t>(id)));
  drain();
}

TEST_F(MonitorTest, ErrorsAreFiledByTheirDomain) {
  struct Case {
    const char* domain;
    bool kept;
    int kind;  // 0 QUIC, 1 TCP, 2 MQTT
  };
  const Case cases[] = {
      {VXQUICErrorDomain, true, 0},
      {kVXMQTTTcpErrorDomain, true, 1},
      {vx::mqtt::kErrorDomain, true, 2},
      {"NSPOSIXErrorDomain", false, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.domain);
    apm().resetForTesting();
    EXPECT_EQ(apm().recordError(vx::Error(c.domain, 3, "x")), c.kept);
    EXPECT_EQ(apm().quicError().has_value(), c.kind == 0);
    EXPECT_EQ(apm().tcpError().has_value(), c.kind == 1);
    EXPECT_EQ(apm().mqttError().has_value(), c.kind == 2);
  }
  // Never cleared: a later error of another kind leaves the first.
  apm().resetForTesting();
  apm().recordError(vx::Error(VXQUICErrorDomain, 1, "q"));
  apm().recordError(vx::Error(kVXMQTTTcpErrorDomain, 2, "t"));
  EXPECT_EQ(apm().quicError()->code(), 1);
}

TEST_F(MonitorTest, EachStartIsANewRun) {
  channel().startConnectToHostWithMqttConfig(config());
  const auto first = apm().sequenceNumber();
  channel().startConnectToHostWithMqttConfig(config());
  EXPECT_NE(apm().sequenceNumber(), first);
  EXPECT_NE(apm().sequenceNumber(), 0u);
}

}  // namespace
}  // namespace channel_test
