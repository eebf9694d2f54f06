// The transports over real connections on 127.0.0.1: TLS to the test
// broker checked against the broker's name, MQTT over the QUIC stand-in
// forwarded to the broker's plain listener, and the race decided both ways.
#include "KavoSmartQUIC/KavoSmartQUICLoopbackPeer.h"
#include "TransportTestSupport.h"
#include "vx/mqtt/Packet.h"
#include "vx/socket/TcpListener.h"
#include "vx/testing/MqttBroker.h"

namespace transporttest {
namespace {

using vx::mqtt::TransportState;

// A TCP hop that holds the one connection it accepts until told to carry it
// on to a port (release) or to drop it, so a test decides when the TLS
// transport may finish connecting.
class HeldGate {
 public:
  HeldGate() {
    auto listener = vx::TcpListener::listen(vx::DispatchQueue::main(), "127.0.0.1", 0,
                                            [this](const vx::TcpSocketPtr& socket) { accept(socket); });
    if (listener) listener_ = listener.value();
  }
  ~HeldGate() {
    if (client_) client_->close();
    if (upstream_) upstream_->close();
    if (listener_) listener_->close();
  }
  std::uint16_t port() const { return listener_ ? listener_->port() : 0; }
  bool holding() const { return client_ != nullptr; }

  void release(std::uint16_t targetPort) {
    upstream_ = vx::TcpSocket::create(vx::DispatchQueue::main());
    upstream_->setConnectedHandler([this] {
      (void)upstream_->write(pending_);
      pending_.clear();
    });
    upstream_->setDataHandler([this](const vx::Bytes& chunk) { (void)client_->write(chunk); });
    upstream_->setClosedHandler([this] { client_->close(); });
    upstream_->setErrorHandler([this](const vx::Error&) { client_->close(); });
    ASSERT_TRUE(upstream_->connect("127.0.0.1", targetPort));
  }
  void drop() { client_->close(); }

 private:
  void accept(const vx::TcpSocketPtr& socket) {
    client_ = socket;
    socket->setDataHandler([this](const vx::Bytes& chunk) {
      if (upstream_ && upstream_->isConnected()) (void)upstream_->write(chunk);
      else pending_.append(chunk.begin(), chunk.end());
    });
    socket->setClosedHandler([this] {
      if (upstream_) upstream_->close();
    });
  }

  vx::TcpListenerPtr listener_;
  vx::TcpSocketPtr client_;
  vx::TcpSocketPtr upstream_;
  std::string pending_;
};

vx::Bytes connectPacket(const std::string& clientId) {
  vx::mqtt::Connect connect;
  connect.clientId = clientId;
  connect.keepAliveSeconds = 60;
  return vx::mqtt::encode(connect).value();
}

// The CONNACK in what the session received, if whole.
std::optional<vx::mqtt::ConnAck> connAckIn(const std::string& received) {
  vx::mqtt::Decoder decoder;
  auto packets = decoder.feed(reinterpret_cast<const std::uint8_t*>(received.data()), received.size());
  if (!packets) return std::nullopt;
  for (const auto& packet : packets.value()) {
    if (auto* ack = std::get_if<vx::mqtt::ConnAck>(&packet)) return *ack;
  }
  return std::nullopt;
}

class TransportNetworkTest : public TransportTest {
 protected:
  static void SetUpTestSuite() {
    auto started = vx::testing::MqttBroker::start();
    if (started) broker_ = std::move(started).value().release();
    else brokerError_ = started.error().description();
  }
  static void TearDownTestSuite() {
    delete broker_;
    broker_ = nullptr;
  }
  void SetUp() override {
    TransportTest::SetUp();
    if (!broker_) {
      GTEST_SKIP() << "no test broker: " << brokerError_;
    }
    if (!broker_->isRunning()) {
      ASSERT_TRUE(broker_->restart());
    }
  }
  void TearDown() override {
    if (transport_) transport_->close();
    transport_.reset();
    if (peer_) peer_->stop();
    TransportTest::TearDown();
  }

  // A racing transport to the broker's TLS listener at 127.0.0.1, checked
  // against `mbHost`, trusting `caPem`; QUIC (when switched on) goes to the
  // peer.
  std::shared_ptr<VXMQTTConcurrentTransport> race(const std::string& mbHost, std::uint16_t tlsPort,
                                                  const std::string& caPem, std::uint16_t quicPort = 0) {
    addresses[mbHost] = "127.0.0.1";
    transport_ = makeTransport(config(mbHost, tlsPort, "quic.broker.test", quicPort));
    transport_->tcpTransport()->securityPolicy()->addAnchorCertificatePem(caPem);
    return transport_;
  }
  void startPeer(KavoSmartQUICLoopbackPeer::Mode mode) {
    auto started = KavoSmartQUICLoopbackPeer::start(vx::DispatchQueue::main(), broker_->port());
    ASSERT_TRUE(started);
    peer_ = started.value();
    peer_->setMode(mode);
    peer_->setSuccessMessage("quic handshake done");
  }
  // CONNECT through the racing transport; true when the broker accepted.
  bool mqttConnects(const std::string& clientId) {
    session->received.clear();
    if (!transport_->send(connectPacket(clientId))) return false;
    if (!waitFor([&] { return connAckIn(session->received).has_value(); })) return false;
    return connAckIn(session->received)->returnCode == 0;
  }

  static vx::testing::MqttBroker* broker_;
  static std::string brokerError_;
  std::shared_ptr<VXMQTTConcurrentTransport> transport_;
  std::shared_ptr<KavoSmartQUICLoopbackPeer> peer_;
};

vx::testing::MqttBroker* TransportNetworkTest::broker_ = nullptr;
std::string TransportNetworkTest::brokerError_;

TEST_F(TransportNetworkTest, TlsToAnAddressIsCheckedAgainstTheBrokerName) {
  setQuicSwitch(false);
  struct Case {
    const char* label;
    std::string mbHost;
    bool otherListener;  // the listener whose certificate names another host
    bool connects;
  };
  const Case cases[] = {
      {"certificate for mbHost", broker_->tlsHostName(), false, true},
      {"certificate for another name", broker_->otherHostName(), false, false},
      {"listener of another name", broker_->tlsHostName(), true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    session = std::make_shared<SessionRecorder>();
    auto transport = race(c.mbHost, c.otherListener ? broker_->otherTlsPort() : broker_->tlsPort(),
                          c.otherListener ? broker_->otherCaCertificatePem() : broker_->caCertificatePem());
    EXPECT_EQ(transport->tcpTransport()->host(), "127.0.0.1");
    transport->open();
    ASSERT_TRUE(waitFor([&] { return !session->events.empty(); }));
    if (c.connects) {
      EXPECT_EQ(session->events, std::vector<std::string>{"open"});
      EXPECT_EQ(transport->transport(), std::static_pointer_cast<vx::mqtt::Transport>(transport->tcpTransport()));
      EXPECT_EQ(transport->host(), "127.0.0.1");
      EXPECT_GT(transport->tcpTransport()->connectStartTime(), 0);
      EXPECT_GE(transport->tcpTransport()->connectEndTime(), transport->tcpTransport()->connectStartTime());
      EXPECT_TRUE(mqttConnects("tls-ok"));
    } else {
      // The only transport opened failed: the session is told, so that the
      // channel reconnects.
      EXPECT_EQ(session->events, std::vector<std::string>{"fail"});
      ASSERT_TRUE(session->lastError);
      EXPECT_EQ(session->lastError->domain(), "com.kavo.mqtt.tcp");
      EXPECT_EQ(session->lastError->code(), -9807);
      EXPECT_EQ(transport->state(), TransportState::Closing);
    }
    transport->close();
  }
}

TEST_F(TransportNetworkTest, TcpWinsWhileQuicIsHeldAndQuicIsClosedWhenItOpens) {
  startPeer(KavoSmartQUICLoopbackPeer::Mode::Hold);
  auto transport = race(broker_->tlsHostName(), broker_->tlsPort(), broker_->caCertificatePem(), peer_->port());
  transport->open();
  ASSERT_TRUE(waitFor([&] { return !session->events.empty(); }));
  EXPECT_EQ(transport->transport(), std::static_pointer_cast<vx::mqtt::Transport>(transport->tcpTransport()));
  EXPECT_TRUE(mqttConnects("tcp-wins"));
  // The QUIC greeting named the QUIC host and went to its HTTP-DNS address.
  ASSERT_TRUE(waitFor([&] { return peer_->heldCount() == 1; }));
  EXPECT_EQ(peer_->lastGreetingHost(), "quic.broker.test");
  EXPECT_EQ(peer_->lastGreetingVersion(), 43u);
  peer_->release();
  ASSERT_TRUE(waitFor([&] { return transport->quicTransport()->state() == TransportState::Closing; }));
  EXPECT_EQ(transport->quicTransport()->connectMessage(), std::optional<std::string>("quic handshake done"));
  EXPECT_TRUE(stillAfterSettling([&] { return session->events == std::vector<std::string>{"open"}; }));
  EXPECT_EQ(transport->state(), TransportState::Open);
}

TEST_F(TransportNetworkTest, QuicWinsWhileTlsIsHeld) {
  struct Case {
    const char* label;
    bool gateReleases;  // TLS then opens (and is closed), or fails
  };
  for (const auto& c : {Case{"TLS opens later", true}, Case{"TLS fails later", false}}) {
    SCOPED_TRACE(c.label);
    session = std::make_shared<SessionRecorder>();
    startPeer(KavoSmartQUICLoopbackPeer::Mode::Forward);
    HeldGate gate;
    auto transport = race(broker_->tlsHostName(), gate.port(), broker_->caCertificatePem(), peer_->port());
    transport->open();
    ASSERT_TRUE(waitFor([&] { return !session->events.empty() && gate.holding(); }));
    EXPECT_EQ(session->events, std::vector<std::string>{"open"});
    auto quic = transport->quicTransport();
    EXPECT_EQ(transport->transport(), std::static_pointer_cast<vx::mqtt::Transport>(quic));
    EXPECT_EQ(transport->host(), "quic.broker.test");
    EXPECT_EQ(quic->connectMessage(), std::optional<std::string>("quic handshake done"));
    EXPECT_GE(quic->connectEndTime(), quic->connectStartTime());
    // MQTT over QUIC reaches the broker.
    EXPECT_TRUE(mqttConnects("quic-wins"));
    auto tcp = transport->tcpTransport();
    if (c.gateReleases) {
      gate.release(broker_->tlsPort());
      ASSERT_TRUE(waitFor([&] { return tcp->connectEndTime() > 0 && tcp->state() == TransportState::Closing; }));
    } else {
      gate.drop();
      ASSERT_TRUE(waitFor([&] { return tcp->state() == TransportState::Closing; }));
    }
    EXPECT_TRUE(stillAfterSettling([&] { return session->events == std::vector<std::string>{"open"}; }));
    EXPECT_EQ(transport->transport(), std::static_pointer_cast<vx::mqtt::Transport>(quic));
    transport->close();
    peer_->stop();
  }
}

TEST_F(TransportNetworkTest, TheCurrentTransportClosingByPeerIsTold) {
  startPeer(KavoSmartQUICLoopbackPeer::Mode::Forward);
  HeldGate gate;  // TLS never gets through
  auto transport = race(broker_->tlsHostName(), gate.port(), broker_->caCertificatePem(), peer_->port());
  transport->open();
  ASSERT_TRUE(waitFor([&] { return !session->events.empty(); }));
  peer_->closeConnections();
  ASSERT_TRUE(waitFor([&] { return session->events.size() == 2; }));
  EXPECT_EQ(session->events, (std::vector<std::string>{"open", "close"}));
  EXPECT_EQ(transport->state(), TransportState::Closed);
  EXPECT_FALSE(transport->transport());
  EXPECT_FALSE(transport->send(vx::Bytes{1}));
}

TEST_F(TransportNetworkTest, QuicRefusedAndTlsRefusedTellTheSessionOnce) {
  startPeer(KavoSmartQUICLoopbackPeer::Mode::Refuse);
  peer_->setRefusal(VXQUICErrorHandshakeFailed, "no QUIC today");
  // TLS checked against a name the broker's certificate does not carry.
  auto transport = race(broker_->otherHostName(), broker_->tlsPort(), broker_->caCertificatePem(), peer_->port());
  transport->open();
  ASSERT_TRUE(waitFor([&] {
    return transport->quicTransport()->state() == TransportState::Closing &&
           transport->tcpTransport()->state() == TransportState::Closing;
  }));
  EXPECT_TRUE(stillAfterSettling([&] { return session->events == std::vector<std::string>{"fail"}; }));
  ASSERT_TRUE(session->lastError);
  EXPECT_EQ(session->lastError->domain(), "com.kavo.mqtt.tcp");
}

}  // namespace
}  // namespace transporttest
