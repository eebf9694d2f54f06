// The safe reads and conversions on a typical cloud answer: a device list
// whose records mix numbers, numbers sent as text, nulls and nested values,
// read the way record decoders read them.
#include <benchmark/benchmark.h>

#include <string>

#include "VXFoundationKit_iOS/VXSafeCollections.h"
#include "vx/runtime/Json.h"

namespace {

vx::Value deviceList(int count) {
  vx::Array devices;
  for (int i = 0; i < count; ++i) {
    devices.push_back(vx::Value::dict({
        {"devId", "vdevo" + std::to_string(100000 + i)},
        {"name", "Lamp " + std::to_string(i)},
        {"productId", "key" + std::to_string(i % 7)},
        {"isOnline", i % 3 ? vx::Value(true) : vx::Value("1")},
        {"activeTime", i % 2 ? vx::Value(1700000000 + i) : vx::Value(std::to_string(1700000000 + i))},
        {"homeId", "1234567"},
        {"roomId", vx::Value()},
        {"lat", "39.9042"},
        {"lon", 116.4074},
        {"dps", vx::Value::dict({{"1", true}, {"2", 500}, {"3", "white"}})},
        {"uuid", vx::Value()},
    }));
  }
  return vx::Value::dict({{"success", true}, {"t", 1700000000000}, {"result", vx::Value(std::move(devices))}});
}

void BM_DecodeDeviceRecords(benchmark::State& state) {
  vx::Value answer = deviceList(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    std::int64_t checksum = 0;
    const vx::Array* devices = vx_arrayForKey(answer, "result");
    for (const vx::Value& device : *devices) {
      auto devId = vx_stringForKey(device, "devId");
      auto name = vx_stringForKey(device, "name");
      checksum += devId ? static_cast<std::int64_t>(devId->size()) : 0;
      checksum += name ? static_cast<std::int64_t>(name->size()) : 0;
      checksum += vx_boolForKey(device, "isOnline");
      checksum += vx_longForKey(device, "activeTime");
      checksum += vx_integerForKey(device, "homeId");
      checksum += vx_stringForKey(device, "roomId") ? 1 : 0;
      checksum += static_cast<std::int64_t>(vx_floatForKey(device, "lat") + vx_floatForKey(device, "lon"));
      if (const vx::Dictionary* dps = vx_dictionaryForKey(device, "dps")) checksum += static_cast<std::int64_t>(dps->size());
    }
    benchmark::DoNotOptimize(checksum);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DecodeDeviceRecords)->Arg(100)->Arg(1000);

void BM_ValueConversions(benchmark::State& state) {
  const vx::Value values[] = {vx::Value(42), vx::Value("42"), vx::Value(2.5), vx::Value("null"), vx::Value(),
                              vx::Value("  -17abc"), vx::Value(true), vx::Value::array({1})};
  for (auto _ : state) {
    for (const vx::Value& v : values) {
      benchmark::DoNotOptimize(vx_int(v));
      benchmark::DoNotOptimize(vx_bool(v));
      benchmark::DoNotOptimize(vx_double(v));
      benchmark::DoNotOptimize(vx_string(v));
    }
  }
  state.SetItemsProcessed(state.iterations() * 8);
}
BENCHMARK(BM_ValueConversions);

}  // namespace
