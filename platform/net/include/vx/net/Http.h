#pragma once
// The values of one HTTP(S) exchange: the request a caller builds, the
// response it gets back with the timing of the transfer, the certificates a
// server presented, and the error codes of failed transfers.
//
// Nothing here is cached: every request goes to the network.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "vx/runtime/Error.h"
#include "vx/runtime/Value.h"

namespace vx {

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

// First value of a header, the name compared without regard to case.
std::optional<std::string> httpHeaderValue(const HttpHeaders& headers, std::string_view name);

struct HttpRequest {
  // The platform's time-out when the caller names none.
  static constexpr std::chrono::seconds kDefaultTimeout{60};
  // The largest answer body a request takes when the caller names no other
  // limit: well above the cloud's answers and the small files fetched over
  // HTTP; a caller that fetches more sets its own.
  static constexpr std::size_t kDefaultMaxResponseBytes = 8 * 1024 * 1024;

  std::string url;
  std::string method = "GET";
  // Sent in this order. A "host" header has a special meaning when the URL's
  // host is an IP address: see HttpClient::send.
  HttpHeaders headers;
  Bytes body;
  // The whole transfer, connection included, must end within this time.
  std::chrono::milliseconds timeout = kDefaultTimeout;
  // The most bytes the answer's body may have, counted after a compressed
  // body (gzip and the like) has been inflated, so that a small answer
  // cannot inflate past it. A body announced or grown past it ends the transfer
  // with NetError::kDataLengthExceedsMaximum and no body.
  std::size_t maxResponseBytes = kDefaultMaxResponseBytes;

  // Sets a header, replacing any of the same name (any case).
  void setHeader(std::string name, std::string value);
  std::optional<std::string> header(std::string_view name) const { return httpHeaderValue(headers, name); }
};

// How long the phases of a transfer took. A phase that did not happen (a
// reused connection needs no lookup, plain HTTP no TLS) is zero.
struct TransferMetrics {
  using Micros = std::chrono::microseconds;
  int redirectCount = 0;
  // Request and response pairs exchanged: redirects plus the final one; 0
  // when the transfer never reached a server.
  int transactionCount = 0;
  Micros dns{0};       // name lookup
  Micros connect{0};   // TCP connection, after the lookup
  Micros tls{0};       // TLS handshake, after the connection
  Micros request{0};   // from the request being sent to the first byte of the answer
  Micros response{0};  // from the first byte of the answer to its end
  Micros total{0};     // the whole task
};

struct HttpResponse {
  long statusCode = 0;  // 0 when no answer arrived
  std::string url;      // the address that answered, after redirects
  HttpHeaders headers;  // of the final answer, in arrival order
  Bytes body;
  TransferMetrics metrics;

  std::optional<std::string> header(std::string_view name) const { return httpHeaderValue(headers, name); }
};

// The certificates a server presented, after its chain has been verified for
// `hostName` against the trusted roots.
struct ServerTrust {
  std::string hostName;
  std::vector<Bytes> certificates;  // DER, the server's own (leaf) first

  const Bytes& leafCertificate() const;  // empty when there is none
};

// Errors of transfers carry this domain. The codes are those the phone's URL
// loading uses, so that callers that react to particular failures (no
// retry after a cancel, ...) read the same numbers.
inline constexpr const char* kNetErrorDomain = "VXNetErrorDomain";

struct NetError {
  static constexpr std::int64_t kUnknown = -1;
  static constexpr std::int64_t kCancelled = -999;  // also: the trust hook refused the server
  static constexpr std::int64_t kBadURL = -1000;
  static constexpr std::int64_t kTimedOut = -1001;
  static constexpr std::int64_t kUnsupportedURL = -1002;
  static constexpr std::int64_t kCannotFindHost = -1003;
  static constexpr std::int64_t kCannotConnectToHost = -1004;
  static constexpr std::int64_t kNetworkConnectionLost = -1005;
  static constexpr std::int64_t kBadServerResponse = -1011;
  static constexpr std::int64_t kSecureConnectionFailed = -1200;
  static constexpr std::int64_t kServerCertificateUntrusted = -1202;
  static constexpr std::int64_t kAppTransportSecurityRequiresSecureConnection = -1022;  // a redirect left https
  static constexpr std::int64_t kDataLengthExceedsMaximum = -1103;  // the answer is over the request's limit

  // User-info key set to true on the cancellation error of a server the
  // trust hook refused, to tell it from a caller's cancel.
  static constexpr const char* kTrustRefusedKey = "trustRefused";
  // User-info key holding the address of a redirect that was not followed.
  static constexpr const char* kRefusedRedirectKey = "refusedRedirect";
  // Error texts and user info name addresses without their user info, query
  // and fragment: errors are logged, and those parts may hold credentials
  // (a session id, a signature, a password).
};

}  // namespace vx
