#pragma once
// Shared by the DP publish tests: device records in a fresh device cache,
// an in-process double of the LAN and cloud channels, a device family that
// accepts Bluetooth LE, maker-mesh and SIG-mesh devices, and one log of
// where each command went ("lan:<gwId>/<devId>", "cloud:<devId>",
// "family:<devId>:<mode>", "nb:<devId>").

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
#include "KavoSmartDeviceCoreKit/VXBleOnlineStore.h"
#include "KavoSmartDeviceCoreKit/VXDeviceModel.h"
#include "KavoSmartDeviceCoreKit/VXDpPublishPipelineChannels.h"
#include "KavoSmartDeviceCoreKit/VXPipelineEventTracker.h"
#include "KavoSmartUtil/VXSDKLogUtils.h"
#include "vx/sys/RunLoop.h"
#include "vx/sys/Sandbox.h"
#include "vx/sys/UserDefaults.h"

namespace pipeline_test {

inline constexpr const char* kNbApi = "kavo.m.nb.device.dp.publish";

// Where commands went, in order.
inline cache_test::Lines& sendLog() {
  static cache_test::Lines log;
  return log;
}

// The family object of the tests: takes every command at once.
class PipelineTestFamily : public KavoSmartDevice {
  VX_DECLARE_CLASS(PipelineTestFamily, KavoSmartDevice)
 public:
  static bool canHandleMessage(std::uint64_t type) {
    return type == static_cast<std::uint64_t>(VXDeviceType::Ble) ||
           type == static_cast<std::uint64_t>(VXDeviceType::MeshNode) ||
           type == static_cast<std::uint64_t>(VXDeviceType::SigMeshSubDevice);
  }
  static std::shared_ptr<PipelineTestFamily> deviceWithDeviceId(const std::string& devId) {
    return makeDevice<PipelineTestFamily>(devId);
  }
  using KavoSmartDevice::publishDps;
  void publishDps(const vx::Dictionary&, std::int64_t mode, VXDeviceSuccess success, VXDeviceFailure) override {
    sendLog().add("family:" + devId() + ":" + std::to_string(mode));
    if (success) success();
  }
  static void defineClass(vx::ClassBuilder<PipelineTestFamily>& builder) { vxDefineDeviceFamily(builder); }
};

// The LAN and cloud channels: links by id, and a scripted outcome per
// channel, answered at once unless held.
class FakeChannels : public VXDpPublishPipelineChannels {
 public:
  std::set<std::string> links;
  std::optional<vx::Error> lanError;
  std::optional<vx::Error> cloudError;
  bool holdLan = false;
  std::vector<vx::Dictionary> sentDps;
  // Runs inside the cloud failure, before the caller's block would.
  std::function<void()> onCloudFailure;

  bool hasTcp(const std::string& linkId) const override { return links.count(linkId) != 0; }
  void lanPublish(const std::string& gwId, const std::string& devId, const vx::Dictionary& dps,
                  VXDpPublishSuccess success, VXDpPublishFailure failure) override {
    sendLog().add("lan:" + gwId + "/" + devId);
    sentDps.push_back(dps);
    if (holdLan) {
      heldLan_.push_back({std::move(success), std::move(failure)});
      return;
    }
    finish(lanError, success, failure);
  }
  void cloudPublish(VXDeviceService&, const std::string& devId, const vx::Dictionary& dps,
                    VXDpPublishSuccess success, VXDpPublishFailure failure) override {
    sendLog().add("cloud:" + devId);
    sentDps.push_back(dps);
    finish(cloudError, success, failure);
  }
  // Ends the held LAN commands with the scripted LAN outcome.
  void finishHeldLan() {
    auto held = std::move(heldLan_);
    heldLan_.clear();
    for (auto& [success, failure] : held) finish(lanError, success, failure);
  }

 private:
  static void finish(const std::optional<vx::Error>& error, const VXDpPublishSuccess& success,
                     const VXDpPublishFailure& failure) {
    if (error) {
      if (failure) failure(*error);
    } else if (success) {
      success();
    }
  }
  std::vector<std::pair<VXDpPublishSuccess, VXDpPublishFailure>> heldLan_;
};

// What reached the caller.
struct Outcome {
  int successes = 0;
  int failures = 0;
  vx::Error error;
  bool onMainThread = true;

  VXDeviceSuccess success() {
    return [this] {
      ++successes;
      onMainThread = onMainThread && vx::RunLoop::isMainThread();
    };
  }
  VXDeviceFailure failure() {
    return [this](const vx::Error& e) {
      ++failures;
      error = e;
      onMainThread = onMainThread && vx::RunLoop::isMainThread();
    };
  }
  // 0 for one success, the error code for one failure, -1 otherwise.
  std::int64_t result() const {
    if (successes == 1 && failures == 0) return 0;
    if (successes == 0 && failures == 1) return error.code();
    return -1;
  }
};

class PipelineFixture : public cache_test::CacheFixture {
 protected:
  void SetUp() override {
    CacheFixture::SetUp();
    sandbox_.emplace();
    vx::UserDefaults::resetForTesting();
    VXBleOnlineStore::sharedInstance().resetForTesting();
    vxResetDeviceFamilyRegistryForTesting();
    vxRegisterDeviceFamilyClass(PipelineTestFamily::staticClass());
    channels = std::make_shared<FakeChannels>();
    VXDpPublishPipelineChannels::setSharedForTesting(channels);
    VXSDKLogUtils::resetForTesting();
    VXSDKLogUtils::setEventSink([this](const VXSDKEvent& e) {
      std::lock_guard lock(eventMutex_);
      events_.push_back(e);
    });
    sendLog().clear();
  }
  void TearDown() override {
    vx::RunLoop::main().runUntilIdle();
    transport.reset();
    VXDpPublishPipelineChannels::setSharedForTesting(nullptr);
    vxResetDeviceFamilyRegistryForTesting();
    VXBleOnlineStore::sharedInstance().resetForTesting();
    VXSDKLogUtils::resetForTesting();
    sendLog().clear();
    CacheFixture::TearDown();
    vx::UserDefaults::resetForTesting();
    sandbox_.reset();
  }

  // A device with a small schema: "1" bool, "2" value 0..100, "3" read-only
  // bool. Stand-alone, pv 2.2, offline, no communication modes.
  devicecore_test::LiveDevice addDevice(const std::string& devId,
                                        const std::function<void(VXDeviceModel&)>& edit = {}) {
    auto device = cache_test::makeDevice(devId);
    device->productId = "pid-" + devId;
    device->schemaArray = schema();
    if (edit) edit(*device);
    cache().addDeviceModel(device);
    flush();
    return devicecore_test::liveDevice(devId);
  }

  static VXSchemaArray schema() {
    auto entry = [](const char* id, const char* mode, const char* kind) {
      VXSchemaModel s;
      s.dpId = id;
      s.code = std::string("code_") + id;
      s.mode = mode;
      s.type = "obj";
      VXSchemaPropertyModel p;
      p.type = kind;
      p.min = 0;
      p.max = 100;
      s.property = p;
      return s;
    };
    return {entry("1", "rw", "bool"), entry("2", "rw", "value"), entry("3", "ro", "bool")};
  }

  static VXDeviceCommunicationModel modes(std::vector<std::uint64_t> types, std::string node = {}) {
    VXDeviceCommunicationModel communication;
    for (auto type : types) communication.communicationModes.push_back({type, 2.2});
    communication.communicationNode = std::move(node);
    return communication;
  }

  // Publishes a valid command and runs the main loop until idle.
  Outcome publish(const std::string& devId, std::int64_t mode, vx::Dictionary dps = {{"1", true}}) {
    Outcome outcome;
    auto device = KavoSmartDevice::deviceWithDeviceId(devId);
    EXPECT_TRUE(device) << devId;
    if (!device) return outcome;
    device->publishDps(dps, mode, outcome.success(), outcome.failure());
    vx::RunLoop::main().runUntilIdle();
    return outcome;
  }

  // The route of the commands: the send log, then the NB-IoT calls.
  std::vector<std::string> route() const {
    auto entries = sendLog().all();
    if (transport) {
      for (const auto& call : transport->callsOf(kNbApi)) {
        entries.push_back("nb:" + call.postData.at("devId").asString());
      }
    }
    return entries;
  }

  // The attribute dictionaries of the held publish events of one type.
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
      const auto data = e.attribute.find("data");
      if (data == e.attribute.end()) continue;
      for (const auto& item : data->second.asArray()) found.push_back(item.asDictionary());
    }
    return found;
  }

  // Answers the NB-IoT API (installs the test transport on first use).
  VXApiTestTransport& nbTransport() {
    if (!transport) transport = std::make_unique<VXApiTestTransport>();
    return *transport;
  }


 public:
  // Public so that the case tables can arrange them.
  std::shared_ptr<FakeChannels> channels;
  std::unique_ptr<VXApiTestTransport> transport;

 private:
  std::optional<vx::TemporarySandbox> sandbox_;
  std::mutex eventMutex_;
  std::vector<VXSDKEvent> events_;
};

}  // namespace pipeline_test
