// Cost of one DP command from publishDps to the channel: the DP filter, the
// channel choice (building the chain of communication-mode stages, or the
// device-type choice) and the hand-over to an in-process channel double.
// The double answers at once, so what is measured is the device core's own
// work per command, not a network.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "KavoSmartDeviceCoreKit/KavoSmartDevice.h"
#include "KavoSmartDeviceCoreKit/VXDeviceCoreCache.h"
#include "KavoSmartDeviceCoreKit/VXDeviceModel.h"
#include "KavoSmartDeviceCoreKit/VXDpPublishPipeline.h"
#include "KavoSmartDeviceCoreKit/VXDpPublishPipelineChannels.h"
#include "KavoSmartDeviceCoreKit/VXSchemaModel.h"
#include "vx/sys/DispatchQueue.h"
#include "vx/sys/RunLoop.h"

namespace {

// Links by id; every command succeeds at once.
class InstantChannels : public VXDpPublishPipelineChannels {
 public:
  explicit InstantChannels(std::vector<std::string> links) : links_(std::move(links)) {}
  bool hasTcp(const std::string& linkId) const override {
    for (const auto& link : links_) {
      if (link == linkId) return true;
    }
    return false;
  }
  void lanPublish(const std::string&, const std::string&, const vx::Dictionary&, VXDpPublishSuccess success,
                  VXDpPublishFailure) override {
    if (success) success();
  }
  void cloudPublish(VXDeviceService&, const std::string&, const vx::Dictionary&, VXDpPublishSuccess success,
                    VXDpPublishFailure) override {
    if (success) success();
  }

 private:
  std::vector<std::string> links_;
};

// A product schema of typical size: 20 DPs, bool and value kinds.
std::vector<VXSchemaModel> schema() {
  std::vector<VXSchemaModel> entries;
  for (int id = 1; id <= 20; ++id) {
    VXSchemaModel entry;
    entry.dpId = std::to_string(id);
    entry.mode = "rw";
    entry.type = "obj";
    entry.property = VXSchemaPropertyModel{};
    entry.property->type = id % 2 ? "bool" : "value";
    entry.property->max = 1000;
    entries.push_back(std::move(entry));
  }
  return entries;
}

vx::Dictionary command(int count) {
  vx::Dictionary dps;
  for (int id = 1; id <= count; ++id) {
    dps[std::to_string(id)] = id % 2 ? vx::Value(true) : vx::Value(500);
  }
  return dps;
}

// A cache holding a gateway (cloud-online) and one sub-device behind it,
// with the channels replaced by the double for the benchmark's lifetime.
class PublishSetup {
 public:
  PublishSetup(std::vector<std::uint64_t> modes, std::vector<std::string> links) {
    VXDeviceCoreCache::resetForTesting();
    queue_ = vx::DispatchQueue::serial("bench.dp.publish.cache");
    auto& cache = *VXDeviceCoreCache::sharedInstance();
    cache.setCacheHandlerQueue(queue_);
    auto gateway = std::make_shared<VXDeviceModel>();
    gateway->devId = "gw";
    gateway->setIsOnline(true);
    auto device = std::make_shared<VXDeviceModel>();
    device->devId = "dev";
    device->parentId = "gw";
    device->pv = 2.2;
    device->schemaArray = schema();
    if (!modes.empty()) {
      VXDeviceCommunicationModel communication;
      for (auto type : modes) communication.communicationModes.push_back({type, 2.2});
      device->communication = communication;
    }
    cache.addDeviceModelList({gateway, device}, [](const auto&) {});
    queue_->sync([] {});
    VXDpPublishPipelineChannels::setSharedForTesting(std::make_shared<InstantChannels>(std::move(links)));
    device_ = KavoSmartDevice::deviceWithDeviceId("dev");
  }
  ~PublishSetup() {
    device_.reset();
    vx::RunLoop::main().runUntilIdle();
    VXDpPublishPipelineChannels::setSharedForTesting(nullptr);
    VXDeviceCoreCache::resetForTesting();
  }
  KavoSmartDevice& device() { return *device_; }

 private:
  vx::DispatchQueuePtr queue_;
  std::shared_ptr<KavoSmartDevice> device_;
};

// Modes [0, 1] without a LAN link: the LAN stage passes on, the cloud stage
// sends (the gateway is cloud-online).
void BM_PublishThroughChain(benchmark::State& state) {
  PublishSetup setup({0, 1}, {});
  const vx::Dictionary dps = command(static_cast<int>(state.range(0)));
  std::int64_t sent = 0;
  for (auto _ : state) {
    setup.device().publishDps(dps, VXDevicePublishModeAuto, [&] { ++sent; }, nullptr);
    // The cloud send lets its service go from the main queue.
    vx::RunLoop::main().runUntilIdle();
  }
  if (sent != static_cast<std::int64_t>(state.iterations())) state.SkipWithError("a command was not sent");
}
BENCHMARK(BM_PublishThroughChain)->Arg(1)->Arg(5);

// No communication modes: the device type decides, here the gateway's LAN
// link.
void BM_PublishByDeviceType(benchmark::State& state) {
  PublishSetup setup({}, {"gw"});
  const vx::Dictionary dps = command(static_cast<int>(state.range(0)));
  std::int64_t sent = 0;
  for (auto _ : state) {
    setup.device().publishDps(dps, VXDevicePublishModeAuto, [&] { ++sent; }, nullptr);
  }
  if (sent != static_cast<std::int64_t>(state.iterations())) state.SkipWithError("a command was not sent");
}
BENCHMARK(BM_PublishByDeviceType)->Arg(1)->Arg(5);

// Building a chain of every stage kind, alone.
void BM_BuildChain(benchmark::State& state) {
  std::vector<VXCommunicationModeModel> modes;
  for (std::uint64_t type = 0; type <= 6; ++type) modes.push_back({type, 2.2});
  for (auto _ : state) benchmark::DoNotOptimize(VXDpPublishPipeline::pipelineWithModes(modes));
}
BENCHMARK(BM_BuildChain);

}  // namespace
