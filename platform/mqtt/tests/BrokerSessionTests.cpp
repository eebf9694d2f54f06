// The session over the socket-stream transport against a real broker on
// 127.0.0.1: plain TCP and TLS, subscribe/publish round trips, refusals and
// a broker that goes away. Sockets report on the main queue; the tests wait
// with RunLoop::main().runUntil (the bound only guards against a hang).
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "SessionRecorder.h"
#include "vx/mqtt/Session.h"
#include "vx/mqtt/SocketStreamTransport.h"
#include "vx/socket/SocketError.h"
#include "vx/sys/DispatchQueue.h"
#include "vx/sys/RunLoop.h"
#include "vx/testing/MqttBroker.h"

namespace vx::mqtt {
namespace {

constexpr auto kWait = std::chrono::seconds(10);

using testsupport::bytesOf;

bool waitFor(const std::function<bool()>& predicate) { return RunLoop::main().runUntil(predicate, kWait); }

using testsupport::Recorder;

struct Done {
  bool called = false;
  int calls = 0;
  std::optional<Error> error;
  Session::Completion fn() {
    return [this](const std::optional<Error>& e) {
      called = true;
      ++calls;
      error = e;
    };
  }
};

struct Endpoint {
  std::uint16_t port = 0;
  bool tls = false;
  std::string domainName;
  std::vector<std::string> anchors;
};

// One session over one socket-stream transport, reporting on the main queue.
struct Client {
  std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
  std::shared_ptr<SocketStreamTransport> transport = std::make_shared<SocketStreamTransport>();
  SessionPtr session;

  Client(const std::string& host, const Endpoint& e, const std::string& clientId,
         const std::string& user = {}, const std::string& password = {}) {
    auto policy = ServerTrustPolicy::defaultPolicy();
    policy->setDomainName(e.domainName);
    for (const auto& pem : e.anchors) policy->addAnchorCertificatePem(pem);
    transport->setHost(host);
    transport->setPort(e.port);
    transport->setTls(e.tls);
    transport->setSecurityPolicy(policy);
    transport->setQueue(DispatchQueue::main());

    SessionOptions o;
    o.clientId = clientId;
    o.userName = user;
    o.password = password;
    o.queue = DispatchQueue::main();
    o.securityPolicy = policy;
    session = Session::create(o);
    session->setDelegate(recorder);
    session->setTransport(transport);
  }
  ~Client() {
    if (session) session->close();
    RunLoop::main().runUntilIdle();
  }

  // Connects and waits for the first connection event.
  SessionEvent connect() {
    session->connect();
    EXPECT_TRUE(waitFor([&] { return recorder->hasEvent(); })) << "no connection event";
    return recorder->events.empty() ? SessionEvent::ConnectionError : recorder->events.front().first;
  }
};

class BrokerSessionTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    auto started = testing::MqttBroker::start();
    ASSERT_TRUE(started.ok()) << started.error().description();
    broker_ = std::move(started).value().release();
  }
  static void TearDownTestSuite() {
    delete broker_;
    broker_ = nullptr;
  }
  void SetUp() override {
    if (!broker_) GTEST_SKIP() << "no broker";
    if (!broker_->isRunning()) {
      ASSERT_TRUE(broker_->restart().ok());
    }
  }

  static Endpoint plain() { return {broker_->port(), false, {}, {}}; }
  static Endpoint tls() {
    return {broker_->tlsPort(), true, broker_->tlsHostName(), {broker_->caCertificatePem()}};
  }

  static testing::MqttBroker* broker_;
};

testing::MqttBroker* BrokerSessionTest::broker_ = nullptr;

TEST_F(BrokerSessionTest, ConnectsOverPlainTcpAndOverTlsCheckedForTheDomainName) {
  struct Case {
    const char* name;
    Endpoint endpoint;
  };
  for (const Case& c : {Case{"plain", plain()}, Case{"tls to 127.0.0.1 checked as broker.test", tls()}}) {
    SCOPED_TRACE(c.name);
    Client client(broker_->host(), c.endpoint, std::string("connect-") + c.name);
    ASSERT_EQ(client.connect(), SessionEvent::Connected) << broker_->log();
    EXPECT_EQ(client.session->status(), SessionStatus::Connected);
    EXPECT_EQ(client.session->host(), "127.0.0.1");
    EXPECT_EQ(client.transport->state(), TransportState::Open);

    Done closed;
    client.session->close(closed.fn());
    ASSERT_TRUE(waitFor([&] { return closed.called; }));
    EXPECT_EQ(client.session->status(), SessionStatus::Closed);
    ASSERT_EQ(client.recorder->events.size(), 2u);
    EXPECT_EQ(client.recorder->events[1].first, SessionEvent::ConnectionClosed);
  }
}

TEST_F(BrokerSessionTest, ACertificateNotValidForTheCheckedNameFailsTheTrustCheck) {
  struct Case {
    const char* name;
    Endpoint endpoint;
  };
  const std::vector<Case> cases = {
      // The other listener's certificate is good, but only for another name.
      {"other name", {broker_->otherTlsPort(), true, broker_->tlsHostName(), {broker_->otherCaCertificatePem()}}},
      // Without domainName the IP connected to is checked; the certificate names no IP.
      {"ip checked", {broker_->tlsPort(), true, "", {broker_->caCertificatePem()}}},
      {"untrusted issuer", {broker_->tlsPort(), true, broker_->tlsHostName(), {broker_->otherCaCertificatePem()}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Client client(broker_->host(), c.endpoint, std::string("trust-") + c.name);
    ASSERT_EQ(client.connect(), SessionEvent::ConnectionError);
    const auto& error = client.recorder->events.front().second;
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->domain(), kStreamErrorDomain);
    EXPECT_EQ(error->code(), kServerTrustFailedCode);
    EXPECT_EQ(client.session->status(), SessionStatus::Error);
  }
}

TEST_F(BrokerSessionTest, PublishedMessagesComeBackToTheSubscriberAtTheirQos) {
  for (QosLevel qos : {QosLevel::AtMostOnce, QosLevel::AtLeastOnce}) {
    const std::string topic = "vx/roundtrip/" + std::to_string(static_cast<int>(qos));
    SCOPED_TRACE(topic);
    Client client(broker_->host(), tls(), "roundtrip-" + topic.substr(topic.size() - 1));
    ASSERT_EQ(client.connect(), SessionEvent::Connected);

    Done subscribed, published;
    client.session->subscribe(topic, qos, subscribed.fn());
    ASSERT_TRUE(waitFor([&] { return subscribed.called; }));
    ASSERT_FALSE(subscribed.error.has_value()) << subscribed.error->description();

    const std::uint16_t id = client.session->publish(bytesOf("hello " + topic), topic, false, qos, published.fn());
    ASSERT_TRUE(waitFor([&] { return published.called && !client.recorder->messages.empty(); }));
    EXPECT_FALSE(published.error.has_value());
    EXPECT_EQ(published.calls, 1);
    ASSERT_EQ(client.recorder->messages.size(), 1u);
    EXPECT_EQ(client.recorder->messages[0].data, bytesOf("hello " + topic));
    EXPECT_EQ(client.recorder->messages[0].topic, topic);
    EXPECT_EQ(client.recorder->messages[0].qos, qos);
    if (qos == QosLevel::AtLeastOnce) {
      EXPECT_NE(id, 0);
      EXPECT_EQ(client.recorder->delivered, std::vector<std::uint16_t>{id});
      EXPECT_TRUE(client.session->inFlightMessageIds().empty());
    } else {
      EXPECT_EQ(id, 0);
    }
  }
}

TEST_F(BrokerSessionTest, AfterUnsubscribeNoMoreMessagesArrive) {
  Client client(broker_->host(), plain(), "unsubscribe");
  ASSERT_EQ(client.connect(), SessionEvent::Connected);
  Done a, marker, left;
  client.session->subscribe("vx/unsub/a", QosLevel::AtLeastOnce, a.fn());
  client.session->subscribe("vx/unsub/marker", QosLevel::AtLeastOnce, marker.fn());
  ASSERT_TRUE(waitFor([&] { return a.called && marker.called; }));

  client.session->unsubscribe("vx/unsub/a", left.fn());
  ASSERT_TRUE(waitFor([&] { return left.called; }));
  EXPECT_FALSE(left.error.has_value());

  // The broker handles one client's packets in order: had it still routed
  // "a" to us, that message would come before the marker.
  client.session->publish(bytesOf("a"), "vx/unsub/a", false, QosLevel::AtLeastOnce);
  client.session->publish(bytesOf("m"), "vx/unsub/marker", false, QosLevel::AtLeastOnce);
  ASSERT_TRUE(waitFor([&] { return !client.recorder->messages.empty(); }));
  ASSERT_TRUE(waitFor([&] { return client.recorder->delivered.size() == 2; }));
  ASSERT_EQ(client.recorder->messages.size(), 1u);
  EXPECT_EQ(client.recorder->messages[0].topic, "vx/unsub/marker");
}

TEST_F(BrokerSessionTest, ABrokerThatStopsEndsTheSessionWithAnErrorAndComesBackOnTheSamePort) {
  Client client(broker_->host(), plain(), "stop");
  ASSERT_EQ(client.connect(), SessionEvent::Connected);
  Done pending;
  client.session->subscribe("vx/stop", QosLevel::AtLeastOnce, pending.fn());
  ASSERT_TRUE(waitFor([&] { return pending.called; }));

  ASSERT_TRUE(broker_->stop().ok());
  ASSERT_TRUE(waitFor([&] { return client.recorder->events.size() >= 2; }));
  const auto& [event, error] = client.recorder->events[1];
  EXPECT_TRUE(event == SessionEvent::ConnectionClosedByBroker || event == SessionEvent::ConnectionError)
      << static_cast<int>(event);
  EXPECT_TRUE(error.has_value());
  EXPECT_TRUE(client.session->status() == SessionStatus::Closed ||
              client.session->status() == SessionStatus::Error);

  // While it is down a new attempt fails; once restarted the same session connects again.
  Done refused;
  client.session->connect(refused.fn());
  ASSERT_TRUE(waitFor([&] { return refused.called; }));
  ASSERT_TRUE(refused.error.has_value());
  EXPECT_EQ(refused.error->domain(), kSocketErrorDomain);
  EXPECT_EQ(refused.error->code(), ECONNREFUSED);

  ASSERT_TRUE(broker_->restart().ok());
  Done again;
  client.session->connect(again.fn());
  ASSERT_TRUE(waitFor([&] { return again.called; }));
  EXPECT_FALSE(again.error.has_value());
  EXPECT_EQ(client.session->status(), SessionStatus::Connected);
}

TEST_F(BrokerSessionTest, TransportReportsAddressAndConnectFailures) {
  struct Case {
    const char* name;
    std::string host;
    std::uint32_t port;
    std::string domain;
    std::int64_t code;
  };
  const std::vector<Case> cases = {
      {"no port", "127.0.0.1", 0, kStreamErrorDomain, kStreamBadAddressCode},
      {"no host", "", 1883, kStreamErrorDomain, kStreamBadAddressCode},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Endpoint e;
    e.port = static_cast<std::uint16_t>(c.port);
    Client client(c.host, e, "bad-address");
    EXPECT_FALSE(client.transport->send(bytesOf("x")));  // not open
    ASSERT_EQ(client.connect(), SessionEvent::ConnectionError);
    ASSERT_TRUE(client.recorder->events[0].second.has_value());
    EXPECT_EQ(client.recorder->events[0].second->domain(), c.domain);
    EXPECT_EQ(client.recorder->events[0].second->code(), c.code);
  }
}

class PasswordBrokerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    testing::MqttBrokerOptions options;
    options.requiredUserName = "device-user";
    options.requiredPassword = "device-pass";
    auto started = testing::MqttBroker::start(options);
    ASSERT_TRUE(started.ok()) << started.error().description();
    broker_ = std::move(started).value().release();
  }
  static void TearDownTestSuite() {
    delete broker_;
    broker_ = nullptr;
  }
  static testing::MqttBroker* broker_;
};

testing::MqttBroker* PasswordBrokerTest::broker_ = nullptr;

TEST_F(PasswordBrokerTest, RefusalsArriveAsErrorsWithTheConnackCode) {
  ASSERT_NE(broker_, nullptr);
  struct Case {
    const char* name;
    std::string user, password;
    std::optional<std::int64_t> refusal;  // none: accepted
  };
  const std::vector<Case> cases = {
      {"anonymous", "", "", 5},
      {"wrong password", "device-user", "nope", 5},
      {"right password", "device-user", "device-pass", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Client client(broker_->host(), {broker_->port(), false, {}, {}}, std::string("pw-") + c.name, c.user,
                  c.password);
    const SessionEvent event = client.connect();
    if (!c.refusal) {
      EXPECT_EQ(event, SessionEvent::Connected);
      continue;
    }
    ASSERT_EQ(event, SessionEvent::ConnectionRefused);
    const auto& error = client.recorder->events.front().second;
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->domain(), "MQTT");
    EXPECT_EQ(error->code(), *c.refusal);
    EXPECT_EQ(client.session->status(), SessionStatus::Error);
  }
}

}  // namespace
}  // namespace vx::mqtt
