// The API client's HTTP session on its own: what it counts as running.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include "KavoSmartBaseKit/VXURLSessionManagerTaskDelegate.h"
#include "vx/testing/LoopbackHttpServer.h"

namespace {

using vx::testing::HttpServerRequest;
using vx::testing::HttpServerResponse;
using vx::testing::LoopbackHttpServer;
using namespace std::chrono_literals;

// Tests and fixtures wait for "no running task" before they reset what a
// completion uses; a task that stopped counting before its completion ran
// let that completion run on into the reset, or past the end of the process.
TEST(URLSessionManagerTest, ATaskCountsAsRunningUntilItsCompletionHasRun) {
  LoopbackHttpServer server(LoopbackHttpServer::Scheme::Http);
  server.route("GET", "/ping", [](const HttpServerRequest&) { return HttpServerResponse::text("pong"); });
  ASSERT_TRUE(server.start().ok());
  auto& manager = VXURLSessionManager::manager();

  std::mutex mutex;
  std::condition_variable changed;
  bool entered = false;
  bool release = false;
  vx::HttpRequest request;
  request.url = server.url("/ping");
  manager.dataTaskWithRequest(request, [&](const vx::HttpResponse&, const vx::Dictionary&,
                                           const std::optional<vx::Error>&) {
    std::unique_lock lock(mutex);
    entered = true;
    changed.notify_all();
    changed.wait_for(lock, 30s, [&] { return release; });
  });
  {
    std::unique_lock lock(mutex);
    ASSERT_TRUE(changed.wait_for(lock, 30s, [&] { return entered; }));
  }
  EXPECT_EQ(manager.runningTaskCount(), 1u) << "the completion still runs";
  {
    std::lock_guard lock(mutex);
    release = true;
  }
  changed.notify_all();
  const auto end = std::chrono::steady_clock::now() + 30s;
  while (manager.runningTaskCount() != 0 && std::chrono::steady_clock::now() < end) std::this_thread::yield();
  EXPECT_EQ(manager.runningTaskCount(), 0u);
}

}  // namespace
