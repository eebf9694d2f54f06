#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <thread>

#include "ChannelTestSupport.h"
#include "KavoSmartMQTTChannelKit/VXCoreMQModel.h"
#include "KavoSmartUtil/VXSDKUtil.h"

namespace channel_test {
namespace {


vx::Dictionary deviceInfo(const std::string& id, double pv = 2.2) {
  return vx::Dictionary{{"gwId", vx::Value(id)}, {"localKey", vx::Value(kKey)}, {"pv", vx::Value(pv)}};
}

// A settled TCP race, so that the monitor produces its connect and
// disconnect events for the channel's calls.
VXMQTTApmLinkFacts settledTcp() {
  VXMQTTApmLinkFacts facts;
  VXMQTTApmTransportFacts tcp;
  tcp.host = "10.0.0.8";
  tcp.port = 8883;
  tcp.state = 2;
  facts.current = tcp;
  facts.tcpState = 2;
  facts.sessionStatus = 2;
  return facts;
}

using ChannelTest = ChannelFixture;

// ---- The state machine

TEST_F(ChannelTest, EachConnectionEventGivesItsStateReconnectAndAnalytics) {
  struct Case {
    std::int64_t event;
    std::int64_t state;
    bool reconnects;
    bool endsAttempt;      // endTime set
    const char* analytics;  // monitor event, or none
  };
  const Case cases[] = {
      {0, KavoSmartMQTTConnectStateConnected, false, true, kVXMQTTApmEventConnected},
      {1, KavoSmartMQTTConnectStateError, true, true, kVXMQTTApmEventConnectFailed},
      {2, KavoSmartMQTTConnectStateClosed, false, false, kVXMQTTApmEventDisconnect},
      {3, KavoSmartMQTTConnectStateError, true, true, kVXMQTTApmEventConnectFailed},
      {4, KavoSmartMQTTConnectStateError, true, true, kVXMQTTApmEventConnectFailed},
      {5, KavoSmartMQTTConnectStateClosed, true, false, kVXMQTTApmEventDisconnect},
      {6, KavoSmartMQTTConnectStateCreated, false, false, nullptr},
  };
  const char* monitorEvents[] = {kVXMQTTApmEventConnected, kVXMQTTApmEventConnectFailed, kVXMQTTApmEventDisconnect};
  KavoSmartSDK::sharedInstance()->setValue(vx::Value(true), "quicEnabled");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.event);
    channel().resetForTesting();
    session = std::make_shared<FakeSession>();
    session->facts = settledTcp();
    channel().setEngine(session);
    delegate = std::make_shared<RecordingDelegate>();
    channel().startConnectToHostWithMqttConfig(config());
    channel().addDelegate(delegate);
    events.clear();
    clock->advance(std::chrono::seconds(2));
    const double before = VXMQTTConnectionApm::sharedInstance().endTime();

    session->report(c.event, c.event == 0 || c.event == 2 ? std::nullopt
                                                        : std::optional(vx::Error(vx::mqtt::kErrorDomain, 5, "x")));
    EXPECT_TRUE(delegate->states.empty()) << "told on the main queue, later";
    drain();

    EXPECT_EQ(delegate->states, std::vector<std::int64_t>{c.state});
    EXPECT_TRUE(delegate->onMain);
    EXPECT_EQ(channel().reconnectTimer()->isScheduled(), c.reconnects);
    EXPECT_EQ(VXMQTTConnectionApm::sharedInstance().mqttEvent(), c.event);
    EXPECT_EQ(VXMQTTConnectionApm::sharedInstance().endTime() != before, c.endsAttempt);
    EXPECT_FALSE(channel().isFirstStart());
    for (const char* id : monitorEvents) {
      const bool expected = c.analytics && std::string(c.analytics) == id;
      EXPECT_EQ(eventsOfType(id).size(), expected ? 1u : 0u) << id;
    }
  }
}

TEST_F(ChannelTest, StartConnectsAFreshSessionAndClosesAConnectedOne) {
  channel().startConnectToHostWithMqttConfig(config());
  ASSERT_EQ(session->connects.size(), 1u);
  EXPECT_EQ(session->connects[0], config());
  EXPECT_TRUE(channel().isFirstStart());
  EXPECT_EQ(eventsOfType(kKavoSmartMQTTEventConnect).size(), 1u);
  EXPECT_NE(VXMQTTConnectionApm::sharedInstance().firstStartTime(), 0);
  EXPECT_EQ(session->disconnects, 0) << "nothing to close while connecting";

  session->report(0);
  VXMQTTConfig other = config();
  other.setClientId("client-2");
  channel().startConnectToHostWithMqttConfig(other);
  EXPECT_EQ(session->disconnects, 1);
  ASSERT_EQ(session->connects.size(), 2u);
  EXPECT_EQ(session->connects[1].clientId(), "client-2");
  EXPECT_EQ(channel().mqttConfig(), other);
}

TEST_F(ChannelTest, ErrorsAreSortedByDomainForTheMonitor) {
  connect();
  session->report(3, vx::Error(VXQUICErrorDomain, 11, "quic down"));
  session->report(3, vx::Error(kVXMQTTTcpErrorDomain, 61, "refused"));
  session->report(4, vx::Error(vx::mqtt::kErrorDomain, 2, "bad packet"));
  session->report(3, vx::Error("elsewhere", 1, "other"));
  auto& apm = VXMQTTConnectionApm::sharedInstance();
  ASSERT_TRUE(apm.quicError() && apm.tcpError() && apm.mqttError());
  EXPECT_EQ(apm.quicError()->code(), 11);
  EXPECT_EQ(apm.tcpError()->code(), 61);
  EXPECT_EQ(apm.mqttError()->code(), 2);
  drain();
}

// ---- Back-off

TEST_F(ChannelTest, FailuresBackOffThreeSecondsDoublingToFortyEight) {
  connect();
  const double waits[] = {3, 6, 12, 24, 48, 48, 48};
  std::size_t connects = session->connects.size();
  for (double wait : waits) {
    SCOPED_TRACE(wait);
    session->report(3, vx::Error(kVXMQTTTcpErrorDomain, 61, "refused"));
    advance(wait - 0.01);
    EXPECT_EQ(session->connects.size(), connects) << "not before its time";
    advance(0.01);
    ASSERT_EQ(session->connects.size(), connects + 1);
    connects = session->connects.size();
  }
  // A connection brings the next wait back to 3 s.
  session->report(0);
  session->report(1, vx::Error(vx::mqtt::kErrorDomain, 5, "not authorized"));
  advance(3);
  EXPECT_EQ(session->connects.size(), connects + 1);
}

TEST_F(ChannelTest, BecomingActiveResetsTheBackOffAndReconnects) {
  connect();
  for (int i = 0; i < 3; ++i) {
    session->report(3, vx::Error(kVXMQTTTcpErrorDomain, 61, "refused"));
    advance(48);
  }
  EXPECT_EQ(channel().reconnectTimer()->currentRetryInterval(), 24);
  const std::size_t connects = session->connects.size();
  vx::ApplicationLifecycle::setState(vx::ApplicationState::Background);
  vx::ApplicationLifecycle::setState(vx::ApplicationState::Active);
  drain();
  EXPECT_EQ(channel().reconnectTimer()->currentRetryInterval(), 3);
  EXPECT_EQ(session->connects.size(), connects + 1) << "activation reconnects a session that is down";
}

TEST_F(ChannelTest, ReconnectWaitsForTheForegroundAndForTheFirstConnection) {
  connect();
  session->report(3, vx::Error(kVXMQTTTcpErrorDomain, 61, "refused"));
  vx::ApplicationLifecycle::setState(vx::ApplicationState::Background);
  const std::size_t connects = session->connects.size();
  advance(3);
  EXPECT_EQ(session->connects.size(), connects) << "no attempt in the background";
  EXPECT_FALSE(channel().reconnectTimer()->isScheduled()) << "and none scheduled";
  vx::ApplicationLifecycle::setState(vx::ApplicationState::Active);
  drain();
  EXPECT_EQ(session->connects.size(), connects + 1);

  // A start whose first connection is still pending: activation starts no second one.
  channel().startConnectToHostWithMqttConfig(config());
  const std::size_t afterStart = session->connects.size();
  vx::ApplicationLifecycle::setState(vx::ApplicationState::Background);
  vx::ApplicationLifecycle::setState(vx::ApplicationState::Active);
  drain();
  EXPECT_EQ(session->connects.size(), afterStart);
}

TEST_F(ChannelTest, AnActivationBeforeTheBackOffRunsOutReconnectsOnce) {
  connect();
  session->report(5, vx::Error(kVXMQTTTcpErrorDomain, 54, "reset by peer"));
  ASSERT_TRUE(channel().reconnectTimer()->isScheduled());
  const std::size_t connects = session->connects.size();
  vx::ApplicationLifecycle::setState(vx::ApplicationState::Background);
  vx::ApplicationLifecycle::setState(vx::ApplicationState::Active);
  drain();
  ASSERT_EQ(session->connects.size(), connects + 1) << "activation reconnects at once";
  EXPECT_FALSE(channel().reconnectTimer()->isScheduled());
  advance(60);
  EXPECT_EQ(session->connects.size(), connects + 1) << "the firing that was pending would replace that attempt";

  // That attempt failing schedules the next one as usual, from 3 s.
  session->report(3, vx::Error(kVXMQTTTcpErrorDomain, 61, "refused"));
  advance(3);
  EXPECT_EQ(session->connects.size(), connects + 2);
}

TEST_F(ChannelTest, ReconnectDoesNothingWhileConnectedOrAfterClose) {
  connect();
  const std::size_t connects = session->connects.size();
  channel().reconnect();
  EXPECT_EQ(session->connects.size(), connects);

  session->report(5, vx::Error(kVXMQTTTcpErrorDomain, 54, "reset by peer"));
  EXPECT_TRUE(channel().reconnectTimer()->isScheduled());
  channel().close();
  EXPECT_FALSE(channel().reconnectTimer()->isScheduled()) << "a closed channel reconnects no more";
  advance(60);
  EXPECT_EQ(session->connects.size(), connects);
}

// ---- Subscriptions

TEST_F(ChannelTest, AConnectSubscribesNothingByItself) {
  // The delegates own the topics (the home cache subscribes all of them on
  // state 2): were the channel to subscribe again too, each would go out twice.
  connect();
  channel().subscribeToTopic("smart/mb/in/d1", deviceInfo("d1"));
  channel().subscribeToTopic("m/ug/7", {});
  drain();
  ASSERT_EQ(session->subscribed.size(), 2u);
  EXPECT_TRUE(session->subscribedOnMain) << "on the channel's queue, here the main loop";

  session->report(3, vx::Error(kVXMQTTTcpErrorDomain, 61, "refused"));
  advance(3);
  ASSERT_EQ(session->connects.size(), 2u);
  EXPECT_TRUE(channel().subscribedTopics().empty()) << "a new session has no subscriptions";
  session->subscribed.clear();
  delegate->states.clear();
  session->report(0);
  drain();
  EXPECT_TRUE(session->subscribed.empty());
  EXPECT_EQ(delegate->states, std::vector<std::int64_t>{KavoSmartMQTTConnectStateConnected})
      << "the delegates hear of the connect and subscribe theirs";
  EXPECT_EQ(channel().devInfoForId("d1"), deviceInfo("d1")) << "the key stays for reports still on their way";
}

TEST_F(ChannelTest, SubscribeAndUnsubscribeFailWith1501WhileDisconnectedAndLeaveNothingBehind) {
  channel().startConnectToHostWithMqttConfig(config());
  Outcome sub, unsub;
  channel().subscribeToTopic("smart/mb/in/d1", deviceInfo("d1"), sub.success(), sub.failure());
  channel().unsubscribeToTopic("m/ug/7", unsub.success(), unsub.failure());
  EXPECT_EQ(sub.failures + unsub.failures, 0) << "blocks run later, on the main queue";
  drain();
  for (const Outcome* o : {&sub, &unsub}) {
    ASSERT_EQ(o->failures, 1);
    EXPECT_EQ(o->error->code(), kKavoSmartMQTTChannelErrorSystem);
    EXPECT_EQ(o->error->localizedDescription(), vxsdk_localizedStringForKey("system_error"));
    EXPECT_TRUE(o->onMain);
  }
  EXPECT_TRUE(session->subscribed.empty());
  EXPECT_TRUE(channel().subscribeFailedList().empty()) << "not a failed subscription";
  EXPECT_FALSE(channel().devInfoForId("d1")) << "nothing stored";
  EXPECT_FALSE(channel().deviceInfoForTopic("smart/mb/in/d1"));

  // Once the session is up the topic is not subscribed on its own, nor retried.
  session->report(0);
  channel().reSubscribeTopic();
  drain();
  EXPECT_TRUE(session->subscribed.empty());
}

TEST_F(ChannelTest, AFailedSubscriptionIsRetriedUntilItSucceeds) {
  connect();
  session->subscribeError = vx::Error(vx::mqtt::kErrorDomain, 128, "refused by broker");
  Outcome first;
  channel().subscribeToTopic("m/dg/g1", deviceInfo("g1"), first.success(), first.failure());
  drain();
  ASSERT_EQ(first.failures, 1);
  EXPECT_EQ(first.error->code(), 128) << "the session's error, unchanged";
  EXPECT_EQ(channel().subscribeFailedList(), std::vector<std::string>{"m/dg/g1"});

  session->subscribeError.reset();
  session->subscribed.clear();
  channel().reSubscribeTopic();
  drain();
  EXPECT_EQ(session->subscribed, std::vector<std::string>{"m/dg/g1"});
  EXPECT_TRUE(channel().subscribeFailedList().empty());
  EXPECT_EQ(channel().deviceInfoForTopic("m/dg/g1"), deviceInfo("g1")) << "kept with its information";
}

TEST_F(ChannelTest, ADroppedTopicIsNotBroughtBackByReSubscribeTopic) {
  const vx::Error refused(vx::mqtt::kErrorDomain, 128, "refused by broker");
  const std::string topic = "smart/mb/in/gone";
  auto subscribeRefused = [&] {
    session->subscribeError = refused;
    channel().subscribeToTopic(topic, deviceInfo("gone"));
    drain();
    session->subscribeError.reset();
    ASSERT_EQ(channel().subscribeFailedList(), std::vector<std::string>{topic});
  };
  // The broker's refusal arrives only after the topic was dropped.
  auto subscribeAnsweredLater = [&] {
    session->holdSubscribeAnswers = true;
    channel().subscribeToTopic(topic, deviceInfo("gone"));
    drain();
    session->holdSubscribeAnswers = false;
  };
  struct Case {
    const char* name;
    std::function<void()> drop;
  };
  const Case cases[] = {
      {"refused, then unsubscribed",
       [&] {
         subscribeRefused();
         channel().unsubscribeToTopic(topic);
       }},
      {"refused, then unsubscribed while the session is down",
       [&] {
         subscribeRefused();
         session->report(2);
         channel().unsubscribeToTopic(topic);
         session->report(0);
       }},
      {"unsubscribed before the refusal came back",
       [&] {
         subscribeAnsweredLater();
         channel().unsubscribeToTopic(topic);
         drain();
         session->answerHeldSubscriptions(refused);
       }},
      {"refused, then the channel closed and started again (sign-out, sign-in)",
       [&] {
         subscribeRefused();
         channel().close();
         connect();
       }},
      {"closed before the refusal came back",
       [&] {
         subscribeAnsweredLater();
         channel().close();
         session->answerHeldSubscriptions(refused);
         connect();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    channel().resetForTesting();
    session = std::make_shared<FakeSession>();
    channel().setEngine(session);
    connect();
    c.drop();
    drain();
    EXPECT_TRUE(channel().subscribeFailedList().empty());
    session->subscribed.clear();
    channel().reSubscribeTopic();
    drain();
    EXPECT_TRUE(session->subscribed.empty());
  }
}

TEST_F(ChannelTest, UnsubscribeAnswersOnMainAndLeavesTheDeviceInformation) {
  connect();
  session->subscribeError = vx::Error(vx::mqtt::kErrorDomain, 128, "refused by broker");
  channel().subscribeToTopic("smart/mb/in/d1", deviceInfo("d1"));
  drain();
  session->subscribeError.reset();
  for (const std::optional<vx::Error>& sessionError :
       {std::optional<vx::Error>{}, std::optional(vx::Error(vx::mqtt::kErrorDomain, 9, "session closed"))}) {
    session->unsubscribeError = sessionError;
    Outcome outcome;
    channel().unsubscribeToTopic("smart/mb/in/d1", outcome.success(), outcome.failure());
    EXPECT_EQ(outcome.successes + outcome.failures, 0) << "blocks run later, on the main queue";
    drain();
    EXPECT_EQ(outcome.successes, sessionError ? 0 : 1);
    ASSERT_EQ(outcome.failures, sessionError ? 1 : 0);
    if (sessionError) {
      EXPECT_EQ(outcome.error->code(), 9) << "the session's error, unchanged";
    }
    EXPECT_TRUE(outcome.onMain);
  }
  EXPECT_EQ(session->unsubscribed, (std::vector<std::string>{"smart/mb/in/d1", "smart/mb/in/d1"}));
  // A report still on its way after the unsubscription can be read.
  EXPECT_EQ(channel().devInfoForId("d1"), deviceInfo("d1"));
  EXPECT_TRUE(channel().subscribeFailedList().empty()) << "no longer retried";
  EXPECT_FALSE(channel().deviceInfoForTopic("smart/mb/in/d1")) << "no longer a topic of the session";
}

TEST_F(ChannelTest, InformationIsStoredByGwIdOnlyWhenItHasOne) {
  connect();
  channel().subscribeToTopic("m/ug/7", {});
  channel().subscribeToTopic("smart/mb/in/x", vx::Dictionary{{"gwId", ""}, {"localKey", kKey}});
  channel().subscribeToTopic("smart/mb/in/d1", deviceInfo("d1", 2.2));
  channel().subscribeToTopic("smart/mb/in/d1", deviceInfo("d1", 2.3));
  drain();
  EXPECT_FALSE(channel().devInfoForId("7"));
  EXPECT_FALSE(channel().devInfoForId("x"));
  EXPECT_FALSE(channel().devInfoForId(""));
  EXPECT_EQ(channel().devInfoForId("d1"), deviceInfo("d1", 2.3)) << "a later entry replaces";
}

// ---- Publishing

TEST_F(ChannelTest, PublishWhileDisconnectedReturnsZeroAndFailsWith1501) {
  channel().startConnectToHostWithMqttConfig(config());
  Outcome outcome;
  EXPECT_EQ(channel().publishMessage(vx::Bytes{1}, "m/w/d1", outcome.success(), outcome.failure()), 0);
  drain();
  ASSERT_EQ(outcome.failures, 1);
  EXPECT_EQ(outcome.error->code(), kKavoSmartMQTTChannelErrorSystem);
  EXPECT_EQ(outcome.error->localizedDescription(), vxsdk_localizedStringForKey("system_error"));
  EXPECT_TRUE(outcome.onMain);
  EXPECT_TRUE(session->published.empty());
}

TEST_F(ChannelTest, PublishFromAnotherThreadReturnsTheIdAndAnswersOnMain) {
  connect();
  struct Case {
    std::optional<vx::Error> sessionError;
  };
  for (const Case& c : {Case{std::nullopt}, Case{vx::Error(vx::mqtt::kErrorDomain, 9, "session closed")}}) {
    session->publishError = c.sessionError;
    Outcome outcome;
    std::uint16_t id = 0;
    std::thread caller([&] { id = channel().publishMessage(vx::Bytes{7}, "m/w/d1", outcome.success(), outcome.failure()); });
    caller.join();
    drain();
    EXPECT_EQ(id, session->nextMessageId - 1);
    EXPECT_EQ(outcome.successes, c.sessionError ? 0 : 1);
    EXPECT_EQ(outcome.failures, c.sessionError ? 1 : 0);
    if (c.sessionError) {
      EXPECT_EQ(outcome.error->code(), 9);
    }
    EXPECT_TRUE(outcome.onMain);
  }
  ASSERT_EQ(session->published.size(), 2u);
  EXPECT_EQ(session->published[0].qos, 1);
  EXPECT_FALSE(session->published[0].retain);
}

TEST_F(ChannelTest, ACommandIsPublishedInTheCodecsFormOrFailsWith1501) {
  connect();
  VXMQTTPublishModel model;
  model.setDevId("d1");
  model.setLocalKey(kKey);
  model.setPv(2.2);
  model.setProtocol(5);
  model.setTime(1600000000);
  model.setPublishS(3);
  model.setBody(vx::Dictionary{{"dps", vx::Value::dict({{"1", true}})}});
  Outcome sent;
  channel().publishMessageWithMessageModel(model, "smart/mb/out/d1", sent.success(), sent.failure());
  drain();
  EXPECT_EQ(sent.successes, 1);
  ASSERT_EQ(session->published.size(), 1u);
  auto decoded = VXCoreMQModel::parsePayload(session->published[0].data, "smart/mb/out/d1", kKey, 2.2);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->protocol(), 5);
  EXPECT_EQ(decoded->s(), 3);
  EXPECT_EQ(decoded->data()["dps"]["1"], vx::Value(true));

  model.setPv(1.5);  // no payload form
  Outcome refused;
  channel().publishMessageWithMessageModel(model, "smart/mb/out/d1", refused.success(), refused.failure());
  drain();
  ASSERT_EQ(refused.failures, 1);
  EXPECT_EQ(refused.error->code(), kKavoSmartMQTTChannelErrorSystem);
  EXPECT_EQ(session->published.size(), 1u);
}

// ---- Incoming messages

TEST_F(ChannelTest, ReceivedBytesAreDecodedWithTheTopicsKeyForEveryDelegateOnMain) {
  connect();
  auto second = std::make_shared<RecordingDelegate>();
  channel().addDelegate(second);
  channel().addDelegate(second);  // once only
  channel().subscribeToTopic("smart/mb/in/d1", deviceInfo("d1", 2.2));
  drain();

  auto report = VXCoreMQModel::buildPayload(2.2, "d1", vx::Dictionary{{"dps", vx::Value::dict({{"1", false}})}},
                                            kKey, 4, 1600000000, 12, 2);
  ASSERT_TRUE(report);
  channel().sessionNewMessage(*report, "smart/mb/in/d1");
  EXPECT_TRUE(delegate->messages.empty());
  drain();
  ASSERT_EQ(delegate->messages.size(), 1u);
  ASSERT_EQ(second->messages.size(), 1u);
  EXPECT_NE(delegate->messages[0], second->messages[0]) << "each delegate its own response";
  const auto& m = *delegate->messages[0];
  EXPECT_EQ(m.devId(), "d1");
  EXPECT_EQ(m.protocol(), 4);
  EXPECT_EQ(m.responseS(), 12);
  EXPECT_EQ(m.responseR(), 2);
  EXPECT_EQ(m.message()["dps"]["1"], vx::Value(false));
  EXPECT_EQ(delegate->topics[0], "smart/mb/in/d1");
  EXPECT_TRUE(delegate->onMain && second->onMain);
}

TEST_F(ChannelTest, DataChannelFramesUseTheKeyOfTheDevicesReportTopic) {
  connect();
  channel().subscribeToTopic("smart/mb/in/d1", deviceInfo("d1"));
  channel().subscribeToTopic("m/m/i/d1", {});
  drain();
  const vx::Bytes content{'h', 'i'};
  auto frame = VXCoreMQModel::buildDataChannelFrame(content, kKey, true);
  ASSERT_TRUE(frame);
  channel().sessionNewMessage(frame.value(), "m/m/i/d1");
  drain();
  ASSERT_EQ(delegate->messages.size(), 1u);
  EXPECT_EQ(delegate->messages[0]->message().asBytes(), content);
}

TEST_F(ChannelTest, WhatCannotBeDecodedReachesNoDelegate) {
  connect();
  channel().subscribeToTopic("smart/mb/in/d1", deviceInfo("d1", 2.2));
  drain();
  struct Case {
    const char* what;
    std::string topic;
    vx::Bytes bytes;
  };
  auto wrongKey = VXCoreMQModel::buildPayload(2.2, "d1", vx::Dictionary{{"x", 1}}, "fedcba9876543210", 4, 1, 1, 1);
  ASSERT_TRUE(wrongKey);
  const Case cases[] = {
      {"another key", "smart/mb/in/d1", *wrongKey},
      {"plain JSON on a 2.2 device", "smart/mb/in/d1", vx::Bytes{'{', '}'}},
      {"not JSON on a plain topic", "m/ug/7", vx::Bytes{0xff, 0x00, 0x01}},
      {"empty", "smart/mb/in/d1", vx::Bytes{}},
  };
  for (const auto& c : cases) channel().sessionNewMessage(c.bytes, c.topic);
  drain();
  EXPECT_TRUE(delegate->messages.empty());
}

TEST_F(ChannelTest, LogLinesTellWhatHappenedButNeverAKeyOrThePassword) {
  ChannelLogCapture log;
  connect();
  session->report(3, vx::Error(kVXMQTTTcpErrorDomain, 61, "refused"));
  session->report(3, vx::Error("elsewhere", 1, "odd"));
  session->report(0);
  channel().subscribeToTopic("smart/mb/in/d1", deviceInfo("d1", 2.2));
  drain();
  VXMQTTPublishModel model;
  model.setDevId("d1");
  model.setLocalKey(kKey);
  model.setPv(2.2);
  model.setProtocol(5);
  model.setBody(vx::Dictionary{{"dps", vx::Value::dict({{"1", true}})}});
  channel().publishMessageWithMessageModel(model, "smart/mb/out/d1", {}, {});
  channel().sessionNewMessage(vx::Bytes{'{', '}'}, "smart/mb/in/d1");
  drain();

  for (const char* expected : {"mqtt connect", "MQTT connect state : connected (0)",
                               "MQTT connect state : connection error (3)", "MQTT connect failure time consuming : ",
                               "MQTT unknown error : ", "MQTT connect success time consuming : ",
                               "mqtt message send success", "no mqtt message data : 7b7d, topic : smart/mb/in/d1"}) {
    EXPECT_TRUE(log.contains(expected)) << expected;
  }
  ASSERT_TRUE(log.contains("\"gwId\":\"d1\"")) << "the device information is shown";
  EXPECT_FALSE(log.contains(kKey)) << "but not its key";
  EXPECT_FALSE(log.contains("secret")) << "nor the broker password";
}

// ---- Close, topics, addresses

TEST_F(ChannelTest, CloseForgetsDelegatesAndTopicsButAnswersFromTheOldSession) {
  connect();
  channel().subscribeToTopic("smart/mb/in/d1", deviceInfo("d1"));
  drain();
  channel().close();
  EXPECT_EQ(session->disconnects, 1);
  EXPECT_EQ(session->detaches, 1);
  EXPECT_FALSE(channel().isEnabled());
  EXPECT_TRUE(channel().subscribedTopics().empty());
  EXPECT_FALSE(channel().devInfoForId("d1"));
  EXPECT_EQ(VXMQTTConnectionApm::sharedInstance().firstStartTime(), 0);
  EXPECT_EQ(channel().mqttConfig(), config()) << "kept until the next start";

  delegate->states.clear();
  session->report(0);
  channel().sessionNewMessage(vx::Bytes{'{', '}'}, "m/ug/7");
  drain();
  EXPECT_TRUE(delegate->states.empty());
  EXPECT_TRUE(delegate->messages.empty());
  EXPECT_EQ(channel().connectState(), KavoSmartMQTTConnectStateConnected) << "the old session's status";

  // Started again it works as before.
  channel().startConnectToHostWithMqttConfig(config());
  channel().addDelegate(delegate);
  session->report(0);
  drain();
  EXPECT_EQ(delegate->states, std::vector<std::int64_t>{KavoSmartMQTTConnectStateConnected});
}

TEST_F(ChannelTest, TopicKindsAndAddresses) {
  struct TopicCase {
    const char* topic;
    bool device, group, dataChannel;
  };
  const TopicCase topics[] = {
      {"smart/mb/in/d1", true, false, false}, {"smart/mb/out/d1", true, false, false},
      {"m/dg/g1", false, true, false},        {"m/m/i/d1", false, false, true},
      {"m/ug/7", false, false, false},        {"smart/mb/u1", false, false, false},
  };
  for (const auto& c : topics) {
    EXPECT_EQ(KavoSmartMQTTChannel::isDeviceTopic(c.topic), c.device) << c.topic;
    EXPECT_EQ(KavoSmartMQTTChannel::isGroupTopic(c.topic), c.group) << c.topic;
    EXPECT_EQ(KavoSmartMQTTChannel::isDataChannelTopic(c.topic), c.dataChannel) << c.topic;
  }
  struct IpCase {
    const char* text;
    bool ip;
  };
  const IpCase ips[] = {{"127.0.0.1", true}, {"10.1.2.3", true},  {"256.1.1.1", false}, {"1.2.3", false},
                        {"::1", false},      {"mqtt.x", false},   {"", false}};
  for (const auto& c : ips) EXPECT_EQ(KavoSmartMQTTChannel::isValidIP(c.text), c.ip) << c.text;
}

TEST_F(ChannelTest, AFailedIpAddressDegradesTheBrokerInHttpDns) {
  struct Case {
    const char* what;
    std::string host;
    std::optional<vx::Error> error;
    bool degrades;
  };
  const Case cases[] = {
      {"failure on an address", "10.0.0.8", vx::Error(kVXMQTTTcpErrorDomain, 61, "refused"), true},
      {"by host name", "mqtt.broker.test", vx::Error(kVXMQTTTcpErrorDomain, 61, "refused"), false},
      {"socket not connected", "10.0.0.8", vx::Error(kVXMQTTTcpErrorDomain, 57, "not connected"), false},
      {"network down", "10.0.0.8", vx::Error(kVXMQTTTcpErrorDomain, 50, "down"), false},
      {"socket not connected, this platform's number", "10.0.0.8",
       vx::Error(kVXMQTTTcpErrorDomain, ENOTCONN, "not connected"), false},
      {"network down, this platform's number", "10.0.0.8", vx::Error(kVXMQTTTcpErrorDomain, ENETDOWN, "down"),
       false},
      {"no error", "10.0.0.8", std::nullopt, false},
  };
  auto dns = KavoSmartHTTPDNS::sharedInstance();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    dns->resetForTesting();
    dns->updateCacheData(vx::Dictionary{
        {"mqtt.broker.test", vx::Value::dict({{"host", "mqtt.broker.test"},
                                              {"Ips", vx::Value::array({"10.0.0.8"})},
                                              {"ttl", 600}})}});
    // The records in use are those loaded from the stored cache; writing the
    // cache alone leaves the resolver without one to degrade.
    dns->setCachedIPEnabled(true);
    ASSERT_TRUE(dns->recordForHost("mqtt.broker.test"));
    ASSERT_FALSE(dns->isDegradated("mqtt.broker.test"));
    channel().startConnectToHostWithMqttConfig(config());
    events.clear();
    session->sessionHost = c.host;
    session->report(3, c.error);
    EXPECT_EQ(dns->isDegradated("mqtt.broker.test"), c.degrades);
    const auto degraded = eventsOfType(kKavoSmartMQTTEventDegradeHttpDNS);
    ASSERT_EQ(degraded.size(), c.degrades ? 1u : 0u);
    if (c.degrades) {
      EXPECT_EQ(degraded[0].attribute.at("host"), vx::Value("10.0.0.8"));
      EXPECT_EQ(degraded[0].attribute.at("domain"), vx::Value("mqtt.broker.test"));
      EXPECT_EQ(degraded[0].attribute.at("errorCode"), vx::Value(61));
      EXPECT_EQ(degraded[0].attribute.at("clinetId"), vx::Value("client-1"));
      EXPECT_EQ(degraded[0].attribute.at("ssl"), vx::Value(true));
    }
  }
  drain();
}

TEST_F(ChannelTest, TheBackgroundKeepsOneTaskUntilItExpires) {
  std::vector<std::function<void()>> handlers;
  std::vector<KavoSmartMQTTBackgroundTasks::TaskId> ended;
  channel().setBackgroundTasks({[&](std::function<void()> handler) {
                                  handlers.push_back(std::move(handler));
                                  return static_cast<KavoSmartMQTTBackgroundTasks::TaskId>(handlers.size());
                                },
                                [&](KavoSmartMQTTBackgroundTasks::TaskId id) { ended.push_back(id); }});
  connect();
  vx::ApplicationLifecycle::setState(vx::ApplicationState::Background);
  vx::ApplicationLifecycle::setState(vx::ApplicationState::Active);
  vx::ApplicationLifecycle::setState(vx::ApplicationState::Background);
  drain();
  ASSERT_EQ(handlers.size(), 1u) << "a later background period keeps the same task";
  EXPECT_EQ(channel().backgroundTaskId(), 1u);
  EXPECT_EQ(session->disconnects, 0) << "the session stays open";

  handlers[0]();
  EXPECT_EQ(session->disconnects, 1);
  EXPECT_EQ(ended, std::vector<KavoSmartMQTTBackgroundTasks::TaskId>{1});
  EXPECT_EQ(channel().backgroundTaskId(), KavoSmartMQTTBackgroundTasks::kInvalidTask);
}

}  // namespace
}  // namespace channel_test
