#pragma once
// An HTTP(S) client: sends requests from any thread without blocking it and
// delivers each completion exactly once, on the dispatch queue the client was
// made with. One worker thread per client drives all of its transfers; it
// starts with the first request and stops when the client is destroyed, or
// at the process's exit for a client that lives on (before OpenSSL frees its
// state; its transfers then end as cancelled and later sends fail so).
//
// Trust: every HTTPS server chain is verified against the system's trusted
// roots plus the anchors added through TrustAnchors, for the host name the
// request names. Verification cannot be switched off. Only a chain that
// passed is shown to the client's trust hook, which may refuse it (pinning).
// The hook is asked at each full TLS handshake. What such a handshake
// passed, a client keeps for its later requests: a kept-alive connection is
// reused, and a new connection to the same server resumes the TLS session,
// both without asking again; a change of the trust anchors ends both.
// Every TLS connection meets the program's security floor
// (vx/socket/TlsSecurityFloor.h) before any of this.
//
// Redirects are followed, with two exceptions that end the transfer with an
// error naming the refused address (NetError::kRefusedRedirectKey): one that
// leaves https (NetError::kAppTransportSecurityRequiresSecureConnection),
// and one of a request that carries a body to another origin (scheme, host
// or port; NetError::kBadServerResponse), since a body holds credentials and
// a 307 or 308 would send it again. Neither server gets anything from the
// refused hop.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "vx/net/Http.h"
#include "vx/runtime/Result.h"
#include "vx/sys/DispatchQueue.h"

namespace vx {

// Asked once per full TLS handshake, on the client's worker thread, after the
// chain has been verified: true accepts the server, false refuses it and the
// transfer fails with NetError::kCancelled. Must be quick and thread-safe.
using ServerTrustHook = std::function<bool(const ServerTrust& trust)>;

// Called once per request on the client's queue: the response (with what
// arrived and the timing, also on failure) and the error, when it failed.
// An HTTP error status is not an error of the transfer.
using HttpCompletion = std::function<void(HttpResponse response, std::optional<Error> error)>;

class HttpClient;

// A running request.
class HttpTask {
 public:
  std::uint64_t identifier() const noexcept { return identifier_; }
  // Stops the transfer; its completion then gets NetError::kCancelled, unless
  // it has already completed. Any thread; idempotent.
  void cancel();

  struct State;

 private:
  friend class HttpClient;
  HttpTask(std::uint64_t identifier, std::shared_ptr<State> state);
  std::uint64_t identifier_;
  std::shared_ptr<State> state_;
};

class HttpClient {
 public:
  explicit HttpClient(DispatchQueuePtr completionQueue, ServerTrustHook trustHook = {});
  // Cancels what still runs (completions get NetError::kCancelled on the
  // queue) and joins the worker thread.
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // Starts the request. Any thread; never waits for the network.
  //
  // A request that cannot be sent as it was built fails without sending
  // anything: an address that holds a 0 byte (NetError::kBadURL), a method
  // or header name that is not an HTTP token, or a header value that holds a
  // 0 byte or a line break (NetError::kUnknown).
  //
  // Sending to an address found elsewhere (HTTP DNS): when the URL's host is
  // an IP address and the request carries a "host" header naming a host, the
  // connection goes to that address while the header's name serves for
  // everything else: the TLS server name, the certificate check, the trust
  // hook and the Host line.
  std::shared_ptr<HttpTask> send(HttpRequest request, HttpCompletion completion);

  const DispatchQueuePtr& completionQueue() const noexcept;

  struct Impl;

 private:
  std::shared_ptr<Impl> impl_;
};

// Certificates trusted as roots beside the system store, by every client of
// the process; this is how tests trust a test server's certificate. A change
// reaches every connection made after it; connections and TLS sessions that
// were checked before it are not used again.
class TrustAnchors {
 public:
  // Adds every certificate of a PEM file. Fails (and adds nothing) when the
  // file cannot be read or holds no certificate.
  static Status addPemFile(const std::string& path);
  static void removeAll();
};

}  // namespace vx
