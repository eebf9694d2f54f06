#pragma once
// An HTTP or HTTPS server on 127.0.0.1 and a free port, for tests of code
// that talks to servers. Routes map (method, path) to a handler; a route can
// be slowed down or made to hang so clients' time-outs can be tested. Over
// HTTPS it presents a certificate made at start time by a throw-away CA whose
// PEM file clients add as their trust anchor (never by turning checks off).
//
// Handlers run on the server's worker threads: they must be thread-safe with
// respect to what they touch in the test.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "vx/runtime/Result.h"
#include "vx/runtime/Value.h"
#include "vx/testing/TestTlsIdentity.h"

namespace vx::testing {

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct HttpServerRequest {
  std::string method;
  std::string path;    // without the query
  std::string target;  // path and query as sent
  // Query parameters, decoded, sorted by name (bodies are left as sent).
  std::vector<std::pair<std::string, std::string>> params;
  HttpHeaders headers;
  std::string body;
  std::string remoteAddress;

  // Case-insensitive header lookup; empty when absent.
  std::string header(std::string_view name) const;
  bool hasHeader(std::string_view name) const;
  // First value of a parameter; empty when absent.
  std::string param(std::string_view name) const;
  bool hasParam(std::string_view name) const;
};

struct HttpServerResponse {
  int status = 200;
  HttpHeaders headers;
  std::string body;
  std::string contentType = "application/json";

  static HttpServerResponse json(std::string body, int status = 200);
  static HttpServerResponse text(std::string body, int status = 200);
};

using HttpRouteHandler = std::function<HttpServerResponse(const HttpServerRequest&)>;

class LoopbackHttpServer {
 public:
  enum class Scheme { Http, Https };

  struct Options {
    Scheme scheme = Scheme::Https;
    TestTlsIdentityOptions tls;
    // Off: every answer closes its connection, so stop() never waits on an
    // idle client. On: connections are reused (up to 1 s idle).
    bool keepAlive = false;
  };

  LoopbackHttpServer();
  explicit LoopbackHttpServer(Options options);
  explicit LoopbackHttpServer(Scheme scheme);
  ~LoopbackHttpServer();  // stops
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

  // Binds 127.0.0.1 on a free port and starts serving. Over HTTPS it makes
  // the certificates first. Routes may be added before or after.
  Status start();
  // Releases hanging routes, cuts delays short, stops accepting and joins
  // every server thread. Safe to call twice.
  void stop();
  bool isRunning() const;

  Scheme scheme() const;
  std::uint16_t port() const;
  std::string host() const { return "127.0.0.1"; }
  // "https://127.0.0.1:<port>" (or http), no trailing slash.
  std::string baseUrl() const;
  // baseUrl() + path; path should start with '/'.
  std::string url(std::string_view path) const;

  // --- routes ---------------------------------------------------------------
  // method "*" matches any method. A later route for the same method and
  // path replaces the earlier one.
  void route(std::string method, std::string path, HttpRouteHandler handler);
  void removeRoute(std::string_view method, std::string_view path);
  // Answer for requests no route matches (default: 404 with an empty body).
  void setFallback(HttpRouteHandler handler);
  // Waits this long before answering the route (cut short by stop()).
  void setDelay(std::string_view method, std::string_view path, std::chrono::milliseconds delay);
  // Holds the route's requests unanswered until releaseHangs() or stop().
  void setHang(std::string_view method, std::string_view path, bool hang);
  void releaseHangs();
  // For handlers that pace their own answers: waits up to `duration`, or
  // until stop(); false when the server is stopping.
  bool waitUnlessStopping(std::chrono::milliseconds duration) const;
  void waitUntilStopping() const;
  // Requests currently held by setHang (lets a test wait until the client's
  // request has arrived without sleeping blindly).
  std::size_t hangingCount() const;

  // --- what arrived ---------------------------------------------------------
  std::vector<HttpServerRequest> receivedRequests() const;
  std::size_t requestCount() const;
  void clearReceivedRequests();

  // --- certificates (HTTPS only; empty over plain HTTP) --------------------
  // Path of the CA certificate PEM file clients trust; lives until the server
  // is destroyed.
  std::string caCertificatePemPath() const;
  const TestTlsIdentity* tlsIdentity() const;
  Bytes leafCertificateDer() const;
  Bytes leafCertificateSha256() const;
  Bytes leafPublicKeySha256() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace vx::testing
