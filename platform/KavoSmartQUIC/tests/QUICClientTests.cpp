#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "KavoSmartQUIC/KavoSmartQUICClient.h"
#include "KavoSmartQUIC/KavoSmartQUICLoopbackPeer.h"
#include "vx/socket/TcpListener.h"
#include "vx/sys/RunLoop.h"

namespace {

using namespace std::chrono_literals;

bool waitFor(const std::function<bool()>& predicate) {
  vx::ScopedTimer ticker = vx::RunLoop::main().scheduleRepeating(1ms, [] {});
  return vx::RunLoop::main().runUntil(predicate, 5s);
}

struct Recorder : KavoSmartQUICClientDelegate {
  std::vector<std::string> events;
  std::optional<std::string> successMessage;
  std::optional<vx::Error> error;
  bool closed = false;
  bool closedByPeer = false;
  std::string closedConnectionId;
  std::string received;
  bool onMainQueue = true;

  void note(std::string event) {
    onMainQueue = onMainQueue && vx::RunLoop::isMainThread();
    events.push_back(std::move(event));
  }
  void quicClient(KavoSmartQUICClient&, const std::string& message) override {
    note("success");
    successMessage = message;
  }
  void quicClient(KavoSmartQUICClient&, const vx::Error& e) override {
    note("error");
    error = e;
  }
  void quicClient(KavoSmartQUICClient&, const std::string&, const std::string& connectionId, bool byPeer) override {
    note("closed");
    closed = true;
    closedByPeer = byPeer;
    closedConnectionId = connectionId;
  }
  void quicClient(KavoSmartQUICClient&, const vx::Bytes& data) override {
    note("data");
    received.append(data.begin(), data.end());
  }
};

class QUICClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto started = KavoSmartQUICLoopbackPeer::start(vx::DispatchQueue::main(), 0);  // echo peer
    ASSERT_TRUE(started);
    peer = started.value();
    client = std::make_shared<KavoSmartQUICClient>();
    client->setQueue(vx::DispatchQueue::main());
    client->setDelegate(recorder);
  }
  void TearDown() override {
    client->stopConnect();
    peer->stop();
  }
  void start(std::optional<std::string> ip = "127.0.0.1", std::string host = "quic.broker.test") {
    client->startConnect(host, ip, peer->port(), 43, true);
  }

  std::shared_ptr<KavoSmartQUICLoopbackPeer> peer;
  std::shared_ptr<KavoSmartQUICClient> client;
  std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
};

TEST_F(QUICClientTest, ConnectsToTheGivenIpAndCarriesTheStream) {
  peer->setSuccessMessage("quic ok v43");
  start();
  ASSERT_TRUE(waitFor([&] { return recorder->successMessage.has_value(); }));
  EXPECT_EQ(*recorder->successMessage, "quic ok v43");
  EXPECT_TRUE(client->isConnected());
  // The greeting names the host, not the address connected to.
  EXPECT_EQ(peer->lastGreetingHost(), "quic.broker.test");
  EXPECT_EQ(peer->lastGreetingVersion(), 43u);
  EXPECT_TRUE(peer->lastGreetingVerify());
  client->sendData(vx::Bytes{'a', 'b', 'c'});
  ASSERT_TRUE(waitFor([&] { return recorder->received == "abc"; }));
  EXPECT_TRUE(recorder->onMainQueue);
}

TEST_F(QUICClientTest, WithoutIpItConnectsToTheHost) {
  start(std::nullopt, "127.0.0.1");
  ASSERT_TRUE(waitFor([&] { return recorder->successMessage.has_value(); }));
  start(std::nullopt, "127.0.0.1");  // a second start is refused
  ASSERT_TRUE(waitFor([&] { return recorder->error.has_value(); }));
  EXPECT_EQ(recorder->error->code(), VXQUICErrorInvalidArgument);
}

TEST_F(QUICClientTest, RefusalsAndHeldGreetingsDecideTheOutcome) {
  struct Case {
    const char* label;
    KavoSmartQUICLoopbackPeer::Mode mode;
    bool releaseHeld;
    bool connects;
  };
  const Case cases[] = {
      {"refused at once", KavoSmartQUICLoopbackPeer::Mode::Refuse, false, false},
      {"held then released", KavoSmartQUICLoopbackPeer::Mode::Hold, true, true},
      {"held then refused", KavoSmartQUICLoopbackPeer::Mode::Hold, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    recorder = std::make_shared<Recorder>();
    client = std::make_shared<KavoSmartQUICClient>();
    client->setDelegate(recorder);
    peer->setMode(c.mode);
    peer->setRefusal(77, "go away");
    start();
    if (c.mode == KavoSmartQUICLoopbackPeer::Mode::Hold) {
      ASSERT_TRUE(waitFor([&] { return peer->heldCount() == 1; }));
      EXPECT_TRUE(recorder->events.empty());
      if (c.releaseHeld) peer->release();
      else peer->refuseHeld();
    }
    ASSERT_TRUE(waitFor([&] { return !recorder->events.empty(); }));
    if (c.connects) {
      EXPECT_EQ(recorder->events, std::vector<std::string>{"success"});
    } else {
      ASSERT_TRUE(recorder->error.has_value());
      EXPECT_EQ(recorder->error->domain(), VXQUICErrorDomain);
      EXPECT_EQ(recorder->error->code(), 77);
      EXPECT_EQ(recorder->error->localizedDescription(), "go away");
    }
    client->stopConnect();
  }
}

TEST_F(QUICClientTest, PeerCloseIsReportedAsClosedByPeer) {
  start();
  ASSERT_TRUE(waitFor([&] { return client->isConnected(); }));
  peer->closeConnections();
  ASSERT_TRUE(waitFor([&] { return recorder->closed; }));
  EXPECT_TRUE(recorder->closedByPeer);
  EXPECT_EQ(recorder->closedConnectionId, client->connectionId());
  EXPECT_FALSE(recorder->error.has_value());
}

TEST_F(QUICClientTest, NothingArrivesAfterStop) {
  peer->setMode(KavoSmartQUICLoopbackPeer::Mode::Hold);
  start();
  ASSERT_TRUE(waitFor([&] { return peer->heldCount() == 1; }));
  client->stopConnect();
  peer->release();
  vx::RunLoop::main().runUntil([] { return false; }, 50ms);
  EXPECT_TRUE(recorder->events.empty());
}

// The owner may stop (or drop) the client on a thread other than the
// client's queue: from then on nothing is reported, whatever was already on
// its way, and a start still waiting for the queue never connects.
TEST_F(QUICClientTest, AStopFromAnotherThreadSilencesTheClient) {
  enum class When { BeforeTheQueuedStart, WhileConnected, WithAFailureQueued, ByDroppingTheClient };
  const std::pair<const char*, When> cases[] = {
      {"before the queued start runs", When::BeforeTheQueuedStart},
      {"while connected, before the peer closes", When::WhileConnected},
      {"with a failure report already queued", When::WithAFailureQueued},
      {"by dropping the last reference there", When::ByDroppingTheClient},
  };
  for (const auto& entry : cases) {
    const When when = entry.second;
    SCOPED_TRACE(entry.first);
    recorder = std::make_shared<Recorder>();
    client = std::make_shared<KavoSmartQUICClient>();
    client->setQueue(vx::DispatchQueue::main());
    client->setDelegate(recorder);
    const std::size_t greetingsBefore = peer->greetingCount();
    if (when == When::WhileConnected) {
      start();
      ASSERT_TRUE(waitFor([&] { return client->isConnected(); }));
      recorder->events.clear();
    }
    std::thread other([&] {
      switch (when) {
        case When::BeforeTheQueuedStart:
          client->startConnect("quic.broker.test", "127.0.0.1", peer->port(), 43, true);
          client->stopConnect();
          break;
        case When::WithAFailureQueued:
          client->startConnect("quic.broker.test", "127.0.0.1", 0, 43, true);
          client->stopConnect();
          break;
        case When::WhileConnected:
          client->stopConnect();
          break;
        case When::ByDroppingTheClient:
          client->startConnect("quic.broker.test", "127.0.0.1", peer->port(), 43, true);
          client.reset();
          break;
      }
    });
    other.join();
    if (when == When::WhileConnected) peer->closeConnections();
    vx::RunLoop::main().runUntil([] { return false; }, 50ms);
    EXPECT_TRUE(recorder->events.empty()) << recorder->events.front();
    if (when != When::WhileConnected) {
      EXPECT_EQ(peer->greetingCount(), greetingsBefore);
    }
    if (client) {
      EXPECT_FALSE(client->isConnected());
    }
    if (!client) client = std::make_shared<KavoSmartQUICClient>();  // for TearDown
  }
}

TEST_F(QUICClientTest, ConnectFailuresCarryTheDomain) {
  std::uint16_t closedPort = 0;
  {
    auto listener = vx::TcpListener::listen(vx::DispatchQueue::main(), "127.0.0.1", 0, [](const vx::TcpSocketPtr&) {});
    ASSERT_TRUE(listener);
    closedPort = listener.value()->port();
    listener.value()->close();
  }
  struct Case {
    const char* label;
    std::string host;
    std::optional<std::string> ip;
    std::uint32_t port;
    std::int64_t code;
  };
  const Case cases[] = {
      {"refused port", "quic.broker.test", "127.0.0.1", closedPort, VXQUICErrorConnectFailed},
      {"no host", "", std::nullopt, 4433, VXQUICErrorInvalidArgument},
      {"port 0", "127.0.0.1", std::nullopt, 0, VXQUICErrorInvalidArgument},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    recorder = std::make_shared<Recorder>();
    client = std::make_shared<KavoSmartQUICClient>();
    client->setDelegate(recorder);
    vx::RunLoop::main().runUntil([] { return false; }, 20ms);  // let the closed port settle
    client->startConnect(c.host, c.ip, c.port, 43, true);
    EXPECT_TRUE(recorder->events.empty());  // never inside startConnect
    ASSERT_TRUE(waitFor([&] { return recorder->error.has_value(); }));
    EXPECT_EQ(recorder->error->domain(), VXQUICErrorDomain);
    EXPECT_EQ(recorder->error->code(), c.code) << recorder->error->description();
  }
}

TEST_F(QUICClientTest, AnUnansweredGreetingTimesOutOnTheClock) {
  peer->setMode(KavoSmartQUICLoopbackPeer::Mode::Hold);
  auto clock = std::make_shared<vx::ManualClock>();
  vx::Clock::setShared(clock);
  client->setConnectTimeout(10s);
  start();
  vx::RunLoop::main().advance(9s);
  EXPECT_TRUE(recorder->events.empty());
  vx::RunLoop::main().advance(2s);
  vx::Clock::setShared(nullptr);
  ASSERT_TRUE(recorder->error.has_value());
  EXPECT_EQ(recorder->error->code(), VXQUICErrorTimedOut);
}

TEST_F(QUICClientTest, ForwardsToAnUpstreamPort) {
  // An upstream that answers "pong" to anything.
  std::vector<vx::TcpSocketPtr> upstreamConnections;
  auto upstream = vx::TcpListener::listen(vx::DispatchQueue::main(), "127.0.0.1", 0, [&](const vx::TcpSocketPtr& s) {
    std::weak_ptr<vx::TcpSocket> weak = s;
    s->setDataHandler([weak](const vx::Bytes&) {
      if (auto socket = weak.lock()) (void)socket->write(std::string("pong"));
    });
    upstreamConnections.push_back(s);
  });
  ASSERT_TRUE(upstream);
  auto forwarding = KavoSmartQUICLoopbackPeer::start(vx::DispatchQueue::main(), upstream.value()->port());
  ASSERT_TRUE(forwarding);
  client->startConnect("quic.broker.test", "127.0.0.1", forwarding.value()->port(), 43, false);
  ASSERT_TRUE(waitFor([&] { return client->isConnected(); }));
  client->sendData(vx::Bytes{'p', 'i', 'n', 'g'});
  ASSERT_TRUE(waitFor([&] { return recorder->received == "pong"; }));
  EXPECT_FALSE(forwarding.value()->lastGreetingVerify());
  // The upstream going away ends the client's connection from the peer.
  for (auto& s : upstreamConnections) s->close();
  ASSERT_TRUE(waitFor([&] { return recorder->closed; }));
  EXPECT_TRUE(recorder->closedByPeer);
  forwarding.value()->stop();
}

}  // namespace
