#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "KavoSmartMQTTChannelKit/KavoSmartMQTTChannelKit.h"
#include "vx/sys/RunLoop.h"

namespace {

// Records what the channel asks of the wire and answers as scripted.
class ScriptedEngine : public KavoSmartMQTTChannelEngine {
 public:
  void connect(const VXMQTTConfig& config) override { connectedWith.push_back(config.clientId()); }
  void disconnect() override {
    ++disconnects;
    state = KavoSmartMQTTConnectStateDisconnected;
  }
  std::int64_t connectState() const override { return state; }
  void subscribe(const std::string& topic, Completion completion) override {
    subscribed.push_back(topic);
    if (completion) completion(std::nullopt);
  }
  void unsubscribe(const std::string& topic, Completion completion) override {
    unsubscribed.push_back(topic);
    if (completion) completion(std::nullopt);
  }
  void publish(const vx::Bytes& data, const std::string& topic, int qos, bool retain,
               Completion completion) override {
    published.push_back({data, topic, qos, retain});
    if (completion) completion(publishError);
  }
  vx::Result<vx::Bytes> encodeMessage(const VXMQTTPublishModel& model) override {
    if (model.localKey().empty()) return vx::Error("test", 7, "no key");
    return vx::Bytes{1, 2, 3};
  }

  struct Publish {
    vx::Bytes data;
    std::string topic;
    int qos;
    bool retain;
  };
  std::int64_t state = KavoSmartMQTTConnectStateNone;
  std::vector<std::string> connectedWith, subscribed, unsubscribed;
  std::vector<Publish> published;
  std::optional<vx::Error> publishError;
  int disconnects = 0;
};

class CountingDelegate : public KavoSmartMQTTChannelDelegate {
 public:
  void mqttChannel(KavoSmartMQTTChannel&, const std::shared_ptr<VXMQTTResponseModel>& message,
                   const std::string& topic) override {
    topics.push_back(topic);
    last = message;
  }
  std::vector<std::string> topics;
  std::shared_ptr<VXMQTTResponseModel> last;
};

class MQTTChannelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    channel().resetForTesting();
    engine = std::make_shared<ScriptedEngine>();
    channel().setEngine(engine);
  }
  void TearDown() override {
    channel().resetForTesting();
    vx::RunLoop::main().runUntilIdle();
  }
  static KavoSmartMQTTChannel& channel() { return KavoSmartMQTTChannel::sharedInstance(); }
  void connect() {
    VXMQTTConfig config;
    config.setClientId("client-1");
    channel().startConnectToHostWithMqttConfig(config);
    engine->state = KavoSmartMQTTConnectStateConnected;
    channel().engineDidConnect();
  }
  std::shared_ptr<ScriptedEngine> engine;
};

TEST_F(MQTTChannelTest, PublishWhileNotConnectedFailsOnTheMainThreadOnly) {
  struct Case {
    const char* name;
    bool start;
    std::int64_t state;
  };
  for (const Case& c : {Case{"never started", false, KavoSmartMQTTConnectStateConnected},
                        Case{"started, still connecting", true, KavoSmartMQTTConnectStateConnecting}}) {
    SCOPED_TRACE(c.name);
    channel().resetForTesting();
    engine = std::make_shared<ScriptedEngine>();
    channel().setEngine(engine);
    if (c.start) channel().startConnectToHostWithMqttConfig(VXMQTTConfig());
    engine->state = c.state;
    std::optional<vx::Error> failed;
    bool onMain = false;
    channel().publishMessage({4, 0, 0, 0}, "m/w/dev1", [] { FAIL() << "no success expected"; },
                             [&](const vx::Error& e) {
                               failed = e;
                               onMain = vx::RunLoop::isMainThread();
                             });
    EXPECT_FALSE(failed) << "the failure comes later, from the main loop";
    vx::RunLoop::main().runUntilIdle();
    ASSERT_TRUE(failed);
    EXPECT_TRUE(onMain);
    EXPECT_EQ(failed->code(), kKavoSmartMQTTChannelErrorNotConnected);
    EXPECT_TRUE(engine->published.empty());
  }
}

TEST_F(MQTTChannelTest, ConnectedPublishUsesQos1WithoutRetainAndReportsOnMain) {
  connect();
  bool ok = false;
  channel().publishMessage({4, 0, 0, 0}, "m/w/dev1", [&] { ok = true; }, [](const vx::Error&) { FAIL(); });
  vx::RunLoop::main().runUntilIdle();
  ASSERT_EQ(engine->published.size(), 1u);
  EXPECT_EQ(engine->published[0].topic, "m/w/dev1");
  EXPECT_EQ(engine->published[0].qos, 1);
  EXPECT_FALSE(engine->published[0].retain);
  EXPECT_TRUE(ok);
}

TEST_F(MQTTChannelTest, MessageModelThatCannotBeEncodedFails) {
  connect();
  VXMQTTPublishModel model;  // no local key: the scripted engine refuses it
  std::optional<vx::Error> failed;
  channel().publishMessageWithMessageModel(model, "smart/mb/in/d", {}, [&](const vx::Error& e) { failed = e; });
  vx::RunLoop::main().runUntilIdle();
  ASSERT_TRUE(failed);
  EXPECT_EQ(failed->code(), 7);
  model.setLocalKey("k");
  bool ok = false;
  channel().publishMessageWithMessageModel(model, "smart/mb/in/d", [&] { ok = true; }, {});
  vx::RunLoop::main().runUntilIdle();
  EXPECT_TRUE(ok);
  ASSERT_EQ(engine->published.size(), 1u);
  EXPECT_EQ(engine->published[0].data, (vx::Bytes{1, 2, 3}));
}

TEST_F(MQTTChannelTest, TopicsAreKeptWhileDisconnectedAndSubscribedWhenTheSessionOpens) {
  const vx::Dictionary info{{"gwId", "dev1"}, {"localKey", "k1"}, {"pv", 2.2}};
  channel().subscribeToTopic("smart/mb/in/dev1", info);
  channel().subscribeToTopic("smart/mb/in/dev1", info);  // repeating is harmless
  EXPECT_TRUE(engine->subscribed.empty());
  ASSERT_TRUE(channel().deviceInfoForTopic("smart/mb/in/dev1"));
  EXPECT_EQ(*channel().deviceInfoForTopic("smart/mb/in/dev1"), info);
  connect();
  EXPECT_EQ(engine->subscribed, std::vector<std::string>{"smart/mb/in/dev1"});
  channel().subscribeToTopic("m/dg/g1", {});
  EXPECT_EQ(engine->subscribed.back(), "m/dg/g1");
  channel().unsubscribeToTopic("m/dg/g1");
  EXPECT_FALSE(channel().deviceInfoForTopic("m/dg/g1"));
  EXPECT_EQ(engine->unsubscribed, std::vector<std::string>{"m/dg/g1"});
}

TEST_F(MQTTChannelTest, DelegatesAreWeakUniqueAndDroppedByClose) {
  auto a = std::make_shared<CountingDelegate>();
  auto b = std::make_shared<CountingDelegate>();
  channel().addDelegate(a);
  channel().addDelegate(a);
  channel().addDelegate(b);
  auto message = std::make_shared<VXMQTTResponseModel>();
  message->setProtocol(4);
  channel().engineDidReceiveMessage(message, "smart/mb/in/dev1");
  EXPECT_EQ(a->topics.size(), 1u) << "a delegate added twice hears a message once";
  EXPECT_EQ(b->last, message);

  b.reset();  // a gone delegate is skipped, not called
  channel().engineDidReceiveMessage(message, "t2");
  EXPECT_EQ(a->topics.size(), 2u);

  connect();
  channel().subscribeToTopic("smart/mb/in/dev1", {});
  channel().close();
  EXPECT_EQ(engine->disconnects, 1);
  EXPECT_TRUE(channel().subscribedTopics().empty());
  EXPECT_FALSE(channel().isEnabled());
  channel().engineDidReceiveMessage(message, "t3");
  EXPECT_EQ(a->topics.size(), 2u);
}

TEST_F(MQTTChannelTest, DelegatesHearMessagesOnTheDeliveryThread) {
  auto a = std::make_shared<CountingDelegate>();
  channel().addDelegate(a);
  std::thread delivery([&] { channel().engineDidReceiveMessage(std::make_shared<VXMQTTResponseModel>(), "t"); });
  std::thread churn([&] {
    for (int i = 0; i < 100; ++i) {
      auto d = std::make_shared<CountingDelegate>();
      channel().addDelegate(d);
      channel().removeDelegate(d.get());
    }
  });
  delivery.join();
  churn.join();
  EXPECT_EQ(a->topics.size(), 1u);
}

}  // namespace
