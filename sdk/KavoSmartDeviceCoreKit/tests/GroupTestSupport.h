#pragma once
// Set-up of the group tests: the device cache of the cache tests, an MQTT
// engine whose connection the test switches and that keeps what is
// published, a LAN engine that answers every request, the cloud answered in
// process (VXApiTestTransport), and the records a group needs (product with
// schema, members, gateway).

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "CacheTestSupport.h"
#include "KavoSmartBaseKit/VXApiTestTransport.h"
#include "KavoSmartDeviceCoreKit/KavoSmartGroup.h"
#include "KavoSmartDeviceCoreKit/VXDeviceCoreCache.h"
#include "KavoSmartDeviceCoreKit/VXDeviceModel.h"
#include "KavoSmartDeviceCoreKit/VXGroupModel.h"
#include "KavoSmartDeviceCoreKit/VXReplayChecker.h"
#include "KavoSmartDeviceCoreKit/VXSocketService.h"
#include "KavoSmartMQTTChannelKit/KavoSmartMQTTChannel.h"
#include "KavoSmartSocketChannelKit/KavoSmartSocketChannel.h"
#include "KavoSmartSocketChannelKit/KavoSmartSocketChannelEngine.h"
#include "KavoSmartSocketChannelKit/KavoSmartSocketReadModel.h"
#include "KavoSmartSocketChannelKit/KavoSmartSocketWriteModel.h"
#include "vx/sys/RunLoop.h"

namespace group_test {

// The MQTT session as the test sets it; every device message published is
// kept with its topic.
class SwitchableMqttEngine : public cache_test::RecordingEngine {
 public:
  struct Published {
    std::string topic;
    std::string devId;
    std::int64_t protocol = 0;
    vx::Dictionary body;
  };

  std::int64_t connectState() const override {
    return connected_ ? KavoSmartMQTTConnectStateConnected : KavoSmartMQTTConnectStateDisconnected;
  }
  vx::Result<vx::Bytes> encodeMessage(const VXMQTTPublishModel& model) override {
    std::lock_guard lock(mutex_);
    pending_ = Published{"", model.devId(), model.protocol(), model.body()};
    return vx::Bytes{1};
  }
  std::uint16_t publish(const vx::Bytes&, const std::string& topic, int, bool, Completion completion) override {
    {
      std::lock_guard lock(mutex_);
      pending_.topic = topic;
      published_.push_back(pending_);
    }
    if (completion) completion(std::nullopt);
    return 1;
  }

  void setConnected(bool connected) { connected_ = connected; }
  std::vector<Published> published() const {
    std::lock_guard lock(mutex_);
    return published_;
  }

 private:
  std::atomic<bool> connected_{true};
  mutable std::mutex mutex_;
  Published pending_;
  std::vector<Published> published_;
};

// Opens every link at once when asked (the test reports the connection)
// and answers every request with an empty frame, or fails it.
class AnsweringSocketEngine : public KavoSmartSocketChannelEngine {
 public:
  vx::Status openUdpServer(std::uint16_t) override { return vx::okStatus(); }
  void closeUdpServer(std::uint16_t) override {}
  void connectTcp(const std::string&, const std::string&, std::uint16_t, double, const vx::Dictionary&) override {}
  void disconnectTcp(const std::string& devId) override {
    KavoSmartSocketChannel::sharedInstance().engineTcpDidDisconnect(devId, std::nullopt);
  }
  void sendTcp(const std::shared_ptr<KavoSmartSocketWriteModel>& request) override {
    sent.push_back(request);
    if (failWith) {
      request->failureErrorBlock()(*failWith);
      return;
    }
    auto frame = std::make_shared<KavoSmartSocketReadModel>();
    frame->setType(request->type());
    request->successBlock()(frame);
  }
  std::vector<std::shared_ptr<KavoSmartSocketWriteModel>> sentOfType(std::int64_t type) const {
    std::vector<std::shared_ptr<KavoSmartSocketWriteModel>> out;
    for (const auto& r : sent) {
      if (r->type() == type) out.push_back(r);
    }
    return out;
  }

  std::vector<std::shared_ptr<KavoSmartSocketWriteModel>> sent;
  std::optional<vx::Error> failWith;
};

// What reached one caller's blocks.
struct Outcome {
  int successes = 0;
  int failures = 0;
  std::optional<vx::Error> error;
  bool onMainThread = true;

  KavoSmartGroupSuccess success() {
    return [this] {
      ++successes;
      onMainThread = onMainThread && vx::RunLoop::isMainThread();
    };
  }
  KavoSmartGroupFailure failure() {
    return [this](const vx::Error& e) {
      ++failures;
      error = e;
      onMainThread = onMainThread && vx::RunLoop::isMainThread();
    };
  }
};

// The bool DPs "1" and "2" and the value DP "3" (0..100) of product "p".
inline const char* kProductSchema =
    R"([{"id":1,"code":"switch","mode":"rw","type":"obj","property":{"type":"bool"}},)"
    R"({"id":2,"code":"light","mode":"rw","type":"obj","property":{"type":"bool"}},)"
    R"({"id":3,"code":"level","mode":"rw","type":"obj","property":{"type":"value","min":0,"max":100,"step":1,"scale":0}}])";

class GroupFixture : public cache_test::CacheFixture {
 protected:
  void SetUp() override {
    CacheFixture::SetUp();
    auto& mqtt = KavoSmartMQTTChannel::sharedInstance();
    mqttEngine = std::make_shared<SwitchableMqttEngine>();
    mqtt.setEngine(mqttEngine);
    mqtt.startConnectToHostWithMqttConfig(VXMQTTConfig{});
    VXReplayChecker::sharedInstance()->resetForTesting();
    VXSocketService::resetForTesting();
    lanChannel().resetForTesting();
    socketEngine = std::make_shared<AnsweringSocketEngine>();
    lanChannel().setEngine(socketEngine);
  }

  void TearDown() override {
    vx::RunLoop::main().runUntilIdle();
    VXSocketService::resetForTesting();
    lanChannel().resetForTesting();
    VXReplayChecker::sharedInstance()->resetForTesting();
    CacheFixture::TearDown();
  }

  static KavoSmartSocketChannel& lanChannel() { return KavoSmartSocketChannel::sharedInstance(); }
  static void drain() { vx::RunLoop::main().runUntilIdle(); }

  // Product "p" with kProductSchema, cached as a group product.
  void cacheProduct() {
    cache().updateGroupProductList({vx::Dictionary{{"id", "p"}, {"schemaInfo", vx::Dictionary{{"schema", kProductSchema}}}}});
    flush();
  }

  // A group of product "p" of the given type; with members when given
  // (their records must be cached first).
  devicecore_test::LiveGroup cacheGroup(const std::string& groupId, std::uint64_t type,
                                        std::vector<std::string> members = {}) {
    auto group = std::make_shared<VXGroupModel>();
    group->groupId = groupId;
    group->productId = "p";
    group->name = "Lights";
    group->setType(type);
    group->homeId = 9;
    group->localId = "4001";
    group->meshId = "gw1";
    group->dps = vx::Dictionary{{"1", false}, {"2", false}, {"3", 10}};
    cache().addGroupModel(group, [](const auto&) {});
    if (!members.empty()) {
      cache().updateDeviceGroupRelationWithDeviceList(std::move(members), std::stoll(groupId), false);
    }
    flush();
    return devicecore_test::liveGroup(groupId);
  }

  // A cached device; a sub-device of "gw1" when it has a node id.
  devicecore_test::LiveDevice cacheDevice(const std::string& devId, vx::Dictionary dps = {},
                                          const std::string& nodeId = {}) {
    auto device = cache_test::makeDevice(devId, 9);
    device->nodeId = nodeId;
    device->dps = std::move(dps);
    device->schemaArray = VXSchemaModel::schemaArrayWithJsonString(kProductSchema);
    cache().addDeviceModel(device, [](const auto&) {});
    flush();
    return devicecore_test::liveDevice(devId);
  }

  // The Zigbee gateway "gw1", cached, with an open LAN link when asked.
  void cacheGateway(bool linked) {
    cacheDevice("gw1");
    if (!linked) return;
    auto service = VXSocketService::sharedInstance();
    lanChannel().addDelegate(service);
    lanChannel().initTcpClientWithHost("127.0.0.1", vx::Dictionary{{"gwId", "gw1"}, {"localKey", "key-gw1"},
                                                                   {"lpv", "3.3"}, {"encrypt", true}});
    lanChannel().engineTcpDidConnect("gw1");
    drain();
    ASSERT_TRUE(service->gatewayListContains("gw1"));
    socketEngine->sent.clear();  // the query that follows a new link
  }

  std::shared_ptr<SwitchableMqttEngine> mqttEngine;
  std::shared_ptr<AnsweringSocketEngine> socketEngine;
  VXApiTestTransport api;
};

}  // namespace group_test
