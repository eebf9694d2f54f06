// The simulated cloud device on a real broker: for each protocol version it
// answers a DP command that the payload codec encoded with a DP report the
// codec decodes; it pushes reports and data-channel frames on demand and
// counts command payloads it cannot read.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "KavoSmartMQTTChannelKit/VXCoreMQModel.h"
#include "DeviceTestSupport.h"
#include "vx/mqtt/Session.h"
#include "vx/mqtt/SocketStreamTransport.h"
#include "vx/sys/DispatchQueue.h"
#include "vx/sys/RunLoop.h"
#include "vx/testing/MqttBroker.h"
#include "vx/testing/SimulatedMqttDevice.h"

namespace vx::testing {
namespace {


// The app's side: one session on the broker that hears the device's topics.
struct AppClient final : mqtt::SessionDelegate {
  struct Message {
    Bytes data;
    std::string topic;
  };
  mqtt::SessionPtr session;
  bool connected = false;
  std::vector<Message> messages;

  void handleEvent(mqtt::Session&, mqtt::SessionEvent event, const std::optional<Error>&) override {
    connected = event == mqtt::SessionEvent::Connected;
  }
  void newMessage(mqtt::Session&, const Bytes& data, const std::string& topic, mqtt::QosLevel, bool,
                  std::uint16_t) override {
    messages.push_back({data, topic});
  }

  static std::shared_ptr<AppClient> connect(std::uint16_t port, const std::string& clientId) {
    auto client = std::make_shared<AppClient>();
    auto transport = std::make_shared<mqtt::SocketStreamTransport>();
    transport->setTls(false);
    transport->setHost("127.0.0.1");
    transport->setPort(port);
    transport->setQueue(DispatchQueue::main());
    mqtt::SessionOptions options;
    options.clientId = clientId;
    options.queue = DispatchQueue::main();
    client->session = mqtt::Session::create(options);
    client->session->setDelegate(client);
    client->session->setTransport(transport);
    client->session->connect();
    EXPECT_TRUE(waitFor([&] { return client->connected; }));
    return client;
  }
  bool subscribe(const std::string& topic) {
    bool done = false;
    bool ok = false;
    session->subscribe(topic, mqtt::QosLevel::AtLeastOnce, [&](const std::optional<Error>& e) {
      done = true;
      ok = !e;
    });
    return waitFor([&] { return done; }) && ok;
  }
  void publish(const Bytes& data, const std::string& topic) {
    session->publish(data, topic, false, mqtt::QosLevel::AtLeastOnce);
  }
  ~AppClient() override {
    if (session) session->close();
    RunLoop::main().runUntilIdle();
  }
};

class MqttDeviceTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    auto started = MqttBroker::start();
    ASSERT_TRUE(started.ok()) << started.error().description();
    broker_ = std::move(started).value().release();
  }
  static void TearDownTestSuite() {
    delete broker_;
    broker_ = nullptr;
  }
  void SetUp() override {
    if (!broker_) GTEST_SKIP() << "no broker";
  }

  static std::shared_ptr<SimulatedMqttDevice> startDevice(const std::string& devId, double pv) {
    SimulatedMqttDeviceOptions options;
    options.port = broker_->port();
    options.devId = devId;
    options.localKey = kKey;
    options.pv = pv;
    options.dps = Dictionary{{"1", Value(false)}, {"2", Value(10)}};
    auto device = SimulatedMqttDevice::create(options);
    device->start();
    EXPECT_TRUE(waitFor([&] { return device->isReady(); })) << "device did not subscribe";
    return device;
  }

  static Dictionary info(const std::string& devId, double pv) {
    return Dictionary{{"gwId", Value(devId)}, {"localKey", Value(kKey)}, {"pv", Value(pv)}};
  }

  static Bytes command(const std::string& devId, double pv, const Dictionary& dps, std::int64_t s,
                       const std::string& key = kKey) {
    VXMQTTPublishModel model;
    model.setDevId(devId);
    model.setPv(pv);
    model.setLocalKey(key);
    model.setProtocol(5);
    model.setTime(1700000000);
    model.setPublishS(s);
    model.setBody(Dictionary{{"devId", Value(devId)}, {"dps", Value(dps)}});
    auto payload = VXCoreMQModel::encodeMessage(model);
    EXPECT_TRUE(payload.ok());
    return payload.ok() ? payload.value() : Bytes{};
  }

  static MqttBroker* broker_;
};

MqttBroker* MqttDeviceTest::broker_ = nullptr;

TEST_F(MqttDeviceTest, AnswersADpCommandWithADpReportInEachVersion) {
  for (double pv : {2.0, 2.1, 2.2, 2.3}) {
    SCOPED_TRACE(pv);
    const std::string devId = "dev" + std::to_string(static_cast<int>(pv * 10));
    auto device = startDevice(devId, pv);
    auto app = AppClient::connect(broker_->port(), "app-" + devId);
    ASSERT_TRUE(app->subscribe(device->reportTopic()));

    const Dictionary dps{{"1", Value(true)}, {"2", Value(25)}};
    app->publish(command(devId, pv, dps, 41), device->commandTopic());
    ASSERT_TRUE(waitFor([&] { return !app->messages.empty(); })) << "no report";

    auto report = VXCoreMQModel::decodeMessage(app->messages[0].data, app->messages[0].topic, info(devId, pv));
    ASSERT_TRUE(report.ok()) << report.error().description();
    EXPECT_EQ(report.value().protocol(), 4);
    EXPECT_EQ(report.value().gwId(), devId);
    EXPECT_EQ(report.value().data()["dps"], Value(dps));
    EXPECT_EQ(device->dps(), dps);
    ASSERT_EQ(device->receivedCommands().size(), 1u);
    EXPECT_EQ(device->receivedCommands()[0].protocol(), 5);
    if (pv >= 2.2) {
      EXPECT_EQ(report.value().r(), 41);  // the command's "s" comes back as "r"
      EXPECT_EQ(report.value().s(), 1);
    }
    EXPECT_EQ(device->badPayloadCount(), 0u);
  }
}

TEST_F(MqttDeviceTest, CountsCommandPayloadsItCannotReadAndDoesNotAnswerThem) {
  auto device = startDevice("devbad", 2.3);
  auto app = AppClient::connect(broker_->port(), "app-devbad");
  ASSERT_TRUE(app->subscribe(device->reportTopic()));

  Bytes tagChanged = command("devbad", 2.3, {{"1", Value(true)}}, 1);
  tagChanged.back() ^= 0x01;
  struct Case {
    const char* name;
    Bytes payload;
  };
  const Case cases[] = {
      {"garbage", Bytes{0x01, 0x02}},
      {"wrong tag", tagChanged},
      {"another key", command("devbad", 2.3, {{"1", Value(true)}}, 1, "fedcba9876543210")},
      {"another key, CRC form", command("devbad", 2.2, {{"1", Value(true)}}, 1, "fedcba9876543210")},
      {"plain JSON", Bytes{'{', '}'}},
  };
  std::size_t expected = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    app->publish(c.payload, device->commandTopic());
    ++expected;
    ASSERT_TRUE(waitFor([&] { return device->badPayloadCount() == expected; }));
  }
  // A good command after them is still answered, and it is the only report.
  app->publish(command("devbad", 2.3, {{"1", Value(true)}}, 2), device->commandTopic());
  ASSERT_TRUE(waitFor([&] { return !app->messages.empty(); }));
  EXPECT_EQ(device->reportsSent(), 1u);
  EXPECT_EQ(device->receivedCommands().size(), 1u);
  ASSERT_TRUE(device->lastDecodeError());
  EXPECT_EQ(device->lastDecodeError()->code(), VXMQTTPayloadErrorWrongKind);  // the plain JSON
}

TEST_F(MqttDeviceTest, PushesReportsAndDataChannelFramesOnDemand) {
  auto device = startDevice("devpush", 2.2);
  auto app = AppClient::connect(broker_->port(), "app-devpush");
  ASSERT_TRUE(app->subscribe(device->reportTopic()));
  ASSERT_TRUE(app->subscribe(device->dataChannelTopic()));

  std::optional<std::optional<Error>> acked;
  device->pushReport({{"2", Value(77)}}, [&](std::optional<Error> e) { acked = e; });
  ASSERT_TRUE(waitFor([&] { return app->messages.size() == 1 && acked.has_value(); }));
  EXPECT_FALSE(*acked);
  auto report = VXCoreMQModel::decodeMessage(app->messages[0].data, app->messages[0].topic, info("devpush", 2.2));
  ASSERT_TRUE(report.ok());
  EXPECT_EQ(report.value().data()["dps"]["2"], Value(77));
  EXPECT_EQ(device->dps()["2"], Value(77));

  const Bytes payload{'c', 'h', 'u', 'n', 'k'};
  device->sendDataChannelFrame(payload, true);
  device->sendDataChannelFrame(payload, false);
  ASSERT_TRUE(waitFor([&] { return app->messages.size() == 3; }));
  for (std::size_t i = 1; i < 3; ++i) {
    EXPECT_EQ(app->messages[i].topic, device->dataChannelTopic());
    auto frame = VXCoreMQModel::decodeMessage(app->messages[i].data, app->messages[i].topic, info("devpush", 2.2));
    ASSERT_TRUE(frame.ok()) << frame.error().description();
    EXPECT_EQ(frame.value().data(), Value(payload));
  }
}

TEST_F(MqttDeviceTest, StaysQuietWhenToldNotToAnswer) {
  auto device = startDevice("devquiet", 2.1);
  device->setAnswersCommands(false);
  auto app = AppClient::connect(broker_->port(), "app-devquiet");
  app->publish(command("devquiet", 2.1, {{"1", Value(true)}}, 5), device->commandTopic());
  ASSERT_TRUE(waitFor([&] { return device->receivedCommands().size() == 1; }));
  EXPECT_EQ(device->receivedCommands()[0].s(), 5);
  EXPECT_EQ(device->reportsSent(), 0u);
  EXPECT_EQ(device->dps()["1"], Value(true));  // applied, just not reported
}

}  // namespace
}  // namespace vx::testing
