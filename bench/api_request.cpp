// A signed cloud call's whole cycle (build, sign, encrypt, send, answer
// check, decrypt, delivery on the main loop) against the cloud stand-in on
// loopback, beside a plain libcurl POST of a same-sized form to the same
// server, so the client's own cost shows against the transfer's.
//
// Both sides do the same TLS work: the stand-in closes every connection, so
// each call connects anew; each verifies the server's chain against the test
// authority for its name, and each resumes the TLS session of its earlier
// connections (libcurl through its handle's session cache, the network layer
// through its client's); and both accept compressed answers, which the
// server then compresses. Wall time per call is the figure (tls_us and
// transfer_us: libcurl's own timing of the handshake and of the whole
// transfer, averaged). On a loaded machine interleave the runs and repeat:
// --benchmark_repetitions=8 --benchmark_enable_random_interleaving=true
// --benchmark_report_aggregates_only=true.
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <memory>
#include <string>

#include "KavoSmartBaseKit/KavoApi.h"
#include "KavoSmartBaseKit/KavoSmartSDK.h"
#include "KavoSmartBaseKit/VXApiRequest.h"
#include "KavoSmartBaseKit/VXAppEnvConfig.h"
#include "KavoSmartCryption/VXAppKeyStore.h"
#include "vx/net/HttpClient.h"
#include "vx/testing/SdkCloudStart.h"
#include "vx/sys/RunLoop.h"
#include "vx/sys/Sandbox.h"
#include "vx/testing/CloudStandIn.h"

namespace {

using vx::testing::CloudAnswer;
using vx::testing::CloudStandIn;

struct Cloud {
  Cloud() {
    if (!standIn.start().ok()) std::abort();
    if (!vx::testing::startSdkAgainst(standIn).ok()) std::abort();
    standIn.setAnswer("kavo.m.bench", CloudAnswer::success(vx::Value::dict({{"devId", "d1"}, {"name", "Lamp"}})));
    vx::RunLoop::main().runUntilIdle();
  }
  vx::TemporarySandbox sandbox;
  CloudStandIn standIn;
};

// As an application's main thread waits: asleep in the loop until a task
// arrives, rather than spinning and taking the processor from the threads
// that do the work.
void waitOnMainLoop(const bool& done) {
  vx::RunLoop::main().runUntil([&] { return done; }, std::chrono::seconds(30));
}

Cloud& cloud() {
  static Cloud instance;
  return instance;
}

void BM_SignedCloudCall(benchmark::State& state) {
  cloud();
  auto request = std::make_shared<VXApiRequest>();
  const vx::Dictionary postData{{"devId", vx::Value("d1")}, {"dps", vx::Value::dict({{"1", true}})}};
  for (auto _ : state) {
    bool done = false;
    bool ok = false;
    request->requestWithApiName(
        "kavo.m.bench", postData, "1.0",
        [&](const vx::Value&) {
          ok = true;
          done = true;
        },
        [&](const vx::Error&) { done = true; });
    waitOnMainLoop(done);
    if (!ok) {
      state.SkipWithError("the call failed");
      break;
    }
  }
}
BENCHMARK(BM_SignedCloudCall)->UseRealTime();

// The same form through the network layer alone, to tell the client's
// signing and checking from the transfer underneath it.
void BM_NetLayerPost(benchmark::State& state) {
  Cloud& c = cloud();
  vx::HttpClient client(vx::DispatchQueue::main());
  const std::string form(900, 'a');
  double tls = 0, transfer = 0;  // microseconds, summed
  for (auto _ : state) {
    vx::HttpRequest request;
    request.url = c.standIn.apiBaseUrl() + "api.json";
    request.method = "POST";
    request.body = vx::Bytes(form.begin(), form.end());
    bool done = false;
    bool ok = false;
    client.send(std::move(request), [&](vx::HttpResponse response, std::optional<vx::Error> error) {
      ok = !error;
      done = true;
      tls += response.metrics.tls.count();
      transfer += response.metrics.total.count();
    });
    waitOnMainLoop(done);
    if (!ok) {
      state.SkipWithError("the transfer failed");
      break;
    }
  }
  state.counters["tls_us"] = benchmark::Counter(tls, benchmark::Counter::kAvgIterations);
  state.counters["transfer_us"] = benchmark::Counter(transfer, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_NetLayerPost)->UseRealTime();

std::size_t discard(char*, std::size_t size, std::size_t count, void*) { return size * count; }

void BM_PlainCurlPost(benchmark::State& state) {
  Cloud& c = cloud();
  CURL* curl = curl_easy_init();
  const std::string url = c.standIn.apiBaseUrl() + "api.json";
  const std::string ca = c.standIn.caCertificatePemPath();
  // A form of the size a signed call sends; the gateway refuses it, which
  // costs it no more than an answer.
  const std::string form(900, 'a');
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROXY, "");  // straight to loopback, whatever the environment says
  curl_easy_setopt(curl, CURLOPT_CAINFO, ca.c_str());
  curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");  // as the network layer: compressed answers welcome
  curl_easy_setopt(curl, CURLOPT_POSTFIELDS, form.c_str());
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, discard);
  double tls = 0, transfer = 0;  // microseconds, summed
  for (auto _ : state) {
    if (curl_easy_perform(curl) != CURLE_OK) {
      state.SkipWithError("curl failed");
      break;
    }
    curl_off_t connected = 0, handshaken = 0, total = 0;
    curl_easy_getinfo(curl, CURLINFO_CONNECT_TIME_T, &connected);
    curl_easy_getinfo(curl, CURLINFO_APPCONNECT_TIME_T, &handshaken);
    curl_easy_getinfo(curl, CURLINFO_TOTAL_TIME_T, &total);
    tls += static_cast<double>(handshaken > connected ? handshaken - connected : 0);
    transfer += static_cast<double>(total);
  }
  state.counters["tls_us"] = benchmark::Counter(tls, benchmark::Counter::kAvgIterations);
  state.counters["transfer_us"] = benchmark::Counter(transfer, benchmark::Counter::kAvgIterations);
  curl_easy_cleanup(curl);
}
BENCHMARK(BM_PlainCurlPost)->UseRealTime();

}  // namespace
