#pragma once
// Flows over a real MQTT broker: mosquitto on 127.0.0.1 (one per test
// suite), the channel's real session over the racing transport, and a
// sign-in whose region names the broker's TLS host, so the app connects to
// 127.0.0.1 while it checks the broker's certificate for that name. The
// home is the cloud stand-in's default home (testing/cloud/fixtures).
//
// The broker's ports are free ports picked at start; the transport of each
// connection attempt is pointed at them (the app's own setting is the
// region's fixed broker port), and every host the transports look up is the
// loopback address.
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "FlowTestSupport.h"
#include "KavoSmartDeviceCoreKit/KavoSmartDevice.h"
#include "KavoSmartHomeKit/VXHomeDataLoader.h"
#include "KavoSmartHomeKit/VXHomeListManager.h"
#include "KavoSmartHomeKit/VXHomeModel.h"
#include "KavoSmartMQTTChannelKit/KavoSmartMQTTChannel.h"
#include "KavoSmartMQTTChannelKit/VXMQTTConcurrentTransport.h"
#include "KavoSmartMQTTChannelKit/VXMQTTReconnectTimer.h"
#include "KavoSmartMQTTChannelKit/VXMQTTSessionEngine.h"
#include "vx/sys/ApplicationState.h"
#include "vx/testing/MqttBroker.h"
#include "vx/testing/SimulatedMqttDevice.h"

namespace flow {

// The default home of the cloud stand-in and its devices.
inline constexpr std::int64_t kHomeId = 1001;
inline constexpr std::int64_t kGroupId = 2001;
inline constexpr const char* kHomePlug = "homeplug0001";
inline constexpr const char* kHomePlugKey = "a1b2c3d4e5f6a7b8";
inline constexpr const char* kHomeLight = "homelan00001";
inline constexpr const char* kHomeLightKey = "0f1e2d3c4b5a6978";
inline constexpr const char* kUid = "ay1700000000000flow";
inline constexpr const char* kPartner = "p1000000";

// Every connection state the channel told its delegates, in order.
class ChannelStates : public KavoSmartMQTTChannelDelegate {
 public:
  void mqttChannel(KavoSmartMQTTChannel&, std::int64_t state, const std::optional<vx::Error>& error) override {
    std::lock_guard lock(mutex_);
    states_.push_back(state);
    errors_.push_back(error);
    onMain_ = onMain_ && vx::RunLoop::isMainThread();
  }
  std::vector<std::int64_t> states() const {
    std::lock_guard lock(mutex_);
    return states_;
  }
  std::size_t count() const {
    std::lock_guard lock(mutex_);
    return states_.size();
  }
  std::optional<vx::Error> lastError() const {
    std::lock_guard lock(mutex_);
    return errors_.empty() ? std::nullopt : errors_.back();
  }
  bool onMain() const {
    std::lock_guard lock(mutex_);
    return onMain_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::int64_t> states_;
  std::vector<std::optional<vx::Error>> errors_;
  bool onMain_ = true;
};

class BrokerFlowTest : public FlowTest {
 protected:
  static void SetUpTestSuite() {
    auto started = vx::testing::MqttBroker::start();
    if (started.ok()) {
      broker_ = std::move(started).value();
    } else {
      brokerError_ = started.error().description();
    }
  }
  static void TearDownTestSuite() { broker_.reset(); }

  void SetUp() override {
    ASSERT_TRUE(broker_) << "no test broker: " << brokerError_;
    if (!broker_->isRunning()) {
      ASSERT_TRUE(broker_->restart().ok()) << broker_->log();
    }
    // A reconnect runs only while the application is active.
    vx::ApplicationLifecycle::resetForTesting();
    vx::ApplicationLifecycle::setState(vx::ApplicationState::Active);
    VXMQTTConcurrentTransport::setHostResolverForTesting(
        [](const std::string&) { return std::optional<std::string>("127.0.0.1"); });
    FlowTest::SetUp();
    if (HasFatalFailure()) return;
    startSdk();
  }
  void TearDown() override {
    for (auto& device : devices_) device->stop();
    devices_.clear();
    channel().close();
    flow_.drain();
    FlowTest::TearDown();
    VXMQTTConcurrentTransport::setHostResolverForTesting({});
    vx::ApplicationLifecycle::resetForTesting();
  }

  // The real session, each attempt's racing transport sent to the broker's
  // TLS port and trusting the broker's test authority.
  void installMqttEngine() override {
    const std::string ca = broker_->caCertificatePem();
    const std::int32_t tlsPort = broker_->tlsPort();
    auto& c = channel();
    c.setEngine(VXMQTTSessionEngine::create(
        c.internalQueue(), [ca, tlsPort](const VXMQTTConfig& config, const vx::DispatchQueuePtr& queue) {
          VXMQTTConfig atBroker = config;
          atBroker.setPort(tlsPort);
          auto racing = VXMQTTConcurrentTransport::initWithConfig(atBroker, queue);
          racing->tcpTransport()->securityPolicy()->addAnchorCertificatePem(ca);
          return std::static_pointer_cast<vx::mqtt::Transport>(racing);
        }));
  }

  static KavoSmartMQTTChannel& channel() { return KavoSmartMQTTChannel::sharedInstance(); }

  // The flow account's sign-in answer, its region's broker being the test
  // broker's TLS host.
  void answerSignInWithBroker() {
    const vx::Value domain = vx::Value::dict({{"regionCode", "EU"},
                                              {"mobileApiUrl", flow_.cloud().apiBaseUrl()},
                                              {"mobileMqttsUrl", broker_->tlsHostName()},
                                              {"mobileMqttUrl", broker_->tlsHostName()}});
    flow_.cloud().setAnswer("kavo.m.user.mobile.passwd.login", "3.0",
                            vx::testing::CloudAnswer::success(vx::Value::dict({{"sid", kSid},
                                                                               {"ecode", kEcode},
                                                                               {"uid", kUid},
                                                                               {"username", kPhone},
                                                                               {"nickname", "Flow"},
                                                                               {"partnerIdentity", kPartner},
                                                                               {"timezoneId", "Europe/Berlin"},
                                                                               {"tempUnit", 1},
                                                                               {"domain", domain}})));
  }

  // Signs in and waits until the channel is connected to the broker, with
  // `states_` hearing the channel from the start.
  void signInAndConnect() {
    answerSignInWithBroker();
    channel().addDelegate(states_);
    Outcome login;
    ASSERT_TRUE(signIn(login)) << (login.error ? login.error->description() : "no end");
    ASSERT_TRUE(flow_.waitFor([] { return channel().isConnected(); })) << broker_->log();
    flow_.drain();
  }

  // The home list, then the whole first home; true when both succeeded.
  bool loadHome() {
    auto manager = std::make_shared<VXHomeListManager>();
    std::vector<std::int64_t> homeIds;
    Outcome list;
    manager->getHomeListWithSuccess(
        [&](const std::vector<std::shared_ptr<const VXHomeModel>>& homes) {
          for (const auto& home : homes) homeIds.push_back(home->homeId);
          list.success()();
        },
        list.failure());
    if (!flow_.waitFor([&] { return list.ended(); }) || list.successes != 1) {
      ADD_FAILURE() << "home list: " << (list.error ? list.error->description() : "no end");
      return false;
    }
    EXPECT_EQ(homeIds, std::vector<std::int64_t>{kHomeId});
    auto loader = std::make_shared<VXHomeDataLoader>();
    Outcome home;
    loader->loadHomeDataWithHomeId(kHomeId, home.success(), home.failure());
    const bool ended = flow_.waitFor([&] { return home.ended(); });
    flow_.settle();
    if (!ended || home.successes != 1) {
      ADD_FAILURE() << "home load: " << (home.error ? home.error->description() : "no end");
      return false;
    }
    EXPECT_TRUE(home.onMain);
    return true;
  }

  // A barrier on the broker: it answers a client's packets in order, so once
  // the probe's subscription is granted, every subscription the app asked
  // for before is in force.
  void waitUntilSubscriptionsAreInForce() {
    Outcome probe;
    channel().subscribeToTopic("flow/probe/" + std::to_string(++probes_), {}, probe.success(), probe.failure());
    ASSERT_TRUE(flow_.waitFor([&] { return probe.ended(); }));
    ASSERT_EQ(probe.successes, 1) << probe.error->description();
  }

  // A device on the broker's plain listener, ready to hear its commands.
  std::shared_ptr<vx::testing::SimulatedMqttDevice> startDevice(const std::string& devId, const std::string& key,
                                                                vx::Dictionary dps) {
    vx::testing::SimulatedMqttDeviceOptions options;
    options.port = broker_->port();
    options.devId = devId;
    options.localKey = key;
    options.pv = 2.2;
    options.dps = std::move(dps);
    auto device = vx::testing::SimulatedMqttDevice::create(std::move(options));
    device->start();
    devices_.push_back(device);
    EXPECT_TRUE(flow_.waitFor([&] { return device->isReady(); })) << broker_->log();
    return device;
  }

  static inline std::unique_ptr<vx::testing::MqttBroker> broker_;
  static inline std::string brokerError_;
  std::shared_ptr<ChannelStates> states_ = std::make_shared<ChannelStates>();
  std::vector<std::shared_ptr<vx::testing::SimulatedMqttDevice>> devices_;
  int probes_ = 0;
};

}  // namespace flow
