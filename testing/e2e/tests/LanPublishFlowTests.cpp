// A DP command in automatic mode takes the local network while the device
// has a LAN link and the cloud broker while it has none, and the device's
// answer comes back the same way into the record and the delegate. The
// device is one device reachable both ways: a LAN device on a loopback
// port that announces itself to the app's discovery port, and the same
// device on the test broker.
#include "BrokerFlowSupport.h"
#include "KavoSmartDeviceCoreKit/VXSocketService.h"
#include "KavoSmartSocketChannelKit/KavoSmartSocketChannel.h"
#include "vx/socket/UdpSocket.h"
#include "vx/testing/SimulatedLanDevice.h"

namespace flow {
namespace {

constexpr std::int32_t kLanDpCommand = 7;

const vx::Dictionary kLightStart{{"1", false}, {"2", 100}};

class LanPublishFlowTest : public BrokerFlowTest {
 protected:
  void SetUp() override {
    BrokerFlowTest::SetUp();
    if (HasFatalFailure()) return;
    vx::testing::SimulatedLanDeviceOptions options;
    options.devId = kHomeLight;
    options.localKey = kHomeLightKey;
    options.lpv = "3.4";  // the link agrees a session key first
    options.dps = kLightStart;
    auto started = vx::testing::SimulatedLanDevice::start(options);
    ASSERT_TRUE(started.ok()) << started.error().description();
    lanDevice_ = started.value();

    // The app's discovery listener on a free loopback port, its links to
    // the device's port.
    {
      auto probe = vx::UdpSocket::bind(vx::DispatchQueue::main(), "127.0.0.1", 0);
      ASSERT_TRUE(probe.ok());
      discoveryPort_ = probe.value()->localPort();
      probe.value()->close();
    }
    KavoSmartSocketChannelSettings channelSettings;
    channelSettings.tcpPort = lanDevice_->port();
    channelSettings.udpBindHost = "127.0.0.1";
    KavoSmartSocketChannel::sharedInstance().setSettings(channelSettings);
    VXSocketServiceSettings serviceSettings;
    serviceSettings.udpPorts = {discoveryPort_};
    VXSocketService::sharedInstance()->setSettings(serviceSettings);
    VXSocketService::load();

    signInAndConnect();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(loadHome());
    waitUntilSubscriptionsAreInForce();
    mqttDevice_ = startDevice(kHomeLight, kHomeLightKey, kLightStart);
  }
  void TearDown() override {
    if (lanDevice_) lanDevice_->stop();
    lanDevice_.reset();
    BrokerFlowTest::TearDown();
    KavoSmartSocketChannel::sharedInstance().resetForTesting();
  }

  // Longer than the report guard keeps a device's last numbers, in steps
  // that let the link's heartbeats be answered.
  void letTimePass() {
    for (int i = 0; i < 3; ++i) {
      vx::RunLoop::main().advance(std::chrono::seconds(5));
      flow_.drain();
    }
  }

  static bool hasLanLink() { return VXSocketService::sharedInstance()->hasTcp(kHomeLight); }

  std::shared_ptr<vx::testing::SimulatedLanDevice> lanDevice_;
  std::shared_ptr<vx::testing::SimulatedMqttDevice> mqttDevice_;
  std::uint16_t discoveryPort_ = 0;
};

TEST_F(LanPublishFlowTest, AutomaticModeTakesTheLanLinkWhileItIsUpAndTheBrokerOtherwise) {
  enum class Link { Down, Up };
  struct Step {
    const char* what;
    Link lan;
    vx::Dictionary dps;
    bool overLan;
  };
  const std::vector<Step> steps = {
      {"no LAN link yet: over the broker", Link::Down, {{"1", true}}, false},
      {"the device announced itself: over its LAN link", Link::Up, {{"2", 500}}, true},
      {"a second command on the same link", Link::Up, {{"1", false}, {"2", 640}}, true},
      {"the link is gone: over the broker again", Link::Down, {{"2", 300}}, false},
  };

  auto light = KavoSmartDevice::deviceWithDeviceId(kHomeLight);
  ASSERT_TRUE(light);
  auto reports = std::make_shared<DeviceReports>();
  light->setDelegate(reports);
  // Online on the broker, the device reports its state. (The guard keeps
  // a device's first report number until a second one comes, so this one
  // also lets the numbers of the commands' reports age out.)
  mqttDevice_->pushReport(kLightStart);
  ASSERT_TRUE(flow_.waitFor([&] { return reports->count() == 1; }));
  flow_.settle();

  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    // The two ends of the device number their reports apart, so the report
    // guard must have let the last numbers go: a user's next tap comes a
    // while later anyway.
    letTimePass();
    if (step.lan == Link::Up && !hasLanLink()) {
      ASSERT_TRUE(lanDevice_->announce(discoveryPort_).ok());
      ASSERT_TRUE(flow_.waitFor([&] { return hasLanLink() && lanDevice_->isAgreed(); }));
      // The link's first query brings the device's state into the record;
      // it must be in before the command, or it would overwrite its answer.
      ASSERT_TRUE(flow_.waitFor([&] {
        const auto record = cache().getDeviceInfoWithDevId(kHomeLight);
        return record && record->dps == lanDevice_->dps();
      }));
      flow_.settle();
    } else if (step.lan == Link::Down && hasLanLink()) {
      lanDevice_->dropLinks();
      ASSERT_TRUE(flow_.waitFor([&] { return !hasLanLink(); }));
      flow_.settle();
    }
    const std::size_t lanBefore = lanDevice_->receivedOfType(kLanDpCommand);
    const std::size_t mqttBefore = mqttDevice_->receivedCommands().size();
    const std::size_t reportsBefore = reports->count();

    Outcome command;
    light->publishDps(step.dps, command.success(), command.failure());
    ASSERT_TRUE(flow_.waitFor([&] { return command.ended() && reports->count() > reportsBefore; }));
    flow_.settle();
    ASSERT_EQ(command.successes, 1) << command.error->description();
    EXPECT_TRUE(command.onMain);

    // Exactly one way carried it, and the device that heard it ran it.
    EXPECT_EQ(lanDevice_->receivedOfType(kLanDpCommand), lanBefore + (step.overLan ? 1 : 0));
    EXPECT_EQ(mqttDevice_->receivedCommands().size(), mqttBefore + (step.overLan ? 0 : 1));
    const vx::Dictionary ran = step.overLan ? lanDevice_->dps() : mqttDevice_->dps();
    for (const auto& [id, value] : step.dps) EXPECT_EQ(ran.at(id), value) << id;
    EXPECT_EQ(flow_.cloud().callCount(kDpPublishApi), 0u) << "never the cloud's HTTP API";

    // The device's answer reached the record and the delegate.
    const auto record = cache().getDeviceInfoWithDevId(kHomeLight);
    ASSERT_TRUE(record);
    for (const auto& [id, value] : step.dps) EXPECT_EQ(record->dps.at(id), value) << id;
    EXPECT_TRUE(reports->onMain());
  }
  EXPECT_EQ(lanDevice_->badFrameCount(), 0u);
  EXPECT_EQ(mqttDevice_->badPayloadCount(), 0u);
}

}  // namespace
}  // namespace flow
