#pragma once
// Shared by the message intake and alternate-network tests: a fresh device
// cache on its own queue, an MQTT engine that records what it is asked to
// connect and publish, a LAN engine that opens no socket, an in-process
// cloud transport, the report guards and time-outs back to their first
// state, and a way to hand the intake a decoded message through the channel.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "JsonTestSupport.h"
#include "KavoSmartBaseKit/KavoSmartSDK.h"
#include "KavoSmartBaseKit/VXApiTestTransport.h"
#include "KavoSmartBaseKit/VXSDKLog.h"
#include "KavoSmartDeviceCoreKit/VXBleOnlineStore.h"
#include "KavoSmartDeviceCoreKit/VXDeviceCoreCache.h"
#include "KavoSmartDeviceCoreKit/VXDeviceModel.h"
#include "KavoSmartDeviceCoreKit/VXDuplicateReportChecker.h"
#include "KavoSmartDeviceCoreKit/VXGroupModel.h"
#include "KavoSmartDeviceCoreKit/VXMeshModel.h"
#include "KavoSmartDeviceCoreKit/VXMessageHandleService.h"
#include "KavoSmartDeviceCoreKit/VXReplayChecker.h"
#include "KavoSmartDeviceCoreKit/VXRequestTimeoutManager.h"
#include "KavoSmartMQTTChannelKit/KavoSmartMQTTChannel.h"
#include "KavoSmartMQTTChannelKit/VXMQTTConfig.h"
#include "KavoSmartMQTTChannelKit/VXMQTTPublishModel.h"
#include "KavoSmartMQTTChannelKit/VXMQTTResponseModel.h"
#include "KavoSmartSocketChannelKit/KavoSmartSocketChannel.h"
#include "KavoSmartSocketChannelKit/KavoSmartSocketChannelEngine.h"
#include "LiveRecordTestSupport.h"
#include "vx/runtime/Json.h"
#include "vx/sys/Clock.h"
#include "vx/sys/DispatchQueue.h"
#include "vx/sys/NotificationCenter.h"
#include "vx/sys/RunLoop.h"
#include "vx/sys/Sandbox.h"
#include "vx/sys/UserDefaults.h"
#include "vx/testing/Wait.h"

namespace intake_test {

using devicecore_test::json;

// Connected; records the configurations it is started with, the messages it
// encodes and the topics it publishes on. Publishes fail while `failWith`
// holds an error; `onPublish` sees every encoded message.
class RecordingMqttEngine : public KavoSmartMQTTChannelEngine {
 public:
  void connect(const VXMQTTConfig& config) override {
    std::lock_guard lock(mutex_);
    configs_.push_back(config);
  }
  void disconnect() override { ++disconnects; }
  std::int64_t connectState() const override { return KavoSmartMQTTConnectStateConnected; }
  void subscribe(const std::string&, Completion completion) override {
    if (completion) completion(std::nullopt);
  }
  void unsubscribe(const std::string&, Completion completion) override {
    if (completion) completion(std::nullopt);
  }
  std::uint16_t publish(const vx::Bytes&, const std::string& topic, int, bool, Completion completion) override {
    std::optional<vx::Error> error;
    {
      std::lock_guard lock(mutex_);
      topics_.push_back(topic);
      error = failWith;
    }
    if (completion) completion(error);
    return 1;
  }
  vx::Result<vx::Bytes> encodeMessage(const VXMQTTPublishModel& model) override {
    std::function<void(const VXMQTTPublishModel&)> hook;
    {
      std::lock_guard lock(mutex_);
      models_.push_back(model);
      hook = onPublish;
    }
    if (hook) hook(model);
    return vx::Bytes{1, 2, 3};
  }

  std::vector<VXMQTTConfig> configs() const {
    std::lock_guard lock(mutex_);
    return configs_;
  }
  std::vector<VXMQTTPublishModel> models() const {
    std::lock_guard lock(mutex_);
    return models_;
  }
  std::vector<std::string> topics() const {
    std::lock_guard lock(mutex_);
    return topics_;
  }

  std::atomic<int> disconnects{0};
  std::optional<vx::Error> failWith;
  std::function<void(const VXMQTTPublishModel&)> onPublish;

 private:
  mutable std::mutex mutex_;
  std::vector<VXMQTTConfig> configs_;
  std::vector<VXMQTTPublishModel> models_;
  std::vector<std::string> topics_;
};

// Opens nothing: a link asked for stays "opening", which is enough for the
// LAN service to count it.
class SilentSocketEngine : public KavoSmartSocketChannelEngine {
 public:
  vx::Status openUdpServer(std::uint16_t) override { return vx::okStatus(); }
  void closeUdpServer(std::uint16_t) override {}
  void connectTcp(const std::string&, const std::string&, std::uint16_t, double, const vx::Dictionary&) override {}
  void disconnectTcp(const std::string&) override {}
  void sendTcp(const std::shared_ptr<KavoSmartSocketWriteModel>&) override {}
};

// Collects the notifications of one name posted while it lives.
class Posted {
 public:
  explicit Posted(std::string name)
      : token_(vx::NotificationCenter::defaultCenter().addObserver(std::move(name), [this](const vx::Notification& n) {
          std::lock_guard lock(mutex_);
          all_.push_back(n);
        })) {}
  std::vector<vx::Notification> all() const {
    std::lock_guard lock(mutex_);
    return all_;
  }
  std::size_t count() const { return all().size(); }
  vx::Value object(std::size_t i = 0) const {
    auto list = all();
    return i < list.size() ? list[i].object : vx::Value();
  }

 private:
  mutable std::mutex mutex_;
  std::vector<vx::Notification> all_;
  vx::ObserverToken token_;
};

// Every SDK log line (any level) while it lives.
class LogCapture {
 public:
  LogCapture()
      : token_(vx::NotificationCenter::defaultCenter().addObserver(
            std::string(kKavoSmartLogNotification), [this](const vx::Notification& n) {
              std::lock_guard lock(mutex_);
              lines_.push_back(n.userInfo.contains("message") ? n.userInfo.at("message").asString() : "");
              levels_.push_back(n.userInfo.contains("level") ? n.userInfo.at("level").asInt() : -1);
            })) {
    previous_ = KavoSmartSDK::sharedInstance()->valueForKey("logToVXLogLibrary");
    KavoSmartSDK::sharedInstance()->setValue(true, "logToVXLogLibrary");
  }
  ~LogCapture() { KavoSmartSDK::sharedInstance()->setValue(previous_, "logToVXLogLibrary"); }
  std::vector<std::string> lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
  }
  // Whether any line (of the level, when one is given) contains the text.
  bool mentions(const std::string& text, std::optional<std::int64_t> level = std::nullopt) const {
    std::lock_guard lock(mutex_);
    for (std::size_t i = 0; i < lines_.size(); ++i) {
      if (level && levels_[i] != *level) continue;
      if (lines_[i].find(text) != std::string::npos) return true;
    }
    return false;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
  std::vector<std::int64_t> levels_;
  vx::Value previous_;
  vx::ObserverToken token_;
};

// One incoming message as the channel decodes it.
struct Incoming {
  Incoming(std::int64_t protocol, vx::Value message, std::string devId = {}, std::string type = {},
           std::int64_t s = -1, std::int64_t r = 0, std::int64_t time = 0)
      : protocol(protocol), message(std::move(message)), devId(std::move(devId)), type(std::move(type)), s(s), r(r),
        time(time) {}

  std::int64_t protocol;
  vx::Value message;
  std::string devId;
  std::string type;
  std::int64_t s;
  std::int64_t r;
  std::int64_t time;

  std::shared_ptr<VXMQTTResponseModel> model() const {
    auto m = std::make_shared<VXMQTTResponseModel>();
    m->setProtocol(protocol);
    m->setMessage(message);
    m->setDevId(devId);
    m->setType(type);
    m->setResponseS(s);
    m->setResponseR(r);
    m->setTime(time);
    return m;
  }
};

// Gives the record a schema of two DPs: "1" a switch (bool), "2" a number.
inline void withSchema(VXDeviceModel& device) {
  static const VXDeviceModel schemaSource = VXDeviceModel::modelWithDictionary(json(R"({"devId":"schema",
      "schema":"[{\"id\":1,\"code\":\"switch\",\"mode\":\"rw\",\"type\":\"obj\",\"property\":{\"type\":\"bool\"}},{\"id\":2,\"code\":\"level\",\"mode\":\"rw\",\"type\":\"obj\",\"property\":{\"type\":\"value\",\"min\":0,\"max\":100,\"step\":1,\"scale\":0}}]"})"));
  device.schema = schemaSource.schema;
  device.schemaArray = schemaSource.schemaArray;
}

class IntakeFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    vx::Clock::setShared(clock);
    vx::UserDefaults::resetForTesting();
    VXDeviceCoreCache::resetForTesting();
    VXReplayChecker::sharedInstance()->resetForTesting();
    VXDuplicateReportChecker::sharedInstance()->resetForTesting();
    VXRequestTimeoutManager::sharedInstance().resetForTesting();
    VXBleOnlineStore::sharedInstance().resetForTesting();
    service()->resetForTesting();
    auto& channel = KavoSmartMQTTChannel::sharedInstance();
    channel.resetForTesting();
    engine = std::make_shared<RecordingMqttEngine>();
    channel.setEngine(engine);
    channel.startConnectToHostWithMqttConfig(VXMQTTConfig{});
    channel.addDelegate(service());
    auto& sockets = KavoSmartSocketChannel::sharedInstance();
    sockets.resetForTesting();
    sockets.setEngine(std::make_shared<SilentSocketEngine>());
    queue = vx::DispatchQueue::serial("test.intake.cache");
    cache().setCacheHandlerQueue(queue);
    drain();
  }

  void TearDown() override {
    drain();
    queue->sync([] {});
    VXRequestTimeoutManager::sharedInstance().resetForTesting();
    VXDeviceCoreCache::resetForTesting();
    VXReplayChecker::sharedInstance()->resetForTesting();
    VXDuplicateReportChecker::sharedInstance()->resetForTesting();
    VXBleOnlineStore::sharedInstance().resetForTesting();
    KavoSmartMQTTChannel::sharedInstance().resetForTesting();
    KavoSmartSocketChannel::sharedInstance().resetForTesting();
    service()->resetForTesting();
    drain();
    vx::UserDefaults::resetForTesting();
    vx::Clock::setShared(nullptr);
  }

  static const std::shared_ptr<VXMessageHandleService>& service() { return VXMessageHandleService::sharedInstance(); }
  static VXDeviceCoreCache& cache() { return *VXDeviceCoreCache::sharedInstance(); }
  static void drain() { vx::RunLoop::main().runUntilIdle(); }
  void flushCache() { queue->sync([] {}); }

  // Runs the main loop until the condition holds (background queues work on
  // their own threads meanwhile); false after a wall-clock guard.
  static bool waitFor(const std::function<bool()>& condition,
                      std::chrono::seconds guard = std::chrono::seconds(15)) {
    return vx::testing::waitFor(condition, guard);
  }

  // Hands the message to the channel's delegates, as the channel's delivery
  // thread would.
  void deliver(const Incoming& in, const std::string& topic) {
    KavoSmartMQTTChannel::sharedInstance().engineDidReceiveMessage(in.model(), topic);
    flushCache();
  }

  devicecore_test::LiveDevice cacheDevice(const std::string& devId,
                                          const std::function<void(VXDeviceModel&)>& configure = {}) {
    auto device = std::make_shared<VXDeviceModel>();
    device->devId = devId;
    device->localKey = "key-" + devId;
    device->pv = 2.2;
    device->homeId = 7;
    if (configure) configure(*device);
    cache().addDeviceModel(device);
    flushCache();
    return devicecore_test::liveDevice(devId);
  }

  devicecore_test::LiveGroup cacheGroup(const std::string& groupId,
                                        const std::function<void(VXGroupModel&)>& configure = {}) {
    auto group = std::make_shared<VXGroupModel>();
    group->groupId = groupId;
    group->homeId = 7;
    if (configure) configure(*group);
    cache().addGroupModel(group);
    flushCache();
    return devicecore_test::liveGroup(groupId);
  }

  std::shared_ptr<VXMeshModel> cacheMesh(const std::string& meshId, std::int64_t homeId) {
    auto mesh = std::make_shared<VXMeshModel>();
    mesh->meshId = meshId;
    mesh->homeId = homeId;
    cache().updateMeshModel(mesh);
    flushCache();
    return mesh;
  }

  std::shared_ptr<vx::ManualClock> clock = std::make_shared<vx::ManualClock>();
  vx::TemporarySandbox sandbox;
  std::shared_ptr<RecordingMqttEngine> engine;
  vx::DispatchQueuePtr queue;
};

}  // namespace intake_test
