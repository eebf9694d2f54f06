// The only file that includes cpp-httplib: it is heavy, and keeping it here
// keeps every other translation unit fast to build.
#ifndef CPPHTTPLIB_OPENSSL_SUPPORT
#define CPPHTTPLIB_OPENSSL_SUPPORT
#endif
#include <httplib.h>

#include "vx/testing/LoopbackHttpServer.h"

#include <openssl/bio.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <pthread.h>
#include <signal.h>
#include <stdlib.h>

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

namespace vx::testing {
namespace {

constexpr const char* kServerErrorDomain = "vx.testing.server";
constexpr const char* kLoopbackAddress = "127.0.0.1";
// How long an idle kept-alive connection may hold a worker (and so stop()).
constexpr time_t kKeepAliveSeconds = 1;

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// Route behaviour that is independent of the handler.
struct Pacing {
  std::chrono::milliseconds delay{0};
  bool hang = false;
};

using RouteKey = std::pair<std::string, std::string>;  // method, path

}  // namespace

// --- request / response helpers ------------------------------------------

std::string HttpServerRequest::header(std::string_view name) const {
  for (const auto& [k, v] : headers)
    if (equalsIgnoringCase(k, name)) return v;
  return {};
}

bool HttpServerRequest::hasHeader(std::string_view name) const {
  return std::any_of(headers.begin(), headers.end(),
                     [&](const auto& kv) { return equalsIgnoringCase(kv.first, name); });
}

std::string HttpServerRequest::param(std::string_view name) const {
  for (const auto& [k, v] : params)
    if (k == name) return v;
  return {};
}

bool HttpServerRequest::hasParam(std::string_view name) const {
  return std::any_of(params.begin(), params.end(), [&](const auto& kv) { return kv.first == name; });
}

HttpServerResponse HttpServerResponse::json(std::string body, int status) {
  HttpServerResponse r;
  r.status = status;
  r.body = std::move(body);
  r.contentType = "application/json";
  return r;
}

HttpServerResponse HttpServerResponse::text(std::string body, int status) {
  HttpServerResponse r;
  r.status = status;
  r.body = std::move(body);
  r.contentType = "text/plain";
  return r;
}

// --- server ----------------------------------------------------------------

struct LoopbackHttpServer::Impl {
  Options options;
  std::unique_ptr<httplib::Server> server;
  std::thread thread;
  std::uint16_t port = 0;
  std::optional<TestTlsIdentity> identity;
  std::filesystem::path directory;  // holds the CA PEM file
  std::string caPath;

  mutable std::mutex mutex;
  std::condition_variable changed;
  std::map<RouteKey, HttpRouteHandler> routes;
  std::map<RouteKey, Pacing> pacing;
  HttpRouteHandler fallback;
  bool running = false;
  bool stopping = false;
  std::uint64_t releaseGeneration = 0;
  std::size_t hanging = 0;
  std::vector<HttpServerRequest> received;

  explicit Impl(Options o) : options(std::move(o)) {}

  ~Impl() {
    if (!directory.empty()) {
      std::error_code ec;
      std::filesystem::remove_all(directory, ec);
    }
  }

  template <class Map>
  static auto find(Map& map, const std::string& method, const std::string& path) {
    auto it = map.find(RouteKey(method, path));
    if (it == map.end()) it = map.find(RouteKey("*", path));
    return it;
  }

  Status prepareTls() {
    if (identity) return okStatus();
    auto made = TestTlsIdentity::generate(options.tls);
    if (!made) return made.error();
    identity = std::move(made).value();

    std::string pattern = (std::filesystem::temp_directory_path() / "vx-loopback-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return Error(kServerErrorDomain, 2, "cannot make a temporary folder");
    directory = pattern;
    caPath = (directory / "ca.pem").string();
    std::ofstream out(caPath, std::ios::binary);
    out << identity->caCertificatePem();
    if (!out) return Error(kServerErrorDomain, 3, "cannot write the CA certificate");
    return okStatus();
  }

  std::unique_ptr<httplib::Server> makeServer() {
    if (options.scheme == Scheme::Http) return std::make_unique<httplib::Server>();
    BIO* certBio = BIO_new_mem_buf(identity->leafCertificatePem().data(),
                                   static_cast<int>(identity->leafCertificatePem().size()));
    BIO* keyBio = BIO_new_mem_buf(identity->leafPrivateKeyPem().data(),
                                  static_cast<int>(identity->leafPrivateKeyPem().size()));
    X509* cert = certBio ? PEM_read_bio_X509(certBio, nullptr, nullptr, nullptr) : nullptr;
    EVP_PKEY* key = keyBio ? PEM_read_bio_PrivateKey(keyBio, nullptr, nullptr, nullptr) : nullptr;
    std::unique_ptr<httplib::Server> made;
    // The server context takes its own references to both.
    if (cert && key) made = std::make_unique<httplib::SSLServer>(cert, key);
    X509_free(cert);
    EVP_PKEY_free(key);
    BIO_free(certBio);
    BIO_free(keyBio);
    return made;
  }

  void serve(const httplib::Request& in, httplib::Response& out, std::string body) {
    HttpServerRequest request;
    request.method = in.method;
    request.path = in.path;
    request.target = in.target;
    request.body = std::move(body);
    request.remoteAddress = in.remote_addr;
    for (const auto& [k, v] : in.params) request.params.emplace_back(k, v);
    for (const auto& [k, v] : in.headers) request.headers.emplace_back(k, v);

    HttpRouteHandler handler;
    {
      std::unique_lock lock(mutex);
      received.push_back(request);
      auto paced = find(pacing, request.method, request.path);
      if (paced != pacing.end() && paced->second.hang) {
        ++hanging;
        changed.notify_all();
        std::uint64_t generation = releaseGeneration;
        changed.wait(lock, [&] {
          auto now = find(pacing, request.method, request.path);
          return stopping || releaseGeneration != generation || now == pacing.end() ||
                 !now->second.hang;
        });
        --hanging;
      }
      paced = find(pacing, request.method, request.path);
      if (paced != pacing.end() && paced->second.delay.count() > 0)
        changed.wait_for(lock, paced->second.delay, [&] { return stopping; });
      auto routed = find(routes, request.method, request.path);
      handler = routed != routes.end() ? routed->second : fallback;
    }

    HttpServerResponse response;
    if (handler) {
      response = handler(request);
    } else {
      response.status = 404;
      response.contentType = "text/plain";
    }
    out.status = response.status;
    for (const auto& [k, v] : response.headers) out.set_header(k, v);
    out.set_content(response.body, response.contentType);
  }
};

LoopbackHttpServer::LoopbackHttpServer() : LoopbackHttpServer(Options{}) {}

LoopbackHttpServer::LoopbackHttpServer(Scheme scheme)
    : LoopbackHttpServer([&] {
        Options o;
        o.scheme = scheme;
        return o;
      }()) {}

LoopbackHttpServer::LoopbackHttpServer(Options options)
    : impl_(std::make_unique<Impl>(std::move(options))) {}

LoopbackHttpServer::~LoopbackHttpServer() { stop(); }

Status LoopbackHttpServer::start() {
  if (isRunning()) return okStatus();
  if (impl_->options.scheme == Scheme::Https) {
    Status tls = impl_->prepareTls();
    if (!tls) return tls;
  }
  auto server = impl_->makeServer();
  if (!server || !server->is_valid()) return Error(kServerErrorDomain, 4, "cannot create the server");

  // Answers go out at once: with Nagle on, a small answer waits for the
  // client's delayed acknowledgement, some 40 ms a request on loopback.
  server->set_tcp_nodelay(true);
  if (impl_->options.keepAlive) {
    server->set_keep_alive_timeout(kKeepAliveSeconds);
  } else {
    server->set_keep_alive_max_count(1);
    server->set_keep_alive_timeout(kKeepAliveSeconds);
  }
  auto handler = [impl = impl_.get()](const httplib::Request& in, httplib::Response& out) {
    impl->serve(in, out, in.body);
  };
  // Methods with a body read it themselves: httplib's own reading refuses
  // form bodies above 8 KiB, which cloud calls exceed.
  auto reading = [impl = impl_.get()](const httplib::Request& in, httplib::Response& out,
                                      const httplib::ContentReader& reader) {
    std::string body;
    reader([&](const char* data, size_t length) {
      body.append(data, length);
      return true;
    });
    impl->serve(in, out, std::move(body));
  };
  const char* any = R"(.*)";
  server->Get(any, handler);
  server->Options(any, handler);
  server->Post(any, reading);
  server->Put(any, reading);
  server->Patch(any, reading);
  server->Delete(any, reading);

  int port = server->bind_to_any_port(kLoopbackAddress);
  if (port <= 0) return Error(kServerErrorDomain, 5, "cannot bind 127.0.0.1");
  {
    std::lock_guard lock(impl_->mutex);
    impl_->stopping = false;
    impl_->running = true;
  }
  impl_->port = static_cast<std::uint16_t>(port);
  impl_->server = std::move(server);
  // The socket already listens, so clients may connect before this thread
  // reaches accept(). SIGPIPE is blocked here (and so in the worker threads
  // it starts) because a client that hangs up mid-answer must not end the
  // test process.
  impl_->thread = std::thread([server = impl_->server.get()] {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    server->listen_after_bind();
  });
  // httplib's stop() does nothing until its accept loop runs, so a stop()
  // right after start() would otherwise leave the thread listening forever.
  // Startup takes microseconds; the guard only bounds a broken start.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!impl_->server->is_running() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::yield();
  if (!impl_->server->is_running()) {
    stop();
    return Error(kServerErrorDomain, 6, "the server did not start");
  }
  return okStatus();
}

void LoopbackHttpServer::stop() {
  {
    std::lock_guard lock(impl_->mutex);
    if (!impl_->running) return;
    impl_->stopping = true;
    impl_->running = false;
    ++impl_->releaseGeneration;
  }
  impl_->changed.notify_all();
  impl_->server->stop();
  if (impl_->thread.joinable()) impl_->thread.join();
  impl_->server.reset();
}

bool LoopbackHttpServer::isRunning() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->running;
}

LoopbackHttpServer::Scheme LoopbackHttpServer::scheme() const { return impl_->options.scheme; }

std::uint16_t LoopbackHttpServer::port() const { return impl_->port; }

std::string LoopbackHttpServer::baseUrl() const {
  return std::string(impl_->options.scheme == Scheme::Https ? "https://" : "http://") + host() +
         ":" + std::to_string(impl_->port);
}

std::string LoopbackHttpServer::url(std::string_view path) const {
  return baseUrl() + std::string(path);
}

void LoopbackHttpServer::route(std::string method, std::string path, HttpRouteHandler handler) {
  std::lock_guard lock(impl_->mutex);
  impl_->routes[RouteKey(std::move(method), std::move(path))] = std::move(handler);
}

void LoopbackHttpServer::removeRoute(std::string_view method, std::string_view path) {
  std::lock_guard lock(impl_->mutex);
  impl_->routes.erase(RouteKey(std::string(method), std::string(path)));
}

void LoopbackHttpServer::setFallback(HttpRouteHandler handler) {
  std::lock_guard lock(impl_->mutex);
  impl_->fallback = std::move(handler);
}

void LoopbackHttpServer::setDelay(std::string_view method, std::string_view path,
                                  std::chrono::milliseconds delay) {
  std::lock_guard lock(impl_->mutex);
  impl_->pacing[RouteKey(std::string(method), std::string(path))].delay = delay;
}

void LoopbackHttpServer::setHang(std::string_view method, std::string_view path, bool hang) {
  {
    std::lock_guard lock(impl_->mutex);
    impl_->pacing[RouteKey(std::string(method), std::string(path))].hang = hang;
  }
  impl_->changed.notify_all();
}

void LoopbackHttpServer::releaseHangs() {
  {
    std::lock_guard lock(impl_->mutex);
    ++impl_->releaseGeneration;
  }
  impl_->changed.notify_all();
}

bool LoopbackHttpServer::waitUnlessStopping(std::chrono::milliseconds duration) const {
  std::unique_lock lock(impl_->mutex);
  return !impl_->changed.wait_for(lock, duration, [&] { return impl_->stopping; });
}

void LoopbackHttpServer::waitUntilStopping() const {
  std::unique_lock lock(impl_->mutex);
  impl_->changed.wait(lock, [&] { return impl_->stopping; });
}

std::size_t LoopbackHttpServer::hangingCount() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->hanging;
}

std::vector<HttpServerRequest> LoopbackHttpServer::receivedRequests() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->received;
}

std::size_t LoopbackHttpServer::requestCount() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->received.size();
}

void LoopbackHttpServer::clearReceivedRequests() {
  std::lock_guard lock(impl_->mutex);
  impl_->received.clear();
}

std::string LoopbackHttpServer::caCertificatePemPath() const { return impl_->caPath; }

const TestTlsIdentity* LoopbackHttpServer::tlsIdentity() const {
  return impl_->identity ? &*impl_->identity : nullptr;
}

Bytes LoopbackHttpServer::leafCertificateDer() const {
  return impl_->identity ? impl_->identity->leafCertificateDer() : Bytes{};
}

Bytes LoopbackHttpServer::leafCertificateSha256() const {
  return impl_->identity ? impl_->identity->leafCertificateSha256() : Bytes{};
}

Bytes LoopbackHttpServer::leafPublicKeySha256() const {
  return impl_->identity ? impl_->identity->leafPublicKeySha256() : Bytes{};
}

}  // namespace vx::testing
