#pragma once
// Shared by the device object tests: device records in a fresh device cache,
// scripted MQTT and LAN channel engines that record what was sent, a test
// transport for cloud calls, a device delegate that writes down every call,
// test families, and the publish events recorded meanwhile.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "CacheTestSupport.h"
#include "KavoSmartBaseKit/VXApiTestTransport.h"
#include "KavoSmartDeviceCoreKit/KavoSmartDevice.h"
#include "KavoSmartDeviceCoreKit/VXDeviceModel.h"
#include "KavoSmartDeviceCoreKit/VXDeviceMqttMessage.h"
#include "KavoSmartDeviceCoreKit/VXLanMessageModel.h"
#include "KavoSmartDeviceCoreKit/VXMessageHandleService.h"
#include "KavoSmartDeviceCoreKit/VXReplayChecker.h"
#include "KavoSmartDeviceCoreKit/VXSocketService.h"
#include "KavoSmartMQTTChannelKit/KavoSmartMQTTChannel.h"
#include "KavoSmartMQTTChannelKit/KavoSmartMQTTChannelEngine.h"
#include "KavoSmartMQTTChannelKit/VXMQTTConfig.h"
#include "KavoSmartMQTTChannelKit/VXMQTTPublishModel.h"
#include "KavoSmartSocketChannelKit/KavoSmartSocketChannel.h"
#include "KavoSmartSocketChannelKit/KavoSmartSocketChannelEngine.h"
#include "KavoSmartSocketChannelKit/KavoSmartSocketReadModel.h"
#include "KavoSmartSocketChannelKit/KavoSmartSocketWriteModel.h"
#include "KavoSmartUtil/VXSDKLogUtils.h"
#include "vx/runtime/Json.h"
#include "vx/sys/RunLoop.h"
#include "vx/sys/Sandbox.h"
#include "vx/sys/UserDefaults.h"

namespace device_test {

using cache_test::Lines;

inline std::string json(const vx::Value& value) { return vx::toJson(value); }

// Connected; records the encoded messages and the raw publishes.
class DeviceMqttEngine : public KavoSmartMQTTChannelEngine {
 public:
  std::optional<vx::Error> failWith;

  void connect(const VXMQTTConfig&) override {}
  void disconnect() override {}
  std::int64_t connectState() const override { return KavoSmartMQTTConnectStateConnected; }
  void subscribe(const std::string&, Completion completion) override {
    if (completion) completion(std::nullopt);
  }
  void unsubscribe(const std::string&, Completion completion) override {
    if (completion) completion(std::nullopt);
  }
  std::uint16_t publish(const vx::Bytes& data, const std::string& topic, int, bool, Completion completion) override {
    {
      std::lock_guard lock(mutex_);
      publishes_.push_back({topic, data});
    }
    if (completion) completion(failWith);
    return 1;
  }
  vx::Result<vx::Bytes> encodeMessage(const VXMQTTPublishModel& model) override {
    std::lock_guard lock(mutex_);
    models_.push_back(model);
    return vx::Bytes{1};
  }

  struct Publish {
    std::string topic;
    vx::Bytes data;
  };
  std::vector<Publish> publishes() const {
    std::lock_guard lock(mutex_);
    return publishes_;
  }
  std::vector<VXMQTTPublishModel> models() const {
    std::lock_guard lock(mutex_);
    return models_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<Publish> publishes_;
  std::vector<VXMQTTPublishModel> models_;
};

// Links open when asked; requests are recorded and answered at once.
class DeviceSocketEngine : public KavoSmartSocketChannelEngine {
 public:
  std::optional<vx::Error> failWith;
  vx::Dictionary answerBody;

  vx::Status openUdpServer(std::uint16_t) override { return vx::okStatus(); }
  void closeUdpServer(std::uint16_t) override {}
  void connectTcp(const std::string&, const std::string&, std::uint16_t, double, const vx::Dictionary&) override {}
  void disconnectTcp(const std::string&) override {}
  void sendTcp(const std::shared_ptr<KavoSmartSocketWriteModel>& request) override {
    requests.push_back(request);
    if (failWith) {
      request->failureErrorBlock()(*failWith);
      return;
    }
    auto answer = std::make_shared<KavoSmartSocketReadModel>();
    answer->setType(request->type());
    answer->setBody(answerBody);
    request->successBlock()(answer);
  }

  std::vector<std::shared_ptr<KavoSmartSocketWriteModel>> requests;
};

// Writes down every delegate call.
class RecordingDeviceDelegate : public KavoSmartDeviceDelegate {
 public:
  Lines calls;

  void deviceInfoUpdate(KavoSmartDevice& d) override { calls.add("info:" + d.devId()); }
  void deviceRemoved(KavoSmartDevice& d) override { calls.add("removed:" + d.devId()); }
  void device(KavoSmartDevice& d, const vx::Dictionary& dps) override {
    calls.add("dps:" + d.devId() + ":" + json(vx::Value(dps)));
  }
  void deviceDpCommandsUpdate(KavoSmartDevice& d, const vx::Dictionary& codes) override {
    calls.add("codes:" + d.devId() + ":" + json(vx::Value(codes)));
  }
  void deviceFirmwareUpgradeProgress(KavoSmartDevice& d, std::int64_t type, double progress) override {
    calls.add("progress:" + d.devId() + ":" + std::to_string(type) + ":" + json(vx::Value(progress)));
  }
  void deviceFirmwareUpgradeStatusModel(KavoSmartDevice& d, const VXFirmwareUpgradeStatusModel& m) override {
    calls.add("statusModel:" + d.devId() + ":" + std::to_string(m.upgradeStatus) + ":" + std::to_string(m.type) +
              ":" + m.statusText + ":" + m.statusTitle);
  }
  void deviceSignal(KavoSmartDevice& d, const std::string& signal) override {
    calls.add("signal:" + d.devId() + ":" + signal);
  }
  void deviceDidReceiveCustomMessage(KavoSmartDevice& d, const std::shared_ptr<VXDeviceMqttMessage>& m) override {
    calls.add("custom:" + d.devId() + ":" + m->devId() + ":" + std::to_string(m->protocol()) + ":" + m->type() + ":" +
              json(m->data()));
  }
  void deviceDidReceiveLanMessage(KavoSmartDevice& d, const std::shared_ptr<VXLanMessageModel>& m) override {
    calls.add("lan:" + d.devId() + ":" + std::to_string(m->protocol()));
  }
  void deviceWarningInfoUpdate(KavoSmartDevice& d, const vx::Dictionary& info) override {
    calls.add("warning:" + d.devId() + ":" + json(vx::Value(info)));
  }
  void deviceTypeUpgradeStatus(KavoSmartDevice& d, std::int64_t type, std::int64_t status) override {
    calls.add("typeStatus:" + d.devId() + ":" + std::to_string(type) + ":" + std::to_string(status));
  }
  void deviceFirmwareUpgradeSuccess(KavoSmartDevice& d, std::int64_t type) override {
    calls.add("upgradeSuccess:" + d.devId() + ":" + std::to_string(type));
  }
  void deviceFirmwareUpgradeFailure(KavoSmartDevice& d, std::int64_t type) override {
    calls.add("upgradeFailure:" + d.devId() + ":" + std::to_string(type));
  }
  void deviceFirmwareUpgrading(KavoSmartDevice& d, std::int64_t type) override {
    calls.add("upgrading:" + d.devId() + ":" + std::to_string(type));
  }
};

// What the family objects of the tests were asked, in order
// ("<family>:<op>:<devId>[:<mode>]").
inline Lines& familyLog() {
  static Lines lines;
  return lines;
}

// Test families: each accepts the types in its set and answers every
// operation with success, or with `failWith` when set.
template <int N>
struct FamilyConfig {
  static std::set<std::uint64_t>& types() {
    static std::set<std::uint64_t> set;
    return set;
  }
  static std::optional<vx::Error>& failWith() {
    static std::optional<vx::Error> error;
    return error;
  }
};

template <int N>
class TestFamily : public KavoSmartDevice {
 public:
  static std::shared_ptr<TestFamily> deviceWithDeviceId(const std::string& devId) {
    return makeDevice<TestFamily>(devId);
  }
  static bool canHandleMessage(std::uint64_t type) { return FamilyConfig<N>::types().count(type) != 0; }

  using KavoSmartDevice::publishDps;
  void publishDps(const vx::Dictionary&, std::int64_t mode, VXDeviceSuccess success,
                  VXDeviceFailure failure) override {
    answer("publish:" + devId() + ":" + std::to_string(mode), success, failure);
  }
  void remove(VXDeviceSuccess success, VXDeviceFailure failure) override {
    answer("remove:" + devId(), success, failure);
  }
  void resetFactory(VXDeviceSuccess success, VXDeviceFailure failure) override {
    answer("reset:" + devId(), success, failure);
  }

 private:
  void answer(const std::string& what, const VXDeviceSuccess& success, const VXDeviceFailure& failure) {
    familyLog().add("family" + std::to_string(N) + ":" + what);
    if (FamilyConfig<N>::failWith()) {
      if (failure) failure(*FamilyConfig<N>::failWith());
    } else if (success) {
      success();
    }
  }
};

class FamilyOne : public TestFamily<1> {
  VX_DECLARE_CLASS(FamilyOne, KavoSmartDevice)
 public:
  static void defineClass(vx::ClassBuilder<FamilyOne>& builder) { vxDefineDeviceFamily(builder); }
  static std::shared_ptr<FamilyOne> deviceWithDeviceId(const std::string& devId) {
    return makeDevice<FamilyOne>(devId);
  }
};

class FamilyTwo : public TestFamily<2> {
  VX_DECLARE_CLASS(FamilyTwo, KavoSmartDevice)
 public:
  static void defineClass(vx::ClassBuilder<FamilyTwo>& builder) { vxDefineDeviceFamily(builder); }
  static std::shared_ptr<FamilyTwo> deviceWithDeviceId(const std::string& devId) {
    return makeDevice<FamilyTwo>(devId);
  }
};

// What reached the caller.
struct Outcome {
  int successes = 0;
  int failures = 0;
  vx::Error error;
  vx::Value value;

  VXDeviceSuccess success() {
    return [this] { ++successes; };
  }
  VXDeviceFailure failure() {
    return [this](const vx::Error& e) {
      ++failures;
      error = e;
    };
  }
  template <class T>
  std::function<void(const T&)> successWith() {
    return [this](const T& v) {
      ++successes;
      value = vx::writeValue(v);
    };
  }
  VXDeviceBoolSuccess successBool() {
    return [this](bool v) {
      ++successes;
      value = vx::Value(v);
    };
  }
  // 0 for one success, the error code for one failure, -1 otherwise.
  std::int64_t result() const {
    if (successes == 1 && failures == 0) return 0;
    if (successes == 0 && failures == 1) return error.code();
    return -1;
  }
};

class DeviceFixture : public cache_test::CacheFixture {
 protected:
  void SetUp() override {
    CacheFixture::SetUp();
    sandbox_.emplace();
    vx::UserDefaults::resetForTesting();
    VXReplayChecker::sharedInstance()->resetForTesting();
    vxResetDeviceFamilyRegistryForTesting();
    FamilyConfig<1>::types().clear();
    FamilyConfig<2>::types().clear();
    FamilyConfig<1>::failWith().reset();
    FamilyConfig<2>::failWith().reset();
    familyLog().clear();

    auto& mqttChannel = KavoSmartMQTTChannel::sharedInstance();
    mqtt = std::make_shared<DeviceMqttEngine>();
    mqttChannel.setEngine(mqtt);
    mqttChannel.startConnectToHostWithMqttConfig(VXMQTTConfig{});
    auto& sockets = KavoSmartSocketChannel::sharedInstance();
    sockets.resetForTesting();
    lan = std::make_shared<DeviceSocketEngine>();
    sockets.setEngine(lan);

    VXSDKLogUtils::resetForTesting();
    VXSDKLogUtils::setEventSink([this](const VXSDKEvent& e) {
      std::lock_guard lock(eventMutex_);
      events_.push_back(e);
    });
    transport = std::make_unique<VXApiTestTransport>();
  }

  void TearDown() override {
    vx::RunLoop::main().runUntilIdle();
    transport.reset();
    vxResetDeviceFamilyRegistryForTesting();
    VXSDKLogUtils::resetForTesting();
    VXMessageHandleService::sharedInstance()->resetForTesting();
    KavoSmartSocketChannel::sharedInstance().resetForTesting();
    VXReplayChecker::sharedInstance()->resetForTesting();
    familyLog().clear();
    CacheFixture::TearDown();
    vx::UserDefaults::resetForTesting();
    sandbox_.reset();
  }

  // A stand-alone Wi-Fi device with pv 2.2, local key "key-<id>" and
  // product "pid-<id>", as `edit` changes it.
  devicecore_test::LiveDevice addDevice(const std::string& devId,
                                        const std::function<void(VXDeviceModel&)>& edit = {}) {
    auto device = cache_test::makeDevice(devId);
    device->productId = "pid-" + devId;
    if (edit) edit(*device);
    cache().addDeviceModel(device);
    flush();
    return devicecore_test::liveDevice(devId);
  }

  std::shared_ptr<KavoSmartDevice> deviceOf(const std::string& devId) {
    auto device = KavoSmartDevice::deviceWithDeviceId(devId);
    EXPECT_TRUE(device) << devId;
    return device;
  }

  // Opens the LAN link of the id.
  static void linkUp(const std::string& id) {
    auto& sockets = KavoSmartSocketChannel::sharedInstance();
    sockets.initTcpClientWithHost("127.0.0.1", vx::Dictionary{{"gwId", vx::Value(id)},
                                                               {"localKey", vx::Value("key-" + id)},
                                                               {"lpv", vx::Value("3.3")},
                                                               {"encrypt", vx::Value(true)}});
    sockets.engineTcpDidConnect(id);
  }

  static void drain() { vx::RunLoop::main().runUntilIdle(); }

  // A new test transport with no answers and no calls. The old one goes
  // first: each puts back, when it goes, the transport it replaced.
  VXApiTestTransport& freshTransport() {
    transport.reset();
    transport = std::make_unique<VXApiTestTransport>();
    return *transport;
  }

  static void post(const std::string& name, vx::Value object, vx::Dictionary userInfo = {}) {
    vx::NotificationCenter::defaultCenter().post(name, std::move(object), std::move(userInfo));
  }

  // The held publish events of one kind, as their attribute dictionaries.
  std::vector<vx::Dictionary> flushedEvents(const char* type) {
    {
      std::lock_guard lock(eventMutex_);
      events_.clear();
    }
    VXSDKLogUtils::flushAggregatedEvents();
    std::vector<vx::Dictionary> found;
    std::lock_guard lock(eventMutex_);
    for (const auto& e : events_) {
      if (e.type != type) continue;
      // Hold the attribute value: a range over a member of a temporary
      // would outlive it.
      const vx::Value attribute(e.attribute);
      for (const auto& item : attribute["data"].asArray()) found.push_back(item.asDictionary());
    }
    return found;
  }

  std::shared_ptr<DeviceMqttEngine> mqtt;
  std::shared_ptr<DeviceSocketEngine> lan;
  std::unique_ptr<VXApiTestTransport> transport;

 private:
  std::optional<vx::TemporarySandbox> sandbox_;
  std::mutex eventMutex_;
  std::vector<VXSDKEvent> events_;
};

}  // namespace device_test
