// The device cache under load: reads that wait on the shared serial queue
// (one record, a home's sorted list, a group's members) and DP reports that
// look a record up and merge the filtered DPs into it.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "KavoSmartDeviceCoreKit/VXDeviceCacheService.h"
#include "KavoSmartDeviceCoreKit/VXDeviceCoreCache.h"
#include "KavoSmartDeviceCoreKit/VXDeviceModel.h"
#include "KavoSmartDeviceCoreKit/VXSchemaModel.h"
#include "vx/sys/DispatchQueue.h"

namespace {

constexpr int kHomes = 4;

std::vector<VXSchemaModel> schema() {
  std::vector<VXSchemaModel> entries;
  for (int id = 1; id <= 8; ++id) {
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

// A cache of `count` devices spread over the homes, on a queue of its own.
class CacheSetup {
 public:
  explicit CacheSetup(int count) {
    VXDeviceCoreCache::resetForTesting();
    queue_ = vx::DispatchQueue::serial("bench.device.cache");
    auto& cache = *VXDeviceCoreCache::sharedInstance();
    cache.setCacheHandlerQueue(queue_);
    VXDeviceCoreCache::DeviceList devices;
    std::vector<std::string> members;
    const auto entries = schema();
    for (int i = 0; i < count; ++i) {
      auto device = std::make_shared<VXDeviceModel>();
      device->devId = "dev" + std::to_string(i);
      device->homeId = 1 + i % kHomes;
      device->activeTime = i;
      device->schemaArray = entries;
      devices.push_back(device);
      if (i % 10 == 0) members.push_back(device->devId);
    }
    cache.addDeviceModelList(std::move(devices), [](const auto&) {});
    cache.updateDeviceGroupRelationWithDeviceList(members, 1, false);
    queue_->sync([] {});
  }
  ~CacheSetup() { VXDeviceCoreCache::resetForTesting(); }

 private:
  vx::DispatchQueuePtr queue_;
};

void BM_GetDeviceInfo(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  CacheSetup setup(count);
  auto& cache = *VXDeviceCoreCache::sharedInstance();
  int i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(cache.getDeviceInfoWithDevId("dev" + std::to_string(i++ % count)));
  }
}
BENCHMARK(BM_GetDeviceInfo)->Arg(100)->Arg(2000);

void BM_GetDeviceListWithHomeId(benchmark::State& state) {
  CacheSetup setup(static_cast<int>(state.range(0)));
  auto& cache = *VXDeviceCoreCache::sharedInstance();
  for (auto _ : state) benchmark::DoNotOptimize(cache.getDeviceListWithHomeId(2));
}
BENCHMARK(BM_GetDeviceListWithHomeId)->Arg(100)->Arg(2000);

void BM_GetDeviceListWithGroupId(benchmark::State& state) {
  CacheSetup setup(static_cast<int>(state.range(0)));
  auto& cache = *VXDeviceCoreCache::sharedInstance();
  for (auto _ : state) benchmark::DoNotOptimize(cache.getDeviceListWithGroupId(1));
}
BENCHMARK(BM_GetDeviceListWithGroupId)->Arg(100)->Arg(2000);

// Reads from several threads at once contend for the one queue.
void BM_GetDeviceInfoContended(benchmark::State& state) {
  static std::unique_ptr<CacheSetup> setup;
  if (state.thread_index() == 0) setup = std::make_unique<CacheSetup>(500);
  auto& cache = *VXDeviceCoreCache::sharedInstance();
  int i = state.thread_index();
  for (auto _ : state) benchmark::DoNotOptimize(cache.getDeviceInfoWithDevId("dev" + std::to_string(i++ % 500)));
  if (state.thread_index() == 0) setup.reset();
}
BENCHMARK(BM_GetDeviceInfoContended)->Threads(1)->Threads(4);

void BM_DeviceDpReport(benchmark::State& state) {
  CacheSetup setup(static_cast<int>(state.range(0)));
  auto& service = VXDeviceCacheService::sharedInstance();
  const vx::Value dps(vx::Dictionary{{"1", true}, {"2", 42}, {"3", false}, {"99", 1}});
  const vx::Value times(vx::Dictionary{{"1", 1700000000000LL}, {"2", 1700000000000LL}});
  int i = 0;
  for (auto _ : state) {
    const std::string id = "dev" + std::to_string(i++ % state.range(0));
    service.updateDeviceDpsToLocal(id, id, dps, times);
  }
}
BENCHMARK(BM_DeviceDpReport)->Arg(100)->Arg(2000);

}  // namespace
