#include <gtest/gtest.h>
#include <unistd.h>

#include "SocketTestSupport.h"
#include "TlsFloorPeer.h"
#include "vx/socket/TcpListener.h"
#include "vx/socket/TcpSocket.h"
#include "vx/testing/TestTlsIdentity.h"

namespace vx {
namespace {

using sockettest::EchoServer;
using sockettest::waitFor;

class TlsSocketTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    testing::TestTlsIdentityOptions options;
    options.dnsNames = {"broker.test", "localhost"};
    options.ipAddresses = {"127.0.0.1"};
    auto identity = testing::TestTlsIdentity::generate(options);
    ASSERT_TRUE(identity);
    identity_ = new testing::TestTlsIdentity(identity.value());
  }
  static void TearDownTestSuite() {
    delete identity_;
    identity_ = nullptr;
  }

  static TcpListenerOptions serverOptions() {
    TcpListenerOptions options;
    options.tls = TlsServerIdentity{identity_->leafCertificatePem(), identity_->leafPrivateKeyPem()};
    return options;
  }
  static TlsClientOptions clientOptions(std::string verifyName) {
    TlsClientOptions tls;
    tls.verifyName = std::move(verifyName);
    tls.anchors.caPem = {identity_->caCertificatePem()};
    return tls;
  }

  struct Outcome {
    bool connected = false;
    std::optional<Error> error;
    std::string received;
  };
  // Connects with the given TLS options, says "ping" and waits for the echo.
  static Outcome run(std::uint16_t port, const std::string& host, TlsClientOptions tls) {
    TcpSocketOptions options;
    options.tls = std::move(tls);
    auto socket = TcpSocket::create(DispatchQueue::main(), options);
    Outcome outcome;
    socket->setConnectedHandler([&] {
      outcome.connected = true;
      (void)socket->write(std::string("ping"));
    });
    socket->setDataHandler([&](const Bytes& chunk) { outcome.received += sockettest::text(chunk); });
    socket->setErrorHandler([&](const Error& e) { outcome.error = e; });
    EXPECT_TRUE(socket->connect(host, port));
    EXPECT_TRUE(waitFor([&] { return outcome.error.has_value() || outcome.received == "ping"; }));
    socket->close();
    return outcome;
  }

  static testing::TestTlsIdentity* identity_;
};

testing::TestTlsIdentity* TlsSocketTest::identity_ = nullptr;

TEST_F(TlsSocketTest, ChecksTheChainAndTheGivenName) {
  EchoServer server(serverOptions());
  ASSERT_TRUE(server.listener) << server.error.description();
  struct Case {
    const char* label;
    std::string host;
    std::string verifyName;
    bool trustTestCa;
    std::optional<std::int64_t> code;  // none: connects
  };
  const Case cases[] = {
      {"name of the certificate", "localhost", "", true, std::nullopt},
      {"IP connect checked against a host name", "127.0.0.1", "broker.test", true, std::nullopt},
      {"IP connect checked against the IP", "127.0.0.1", "", true, std::nullopt},
      {"wrong name", "127.0.0.1", "other.test", true, kTlsErrorHostNameMismatch},
      {"wrong IP", "127.0.0.1", "127.0.0.2", true, kTlsErrorHostNameMismatch},
      {"unknown authority", "127.0.0.1", "broker.test", false, kTlsErrorCertificateUntrusted},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    TlsClientOptions tls = clientOptions(c.verifyName);
    if (!c.trustTestCa) tls.anchors = {};  // system roots only
    const Outcome outcome = run(server.port(), c.host, tls);
    if (!c.code) {
      EXPECT_TRUE(outcome.connected);
      EXPECT_EQ(outcome.received, "ping");
      EXPECT_FALSE(outcome.error.has_value()) << outcome.error->description();
    } else {
      EXPECT_FALSE(outcome.connected);
      ASSERT_TRUE(outcome.error.has_value());
      EXPECT_EQ(outcome.error->domain(), kTlsErrorDomain);
      EXPECT_EQ(outcome.error->code(), *c.code) << outcome.error->description();
    }
  }
}

TEST_F(TlsSocketTest, TrustCheckSeesTheChainAndTheNameAndMayRefuse) {
  EchoServer server(serverOptions());
  for (const bool accept : {true, false}) {
    SCOPED_TRACE(accept);
    std::vector<Bytes> seenChain;
    std::string seenName;
    TlsClientOptions tls = clientOptions("broker.test");
    tls.trustCheck = [&](const std::vector<Bytes>& chain, const std::string& name) -> Status {
      seenChain = chain;
      seenName = name;
      if (accept) return okStatus();
      return Error("test.policy", 7, "pinned key differs");
    };
    const Outcome outcome = run(server.port(), "127.0.0.1", tls);
    ASSERT_FALSE(seenChain.empty());
    EXPECT_EQ(seenChain.front(), identity_->leafCertificateDer());
    EXPECT_EQ(seenName, "broker.test");
    EXPECT_EQ(outcome.connected, accept);
    if (!accept) {
      ASSERT_TRUE(outcome.error.has_value());
      EXPECT_EQ(outcome.error->code(), kTlsErrorRejectedByTrustCheck);
      ASSERT_TRUE(outcome.error->underlyingError());
      EXPECT_EQ(outcome.error->underlyingError()->domain(), "test.policy");
    }
  }
}

TEST_F(TlsSocketTest, ATrustCheckCannotAdmitABadName) {
  EchoServer server(serverOptions());
  bool asked = false;
  TlsClientOptions tls = clientOptions("other.test");
  tls.trustCheck = [&](const std::vector<Bytes>&, const std::string&) -> Status {
    asked = true;
    return okStatus();
  };
  const Outcome outcome = run(server.port(), "127.0.0.1", tls);
  EXPECT_FALSE(asked);
  ASSERT_TRUE(outcome.error.has_value());
  EXPECT_EQ(outcome.error->code(), kTlsErrorHostNameMismatch);
}

TEST_F(TlsSocketTest, PlainPeerFailsTheHandshake) {
  EchoServer plain;  // answers the ClientHello with its own bytes
  const Outcome outcome = run(plain.port(), "127.0.0.1", clientOptions("broker.test"));
  ASSERT_TRUE(outcome.error.has_value());
  EXPECT_EQ(outcome.error->domain(), kTlsErrorDomain);
  EXPECT_EQ(outcome.error->code(), kTlsErrorHandshakeFailed);
}

// Writes go out on the writer's thread. A TLS write cannot ask the kernel
// not to signal, so a write that meets a peer gone away must not kill the
// process with SIGPIPE (whether a write here meets the broken pipe before
// the I/O thread sees the end is up to the scheduler); either way the writes
// stop being taken and the end is reported.
TEST_F(TlsSocketTest, WritesToAPeerThatWentAwayStopAndTheEndIsReported) {
  EchoServer server(serverOptions());
  ASSERT_TRUE(server.listener) << server.error.description();
  const std::string chunk(1024, 'w');
  for (int round = 0; round < 10; ++round) {
    SCOPED_TRACE(round);
    TcpSocketOptions options;
    options.tls = clientOptions("broker.test");
    auto socket = TcpSocket::create(DispatchQueue::main(), options);
    bool connected = false;
    bool ended = false;
    std::string received;
    socket->setConnectedHandler([&] { connected = true; });
    socket->setDataHandler([&](const Bytes& bytes) { received += sockettest::text(bytes); });
    socket->setErrorHandler([&](const Error&) { ended = true; });
    socket->setClosedHandler([&] { ended = true; });
    ASSERT_TRUE(socket->connect("127.0.0.1", server.port()));
    ASSERT_TRUE(waitFor([&] { return connected && !server.connections.empty(); }));
    ASSERT_TRUE(socket->write(chunk));
    ASSERT_TRUE(waitFor([&] { return received.size() == chunk.size(); }));

    // The server's side goes away while bytes keep coming, so its kernel
    // answers them with a reset and the next writes here meet a broken pipe.
    server.connections.back()->close();
    int written = 0;
    while (written < 5000 && socket->write(chunk)) {
      ++written;
      if (written % 50 == 0) usleep(200);
    }
    EXPECT_LT(written, 5000) << "writes never stopped being accepted";
    EXPECT_TRUE(waitFor([&] { return ended; }));
    EXPECT_FALSE(socket->write(chunk));
    socket->close();
  }
}

// A peer that connects to a TLS listener and never starts its handshake
// must not hold the accepted descriptor for good: the listener's close drops
// it, and so does the handshake time-out (the accepted sockets' connect
// time-out), which the listener reports as an error.
TEST_F(TlsSocketTest, AStalledHandshakeEndsWithTheListenerOrItsTimeOut) {
  enum class End { ListenerCloses, TimeOut };
  for (const End end : {End::ListenerCloses, End::TimeOut}) {
    SCOPED_TRACE(end == End::ListenerCloses ? "listener closes" : "time-out");
    TcpListenerOptions options = serverOptions();
    options.acceptedSocketOptions.connectTimeout =
        end == End::TimeOut ? Clock::Duration(std::chrono::milliseconds(100)) : Clock::Duration::zero();
    bool accepted = false;
    std::optional<Error> listenerError;
    auto listener = TcpListener::listen(
        DispatchQueue::main(), "127.0.0.1", 0, [&](const TcpSocketPtr&) { accepted = true; }, options);
    ASSERT_TRUE(listener);
    listener.value()->setErrorHandler([&](const Error& e) { listenerError = e; });

    // A plain client: it says nothing, so the server's handshake waits.
    auto silent = TcpSocket::create(DispatchQueue::main());
    bool connected = false;
    bool ended = false;
    silent->setConnectedHandler([&] { connected = true; });
    silent->setClosedHandler([&] { ended = true; });
    silent->setErrorHandler([&](const Error&) { ended = true; });
    ASSERT_TRUE(silent->connect("127.0.0.1", listener.value()->port()));
    ASSERT_TRUE(waitFor([&] { return connected; }));
    RunLoop::main().runUntil([] { return false; }, std::chrono::milliseconds(20));
    EXPECT_FALSE(ended);

    if (end == End::ListenerCloses) listener.value()->close();
    EXPECT_TRUE(waitFor([&] { return ended; })) << "the server kept the stalled connection";
    EXPECT_FALSE(accepted);
    if (end == End::TimeOut) {
      ASSERT_TRUE(listenerError.has_value());
      EXPECT_EQ(listenerError->code(), ETIMEDOUT) << listenerError->description();
    }
    silent->close();
    listener.value()->close();
  }
}

TEST_F(TlsSocketTest, EvaluatesChainsForPolicies) {
  const std::vector<Bytes> chain{identity_->leafCertificateDer()};
  TlsTrustAnchors anchors;
  anchors.caPem = {identity_->caCertificatePem()};
  struct Case {
    std::string name;
    bool trustTestCa;
    std::optional<std::int64_t> code;
  };
  const Case cases[] = {
      {"broker.test", true, std::nullopt},
      {"127.0.0.1", true, std::nullopt},
      {"sub.broker.test", true, kTlsErrorHostNameMismatch},
      {"", true, kTlsErrorHostNameMismatch},
      // A name that OpenSSL's name check cannot take must not leave the
      // chain checked for no name at all, nor be read up to its 0 byte.
      {std::string("evil.example\0broker.test", 24), true, kTlsErrorHostNameMismatch},
      {std::string("broker.test\0", 12), true, kTlsErrorHostNameMismatch},
      {std::string("127.0.0.1\0.evil", 15), true, kTlsErrorHostNameMismatch},
      {"broker.test", false, kTlsErrorCertificateUntrusted},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name.c_str());
    auto status = evaluateServerTrust(chain, c.name, c.trustTestCa ? anchors : TlsTrustAnchors{});
    if (!c.code) {
      EXPECT_TRUE(status) << status.error().description();
    } else {
      ASSERT_FALSE(status);
      EXPECT_EQ(status.error().code(), *c.code);
    }
  }
  EXPECT_FALSE(evaluateServerTrust({}, "broker.test", anchors));
  EXPECT_FALSE(evaluateServerTrust({Bytes{1, 2, 3}}, "broker.test", anchors));
}


// Every TLS client of the program shares one floor: a server whose chain has
// a short RSA key or an MD5 or SHA-1 signature is refused like an unknown
// one, by the sockets and by the chain check trust policies use.
TEST(TlsSecurityFloorTest, SocketsAndChainChecksRefuseWeakCertificates) {
  for (const auto& grade : tlsfloor::grades()) {
    SCOPED_TRACE(grade.name);
    const tlsfloor::Identity identity = tlsfloor::makeIdentity(grade);
    tlsfloor::Peer peer(identity);
    ASSERT_TRUE(peer.ready());
    TcpSocketOptions options;
    options.tls = TlsClientOptions{};
    options.tls->anchors.caPem = {identity.caPem};
    auto socket = TcpSocket::create(DispatchQueue::main(), options);
    bool connected = false;
    std::optional<Error> error;
    socket->setConnectedHandler([&] { connected = true; });
    socket->setErrorHandler([&](const Error& e) { error = e; });
    ASSERT_TRUE(socket->connect("127.0.0.1", peer.port()));
    ASSERT_TRUE(waitFor([&] { return connected || error.has_value(); }));
    socket->close();

    const Status evaluated = evaluateServerTrust({identity.leafDer}, "127.0.0.1",
                                                 options.tls->anchors);
    if (grade.acceptable) {
      EXPECT_TRUE(connected) << error->description();
      EXPECT_TRUE(evaluated) << evaluated.error().description();
    } else {
      EXPECT_FALSE(connected);
      const Error refusal = error.value_or(Error());
      EXPECT_EQ(refusal.domain(), kTlsErrorDomain);
      EXPECT_EQ(refusal.code(), kTlsErrorCertificateUntrusted) << refusal.description();
      EXPECT_EQ(evaluated ? 0 : evaluated.error().code(), kTlsErrorCertificateUntrusted);
    }
  }
}

}  // namespace
}  // namespace vx
