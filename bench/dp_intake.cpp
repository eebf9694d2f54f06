// Reports per second from a received MQTT message to the device's delegate:
// the bytes of a pv 2.2 DP report on "smart/mb/in/<id>" go through the
// channel's decode (CRC-32, AES with the key kept at the topic's
// subscription), the hand-over to the channel's delegates on the main queue,
// the device core's intake (guards, record update, notification) and the
// device object's delegate call. The payloads are built before the timing;
// no network is involved.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "KavoSmartDeviceCoreKit/KavoSmartDevice.h"
#include "KavoSmartDeviceCoreKit/VXDeviceCoreCache.h"
#include "KavoSmartDeviceCoreKit/VXDeviceModel.h"
#include "KavoSmartDeviceCoreKit/VXMessageHandleService.h"
#include "KavoSmartDeviceCoreKit/VXReplayChecker.h"
#include "KavoSmartMQTTChannelKit/KavoSmartMQTTChannel.h"
#include "KavoSmartMQTTChannelKit/KavoSmartMQTTChannelEngine.h"
#include "KavoSmartMQTTChannelKit/VXCoreMQModel.h"
#include "vx/runtime/Json.h"
#include "vx/sys/DispatchQueue.h"
#include "vx/sys/RunLoop.h"
#include "vx/sys/Sandbox.h"

namespace {

constexpr const char* kDevId = "benchdev0001";
constexpr const char* kKey = "0123456789abcdef";
constexpr const char* kTopic = "smart/mb/in/benchdev0001";

class CountingDelegate : public KavoSmartDeviceDelegate {
 public:
  void device(KavoSmartDevice&, const vx::Dictionary&) override { ++reports; }
  std::size_t reports = 0;
};

// A session that is up and accepts every subscription, so the channel keeps
// the report topic's key as it does after a real connect.
class ConnectedEngine : public KavoSmartMQTTChannelEngine {
 public:
  void connect(const VXMQTTConfig&) override {}
  void disconnect() override {}
  std::int64_t connectState() const override { return KavoSmartMQTTConnectStateConnected; }
  void subscribe(const std::string&, Completion completion) override {
    if (completion) completion(std::nullopt);
  }
  void unsubscribe(const std::string&, Completion completion) override {
    if (completion) completion(std::nullopt);
  }
  std::uint16_t publish(const vx::Bytes&, const std::string&, int, bool, Completion) override { return 0; }
};

// A cached device with a one-switch schema, its report topic kept on the
// channel with its key, and the device core's intake as channel delegate.
class IntakeSetup {
 public:
  IntakeSetup() {
    KavoSmartMQTTChannel::sharedInstance().resetForTesting();
    VXDeviceCoreCache::resetForTesting();
    VXReplayChecker::sharedInstance()->resetForTesting();
    queue_ = vx::DispatchQueue::serial("bench.dp.intake.cache");
    auto& cache = *VXDeviceCoreCache::sharedInstance();
    cache.setCacheHandlerQueue(queue_);
    auto parsed = vx::parseJson(
        R"({"devId":"benchdev0001","localKey":"0123456789abcdef","pv":"2.2","productId":"p",)"
        R"("schema":"[{\"id\":1,\"code\":\"switch\",\"mode\":\"rw\",\"type\":\"obj\",\"property\":{\"type\":\"bool\"}}]"})");
    auto device = std::make_shared<VXDeviceModel>(VXDeviceModel::modelWithDictionary(parsed.value()));
    cache.addDeviceModel(device);
    queue_->sync([] {});
    auto& channel = KavoSmartMQTTChannel::sharedInstance();
    channel.setEngine(std::make_shared<ConnectedEngine>());
    channel.subscribeToTopic(kTopic, vx::Dictionary{{"gwId", kDevId}, {"localKey", kKey}, {"pv", "2.2"}});
    channel.addDelegate(VXMessageHandleService::sharedInstance());
    device_ = KavoSmartDevice::deviceWithDeviceId(kDevId);
    device_->setDelegate(delegate_);
    vx::RunLoop::main().runUntilIdle();
  }
  ~IntakeSetup() {
    vx::RunLoop::main().runUntilIdle();
    queue_->sync([] {});
    KavoSmartMQTTChannel::sharedInstance().resetForTesting();
    VXDeviceCoreCache::resetForTesting();
    VXReplayChecker::sharedInstance()->resetForTesting();
    vx::RunLoop::main().runUntilIdle();
  }

  bool ready() const { return device_ != nullptr; }
  std::size_t reports() const { return delegate_->reports; }

  // Reports with rising sequence numbers and alternating values, so that no
  // guard drops one as a replay or a duplicate.
  std::vector<vx::Bytes> payloads(std::size_t count) {
    std::vector<vx::Bytes> out;
    out.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
      const std::int64_t s = ++sequence_;
      auto payload = VXCoreMQModel::buildPayload(2.2, kDevId, vx::Dictionary{{"dps", vx::Value::dict({{"1", s % 2 == 0}})}},
                                                 kKey, 4, 1600000000, s, 0);
      if (payload) out.push_back(std::move(*payload));
    }
    return out;
  }

 private:
  vx::TemporarySandbox sandbox_;
  vx::DispatchQueuePtr queue_;
  std::shared_ptr<KavoSmartDevice> device_;
  std::shared_ptr<CountingDelegate> delegate_ = std::make_shared<CountingDelegate>();
  std::int64_t sequence_ = 0;
};

void BM_DpReportFromMqttBytesToDeviceDelegate(benchmark::State& state) {
  IntakeSetup setup;
  if (!setup.ready()) {
    state.SkipWithError("the device was not cached");
    return;
  }
  auto& channel = KavoSmartMQTTChannel::sharedInstance();
  constexpr std::size_t kBatch = 4096;
  std::vector<vx::Bytes> batch = setup.payloads(kBatch);
  std::size_t next = 0;
  for (auto _ : state) {
    if (next == batch.size()) {
      state.PauseTiming();
      batch = setup.payloads(kBatch);
      next = 0;
      state.ResumeTiming();
    }
    const std::size_t before = setup.reports();
    channel.sessionNewMessage(batch[next++], kTopic);
    // The delegates are called on the main queue; a report the intake would
    // drop would show here as a hang, so the wait is bounded.
    for (int pass = 0; setup.reports() == before && pass < 1000; ++pass) vx::RunLoop::main().runUntilIdle();
    if (setup.reports() == before) {
      state.SkipWithError("a report did not reach the device's delegate");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DpReportFromMqttBytesToDeviceDelegate);

}  // namespace
