#include "vx/testing/LoopbackHttpServer.h"

#include <gtest/gtest.h>

#include <atomic>

#include "CurlTestClient.h"
#include "vx/runtime/Base64.h"

namespace vx::testing {
namespace {

using Scheme = LoopbackHttpServer::Scheme;

LoopbackHttpServer::Options httpOptions(bool keepAlive = false) {
  LoopbackHttpServer::Options options;
  options.scheme = Scheme::Http;
  options.keepAlive = keepAlive;
  return options;
}

class LoopbackHttpServerTest : public ::testing::Test {
 protected:
  void startServer(LoopbackHttpServer::Options options = {}) {
    server_ = std::make_unique<LoopbackHttpServer>(std::move(options));
    Status started = server_->start();
    ASSERT_TRUE(started.ok()) << started.error().description();
  }

  CurlRequest trusted(std::string path) {
    CurlRequest r;
    r.url = server_->url(path);
    r.caFile = server_->caCertificatePemPath();
    return r;
  }

  std::unique_ptr<LoopbackHttpServer> server_;
  CurlTestClient client_;
};

TEST_F(LoopbackHttpServerTest, RouteSeesRequestAndShapesAnswer) {
  startServer();
  server_->route("POST", "/v1/echo", [](const HttpServerRequest& request) {
    HttpServerResponse response = HttpServerResponse::json(
        request.method + "|" + request.path + "|" + request.param("a") + "|" +
            request.header("x-probe") + "|" + request.body,
        201);
    response.headers.emplace_back("X-Answer", "yes");
    return response;
  });

  CurlRequest request = trusted("/v1/echo?a=1&b=two");
  request.method = "POST";
  request.headers = {"X-Probe: hello", "Content-Type: application/json"};
  request.body = R"({"k":1})";
  CurlResult result = client_.perform(request);

  ASSERT_EQ(result.code, CURLE_OK) << result.errorText;
  EXPECT_EQ(result.status, 201);
  EXPECT_EQ(result.body, R"(POST|/v1/echo|1|hello|{"k":1})");
  EXPECT_EQ(result.header("X-Answer"), "yes");
  EXPECT_EQ(result.header("Content-Type"), "application/json");

  auto received = server_->receivedRequests();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].target, "/v1/echo?a=1&b=two");
  EXPECT_EQ(received[0].param("b"), "two");
  EXPECT_TRUE(received[0].hasHeader("X-PROBE"));
  EXPECT_FALSE(received[0].hasParam("c"));
  EXPECT_EQ(received[0].remoteAddress, "127.0.0.1");
}

TEST_F(LoopbackHttpServerTest, MethodsPathsAndFallback) {
  startServer(httpOptions());
  server_->route("GET", "/only-get", [](const HttpServerRequest&) { return HttpServerResponse::text("g"); });
  server_->route("*", "/any", [](const HttpServerRequest& r) { return HttpServerResponse::text(r.method); });

  struct Case {
    const char* method;
    const char* path;
    long status;
    const char* body;
  } cases[] = {
      {"GET", "/only-get", 200, "g"},   {"POST", "/only-get", 404, ""},
      {"PUT", "/any", 200, "PUT"},      {"DELETE", "/any", 200, "DELETE"},
      {"GET", "/missing", 404, ""},     {"GET", "/only-get/", 404, ""},
  };
  for (const auto& c : cases) {
    CurlRequest request;
    request.method = c.method;
    request.url = server_->url(c.path);
    request.sendBody = std::string(c.method) != "GET";
    CurlResult result = client_.perform(request);
    ASSERT_EQ(result.code, CURLE_OK) << c.method << " " << c.path << ": " << result.errorText;
    EXPECT_EQ(result.status, c.status) << c.method << " " << c.path;
    EXPECT_EQ(result.body, c.body) << c.method << " " << c.path;
  }

  server_->setFallback([](const HttpServerRequest& r) { return HttpServerResponse::text("fallback " + r.path, 418); });
  server_->removeRoute("GET", "/only-get");
  CurlRequest request;
  request.url = server_->url("/only-get");
  CurlResult result = client_.perform(request);
  EXPECT_EQ(result.status, 418);
  EXPECT_EQ(result.body, "fallback /only-get");
  EXPECT_EQ(server_->requestCount(), std::size(cases) + 1);
  server_->clearReceivedRequests();
  EXPECT_EQ(server_->requestCount(), 0u);
}

// Form bodies beyond the HTTP library's own 8 KiB form limit still arrive.
TEST_F(LoopbackHttpServerTest, LargeFormBodyArrivesWhole) {
  startServer(httpOptions());
  server_->route("POST", "/form", [](const HttpServerRequest& r) {
    return HttpServerResponse::text(std::to_string(r.body.size()));
  });
  CurlRequest request;
  request.method = "POST";
  request.url = server_->url("/form");
  request.headers = {"Content-Type: application/x-www-form-urlencoded"};
  request.body = "postData=" + std::string(20000, 'x');
  CurlResult result = client_.perform(request);
  EXPECT_EQ(result.status, 200);
  EXPECT_EQ(result.body, std::to_string(request.body.size()));
}

// The certificate must satisfy a verifying client for both names, and fail
// for any other name or without the test CA.
TEST_F(LoopbackHttpServerTest, CertificateIsTrustedOnlyThroughTheTestCaForItsNames) {
  startServer();
  server_->route("GET", "/", [](const HttpServerRequest&) { return HttpServerResponse::text("ok"); });
  std::string port = std::to_string(server_->port());

  struct Case {
    std::string host;
    bool withCa;
    bool succeeds;
  } cases[] = {
      {"127.0.0.1", true, true},
      {"localhost", true, true},
      {"other.invalid", true, false},
      {"127.0.0.1", false, false},
  };
  for (const auto& c : cases) {
    CurlRequest request;
    request.url = "https://" + c.host + ":" + port + "/";
    if (c.withCa) request.caFile = server_->caCertificatePemPath();
    if (c.host != "127.0.0.1") request.resolve = {c.host + ":" + port + ":127.0.0.1"};
    CurlResult result = client_.perform(request);
    if (c.succeeds) {
      EXPECT_EQ(result.code, CURLE_OK) << c.host << ": " << result.errorText;
      EXPECT_EQ(result.body, "ok");
    } else {
      EXPECT_EQ(result.code, CURLE_PEER_FAILED_VERIFICATION) << c.host << " ca=" << c.withCa;
    }
  }
}

TEST_F(LoopbackHttpServerTest, PinsMatchThePresentedCertificate) {
  for (auto keyType : {TestTlsIdentityOptions::KeyType::EcP256, TestTlsIdentityOptions::KeyType::Rsa2048}) {
    LoopbackHttpServer::Options options;
    options.tls.keyType = keyType;
    startServer(options);
    server_->route("GET", "/", [](const HttpServerRequest&) { return HttpServerResponse::text("ok"); });

    CurlRequest request = trusted("/");
    request.wantCertificate = true;
    request.pinnedPublicKey = "sha256//" + base64Encode(server_->leafPublicKeySha256());
    CurlResult result = client_.perform(request);
    ASSERT_EQ(result.code, CURLE_OK) << result.errorText;
    EXPECT_EQ(result.peerCertificatePem, server_->tlsIdentity()->leafCertificatePem());
    EXPECT_EQ(server_->leafCertificateSha256().size(), 32u);
    EXPECT_FALSE(server_->leafCertificateDer().empty());

    Bytes wrongPin = server_->leafPublicKeySha256();
    wrongPin[0] ^= 0xFF;
    request.pinnedPublicKey = "sha256//" + base64Encode(wrongPin);
    EXPECT_EQ(client_.perform(request).code, CURLE_SSL_PINNEDPUBKEYNOTMATCH);
  }
}

TEST_F(LoopbackHttpServerTest, ExpiredCertificateIsRefused) {
  LoopbackHttpServer::Options options;
  options.tls.notBeforeDays = -10;
  options.tls.notAfterDays = -1;
  startServer(options);
  CurlResult result = client_.perform(trusted("/"));
  EXPECT_EQ(result.code, CURLE_PEER_FAILED_VERIFICATION);
}

TEST_F(LoopbackHttpServerTest, PlainHttpHasNoCertificate) {
  startServer(httpOptions());
  EXPECT_EQ(server_->baseUrl(), "http://127.0.0.1:" + std::to_string(server_->port()));
  EXPECT_TRUE(server_->caCertificatePemPath().empty());
  EXPECT_EQ(server_->tlsIdentity(), nullptr);
}

// Delays and hangs let a client's time-out fire; stop() must still return
// promptly and leave no thread behind.
TEST_F(LoopbackHttpServerTest, DelayAndHangOutlastClientTimeoutAndStopReleasesThem) {
  startServer();
  std::atomic<int> answered{0};
  auto handler = [&](const HttpServerRequest&) {
    ++answered;
    return HttpServerResponse::text("late");
  };
  server_->route("GET", "/slow", handler);
  server_->route("GET", "/stuck", handler);
  server_->setDelay("GET", "/slow", std::chrono::minutes(5));
  server_->setHang("GET", "/stuck", true);

  for (const char* path : {"/slow", "/stuck"}) {
    CurlRequest request = trusted(path);
    // Long enough for the handshake and the request to reach the route also
    // in a loaded sanitizer build; a request cut short on the way is never
    // held.
    request.timeoutMs = 1000;
    EXPECT_EQ(client_.perform(request).code, CURLE_OPERATION_TIMEDOUT) << path;
  }
  EXPECT_EQ(server_->hangingCount(), 1u);

  auto before = std::chrono::steady_clock::now();
  server_->stop();
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(3));
  EXPECT_FALSE(server_->isRunning());
  EXPECT_EQ(server_->hangingCount(), 0u);
}

TEST_F(LoopbackHttpServerTest, ReleasedHangAnswers) {
  startServer(httpOptions());
  server_->route("GET", "/stuck", [](const HttpServerRequest&) { return HttpServerResponse::text("done"); });
  server_->setHang("GET", "/stuck", true);

  std::thread releaser([&] {
    // Waits for the request to be held, bounded by a wall-clock guard.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (server_->hangingCount() == 0 && std::chrono::steady_clock::now() < deadline)
      std::this_thread::yield();
    server_->releaseHangs();
  });
  CurlRequest request;
  request.url = server_->url("/stuck");
  CurlResult result = client_.perform(request);
  releaser.join();
  EXPECT_EQ(result.code, CURLE_OK) << result.errorText;
  EXPECT_EQ(result.body, "done");
}

TEST_F(LoopbackHttpServerTest, StopRefusesConnectionsAndStartServesAgain) {
  startServer(httpOptions());
  server_->route("GET", "/", [](const HttpServerRequest&) { return HttpServerResponse::text("ok"); });
  std::string firstUrl = server_->url("/");
  server_->stop();
  server_->stop();
  CurlRequest request;
  request.url = firstUrl;
  EXPECT_EQ(client_.perform(request).code, CURLE_COULDNT_CONNECT);

  ASSERT_TRUE(server_->start().ok());
  request.url = server_->url("/");
  CurlResult result = client_.perform(request);
  EXPECT_EQ(result.code, CURLE_OK) << result.errorText;
  EXPECT_EQ(result.body, "ok");
}

TEST_F(LoopbackHttpServerTest, KeepAliveReusesTheConnectionOnlyWhenAsked) {
  for (bool keepAlive : {false, true}) {
    startServer(httpOptions(keepAlive));
    server_->route("GET", "/", [](const HttpServerRequest&) { return HttpServerResponse::text("ok"); });
    CurlTestClient client;
    CurlRequest request;
    request.url = server_->url("/");
    ASSERT_EQ(client.perform(request).code, CURLE_OK);
    CurlResult second = client.perform(request);
    ASSERT_EQ(second.code, CURLE_OK);
    EXPECT_EQ(second.newConnections, keepAlive ? 0 : 1) << "keepAlive=" << keepAlive;
  }
}

}  // namespace
}  // namespace vx::testing
