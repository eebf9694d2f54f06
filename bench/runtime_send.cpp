// Cost of a dynamic send against a direct virtual call, and of the record
// table reading a typical model.
#include <benchmark/benchmark.h>

#include "vx/runtime/Message.h"
#include "vx/runtime/Proxy.h"
#include "vx/runtime/Record.h"

namespace {

class BenchTarget : public vx::Object {
  VX_DECLARE_CLASS(BenchTarget, vx::Object)
 public:
  static void defineClass(vx::ClassBuilder<BenchTarget>& c) {
    c.method("raw", [](BenchTarget& self, const vx::Array&) { return vx::Value(++self.count); })
        .method("typed:", &BenchTarget::typed);
  }
  virtual std::int64_t direct() { return ++count; }
  std::int64_t typed(std::int64_t by) { return count += by; }
  std::int64_t count = 0;
};

class BenchSub : public BenchTarget {
  VX_DECLARE_CLASS(BenchSub, BenchTarget)
};

void DirectVirtualCall(benchmark::State& state) {
  auto target = std::make_shared<BenchTarget>();
  for (auto _ : state) benchmark::DoNotOptimize(target->direct());
}
BENCHMARK(DirectVirtualCall);

void SendRawMethod(benchmark::State& state) {
  auto target = std::make_shared<BenchTarget>();
  const vx::Selector selector("raw");
  for (auto _ : state) benchmark::DoNotOptimize(vx::send(*target, selector));
}
BENCHMARK(SendRawMethod);

void SendInheritedTypedMethod(benchmark::State& state) {
  auto target = std::make_shared<BenchSub>();
  const vx::Selector selector("typed:");
  const vx::Array args{vx::Value(1)};
  for (auto _ : state) benchmark::DoNotOptimize(vx::send(*target, selector, args));
}
BENCHMARK(SendInheritedTypedMethod);

void SendThroughForwarding(benchmark::State& state) {
  auto target = std::make_shared<BenchTarget>();
  auto proxy = vx::WeakProxy::proxyWithTarget(target);
  const vx::Selector selector("raw");
  for (auto _ : state) benchmark::DoNotOptimize(vx::send(*proxy, selector));
}
BENCHMARK(SendThroughForwarding);

struct BenchDevice {
  std::string devId, name, productId;
  std::int64_t homeId = 0;
  bool isOnline = false;
  std::vector<std::string> modes;
  vx::Value dps;
  static const vx::RecordTable<BenchDevice>& recordTable() {
    static const vx::RecordTable<BenchDevice> table(
        "BenchDevice", {vx::field(&BenchDevice::devId, {"devId", "id"}), vx::field(&BenchDevice::name, "name"),
                        vx::field(&BenchDevice::productId, "productId"), vx::field(&BenchDevice::homeId, "homeId"),
                        vx::field(&BenchDevice::isOnline, "isOnline"), vx::field(&BenchDevice::modes, "modes"),
                        vx::field(&BenchDevice::dps, "dps")});
    return table;
  }
};

void ReadRecord(benchmark::State& state) {
  vx::Value input = vx::Value::dict({{"id", "vdevo123"},
                                     {"name", "Lamp"},
                                     {"productId", "p1"},
                                     {"homeId", "42"},
                                     {"isOnline", 1},
                                     {"modes", vx::Value::array({"lan", "mqtt"})},
                                     {"dps", vx::Value::dict({{"1", true}, {"2", 50}})}});
  for (auto _ : state) benchmark::DoNotOptimize(vx::recordFromValue<BenchDevice>(input));
}
BENCHMARK(ReadRecord);

}  // namespace
