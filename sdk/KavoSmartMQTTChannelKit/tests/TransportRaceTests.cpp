// The racing transport's rules, driven by reports of its own inner
// transports (nothing is connected): creation, the winner, failures,
// closes, send and close.
#include <thread>

#include "TransportTestSupport.h"

namespace transporttest {
namespace {

using vx::mqtt::TransportState;

TEST_F(TransportTest, CreationFollowsTheSwitchAndTheConfiguration) {
  addresses = {{"broker.test", "10.0.0.8"}, {"quic.broker.test", "10.0.0.9"}};
  struct Case {
    const char* label;
    vx::Value quicSwitch;  // null: never set
    VXMQTTConfig config;
    bool hasQuic;
  };
  const Case cases[] = {
      {"switch on, QUIC allowed", vx::Value(true), config(), true},
      {"switch off", vx::Value(false), config(), false},
      {"switch never set (off by default)", vx::Value(), config(), false},
      {"QUIC not allowed", vx::Value(true), config("broker.test", 8883, "quic.broker.test", 4433, false), false},
      {"no QUIC host", vx::Value(true), config("broker.test", 8883, "", 4433), false},
      {"QUIC port 0", vx::Value(true), config("broker.test", 8883, "quic.broker.test", 0), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    KavoSmartSDK::sharedInstance()->setValue(c.quicSwitch, "quicEnabled");
    auto transport = makeTransport(c.config);
    EXPECT_EQ(transport->useQuic(), c.quicSwitch.asBool(false));
    ASSERT_TRUE(transport->tcpTransport());
    // TCP goes to the HTTP-DNS address, with TLS, checked against mbHost.
    EXPECT_EQ(transport->tcpTransport()->host(), "10.0.0.8");
    EXPECT_EQ(transport->tcpTransport()->port(), 8883u);
    EXPECT_TRUE(transport->tcpTransport()->tls());
    EXPECT_EQ(transport->tcpTransport()->securityPolicy()->domainName(), "broker.test");
    EXPECT_EQ(transport->tcpTransport()->queue(), vx::DispatchQueue::main());
    EXPECT_EQ(transport->quicTransport() != nullptr, c.hasQuic);
    if (c.hasQuic) {
      const auto& quic = *transport->quicTransport();
      EXPECT_EQ(quic.host(), "quic.broker.test");
      EXPECT_EQ(quic.ip(), std::optional<std::string>("10.0.0.9"));
      EXPECT_EQ(quic.port(), 4433u);
      EXPECT_EQ(quic.version(), 43u);
      EXPECT_TRUE(quic.verify());
    }
    EXPECT_EQ(transport->state(), TransportState::Created);
    EXPECT_EQ(transport->host(), "");
    EXPECT_EQ(transport->port(), 0u);
  }
}

TEST_F(TransportTest, WithoutHttpDnsAddressesTheHostNamesAreUsed) {
  addresses.clear();
  auto c = config();
  c.setUseSSL(false);  // TLS all the same
  auto transport = makeTransport(c);
  EXPECT_EQ(transport->tcpTransport()->host(), "broker.test");
  EXPECT_TRUE(transport->tcpTransport()->tls());
  ASSERT_TRUE(transport->quicTransport());
  EXPECT_FALSE(transport->quicTransport()->ip().has_value());
}

TEST_F(TransportTest, QuicTransportDefaults) {
  VXMQTTQUICTransport quic;
  EXPECT_EQ(quic.host(), "localhost");
  EXPECT_EQ(quic.port(), 443u);
  EXPECT_EQ(quic.queue(), vx::DispatchQueue::main());
  EXPECT_EQ(quic.version(), 43u);
  EXPECT_TRUE(quic.verify());
  EXPECT_EQ(quic.connectStartTime(), 0);
  EXPECT_EQ(quic.connectEndTime(), 0);
  EXPECT_FALSE(quic.connectMessage());
  EXPECT_TRUE(quic.send(vx::Bytes{1}));  // true even without a client
  VXMQTTTCPSSLTransport tcp;
  EXPECT_TRUE(tcp.tls());
  ASSERT_TRUE(tcp.securityPolicy());
  EXPECT_EQ(tcp.securityPolicy()->domainName(), "");
  EXPECT_EQ(tcp.connectStartTime(), 0);
}

// The first inner transport to report did open wins, whichever it is; the
// later one is closed and the session hears nothing of it.
TEST_F(TransportTest, FirstToOpenWinsAndTheOtherIsClosed) {
  for (const bool quicFirst : {true, false}) {
    SCOPED_TRACE(quicFirst ? "QUIC first" : "TCP first");
    session = std::make_shared<SessionRecorder>();
    auto transport = makeTransport(config());
    auto& tcp = *transport->tcpTransport();
    auto& quic = *transport->quicTransport();
    vx::mqtt::Transport& first = quicFirst ? static_cast<vx::mqtt::Transport&>(quic) : tcp;
    vx::mqtt::Transport& second = quicFirst ? static_cast<vx::mqtt::Transport&>(tcp) : quic;

    transport->transportDidOpen(first);
    EXPECT_EQ(session->events, std::vector<std::string>{"open"});
    EXPECT_EQ(session->reporter, transport.get());  // the session hears of the racing transport
    EXPECT_EQ(transport->state(), TransportState::Open);
    EXPECT_EQ(transport->transport().get(), &first);
    EXPECT_EQ(transport->host(), first.host());
    EXPECT_EQ(transport->port(), first.port());

    transport->transportDidOpen(second);
    EXPECT_EQ(second.state(), TransportState::Closing);  // the loser is closed
    EXPECT_EQ(transport->transport().get(), &first);
    // A later failure or close of the loser reaches no one.
    transport->transportDidFail(second, vx::Error("x", 1, "late"));
    transport->transportDidClose(second);
    EXPECT_EQ(session->events, std::vector<std::string>{"open"});
    EXPECT_EQ(transport->state(), TransportState::Open);

    // Bytes from either inner transport reach the session.
    transport->transportDidReceiveMessage(first, vx::Bytes{'a'});
    transport->transportDidReceiveMessage(second, vx::Bytes{'b'});
    EXPECT_EQ(session->received, "ab");
  }
}

TEST_F(TransportTest, TheCurrentTransportFailsThenCloses) {
  auto transport = makeTransport(config());
  auto& quic = *transport->quicTransport();
  transport->transportDidOpen(quic);
  const vx::Error error(VXQUICErrorDomain, VXQUICErrorConnectionLost, "lost");
  transport->transportDidFail(quic, error);
  EXPECT_EQ(transport->state(), TransportState::Closing);
  ASSERT_TRUE(session->lastError);
  EXPECT_EQ(*session->lastError, error);  // unchanged
  EXPECT_EQ(session->lastError->localizedDescription(), "lost");
  EXPECT_TRUE(transport->transport());  // still current until it closes
  transport->transportDidClose(quic);
  EXPECT_EQ(transport->state(), TransportState::Closed);
  EXPECT_FALSE(transport->transport());
  EXPECT_EQ(transport->host(), "");
  EXPECT_EQ(session->events, (std::vector<std::string>{"open", "fail", "close"}));
  EXPECT_FALSE(transport->send(vx::Bytes{1}));
}

// Every opened transport failing before any opened: the session is told
// once, with the TCP/TLS error, whichever order the failures came in.
TEST_F(TransportTest, WhenEveryOpenedTransportFailsTheSessionIsTold) {
  const vx::Error tcpError("com.kavo.mqtt.tcp", 61, "refused");
  const vx::Error quicError(VXQUICErrorDomain, VXQUICErrorConnectFailed, "no quic");
  struct Case {
    const char* label;
    bool quicOpened;
    bool quicFailsFirst;
  };
  const Case cases[] = {
      {"TCP then QUIC", true, false},
      {"QUIC then TCP", true, true},
      {"TCP only (QUIC switched off at open)", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    session = std::make_shared<SessionRecorder>();
    setQuicSwitch(true);
    auto transport = makeTransport(config("broker.test", 1, "quic.broker.test", 1));
    if (!c.quicOpened) setQuicSwitch(false);
    transport->open();  // nothing listens on port 1: reports come later, and are dropped below
    transport->close();
    auto& tcp = *transport->tcpTransport();
    auto& quic = *transport->quicTransport();
    std::vector<std::pair<vx::mqtt::Transport*, vx::Error>> failures;
    if (c.quicOpened && c.quicFailsFirst) failures.emplace_back(&quic, quicError);
    failures.emplace_back(&tcp, tcpError);
    if (c.quicOpened && !c.quicFailsFirst) failures.emplace_back(&quic, quicError);

    for (std::size_t i = 0; i < failures.size(); ++i) {
      transport->transportDidFail(*failures[i].first, failures[i].second);
      const bool last = i + 1 == failures.size();
      EXPECT_EQ(session->events.size(), last ? 1u : 0u) << "after failure " << i;
    }
    ASSERT_TRUE(session->lastError);
    EXPECT_EQ(*session->lastError, tcpError);
    EXPECT_EQ(transport->state(), TransportState::Closing);
    // A repeated report changes nothing.
    transport->transportDidFail(tcp, tcpError);
    EXPECT_EQ(session->events.size(), 1u);
  }
}

TEST_F(TransportTest, TcpOpensFirstAndALaterQuicFailureIsNotTold) {
  auto transport = makeTransport(config());
  transport->transportDidOpen(*transport->tcpTransport());
  transport->transportDidFail(*transport->quicTransport(), vx::Error(VXQUICErrorDomain, 1, "no"));
  EXPECT_EQ(session->events, std::vector<std::string>{"open"});
  EXPECT_EQ(transport->state(), TransportState::Open);
}

TEST_F(TransportTest, ReportsOfForeignTransportsAreIgnored) {
  auto transport = makeTransport(config());
  VXMQTTQUICTransport stranger;
  transport->transportDidOpen(stranger);
  transport->transportDidFail(stranger, vx::Error("x", 1));
  transport->transportDidReceiveMessage(stranger, vx::Bytes{1});
  EXPECT_TRUE(session->events.empty());
  EXPECT_TRUE(session->received.empty());
  EXPECT_FALSE(transport->transport());
}

TEST_F(TransportTest, SendNeedsACurrentTransport) {
  auto transport = makeTransport(config());
  EXPECT_FALSE(transport->send(vx::Bytes{1, 2}));
  transport->transportDidOpen(*transport->quicTransport());
  // The QUIC transport's send answers true even without a client.
  EXPECT_TRUE(transport->send(vx::Bytes{1, 2}));
}

TEST_F(TransportTest, OpenFollowsTheSwitchAtThatMoment) {
  struct Case {
    const char* label;
    bool atCreation;
    bool atOpen;
    bool quicExists;
    bool quicOpened;
  };
  const Case cases[] = {
      {"on, then off at open", true, false, true, false},
      {"off, then on at open", false, true, false, false},
      {"on at both", true, true, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    setQuicSwitch(c.atCreation);
    auto transport = makeTransport(config("broker.test", 1, "quic.broker.test", 1));
    setQuicSwitch(c.atOpen);
    transport->open();
    EXPECT_EQ(transport->state(), TransportState::Opening);
    EXPECT_EQ(transport->tcpTransport()->state(), TransportState::Opening);
    EXPECT_EQ(transport->quicTransport() != nullptr, c.quicExists);
    if (c.quicExists) {
      EXPECT_EQ(transport->quicTransport()->state(),
                c.quicOpened ? TransportState::Opening : TransportState::Created);
      EXPECT_EQ(transport->quicTransport()->client() != nullptr, c.quicOpened);
    }
    transport->close();
    EXPECT_EQ(transport->state(), TransportState::Closing);
  }
}

// Every open of the QUIC transport makes a new client; what a replaced or
// closed client still reports is not heard, so a late answer of an earlier
// attempt cannot open (or fail) the current one.
TEST_F(TransportTest, EachQuicOpenMakesANewClientAndOnlyTheCurrentOneIsHeard) {
  auto quic = std::make_shared<VXMQTTQUICTransport>();
  quic->setHost("quic.broker.test");
  quic->setIp("127.0.0.1");
  quic->setPort(1);  // nothing listens there; its own report is dropped with the client
  quic->setDelegate(session);

  quic->open();
  auto first = quic->client();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->queue(), quic->queue());
  EXPECT_GT(quic->connectStartTime(), 0);
  quic->open();
  auto second = quic->client();
  ASSERT_TRUE(second);
  EXPECT_NE(first, second);
  EXPECT_EQ(quic->state(), TransportState::Opening);

  quic->quicClient(*first, std::string("late success"));
  quic->quicClient(*first, vx::Error(VXQUICErrorDomain, VXQUICErrorConnectFailed, "late failure"));
  quic->quicClient(*first, vx::Bytes{'x'});
  EXPECT_TRUE(session->events.empty());
  EXPECT_TRUE(session->received.empty());
  EXPECT_EQ(quic->state(), TransportState::Opening);
  EXPECT_FALSE(quic->connectMessage());

  quic->quicClient(*second, std::string("handshake done"));
  EXPECT_EQ(session->events, std::vector<std::string>{"open"});
  EXPECT_EQ(quic->state(), TransportState::Open);
  EXPECT_EQ(quic->connectMessage(), std::optional<std::string>("handshake done"));
  EXPECT_GE(quic->connectEndTime(), quic->connectStartTime());
  quic->quicClient(*second, vx::Bytes{'m'});
  EXPECT_EQ(session->received, "m");

  quic->close();
  EXPECT_EQ(quic->state(), TransportState::Closing);
  EXPECT_FALSE(quic->client());
  quic->quicClient(*second, std::string("closed"), std::string("id"), true);
  EXPECT_EQ(session->events, std::vector<std::string>{"open"});
  EXPECT_EQ(quic->state(), TransportState::Closing);
}

TEST_F(TransportTest, CloseRunsOnTheQueueAndInlineFromIt) {
  auto queue = vx::DispatchQueue::serial("test.transport.queue");
  auto transport = makeTransport(config("broker.test", 1, "quic.broker.test", 1), queue);
  bool closedInline = false;
  queue->sync([&] {
    transport->open();
    transport->close();  // on the queue: must not wait for itself
    closedInline = transport->state() == TransportState::Closing;
  });
  EXPECT_TRUE(closedInline);
  // From another thread it waits for the queue.
  transport->open();
  std::thread other([&] { transport->close(); });
  other.join();
  EXPECT_EQ(transport->state(), TransportState::Closing);
  EXPECT_EQ(transport->tcpTransport()->state(), TransportState::Closing);
  EXPECT_EQ(transport->quicTransport()->state(), TransportState::Closing);
  EXPECT_FALSE(transport->quicTransport()->client());
}

}  // namespace
}  // namespace transporttest
