// Publish-to-receive round trip through a real broker on 127.0.0.1: a client
// subscribed to its own topic publishes at QoS 1 and waits for the message
// to come back. Our session (over the socket-stream transport, plain TCP,
// reporting on the main run loop) beside libmosquitto driving its own loop
// on the same thread, so both pay one event loop and one broker hop. Both
// clients and the broker write with Nagle's algorithm off: with it on at
// either end, a small second write waits for a delayed ACK (about 40 ms)
// and the figures measure that timer instead of the clients.
#include <benchmark/benchmark.h>

#include <mosquitto.h>

#include <atomic>
#include <memory>
#include <string>

#include "vx/mqtt/Session.h"
#include "vx/mqtt/SocketStreamTransport.h"
#include "vx/sys/DispatchQueue.h"
#include "vx/sys/RunLoop.h"
#include "vx/testing/MqttBroker.h"

namespace {

constexpr auto kGuard = std::chrono::seconds(5);

vx::testing::MqttBroker* sharedBroker() {
  static std::unique_ptr<vx::testing::MqttBroker> broker = [] {
    auto started = vx::testing::MqttBroker::start();
    return started.ok() ? std::move(started).value() : nullptr;
  }();
  return broker.get();
}

struct Counter final : vx::mqtt::SessionDelegate {
  std::uint64_t received = 0;
  bool connected = false;
  void handleEvent(vx::mqtt::Session&, vx::mqtt::SessionEvent event,
                   const std::optional<vx::Error>&) override {
    connected = event == vx::mqtt::SessionEvent::Connected;
  }
  void newMessage(vx::mqtt::Session&, const vx::Bytes&, const std::string&, vx::mqtt::QosLevel, bool,
                  std::uint16_t) override {
    ++received;
  }
};

void BM_SessionRoundTrip(benchmark::State& state) {
  auto* broker = sharedBroker();
  if (!broker) return state.SkipWithError("no broker");
  auto& loop = vx::RunLoop::main();

  auto transport = std::make_shared<vx::mqtt::SocketStreamTransport>();
  transport->setHost(broker->host());
  transport->setPort(broker->port());
  transport->setTls(false);
  transport->setQueue(vx::DispatchQueue::main());
  vx::mqtt::SessionOptions options;
  options.clientId = "bench-session";
  options.queue = vx::DispatchQueue::main();
  auto session = vx::mqtt::Session::create(options);
  auto counter = std::make_shared<Counter>();
  session->setDelegate(counter);
  session->setTransport(transport);
  session->connect();
  if (!loop.runUntil([&] { return counter->connected; }, kGuard)) return state.SkipWithError("connect");
  bool subscribed = false;
  session->subscribe("bench/session", vx::mqtt::QosLevel::AtLeastOnce,
                     [&](const std::optional<vx::Error>& e) { subscribed = !e; });
  if (!loop.runUntil([&] { return subscribed; }, kGuard)) return state.SkipWithError("subscribe");

  const vx::Bytes payload(static_cast<std::size_t>(state.range(0)), 0x5A);
  for (auto _ : state) {
    const std::uint64_t want = counter->received + 1;
    session->publish(payload, "bench/session", false, vx::mqtt::QosLevel::AtLeastOnce);
    if (!loop.runUntil([&] { return counter->received >= want; }, kGuard)) {
      state.SkipWithError("message did not come back");
      break;
    }
  }
  session->close();
  loop.runUntilIdle();
}
BENCHMARK(BM_SessionRoundTrip)->Arg(64)->Arg(4096)->Unit(benchmark::kMicrosecond);

void BM_LibmosquittoRoundTrip(benchmark::State& state) {
  auto* broker = sharedBroker();
  if (!broker) return state.SkipWithError("no broker");
  mosquitto_lib_init();
  struct Context {
    std::uint64_t received = 0;
    bool subscribed = false;
  } ctx;
  mosquitto* m = mosquitto_new("bench-libmosquitto", true, &ctx);
  // Our sockets turn Nagle's algorithm off; so does this client, so that
  // neither waits on the other side's delayed ACK.
  mosquitto_int_option(m, MOSQ_OPT_TCP_NODELAY, 1);
  mosquitto_message_callback_set(m, [](mosquitto*, void* p, const mosquitto_message*) {
    ++static_cast<Context*>(p)->received;
  });
  mosquitto_subscribe_callback_set(m, [](mosquitto*, void* p, int, int, const int*) {
    static_cast<Context*>(p)->subscribed = true;
  });
  if (mosquitto_connect(m, broker->host().c_str(), broker->port(), 60) != MOSQ_ERR_SUCCESS) {
    mosquitto_destroy(m);
    return state.SkipWithError("connect");
  }
  mosquitto_subscribe(m, nullptr, "bench/libmosquitto", 1);
  for (int i = 0; i < 1000 && !ctx.subscribed; ++i) mosquitto_loop(m, 100, 1);
  if (!ctx.subscribed) {
    mosquitto_destroy(m);
    return state.SkipWithError("subscribe");
  }

  const std::string payload(static_cast<std::size_t>(state.range(0)), 'Z');
  for (auto _ : state) {
    const std::uint64_t want = ctx.received + 1;
    mosquitto_publish(m, nullptr, "bench/libmosquitto", static_cast<int>(payload.size()), payload.data(), 1,
                      false);
    int loops = 0;
    while (ctx.received < want && loops++ < 5000) mosquitto_loop(m, 1000, 1);
    if (ctx.received < want) {
      state.SkipWithError("message did not come back");
      break;
    }
  }
  mosquitto_disconnect(m);
  mosquitto_destroy(m);
  mosquitto_lib_cleanup();
}
BENCHMARK(BM_LibmosquittoRoundTrip)->Arg(64)->Arg(4096)->Unit(benchmark::kMicrosecond);

}  // namespace
