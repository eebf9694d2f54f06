// Cost of the device payload codec per payload: decoding a DP report in the
// binary forms (2.2 with CRC-32 and AES-ECB, 2.3 with AES-GCM), and encoding
// a DP command in each. Reports carry a few DPs, as devices send them; the
// larger size shows how the cost grows with the content.

#include <benchmark/benchmark.h>

#include <string>

#include "KavoSmartMQTTChannelKit/VXCoreMQModel.h"

namespace {

constexpr const char* kKey = "0123456789abcdef";
constexpr const char* kTopic = "smart/mb/in/dev1";

vx::Dictionary reportData(int dpCount) {
  vx::Dictionary dps;
  for (int i = 1; i <= dpCount; ++i) dps[std::to_string(i)] = vx::Value(i % 2 == 0 ? vx::Value(i * 10) : vx::Value(true));
  return vx::Dictionary{{"devId", vx::Value("dev1")}, {"dps", vx::Value(dps)}};
}

vx::Bytes payload(double pv, int dpCount) {
  return *VXCoreMQModel::buildPayload(pv, "dev1", reportData(dpCount), kKey, 4, 1700000000, 9, 4);
}

void BM_Decode(benchmark::State& state, double pv) {
  const vx::Bytes bytes = payload(pv, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    auto model = VXCoreMQModel::parsePayload(bytes, kTopic, kKey, pv);
    if (!model) state.SkipWithError("payload did not decode");
    benchmark::DoNotOptimize(model);
  }
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
  state.counters["payload_bytes"] = static_cast<double>(bytes.size());
}

void BM_Encode(benchmark::State& state, double pv) {
  VXMQTTPublishModel model;
  model.setDevId("dev1");
  model.setPv(pv);
  model.setLocalKey(kKey);
  model.setProtocol(5);
  model.setTime(1700000000);
  model.setPublishS(9);
  model.setBody(reportData(static_cast<int>(state.range(0))));
  for (auto _ : state) {
    auto bytes = VXCoreMQModel::encodeMessage(model);
    if (!bytes.ok()) state.SkipWithError("payload was not built");
    benchmark::DoNotOptimize(bytes);
  }
  state.SetItemsProcessed(state.iterations());
}

BENCHMARK_CAPTURE(BM_Decode, v22, 2.2)->Arg(3)->Arg(64);
BENCHMARK_CAPTURE(BM_Decode, v23, 2.3)->Arg(3)->Arg(64);
BENCHMARK_CAPTURE(BM_Encode, v20, 2.0)->Arg(3);
BENCHMARK_CAPTURE(BM_Encode, v21, 2.1)->Arg(3);
BENCHMARK_CAPTURE(BM_Encode, v22, 2.2)->Arg(3)->Arg(64);
BENCHMARK_CAPTURE(BM_Encode, v23, 2.3)->Arg(3)->Arg(64);

}  // namespace
