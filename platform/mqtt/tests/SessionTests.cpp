// The session against an in-memory transport: the test plays the broker,
// a ManualClock drives keep-alive and time-outs.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "LoopbackTransport.h"
#include "SessionRecorder.h"
#include "vx/mqtt/Session.h"
#include "vx/sys/Clock.h"
#include "vx/sys/DispatchQueue.h"
#include "vx/sys/RunLoop.h"

namespace vx::mqtt {
namespace {

using testsupport::LoopbackTransport;

using testsupport::bytesOf;
using testsupport::Recorder;

// Counts the calls of one completion and keeps the last error.
struct CompletionProbe {
  int calls = 0;
  std::optional<Error> error;
  Session::Completion fn() {
    return [this](const std::optional<Error>& e) {
      ++calls;
      error = e;
    };
  }
};

class SessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DispatchQueue::setRunAllOnMainForTesting(true);
    Clock::setShared(clock_);
    queue_ = DispatchQueue::serial("com.kavo.kZDMqttServiceQueueName");
    transport_ = std::make_shared<LoopbackTransport>();
    transport_->setHost("broker.test");
    transport_->setPort(8883);
    transport_->setQueue(queue_);
  }
  void TearDown() override {
    session_.reset();
    RunLoop::main().runUntilIdle();
    Clock::setShared(nullptr);
    DispatchQueue::setRunAllOnMainForTesting(false);
  }

  SessionOptions defaultOptions() {
    SessionOptions o;
    o.clientId = "client-1";
    o.userName = "user";
    o.password = "pass";
    o.queue = queue_;
    return o;
  }

  void makeSession(SessionOptions options) {
    session_ = Session::create(std::move(options));
    session_->setDelegate(recorder_);
    session_->setTransport(transport_);
  }

  static void drain() { RunLoop::main().runUntilIdle(); }

  // Connects and lets the broker accept.
  void connectAccepted(SessionOptions options) {
    makeSession(std::move(options));
    CompletionProbe connected;
    session_->connect(connected.fn());
    drain();
    ASSERT_EQ(transport_->sentOf<Connect>().size(), 1u);
    transport_->deliver(ConnAck{false, 0});
    drain();
    ASSERT_EQ(connected.calls, 1);
    ASSERT_FALSE(connected.error.has_value());
    ASSERT_EQ(session_->status(), SessionStatus::Connected);
    transport_->sent.clear();
  }
  void connectAccepted() { connectAccepted(defaultOptions()); }

  std::shared_ptr<ManualClock> clock_ = std::make_shared<ManualClock>();
  DispatchQueuePtr queue_;
  std::shared_ptr<LoopbackTransport> transport_;
  std::shared_ptr<Recorder> recorder_ = std::make_shared<Recorder>();
  SessionPtr session_;
};

TEST_F(SessionTest, ConnectSendsTheOptionsAndReportsConnected) {
  SessionOptions o = defaultOptions();
  o.keepAliveInterval = 60;
  o.cleanSession = true;
  o.willFlag = true;
  o.willTopic = "w/t";
  o.willMessage = bytesOf("gone");
  o.willQoS = QosLevel::AtLeastOnce;
  o.willRetainFlag = true;
  makeSession(o);
  EXPECT_EQ(session_->status(), SessionStatus::Created);
  EXPECT_EQ(session_->host(), "broker.test");

  CompletionProbe connected;
  session_->connect(connected.fn());
  EXPECT_EQ(session_->status(), SessionStatus::Connecting);
  drain();
  auto connects = transport_->sentOf<Connect>();
  ASSERT_EQ(connects.size(), 1u);
  EXPECT_EQ(connects[0], (Connect{"client-1", true, 60, std::string("user"), bytesOf("pass"),
                                  Will{"w/t", bytesOf("gone"), QoS::AtLeastOnce, true}}));
  EXPECT_EQ(connected.calls, 0);

  transport_->deliver(ConnAck{false, 0});
  drain();
  EXPECT_EQ(session_->status(), SessionStatus::Connected);
  EXPECT_EQ(connected.calls, 1);
  EXPECT_FALSE(connected.error.has_value());
  ASSERT_EQ(recorder_->events.size(), 1u);
  EXPECT_EQ(recorder_->events[0].first, SessionEvent::Connected);
  EXPECT_FALSE(recorder_->events[0].second.has_value());
}

TEST_F(SessionTest, ConnackRefusalBecomesAnErrorInTheMqttDomainWithTheCode) {
  for (std::uint8_t code = 1; code <= 6; ++code) {
    SCOPED_TRACE(int(code));
    transport_ = std::make_shared<LoopbackTransport>();
    transport_->setQueue(queue_);
    recorder_ = std::make_shared<Recorder>();
    makeSession(defaultOptions());
    CompletionProbe connected;
    session_->connect(connected.fn());
    drain();
    transport_->deliver(ConnAck{false, code});
    drain();
    EXPECT_EQ(session_->status(), SessionStatus::Error);
    ASSERT_EQ(recorder_->events.size(), 1u);
    EXPECT_EQ(recorder_->events[0].first, SessionEvent::ConnectionRefused);
    ASSERT_TRUE(recorder_->events[0].second.has_value());
    EXPECT_EQ(recorder_->events[0].second->domain(), "MQTT");
    EXPECT_EQ(recorder_->events[0].second->code(), code);
    ASSERT_EQ(connected.calls, 1);
    ASSERT_TRUE(connected.error.has_value());
    EXPECT_EQ(connected.error->code(), code);
    EXPECT_EQ(transport_->closeCount, 1);
  }
}

TEST_F(SessionTest, SubscribeAndUnsubscribeCompleteWithTheBrokersAnswer) {
  connectAccepted();
  CompletionProbe granted, refused, left;
  session_->subscribe("smart/mb/in/dev1", QosLevel::AtLeastOnce, granted.fn());
  session_->subscribe("forbidden/#", QosLevel::AtMostOnce, refused.fn());
  session_->unsubscribe("smart/mb/in/dev1", left.fn());
  drain();

  auto subs = transport_->sentOf<Subscribe>();
  ASSERT_EQ(subs.size(), 2u);
  EXPECT_EQ(subs[0].subscriptions, (std::vector<Subscription>{{"smart/mb/in/dev1", QoS::AtLeastOnce}}));
  EXPECT_EQ(subs[1].subscriptions, (std::vector<Subscription>{{"forbidden/#", QoS::AtMostOnce}}));
  auto unsubs = transport_->sentOf<Unsubscribe>();
  ASSERT_EQ(unsubs.size(), 1u);
  EXPECT_NE(subs[0].packetId, subs[1].packetId);
  EXPECT_NE(subs[1].packetId, unsubs[0].packetId);

  // Answers out of order, plus one nobody waits for.
  transport_->deliver(UnsubAck{unsubs[0].packetId});
  transport_->deliver(SubAck{subs[1].packetId, {kSubAckFailure}});
  transport_->deliver(SubAck{subs[0].packetId, {1}});
  transport_->deliver(SubAck{subs[0].packetId, {1}});
  drain();
  EXPECT_EQ(granted.calls, 1);
  EXPECT_FALSE(granted.error.has_value());
  EXPECT_EQ(left.calls, 1);
  EXPECT_FALSE(left.error.has_value());
  EXPECT_EQ(refused.calls, 1);
  ASSERT_TRUE(refused.error.has_value());
  EXPECT_EQ(refused.error->code(), static_cast<std::int64_t>(ErrorCode::SubscriptionRefused));
  EXPECT_EQ(session_->status(), SessionStatus::Connected);
}

TEST_F(SessionTest, PublishQos1StaysInFlightUntilItsPubAck) {
  connectAccepted();
  CompletionProbe sent;
  const std::uint16_t id = session_->publish(bytesOf("{}"), "smart/mb/out/dev1", false,
                                             QosLevel::AtLeastOnce, sent.fn());
  drain();
  EXPECT_NE(id, 0);
  EXPECT_EQ(session_->inFlightMessageIds(), std::vector<std::uint16_t>{id});
  auto pubs = transport_->sentOf<Publish>();
  ASSERT_EQ(pubs.size(), 1u);
  EXPECT_EQ(pubs[0], (Publish{"smart/mb/out/dev1", id, QoS::AtLeastOnce, false, false, bytesOf("{}")}));
  EXPECT_EQ(sent.calls, 0);

  transport_->deliver(PubAck{static_cast<std::uint16_t>(id + 1)});  // not ours: ignored
  transport_->deliver(PubAck{id});
  transport_->deliver(PubAck{id});  // duplicate: ignored
  drain();
  EXPECT_EQ(sent.calls, 1);
  EXPECT_FALSE(sent.error.has_value());
  EXPECT_EQ(recorder_->delivered, std::vector<std::uint16_t>{id});
  EXPECT_TRUE(session_->inFlightMessageIds().empty());
}

TEST_F(SessionTest, PublishQos0HasNoIdAndCompletesOnceSent) {
  connectAccepted();
  CompletionProbe sent;
  EXPECT_EQ(session_->publish(bytesOf("x"), "m/w/dev1", true, QosLevel::AtMostOnce, sent.fn()), 0);
  drain();
  auto pubs = transport_->sentOf<Publish>();
  ASSERT_EQ(pubs.size(), 1u);
  EXPECT_EQ(pubs[0], (Publish{"m/w/dev1", 0, QoS::AtMostOnce, true, false, bytesOf("x")}));
  EXPECT_EQ(sent.calls, 1);
  EXPECT_FALSE(sent.error.has_value());
  EXPECT_TRUE(recorder_->delivered.empty());
}

TEST_F(SessionTest, RefusedOperationsFailAtOnceWithTheirReason) {
  struct Case {
    const char* name;
    bool connect;
    std::function<std::uint16_t(Session&, Session::Completion)> op;
    ErrorCode expected;
  };
  const std::vector<Case> cases = {
      {"subscribe not connected", false,
       [](Session& s, Session::Completion c) { s.subscribe("a", QosLevel::AtLeastOnce, c); return std::uint16_t{0}; },
       ErrorCode::NotConnected},
      {"unsubscribe not connected", false,
       [](Session& s, Session::Completion c) { s.unsubscribe("a", c); return std::uint16_t{0}; },
       ErrorCode::NotConnected},
      {"publish not connected", false,
       [](Session& s, Session::Completion c) { return s.publish({}, "a", false, QosLevel::AtLeastOnce, c); },
       ErrorCode::NotConnected},
      {"subscribe qos 2", true,
       [](Session& s, Session::Completion c) { s.subscribe("a", QosLevel::ExactlyOnce, c); return std::uint16_t{0}; },
       ErrorCode::QoSNotSupported},
      {"publish qos 2", true,
       [](Session& s, Session::Completion c) { return s.publish({}, "a", false, QosLevel::ExactlyOnce, c); },
       ErrorCode::QoSNotSupported},
      {"publish to a wildcard", true,
       [](Session& s, Session::Completion c) { return s.publish({}, "a/#", false, QosLevel::AtLeastOnce, c); },
       ErrorCode::InvalidArgument},
      {"subscribe empty filter", true,
       [](Session& s, Session::Completion c) { s.subscribe("", QosLevel::AtMostOnce, c); return std::uint16_t{0}; },
       ErrorCode::InvalidArgument},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    transport_ = std::make_shared<LoopbackTransport>();
    transport_->setQueue(queue_);
    if (c.connect) {
      connectAccepted();
    } else {
      makeSession(defaultOptions());
    }
    CompletionProbe probe;
    EXPECT_EQ(c.op(*session_, probe.fn()), 0);
    drain();
    EXPECT_EQ(probe.calls, 1);
    ASSERT_TRUE(probe.error.has_value());
    EXPECT_EQ(probe.error->domain(), kErrorDomain);
    EXPECT_EQ(probe.error->code(), static_cast<std::int64_t>(c.expected));
    EXPECT_TRUE(transport_->sentOf<Publish>().empty());
    EXPECT_TRUE(transport_->sentOf<Subscribe>().empty());
  }
}

TEST_F(SessionTest, WillAtQos2IsRefusedBeforeConnecting) {
  SessionOptions o = defaultOptions();
  o.willFlag = true;
  o.willTopic = "w";
  o.willQoS = QosLevel::ExactlyOnce;
  makeSession(o);
  CompletionProbe connected;
  session_->connect(connected.fn());
  drain();
  ASSERT_TRUE(connected.error.has_value());
  EXPECT_EQ(connected.error->code(), static_cast<std::int64_t>(ErrorCode::QoSNotSupported));
  EXPECT_EQ(transport_->openCount, 0);
}

TEST_F(SessionTest, PacketIdsSkipThoseStillInFlightAndRunOutCleanly) {
  connectAccepted();
  // Id 1 stays in flight while the allocator wraps around.
  const std::uint16_t held = session_->publish({}, "t", false, QosLevel::AtLeastOnce);
  EXPECT_EQ(held, 1);
  for (int i = 2; i <= 65535; ++i) {
    const std::uint16_t id = session_->publish({}, "t", false, QosLevel::AtLeastOnce);
    ASSERT_EQ(id, i);
    if (i != 3) transport_->deliver(PubAck{id});  // 3 stays in flight too
  }
  EXPECT_EQ(session_->publish({}, "t", false, QosLevel::AtLeastOnce), 2);  // wrapped past 0 and 1
  EXPECT_EQ(session_->publish({}, "t", false, QosLevel::AtLeastOnce), 4);  // skips 3

  // With every id taken, a publish fails instead of reusing one.
  for (int i = 5; i <= 65535; ++i) ASSERT_NE(session_->publish({}, "t", false, QosLevel::AtLeastOnce), 0);
  CompletionProbe full;
  EXPECT_EQ(session_->publish({}, "t", false, QosLevel::AtLeastOnce, full.fn()), 0);
  drain();
  ASSERT_TRUE(full.error.has_value());
  EXPECT_EQ(full.error->code(), static_cast<std::int64_t>(ErrorCode::TooManyInFlight));
  EXPECT_EQ(session_->inFlightMessageIds().size(), 65535u);
}

TEST_F(SessionTest, InboundMessagesReachTheDelegateAndQos1IsAcknowledged) {
  connectAccepted();
  transport_->deliver(Publish{"smart/mb/in/dev1", 77, QoS::AtLeastOnce, true, false, bytesOf("report")});
  transport_->deliver(Publish{"m/ug/5", 0, QoS::AtMostOnce, false, false, bytesOf("notice")});
  drain();
  ASSERT_EQ(recorder_->messages.size(), 2u);
  EXPECT_EQ(recorder_->messages[0].data, bytesOf("report"));
  EXPECT_EQ(recorder_->messages[0].topic, "smart/mb/in/dev1");
  EXPECT_EQ(recorder_->messages[0].qos, QosLevel::AtLeastOnce);
  EXPECT_TRUE(recorder_->messages[0].retained);
  EXPECT_EQ(recorder_->messages[0].id, 77);
  EXPECT_EQ(recorder_->messages[1].topic, "m/ug/5");
  EXPECT_EQ(recorder_->messages[1].qos, QosLevel::AtMostOnce);
  EXPECT_EQ(transport_->sentOf<PubAck>(), std::vector<PubAck>{PubAck{77}});
}

TEST_F(SessionTest, PacketsSplitAnywhereAreReassembled) {
  connectAccepted();
  Bytes wire = encode(Publish{"a/b", 9, QoS::AtLeastOnce, false, false, bytesOf("payload")}).value();
  const Bytes second = encode(Publish{"a/c", 0, QoS::AtMostOnce, false, false, bytesOf("p2")}).value();
  wire.insert(wire.end(), second.begin(), second.end());
  for (std::uint8_t b : wire) transport_->deliver(Bytes{b});
  drain();
  ASSERT_EQ(recorder_->messages.size(), 2u);
  EXPECT_EQ(recorder_->messages[0].data, bytesOf("payload"));
  EXPECT_EQ(recorder_->messages[1].topic, "a/c");
}

TEST_F(SessionTest, KeepAlivePingsOnTheClockAndAMissingPingRespEndsTheSession) {
  SessionOptions o = defaultOptions();
  o.keepAliveInterval = 60;
  connectAccepted(o);
  RunLoop::main().advance(std::chrono::seconds(59));
  EXPECT_TRUE(transport_->sentOf<PingReq>().empty());
  RunLoop::main().advance(std::chrono::seconds(1));
  EXPECT_EQ(transport_->sentOf<PingReq>().size(), 1u);
  transport_->deliver(PingResp{});
  drain();

  RunLoop::main().advance(std::chrono::seconds(60));
  EXPECT_EQ(transport_->sentOf<PingReq>().size(), 2u);
  EXPECT_EQ(session_->status(), SessionStatus::Connected);
  // No answer this time: one more interval and the session is over.
  RunLoop::main().advance(std::chrono::seconds(60));
  EXPECT_EQ(session_->status(), SessionStatus::Error);
  ASSERT_EQ(recorder_->events.size(), 2u);
  EXPECT_EQ(recorder_->events[1].first, SessionEvent::ConnectionError);
  ASSERT_TRUE(recorder_->events[1].second.has_value());
  EXPECT_EQ(recorder_->events[1].second->domain(), kErrorDomain);
  EXPECT_EQ(recorder_->events[1].second->code(), static_cast<std::int64_t>(ErrorCode::KeepAliveTimeout));
  EXPECT_EQ(transport_->closeCount, 1);
  // Nothing keeps ticking after the end.
  RunLoop::main().advance(std::chrono::seconds(600));
  EXPECT_EQ(transport_->sentOf<PingReq>().size(), 2u);
}

TEST_F(SessionTest, NoConnackWithinTheConnectTimeoutFailsTheAttempt) {
  SessionOptions o = defaultOptions();
  o.connectTimeout = 10;
  makeSession(o);
  CompletionProbe connected;
  session_->connect(connected.fn());
  drain();
  RunLoop::main().advance(std::chrono::seconds(10));
  EXPECT_EQ(session_->status(), SessionStatus::Error);
  ASSERT_EQ(connected.calls, 1);
  ASSERT_TRUE(connected.error.has_value());
  ASSERT_EQ(recorder_->events.size(), 1u);
  EXPECT_EQ(recorder_->events[0].first, SessionEvent::ConnectionError);
  EXPECT_EQ(recorder_->events[0].second->code(), static_cast<std::int64_t>(ErrorCode::ConnectTimeout));
}

TEST_F(SessionTest, BadInputFromThePeerEndsTheSessionWithAProtocolError) {
  struct Case {
    const char* name;
    bool connectFirst;
    Bytes bytes;
    ErrorCode expected;
  };
  Bytes oversized = {0x30, 0xFF, 0xFF, 0x7F};  // a 2 MiB PUBLISH announced
  const std::vector<Case> cases = {
      {"reserved flags", true, {0x92, 0x03, 0x00, 0x01, 0x00}, ErrorCode::ReservedFlags},
      {"over the size limit", true, oversized, ErrorCode::PacketTooLarge},
      {"client packet from the broker", true, encode(Subscribe{5, {{"a", QoS::AtMostOnce}}}).value(),
       ErrorCode::UnexpectedPacket},
      {"second CONNACK", true, encode(ConnAck{false, 0}).value(), ErrorCode::UnexpectedPacket},
      {"packet before CONNACK", false, encode(PingResp{}).value(), ErrorCode::UnexpectedPacket},
      {"inbound QoS 2", true, {0x34, 0x05, 0x00, 0x01, 'a', 0x00, 0x01}, ErrorCode::InvalidQoS},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    transport_ = std::make_shared<LoopbackTransport>();
    transport_->setQueue(queue_);
    recorder_ = std::make_shared<Recorder>();
    CompletionProbe waiting;
    if (c.connectFirst) {
      connectAccepted();
      session_->subscribe("a", QosLevel::AtLeastOnce, waiting.fn());
    } else {
      makeSession(defaultOptions());
      session_->connect(waiting.fn());
    }
    drain();
    transport_->deliver(c.bytes);
    drain();
    EXPECT_EQ(session_->status(), SessionStatus::Error);
    ASSERT_FALSE(recorder_->events.empty());
    EXPECT_EQ(recorder_->events.back().first, SessionEvent::ProtocolError);
    ASSERT_TRUE(recorder_->events.back().second.has_value());
    EXPECT_EQ(recorder_->events.back().second->domain(), "MQTT");
    EXPECT_EQ(recorder_->events.back().second->code(), static_cast<std::int64_t>(c.expected));
    EXPECT_EQ(waiting.calls, 1);
    EXPECT_TRUE(waiting.error.has_value());
    EXPECT_EQ(transport_->closeCount, 1);
    // Whatever follows on the dead stream is ignored.
    transport_->deliver(encode(SubAck{1, {1}}).value());
    drain();
    EXPECT_EQ(waiting.calls, 1);
  }
}

TEST_F(SessionTest, CloseCompletesEverythingWaitingExactlyOnce) {
  connectAccepted();
  CompletionProbe sub, unsub, pub, closed;
  session_->subscribe("a", QosLevel::AtLeastOnce, sub.fn());
  session_->unsubscribe("b", unsub.fn());
  const std::uint16_t id = session_->publish(bytesOf("x"), "c", false, QosLevel::AtLeastOnce, pub.fn());
  drain();
  session_->close(closed.fn());
  drain();
  EXPECT_EQ(session_->status(), SessionStatus::Closed);
  EXPECT_EQ(closed.calls, 1);
  EXPECT_FALSE(closed.error.has_value());
  for (auto* probe : {&sub, &unsub, &pub}) {
    EXPECT_EQ(probe->calls, 1);
    ASSERT_TRUE(probe->error.has_value());
    EXPECT_EQ(probe->error->code(), static_cast<std::int64_t>(ErrorCode::SessionClosed));
  }
  EXPECT_EQ(transport_->sentOf<Disconnect>().size(), 1u);
  EXPECT_EQ(transport_->closeCount, 1);
  ASSERT_EQ(recorder_->events.size(), 2u);
  EXPECT_EQ(recorder_->events[1].first, SessionEvent::ConnectionClosed);
  EXPECT_FALSE(recorder_->events[1].second.has_value());

  // Late answers and a second close change nothing.
  transport_->deliver(PubAck{id});
  CompletionProbe again;
  session_->close(again.fn());
  drain();
  EXPECT_EQ(pub.calls, 1);
  EXPECT_EQ(again.calls, 1);
  EXPECT_TRUE(recorder_->delivered.empty());
  EXPECT_EQ(recorder_->events.size(), 2u);
}

TEST_F(SessionTest, CloseWhileConnectingFailsTheConnectCompletion) {
  makeSession(defaultOptions());
  CompletionProbe connected, closed;
  session_->connect(connected.fn());
  drain();
  session_->close(closed.fn());
  drain();
  EXPECT_EQ(connected.calls, 1);
  EXPECT_TRUE(connected.error.has_value());
  EXPECT_EQ(closed.calls, 1);
  EXPECT_TRUE(transport_->sentOf<Disconnect>().empty());
  transport_->deliver(ConnAck{false, 0});
  drain();
  EXPECT_EQ(session_->status(), SessionStatus::Closed);
  EXPECT_EQ(connected.calls, 1);
}

TEST_F(SessionTest, TransportEndingsBecomeConnectionEvents) {
  struct Case {
    const char* name;
    std::function<void(LoopbackTransport&)> end;
    SessionEvent event;
    SessionStatus status;
    std::string domain;
  };
  const std::vector<Case> cases = {
      {"peer closes", [](LoopbackTransport& t) { t.peerCloses(); }, SessionEvent::ConnectionClosedByBroker,
       SessionStatus::Closed, "MQTT"},
      {"transport fails", [](LoopbackTransport& t) { t.fails(Error("com.kavo.mqtt.tcp", 54, "reset")); },
       SessionEvent::ConnectionError, SessionStatus::Error, "com.kavo.mqtt.tcp"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    transport_ = std::make_shared<LoopbackTransport>();
    transport_->setQueue(queue_);
    recorder_ = std::make_shared<Recorder>();
    connectAccepted();
    CompletionProbe pub;
    session_->publish(bytesOf("x"), "t", false, QosLevel::AtLeastOnce, pub.fn());
    drain();
    c.end(*transport_);
    drain();
    EXPECT_EQ(session_->status(), c.status);
    ASSERT_EQ(recorder_->events.size(), 2u);
    EXPECT_EQ(recorder_->events[1].first, c.event);
    ASSERT_TRUE(recorder_->events[1].second.has_value());
    EXPECT_EQ(recorder_->events[1].second->domain(), c.domain);
    EXPECT_EQ(pub.calls, 1);
    EXPECT_TRUE(pub.error.has_value());
  }
}

TEST_F(SessionTest, TransportFailingToOpenFailsTheConnectAndTheSessionConnectsAgainLater) {
  transport_->openError = Error("com.kavo.mqtt.tcp", 61, "refused");
  makeSession(defaultOptions());
  CompletionProbe first;
  session_->connect(first.fn());
  drain();
  ASSERT_TRUE(first.error.has_value());
  EXPECT_EQ(session_->status(), SessionStatus::Error);
  ASSERT_EQ(recorder_->events.size(), 1u);
  EXPECT_EQ(recorder_->events[0].first, SessionEvent::ConnectionError);
  EXPECT_EQ(recorder_->events[0].second->code(), 61);

  transport_->openError.reset();
  CompletionProbe second;
  session_->connect(second.fn());
  drain();
  transport_->deliver(ConnAck{false, 0});
  drain();
  EXPECT_EQ(second.calls, 1);
  EXPECT_FALSE(second.error.has_value());
  EXPECT_EQ(session_->status(), SessionStatus::Connected);
}

TEST_F(SessionTest, ASendTheTransportRefusesFailsThatOperation) {
  connectAccepted();
  transport_->acceptSends = false;
  CompletionProbe sub;
  session_->subscribe("a", QosLevel::AtLeastOnce, sub.fn());
  drain();
  EXPECT_EQ(sub.calls, 1);
  ASSERT_TRUE(sub.error.has_value());
  EXPECT_EQ(sub.error->code(), static_cast<std::int64_t>(ErrorCode::TransportFailed));
}

}  // namespace
}  // namespace vx::mqtt
