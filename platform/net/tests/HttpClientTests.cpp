#include "vx/net/HttpClient.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <mutex>
#include <vector>
#include <optional>
#include <string>
#include <thread>

#include "../../socket/tests/TlsFloorPeer.h"
#include "../src/TrustAnchorStore.h"
#include "vx/sys/Clock.h"
#include "vx/sys/RunLoop.h"
#include "vx/sys/Sandbox.h"
#include "vx/testing/LoopbackHttpServer.h"

namespace vx {
namespace {

using testing::HttpServerRequest;
using testing::HttpServerResponse;
using testing::LoopbackHttpServer;
using namespace std::chrono_literals;

// A loopback port nobody listens on: bound, then released.
int closedPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(fd);
  return ntohs(address.sin_port);
}

Bytes bytesOf(std::string_view text) { return Bytes(text.begin(), text.end()); }
std::string textOf(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

struct Outcome {
  int calls = 0;
  HttpResponse response;
  std::optional<Error> error;
  bool onQueue = false;
};

// Runs the main loop until the condition holds. Conditions on other threads
// (the server's) wake nothing, so a short repeating timer re-checks them.
bool waitUntil(const std::function<bool()>& condition) {
  TimerHandle poll = RunLoop::main().scheduleRepeating(1ms, [] {});
  const bool met = RunLoop::main().runUntil(condition, 20s);
  poll.cancel();
  return met;
}

class HttpClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_ = startServer(LoopbackHttpServer::Options{});
    ASSERT_TRUE(TrustAnchors::addPemFile(server_->caCertificatePemPath()).ok());
  }

  void TearDown() override {
    client_.reset();
    if (server_) server_->stop();
    TrustAnchors::removeAll();
    Clock::setShared(nullptr);
    RunLoop::main().resetForTesting();
  }

  static std::unique_ptr<LoopbackHttpServer> startServer(LoopbackHttpServer::Options options) {
    auto server = std::make_unique<LoopbackHttpServer>(std::move(options));
    const Status started = server->start();
    EXPECT_TRUE(started.ok()) << (started.ok() ? "" : started.error().description());
    return server;
  }

  HttpClient& client(ServerTrustHook hook = {}) {
    if (!client_) client_ = std::make_unique<HttpClient>(queue_, std::move(hook));
    return *client_;
  }

  std::shared_ptr<HttpTask> send(HttpRequest request, Outcome& outcome) {
    return client().send(std::move(request), [&outcome, queue = queue_](HttpResponse response, std::optional<Error> error) {
      ++outcome.calls;
      outcome.onQueue = queue->isCurrent();
      outcome.response = std::move(response);
      outcome.error = std::move(error);
    });
  }

  Outcome sendAndWait(HttpRequest request) {
    Outcome outcome;
    send(std::move(request), outcome);
    // The completion writes the outcome on its queue: read it there too.
    EXPECT_TRUE(waitUntil([&] {
      bool done = false;
      const auto look = [&] { done = outcome.calls > 0; };
      if (queue_->isCurrent()) {
        look();
      } else {
        queue_->sync(look);
      }
      return done;
    }));
    return outcome;
  }

  HttpRequest request(std::string path, LoopbackHttpServer* server = nullptr) {
    HttpRequest r;
    r.url = (server ? server : server_.get())->url(path);
    r.timeout = 15s;
    return r;
  }

  DispatchQueuePtr queue_ = DispatchQueue::main();
  std::unique_ptr<LoopbackHttpServer> server_;
  std::unique_ptr<HttpClient> client_;
};

TEST_F(HttpClientTest, MethodsHeadersAndBodiesReachTheServerAndTheAnswerComesBackOnTheQueue) {
  queue_ = DispatchQueue::serial("net.tests.delegate");
  server_->route("*", "/echo", [](const HttpServerRequest& r) {
    HttpServerResponse answer = HttpServerResponse::text(r.method + "|" + r.header("x-probe") + "|" + r.body, 201);
    answer.headers.emplace_back("X-Answer", "yes");
    return answer;
  });

  struct Case {
    const char* method;
    const char* body;
  } cases[] = {{"GET", ""}, {"POST", R"({"a":1})"}, {"POST", ""}, {"PUT", "put-body"}, {"DELETE", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.method);
    HttpRequest r = request("/echo");
    r.method = c.method;
    r.body = bytesOf(c.body);
    r.setHeader("X-Probe", "first");
    r.setHeader("x-probe", "hello");  // replaces, whatever the case
    const Outcome outcome = sendAndWait(r);
    ASSERT_FALSE(outcome.error) << outcome.error->description();
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_TRUE(outcome.onQueue);
    EXPECT_EQ(outcome.response.statusCode, 201);
    EXPECT_EQ(textOf(outcome.response.body), std::string(c.method) + "|hello|" + c.body);
    EXPECT_EQ(outcome.response.header("x-answer"), "yes");
  }
}

TEST_F(HttpClientTest, HttpErrorStatusIsAnAnswerNotATransferError) {
  server_->route("GET", "/missing", [](const HttpServerRequest&) { return HttpServerResponse::json(R"({"e":1})", 404); });
  server_->route("GET", "/broken", [](const HttpServerRequest&) { return HttpServerResponse::text("down", 503); });

  struct Case {
    const char* path;
    long status;
    const char* body;
  } cases[] = {{"/missing", 404, R"({"e":1})"}, {"/broken", 503, "down"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const Outcome outcome = sendAndWait(request(c.path));
    EXPECT_FALSE(outcome.error);
    EXPECT_EQ(outcome.response.statusCode, c.status);
    EXPECT_EQ(textOf(outcome.response.body), c.body);
  }
}

TEST_F(HttpClientTest, TimingOfAFreshTlsConnectionAndOfRedirects) {
  server_->route("GET", "/hop", [](const HttpServerRequest&) {
    HttpServerResponse answer = HttpServerResponse::text("", 302);
    answer.headers.emplace_back("Location", "/end");
    return answer;
  });
  server_->route("GET", "/end", [](const HttpServerRequest&) { return HttpServerResponse::text("end"); });

  const Outcome direct = sendAndWait(request("/end"));
  ASSERT_FALSE(direct.error);
  const TransferMetrics& m = direct.response.metrics;
  EXPECT_EQ(m.redirectCount, 0);
  EXPECT_EQ(m.transactionCount, 1);
  EXPECT_GT(m.tls.count(), 0);
  EXPECT_GT(m.total.count(), 0);
  EXPECT_GE(m.total, m.dns + m.connect + m.tls + m.request);

  const Outcome redirected = sendAndWait(request("/hop"));
  ASSERT_FALSE(redirected.error);
  EXPECT_EQ(textOf(redirected.response.body), "end");
  EXPECT_EQ(redirected.response.url, server_->url("/end"));
  EXPECT_EQ(redirected.response.metrics.redirectCount, 1);
  EXPECT_EQ(redirected.response.metrics.transactionCount, 2);
}

TEST_F(HttpClientTest, PlainHttpHasNoTlsPhase) {
  auto plain = startServer({.scheme = LoopbackHttpServer::Scheme::Http, .tls = {}});
  plain->route("GET", "/p", [](const HttpServerRequest&) { return HttpServerResponse::text("p"); });
  const Outcome outcome = sendAndWait(request("/p", plain.get()));
  ASSERT_FALSE(outcome.error);
  EXPECT_EQ(outcome.response.metrics.tls.count(), 0);
  EXPECT_GT(outcome.response.metrics.total.count(), 0);
}

TEST_F(HttpClientTest, TimeOutFollowsTheSharedClockAndCompletesOnce) {
  auto clock = std::make_shared<ManualClock>();
  Clock::setShared(clock);
  server_->setHang("GET", "/slow", true);
  server_->route("GET", "/slow", [](const HttpServerRequest&) { return HttpServerResponse::text("late"); });

  Outcome outcome;
  send(request("/slow"), outcome);
  RunLoop::main().advance(14'999ms);
  EXPECT_EQ(outcome.calls, 0);
  RunLoop::main().advance(1ms);
  ASSERT_EQ(outcome.calls, 1);
  ASSERT_TRUE(outcome.error);
  EXPECT_EQ(outcome.error->domain(), kNetErrorDomain);
  EXPECT_EQ(outcome.error->code(), NetError::kTimedOut);

  server_->releaseHangs();
  client_.reset();  // joins the worker; the late answer must not complete the task again
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(outcome.calls, 1);
}

TEST_F(HttpClientTest, CancelEndsARunningRequestOnceWithTheCancellationCode) {
  server_->setHang("GET", "/slow", true);
  server_->route("GET", "/slow", [](const HttpServerRequest&) { return HttpServerResponse::text("late"); });

  Outcome outcome;
  auto task = send(request("/slow"), outcome);
  ASSERT_TRUE(waitUntil([&] { return server_->hangingCount() == 1; }));
  task->cancel();
  task->cancel();
  RunLoop::main().runUntilIdle();
  ASSERT_EQ(outcome.calls, 1);
  EXPECT_EQ(outcome.error->code(), NetError::kCancelled);
  EXPECT_FALSE(outcome.error->userInfo().contains(NetError::kTrustRefusedKey));

  server_->releaseHangs();
  client_.reset();
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(outcome.calls, 1);
}

TEST_F(HttpClientTest, DestroyingTheClientCancelsWhatRuns) {
  server_->setHang("GET", "/slow", true);
  server_->route("GET", "/slow", [](const HttpServerRequest&) { return HttpServerResponse::text("late"); });
  Outcome outcome;
  send(request("/slow"), outcome);
  ASSERT_TRUE(waitUntil([&] { return server_->hangingCount() == 1; }));
  client_.reset();
  RunLoop::main().runUntilIdle();
  ASSERT_EQ(outcome.calls, 1);
  EXPECT_EQ(outcome.error->code(), NetError::kCancelled);
}

TEST_F(HttpClientTest, RequestsThatCannotBeSentFailOnTheQueue) {
  const std::string closedUrl = "http://127.0.0.1:" + std::to_string(closedPort()) + "/x";

  struct Case {
    std::string url;
    std::int64_t code;
  } cases[] = {{"not an address", NetError::kBadURL},
               {"ftp://127.0.0.1/file", NetError::kUnsupportedURL},
               {closedUrl, NetError::kCannotConnectToHost}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    HttpRequest r;
    r.url = c.url;
    Outcome outcome;
    send(r, outcome);
    EXPECT_EQ(outcome.calls, 0);  // never inside send
    ASSERT_TRUE(waitUntil([&] { return outcome.calls > 0; }));
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->code(), c.code);
  }
}

// curl takes the address, the header lines and the method as C strings, so a
// 0 byte would end them early and send a shorter request than the caller
// built; a CR or LF in a header line would start another header. Such a
// request fails before anything is sent.
TEST_F(HttpClientTest, RequestsThatCurlWouldCutOrSplitAreRefusedBeforeSending) {
  using namespace std::string_literals;
  server_->route("*", "/cut", [](const HttpServerRequest& r) { return HttpServerResponse::text(r.method); });
  struct Case {
    const char* what;
    std::string url;
    std::string method;
    std::pair<std::string, std::string> header;
    std::int64_t code;
    const char* named;  // what the error text names
  } cases[] = {
      {"0 byte in the path", server_->url("/cut") + "\0/elsewhere"s, "GET", {"X-Probe", "v"}, NetError::kBadURL,
       "0 byte"},
      {"0 byte in the host", "https://127.0.0.1\0.example:"s + std::to_string(server_->port()) + "/cut", "GET",
       {"X-Probe", "v"}, NetError::kBadURL, "0 byte"},
      {"0 byte in a header value", server_->url("/cut"), "GET", {"X-Probe", "sid\0evil"s}, NetError::kUnknown,
       "X-Probe"},
      {"0 byte in a header name", server_->url("/cut"), "GET", {"X-Probe\0Evil"s, "v"}, NetError::kUnknown,
       "header"},
      {"line break in a header value", server_->url("/cut"), "GET", {"X-Probe", "v\r\nX-Injected: 1"},
       NetError::kUnknown, "X-Probe"},
      {"colon in a header name", server_->url("/cut"), "GET", {"Host: evil.example", "x"}, NetError::kUnknown,
       "header"},
      {"0 byte in the method", server_->url("/cut"), "PUT\0GET"s, {"X-Probe", "v"}, NetError::kUnknown, "method"},
      {"space in the method", server_->url("/cut"), "GET /other HTTP/1.1", {"X-Probe", "v"}, NetError::kUnknown,
       "method"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    server_->clearReceivedRequests();
    HttpRequest r = request("/cut");
    r.url = c.url;
    r.method = c.method;
    r.headers = {c.header};
    const Outcome outcome = sendAndWait(r);
    ASSERT_TRUE(outcome.error) << "sent as " << textOf(outcome.response.body);
    EXPECT_EQ(outcome.error->code(), c.code) << outcome.error->description();
    EXPECT_NE(outcome.error->description().find(c.named), std::string::npos) << outcome.error->description();
    EXPECT_EQ(outcome.error->description().find('\0'), std::string::npos);
    EXPECT_EQ(server_->requestCount(), 0u);
  }
}

// Signed addresses carry the session id and the signature in their query,
// and an address may carry a password; errors are logged, so what they say
// of an address stops before either.
TEST_F(HttpClientTest, ErrorsNameAddressesWithoutTheirQueryOrUserInfo) {
  auto plain = startServer({.scheme = LoopbackHttpServer::Scheme::Http, .tls = {}});
  const std::string secrets = "?sid=S3SSION&sign=S1GNATURE#F4AGMENT";
  server_->route("GET", "/to-http", [&](const HttpServerRequest&) {
    HttpServerResponse answer = HttpServerResponse::text("", 302);
    answer.headers.emplace_back("Location", plain->url("/land") + secrets);
    return answer;
  });
  const std::string port = std::to_string(server_->port());
  struct Case {
    const char* what;
    std::string url;
    std::int64_t code;
    std::string shown;  // the address as the error names it
  } cases[] = {
      {"unsupported scheme", "ftp://user:pa55@127.0.0.1/file" + secrets, NetError::kUnsupportedURL,
       "ftp://127.0.0.1/file"},
      {"unreadable address", "https://user:pa55@127.0.0.1:99999/x" + secrets, NetError::kBadURL,
       "https://127.0.0.1:99999/x"},
      {"address without a host", "https://user:pa55@/x" + secrets, NetError::kBadURL, "https:///x"},
      {"redirect that leaves https", "https://user:pa55@127.0.0.1:" + port + "/to-http" + secrets,
       NetError::kAppTransportSecurityRequiresSecureConnection, plain->url("/land")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    HttpRequest r = request("/");
    r.url = c.url;
    const Outcome outcome = sendAndWait(r);
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->code(), c.code) << outcome.error->description();
    std::string said = outcome.error->description();
    for (const auto& [key, value] : outcome.error->userInfo()) {
      if (value.isString()) said += "\n" + key + "=" + value.asString();
    }
    EXPECT_NE(said.find(c.shown), std::string::npos) << said;
    for (const char* secret : {"S3SSION", "S1GNATURE", "F4AGMENT", "pa55", "user"}) {
      EXPECT_EQ(said.find(secret), std::string::npos) << secret << " in: " << said;
    }
  }
}

// --- what answers may bring -------------------------------------------------

// The gzip form of `size` zero bytes, deflated a chunk at a time so that the
// inflated bytes never exist here: a small answer that inflates to any size.
std::string gzipOfZeros(std::size_t size) {
  z_stream stream{};
  EXPECT_EQ(deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY), Z_OK);
  std::vector<unsigned char> zeros(64 * 1024, 0);
  std::string out;
  unsigned char buffer[16 * 1024];
  for (std::size_t left = size;;) {
    const std::size_t chunk = std::min(left, zeros.size());
    left -= chunk;
    stream.next_in = zeros.data();
    stream.avail_in = static_cast<uInt>(chunk);
    const int flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
    do {
      stream.next_out = buffer;
      stream.avail_out = sizeof buffer;
      deflate(&stream, flush);
      out.append(reinterpret_cast<const char*>(buffer), sizeof buffer - stream.avail_out);
    } while (stream.avail_out == 0);
    if (left == 0) break;
  }
  deflateEnd(&stream);
  return out;
}

HttpServerResponse binaryAnswer(std::string body, bool gzipped) {
  HttpServerResponse answer;
  answer.body = std::move(body);
  answer.contentType = "application/octet-stream";  // a type the server would not compress itself
  if (gzipped) answer.headers.emplace_back("Content-Encoding", "gzip");
  return answer;
}

TEST_F(HttpClientTest, AnswersPastTheLimitEndWithAClearErrorAndNoBody) {
  constexpr std::size_t kLimit = HttpRequest::kDefaultMaxResponseBytes;
  constexpr std::size_t kMiB = 1024 * 1024;
  // Some 64 KiB on the wire, 64 MiB inflated.
  const std::string bomb = gzipOfZeros(64 * kMiB);
  ASSERT_LT(bomb.size(), kMiB);
  const std::string smallGzip = gzipOfZeros(kMiB);
  server_->route("GET", "/over",
                 [](const HttpServerRequest&) { return binaryAnswer(std::string(kLimit + 1, 'x'), false); });
  server_->route("GET", "/at", [](const HttpServerRequest&) { return binaryAnswer(std::string(kLimit, 'x'), false); });
  server_->route("GET", "/bomb", [&](const HttpServerRequest&) { return binaryAnswer(bomb, true); });
  server_->route("GET", "/gzip", [&](const HttpServerRequest&) { return binaryAnswer(smallGzip, true); });

  struct Case {
    const char* what;
    const char* path;
    std::size_t limit;
    std::optional<std::size_t> bodySize;  // none: refused
  } cases[] = {
      {"plain answer one byte over the default limit", "/over", kLimit, std::nullopt},
      {"plain answer at the limit", "/at", kLimit, kLimit},
      {"gzip answer inflating far past the limit", "/bomb", kLimit, std::nullopt},
      {"gzip answer inflating within the limit", "/gzip", kLimit, kMiB},
      {"gzip answer inflating past a lower limit", "/gzip", 64 * 1024, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    HttpRequest r = request(c.path);
    r.maxResponseBytes = c.limit;
    const Outcome outcome = sendAndWait(r);
    if (c.bodySize) {
      ASSERT_FALSE(outcome.error) << outcome.error->description();
      EXPECT_EQ(outcome.response.body.size(), *c.bodySize);
    } else {
      ASSERT_TRUE(outcome.error);
      EXPECT_EQ(outcome.error->code(), NetError::kDataLengthExceedsMaximum) << outcome.error->description();
      EXPECT_TRUE(outcome.response.body.empty());
      EXPECT_EQ(outcome.response.statusCode, 200);
    }
  }
}

// --- redirects ---------------------------------------------------------------

TEST_F(HttpClientTest, RedirectsNeverLeaveHttpsNorTakeABodyToAnotherServer) {
  auto plain = startServer({.scheme = LoopbackHttpServer::Scheme::Http, .tls = {}});
  auto other = startServer(LoopbackHttpServer::Options{});
  ASSERT_TRUE(TrustAnchors::addPemFile(other->caCertificatePemPath()).ok());
  for (auto* server : {server_.get(), plain.get(), other.get()}) {
    server->route("*", "/land",
                  [](const HttpServerRequest& r) { return HttpServerResponse::text(r.method + "|" + r.body); });
  }
  auto redirect = [](int status, std::string location) {
    return [status, location](const HttpServerRequest&) {
      HttpServerResponse answer = HttpServerResponse::text("", status);
      answer.headers.emplace_back("Location", location);
      return answer;
    };
  };
  server_->route("*", "/to-http", redirect(302, plain->url("/land")));
  server_->route("*", "/307-away", redirect(307, other->url("/land")));
  server_->route("*", "/308-away", redirect(308, other->url("/land")));
  server_->route("*", "/302-away", redirect(302, other->url("/land")));
  server_->route("*", "/307-here", redirect(307, "/land"));

  struct Case {
    const char* what;
    const char* method;
    const char* path;
    LoopbackHttpServer* target;
    std::optional<std::int64_t> code;  // none: followed, and the target answers
    const char* answer;
  } cases[] = {
      {"https to http", "GET", "/to-http", plain.get(), NetError::kAppTransportSecurityRequiresSecureConnection, ""},
      {"https to http, with a body", "POST", "/to-http", plain.get(),
       NetError::kAppTransportSecurityRequiresSecureConnection, ""},
      {"307 with a body to another server", "POST", "/307-away", other.get(), NetError::kBadServerResponse, ""},
      {"308 with a body to another server", "PUT", "/308-away", other.get(), NetError::kBadServerResponse, ""},
      {"307 with a body on the same server", "POST", "/307-here", server_.get(), std::nullopt, "POST|sid=s3cret"},
      {"302 without a body to another https server", "GET", "/302-away", other.get(), std::nullopt, "GET|"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (auto* server : {server_.get(), plain.get(), other.get()}) server->clearReceivedRequests();
    HttpRequest r = request(c.path);
    r.method = c.method;
    if (std::string(c.method) != "GET") r.body = bytesOf("sid=s3cret");
    const Outcome outcome = sendAndWait(r);
    std::size_t landed = 0;
    for (const auto& received : c.target->receivedRequests()) landed += received.path == "/land";
    if (c.code) {
      ASSERT_TRUE(outcome.error);
      EXPECT_EQ(outcome.error->code(), *c.code) << outcome.error->description();
      EXPECT_EQ(outcome.error->userInfo().at(NetError::kRefusedRedirectKey).asString(), c.target->url("/land"));
      EXPECT_EQ(landed, 0u) << "the refused hop reached its server";
    } else {
      ASSERT_FALSE(outcome.error) << outcome.error->description();
      EXPECT_EQ(textOf(outcome.response.body), c.answer);
      EXPECT_EQ(landed, 1u);
    }
  }
}

// --- trust -----------------------------------------------------------------

// The HTTP client shares the one TLS floor of every client of the program.
TEST_F(HttpClientTest, WeakServerCertificatesAreRefused) {
  vx::TemporarySandbox sandbox;
  for (const auto& grade : tlsfloor::grades()) {
    SCOPED_TRACE(grade.name);
    const tlsfloor::Identity identity = tlsfloor::makeIdentity(grade);
    tlsfloor::Peer peer(identity);
    ASSERT_TRUE(peer.ready());
    const std::string anchor = (sandbox.root() / "floor-ca.pem").string();
    std::ofstream(anchor) << identity.caPem;
    TrustAnchors::removeAll();
    ASSERT_TRUE(TrustAnchors::addPemFile(anchor).ok());
    HttpRequest r;
    r.url = "https://127.0.0.1:" + std::to_string(peer.port()) + "/";
    r.timeout = 15s;
    const Outcome outcome = sendAndWait(r);
    if (grade.acceptable) {
      ASSERT_FALSE(outcome.error) << outcome.error->description();
      EXPECT_EQ(textOf(outcome.response.body), "ok");
    } else {
      ASSERT_TRUE(outcome.error);
      EXPECT_EQ(outcome.error->code(), NetError::kServerCertificateUntrusted) << outcome.error->description();
      EXPECT_EQ(peer.requests(), 0);
    }
  }
}

class HttpTrustTest : public HttpClientTest {
 protected:
  void SetUp() override {
    HttpClientTest::SetUp();
    server_->route("*", "/t", [](const HttpServerRequest& r) { return HttpServerResponse::text(r.header("host")); });
  }

  ServerTrustHook recordingHook(bool answer) {
    return [this, answer](const ServerTrust& trust) {
      std::lock_guard lock(mutex_);
      seen_.push_back(trust);
      return answer;
    };
  }

  std::vector<ServerTrust> seen() {
    std::lock_guard lock(mutex_);
    return seen_;
  }

  std::mutex mutex_;
  std::vector<ServerTrust> seen_;
};

TEST_F(HttpTrustTest, HookSeesTheVerifiedChainAndMayRefuseIt) {
  client(recordingHook(false));
  server_->route("POST", "/t", [](const HttpServerRequest&) { return HttpServerResponse::text("must not run"); });
  HttpRequest r = request("/t");
  r.method = "POST";
  r.body = bytesOf("secret");
  const Outcome outcome = sendAndWait(r);

  ASSERT_TRUE(outcome.error);
  EXPECT_EQ(outcome.error->code(), NetError::kCancelled);
  EXPECT_TRUE(outcome.error->userInfo().contains(NetError::kTrustRefusedKey));
  EXPECT_EQ(server_->requestCount(), 0u);  // refused before anything was sent
  const auto trusts = seen();
  ASSERT_EQ(trusts.size(), 1u);
  EXPECT_EQ(trusts[0].hostName, "127.0.0.1");
  EXPECT_EQ(trusts[0].leafCertificate(), server_->leafCertificateDer());
  EXPECT_GE(trusts[0].certificates.size(), 2u);  // leaf and the anchor it chains to
}

TEST_F(HttpTrustTest, ChainsThatFailVerificationNeverReachTheHook) {
  client(recordingHook(true));
  // A second server whose authority nobody added, and one whose certificate has expired.
  auto stranger = startServer(LoopbackHttpServer::Options{});
  testing::TestTlsIdentityOptions expiredTls;
  expiredTls.notBeforeDays = -10;
  expiredTls.notAfterDays = -1;
  auto expired = startServer({.scheme = LoopbackHttpServer::Scheme::Https, .tls = expiredTls});
  ASSERT_TRUE(TrustAnchors::addPemFile(expired->caCertificatePemPath()).ok());

  struct Case {
    const char* name;
    LoopbackHttpServer* server;
    const char* hostHeader;
  } cases[] = {{"unknown authority", stranger.get(), nullptr},
               {"expired", expired.get(), nullptr},
               {"name not in the certificate", server_.get(), "wrong.example"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.server->route("GET", "/t", [](const HttpServerRequest&) { return HttpServerResponse::text("no"); });
    HttpRequest r = request("/t", c.server);
    if (c.hostHeader) r.setHeader("host", c.hostHeader);
    const Outcome outcome = sendAndWait(r);
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->code(), NetError::kServerCertificateUntrusted) << outcome.error->description();
    EXPECT_EQ(c.server->requestCount(), 0u);
  }
  EXPECT_TRUE(seen().empty());
}

TEST_F(HttpTrustTest, AnAddressWithAHostHeaderIsCheckedAndNamedByTheHeader) {
  // A certificate for the name only: the address alone would not pass.
  testing::TestTlsIdentityOptions nameOnly;
  nameOnly.ipAddresses = {};
  auto named = startServer({.scheme = LoopbackHttpServer::Scheme::Https, .tls = nameOnly});
  ASSERT_TRUE(TrustAnchors::addPemFile(named->caCertificatePemPath()).ok());
  named->route("GET", "/t", [](const HttpServerRequest& r) { return HttpServerResponse::text(r.header("host")); });
  client(recordingHook(true));

  const Outcome byAddress = sendAndWait(request("/t", named.get()));
  ASSERT_TRUE(byAddress.error);
  EXPECT_EQ(byAddress.error->code(), NetError::kServerCertificateUntrusted);

  HttpRequest r = request("/t", named.get());
  r.setHeader("host", "localhost");
  const Outcome byName = sendAndWait(r);
  ASSERT_FALSE(byName.error) << byName.error->description();
  EXPECT_EQ(textOf(byName.response.body), "localhost:" + std::to_string(named->port()));
  const auto trusts = seen();
  ASSERT_EQ(trusts.size(), 1u);
  EXPECT_EQ(trusts[0].hostName, "localhost");
  EXPECT_EQ(trusts[0].leafCertificate(), named->leafCertificateDer());
  ASSERT_EQ(named->receivedRequests().size(), 1u);
  EXPECT_EQ(named->receivedRequests()[0].remoteAddress, "127.0.0.1");
}

// Anchors change between requests of one client, on a server that keeps its
// connections: a kept connection serves the next request only while the
// anchors it was verified with are unchanged.
TEST_F(HttpTrustTest, AnchorChangesReachTheNextRequestAlsoOnAKeptConnection) {
  auto keeping = startServer({.scheme = LoopbackHttpServer::Scheme::Https, .tls = {}, .keepAlive = true});
  keeping->route("GET", "/t", [](const HttpServerRequest&) { return HttpServerResponse::text("ok"); });
  client(recordingHook(true));
  struct Step {
    const char* what;
    bool addAnchor;
    bool removeAnchors;
    std::optional<std::int64_t> error;
    std::size_t handshakes;  // the hook's calls so far
  };
  const Step steps[] = {
      {"no anchor for the server", false, false, NetError::kServerCertificateUntrusted, 0},
      {"anchor added", true, false, std::nullopt, 1},
      {"same anchors: the kept connection serves", false, false, std::nullopt, 1},
      {"anchors removed: never trusted again", false, true, NetError::kServerCertificateUntrusted, 1},
      {"added again: a new connection, verified and shown to the hook", true, false, std::nullopt, 2},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    if (step.removeAnchors) TrustAnchors::removeAll();
    if (step.addAnchor) {
      ASSERT_TRUE(TrustAnchors::addPemFile(keeping->caCertificatePemPath()).ok());
    }
    const Outcome outcome = sendAndWait(request("/t", keeping.get()));
    if (step.error) {
      ASSERT_TRUE(outcome.error);
      EXPECT_EQ(outcome.error->code(), *step.error) << outcome.error->description();
    } else {
      ASSERT_FALSE(outcome.error) << outcome.error->description();
      EXPECT_EQ(textOf(outcome.response.body), "ok");
    }
    EXPECT_EQ(seen().size(), step.handshakes);
  }
}

// The shared store: the system roots plus the anchors, a new store for each
// change of the anchors, and a store once handed out never changed.
// A server that closes every connection: the client's next connection to it
// resumes the TLS session, so the chain check and the hook ran once; a change
// of the anchors ends that, and the next handshake is checked in full.
TEST_F(HttpTrustTest, NewConnectionsResumeTheSessionUntilTheAnchorsChange) {
  client(recordingHook(true));
  auto sendOk = [&] {
    const Outcome outcome = sendAndWait(request("/t"));
    ASSERT_FALSE(outcome.error) << outcome.error->description();
  };
  for (int i = 0; i < 3; ++i) sendOk();
  EXPECT_EQ(seen().size(), 1u);
  EXPECT_EQ(server_->requestCount(), 3u);

  TrustAnchors::removeAll();
  ASSERT_TRUE(TrustAnchors::addPemFile(server_->caCertificatePemPath()).ok());
  sendOk();
  sendOk();
  EXPECT_EQ(seen().size(), 2u);
}

TEST(TrustStoreTest, SystemRootsBesideTheAnchorsOneStorePerGeneration) {
  auto certificates = [](X509_STORE* store) {
    int count = 0;
    STACK_OF(X509_OBJECT)* objects = X509_STORE_get0_objects(store);
    for (int i = 0; i < sk_X509_OBJECT_num(objects); ++i) {
      if (X509_OBJECT_get0_X509(sk_X509_OBJECT_value(objects, i))) ++count;
    }
    return count;
  };
  TrustAnchors::removeAll();
  const auto systemOnly = net_detail::currentTrustStore();
  ASSERT_TRUE(systemOnly);
  EXPECT_EQ(net_detail::currentTrustStore().get(), systemOnly.get()) << "built once per generation";
  const int roots = certificates(systemOnly.get());
  std::ifstream bundle("/etc/ssl/certs/ca-certificates.crt");
  if (bundle) {
    EXPECT_GT(roots, 0) << "the system bundle is read";
  }

  LoopbackHttpServer server;
  ASSERT_TRUE(server.start().ok());
  const auto generation = net_detail::trustGeneration();
  ASSERT_TRUE(TrustAnchors::addPemFile(server.caCertificatePemPath()).ok());
  EXPECT_GT(net_detail::trustGeneration(), generation);
  const auto withAnchor = net_detail::currentTrustStore();
  ASSERT_TRUE(withAnchor);
  EXPECT_NE(withAnchor.get(), systemOnly.get());
  EXPECT_EQ(certificates(withAnchor.get()), roots + 1);
  EXPECT_EQ(certificates(systemOnly.get()), roots) << "a store in use is never changed";

  TrustAnchors::removeAll();
  const auto afterRemoval = net_detail::currentTrustStore();
  EXPECT_EQ(certificates(afterRemoval.get()), roots);
  EXPECT_EQ(certificates(withAnchor.get()), roots + 1) << "connections made before keep their store";
  server.stop();
}

TEST(TrustAnchorsTest, RefusesFilesWithoutCertificates) {
  vx::TemporarySandbox sandbox;
  const std::string empty = (sandbox.root() / "empty.pem").string();
  std::ofstream(empty) << "no certificate here\n";
  EXPECT_FALSE(TrustAnchors::addPemFile(empty).ok());
  EXPECT_FALSE(TrustAnchors::addPemFile((sandbox.root() / "missing.pem").string()).ok());
}

// Runs every task at once on the calling thread: a completion at exit then
// needs neither the main loop nor the pool, which no longer run.
class InlineQueue final : public DispatchQueue {
 public:
  InlineQueue() : DispatchQueue("test.inline", Kind::Serial) {}
  bool isCurrent() const override { return false; }
  void async(Task task) override {
    if (task) task();
  }
  void sync(const Task& task) override {
    if (task) task();
  }
  TimerHandle after(Clock::Duration, Task) override { return {}; }
};

enum ExitCode : int {
  kEndedBeforeEarlierExitHandlers = 0,
  kStillRunning = 3,
  kNeverArrived = 4,
};

std::atomic<bool> gExitTransferEnded{false};

// A client that is never destroyed (a process-wide session) holds
// a request at the server while main() returns. An exit handler registered
// before the client existed stands for OpenSSL's, which frees the library's
// state: by then the client's worker must have ended its transfer.
[[noreturn]] void exitWhileAClientThatLivesOnHasATransfer() {
  auto* server = new LoopbackHttpServer(LoopbackHttpServer::Options{});  // serves until the process ends
  if (!server->start().ok() || !TrustAnchors::addPemFile(server->caCertificatePemPath()).ok()) std::_Exit(kNeverArrived);
  server->route("GET", "/slow", [](const HttpServerRequest&) { return HttpServerResponse::text("late"); });
  server->setHang("GET", "/slow", true);
  std::atexit([] { std::_Exit(gExitTransferEnded.load() ? kEndedBeforeEarlierExitHandlers : kStillRunning); });

  auto* client = new HttpClient(std::make_shared<InlineQueue>());
  HttpRequest request;
  request.url = server->url("/slow");
  client->send(request, [](HttpResponse, std::optional<Error> error) {
    if (error && error->code() == NetError::kCancelled) gExitTransferEnded.store(true);
  });
  const auto end = std::chrono::steady_clock::now() + 20s;
  while (server->hangingCount() == 0) {
    if (std::chrono::steady_clock::now() > end) std::_Exit(kNeverArrived);
    std::this_thread::yield();
  }
  std::exit(0);
}

TEST(HttpClientDeathTest, AClientNeverDestroyedEndsItsTransfersBeforeEarlierExitHandlersRun) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(exitWhileAClientThatLivesOnHasATransfer(), ::testing::ExitedWithCode(kEndedBeforeEarlierExitHandlers),
              "");
}

}  // namespace
}  // namespace vx
