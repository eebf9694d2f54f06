// Cost of one HTTPS GET on loopback: libcurl alone, reusing its connection
// (the floor); libcurl alone against a server that closes every connection;
// and the network layer's client against that server, whose completion hops
// from its worker thread to a queue. With a fresh connection each time both
// resume the TLS session after the first handshake (the full chain check and
// the trust hook run once); the difference between the last two is the
// client's own cost.
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <condition_variable>
#include <mutex>

#include "vx/net/HttpClient.h"
#include "vx/sys/DispatchQueue.h"
#include "vx/testing/LoopbackHttpServer.h"

namespace {

using vx::testing::HttpServerRequest;
using vx::testing::HttpServerResponse;
using vx::testing::LoopbackHttpServer;

struct Server {
  Server(bool keepAlive) : server(LoopbackHttpServer::Options{LoopbackHttpServer::Scheme::Https, {}, keepAlive}) {
    server.route("GET", "/ping", [](const HttpServerRequest&) { return HttpServerResponse::json(R"({"ok":true})"); });
    ok = server.start().ok();
  }
  LoopbackHttpServer server;
  bool ok = false;
};

size_t discard(char*, size_t size, size_t count, void*) { return size * count; }

void BM_CurlGetReusedConnection(benchmark::State& state) {
  Server s(true);
  if (!s.ok) return state.SkipWithError("loopback server did not start");
  CURL* easy = curl_easy_init();
  const std::string url = s.server.url("/ping");
  const std::string ca = s.server.caCertificatePemPath();
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_CAINFO, ca.c_str());
  curl_easy_setopt(easy, CURLOPT_PROXY, "");
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &discard);
  for (auto _ : state) {
    if (curl_easy_perform(easy) != CURLE_OK) {
      state.SkipWithError("request failed");
      break;
    }
  }
  curl_easy_cleanup(easy);
}
BENCHMARK(BM_CurlGetReusedConnection)->Unit(benchmark::kMicrosecond);

void BM_CurlGetFreshConnection(benchmark::State& state) {
  Server s(false);
  if (!s.ok) return state.SkipWithError("loopback server did not start");
  CURL* easy = curl_easy_init();
  const std::string url = s.server.url("/ping");
  const std::string ca = s.server.caCertificatePemPath();
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_CAINFO, ca.c_str());
  curl_easy_setopt(easy, CURLOPT_PROXY, "");
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &discard);
  for (auto _ : state) {
    if (curl_easy_perform(easy) != CURLE_OK) {
      state.SkipWithError("request failed");
      break;
    }
  }
  curl_easy_cleanup(easy);
}
BENCHMARK(BM_CurlGetFreshConnection)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_HttpClientGetFreshConnection(benchmark::State& state) {
  Server s(false);
  if (!s.ok) return state.SkipWithError("loopback server did not start");
  if (!vx::TrustAnchors::addPemFile(s.server.caCertificatePemPath()).ok()) return state.SkipWithError("no anchor");
  vx::HttpClient client(vx::DispatchQueue::serial("bench.http"), [](const vx::ServerTrust&) { return true; });
  vx::HttpRequest request;
  request.url = s.server.url("/ping");
  std::mutex mutex;
  std::condition_variable done;
  for (auto _ : state) {
    bool finished = false, failed = false;
    client.send(request, [&](vx::HttpResponse, std::optional<vx::Error> error) {
      std::lock_guard lock(mutex);
      finished = true;
      failed = error.has_value();
      done.notify_one();
    });
    std::unique_lock lock(mutex);
    done.wait(lock, [&] { return finished; });
    if (failed) {
      state.SkipWithError("request failed");
      break;
    }
  }
  vx::TrustAnchors::removeAll();
}
BENCHMARK(BM_HttpClientGetFreshConnection)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
