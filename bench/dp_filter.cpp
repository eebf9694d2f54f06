// Cost of the DP filter per command: a product schema of typical size
// (30 DPs of every kind), commands of 1 and 5 DPs, a full report, and the
// raw hex/base64 conversion of a 128-byte payload.
#include <benchmark/benchmark.h>

#include <string>

#include "KavoSmartDeviceCoreKit/VXDpFilterService.h"
#include "KavoSmartDeviceCoreKit/VXSchemaModel.h"

namespace {

VXSchemaArray productSchema() {
  static const char* kKinds[] = {"bool", "value", "enum", "bitmap", "string"};
  VXSchemaArray schema;
  for (int i = 1; i <= 30; ++i) {
    VXSchemaModel s;
    s.dpId = std::to_string(i);
    s.code = "code_" + s.dpId;
    s.mode = i % 6 == 0 ? "ro" : "rw";
    s.type = i == 30 ? "raw" : "obj";
    VXSchemaPropertyModel p;
    p.type = kKinds[i % 5];
    p.min = 0;
    p.max = 1000;
    p.maxlen = 16;
    p.range = std::vector<std::string>{"low", "middle", "high", "auto"};
    s.property = p;
    schema.push_back(std::move(s));
  }
  return schema;
}

vx::Value sampleValue(int i) {
  switch (i % 5) {
    case 0: return true;
    case 1: return 500;
    case 2: return "auto";
    case 3: return 7;
    default: return "hello";
  }
}

vx::Dictionary command(int count) {
  vx::Dictionary dps;
  for (int i = 1; i <= count; ++i) dps[std::to_string(i)] = sampleValue(i);
  return dps;
}

void BM_FilterPublish(benchmark::State& state) {
  const VXSchemaArray schema = productSchema();
  const vx::Dictionary dps = command(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    std::optional<vx::Error> error;
    benchmark::DoNotOptimize(VXDpFilterService::filter(dps, "dev", schema, true, &error));
  }
}
BENCHMARK(BM_FilterPublish)->Arg(1)->Arg(5);

void BM_FilterFullReport(benchmark::State& state) {
  const VXSchemaArray schema = productSchema();
  vx::Dictionary dps = command(29);
  dps["30"] = "AAECAwQFBgcICQoLDA0ODw==";
  for (auto _ : state) benchmark::DoNotOptimize(VXDpFilterService::filter(dps, "dev", schema, false));
}
BENCHMARK(BM_FilterFullReport);

void BM_FilterRawPublish(benchmark::State& state) {
  const VXSchemaArray schema = productSchema();
  std::string hex;
  for (int i = 0; i < 128; ++i) hex += "a5";
  const vx::Dictionary dps{{"30", hex}};
  for (auto _ : state) benchmark::DoNotOptimize(VXDpFilterService::filter(dps, "dev", schema, true));
}
BENCHMARK(BM_FilterRawPublish);

}  // namespace
