#pragma once
// A non-blocking TCP stream, optionally with TLS, that reports on the
// dispatch queue its owner chooses (the main queue, or a serial queue).
//
// One process-wide I/O thread watches every descriptor and hops each event
// onto the socket's queue, so handlers run only there, one at a time.
// close() called on that queue guarantees that no handler runs after it
// returns; the descriptor is released by the I/O thread right after.
//
// Life of a client: create() → set handlers (on the queue, before connect)
// → connect(host, port) → connected handler → data handlers → one of: the
// closed handler (the peer ended the stream), the error handler (connect
// refused or timed out, reset, TLS failure), or the owner's close(). After a
// closed or error report the socket is closed; it is never reused.
//
// Dropping the last reference closes the socket. close() (and a terminal
// report) also drops the handlers, so handlers that capture the socket make
// no lasting cycle.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "vx/runtime/Error.h"
#include "vx/runtime/Result.h"
#include "vx/runtime/Value.h"
#include "vx/socket/SocketAddress.h"
#include "vx/socket/SocketError.h"
#include "vx/socket/TlsOptions.h"
#include "vx/sys/Clock.h"
#include "vx/sys/DispatchQueue.h"

namespace vx {

namespace detail {
class StreamCore;
class ListenerCore;
}

struct TcpSocketOptions {
  // Covers name resolution, the TCP connect and the TLS handshake. Runs on
  // the socket's queue (Clock::shared(), so a ManualClock drives it).
  Clock::Duration connectTimeout = std::chrono::seconds(5);
  // write() refuses data that would make the unsent bytes exceed this.
  std::size_t maxSendBufferBytes = 4 * 1024 * 1024;
  // Largest chunk handed to the data handler at once.
  std::size_t readChunkBytes = 64 * 1024;
  // Bytes read but not yet taken by the data handler (its queue is busy).
  // At this bound the socket stops reading until the handler has taken half
  // of them, so a peer that sends faster than the owner takes the bytes fills
  // the kernel's buffers and is slowed by TCP, instead of filling this
  // process's memory. 0: no bound.
  std::size_t maxReceiveBacklogBytes = 4 * 1024 * 1024;
  bool noDelay = true;  // TCP_NODELAY
  // Present: TLS client over the TCP connection.
  std::optional<TlsClientOptions> tls;
};

class TcpSocket : public std::enable_shared_from_this<TcpSocket> {
 public:
  using ConnectedHandler = std::function<void()>;
  using DataHandler = std::function<void(const Bytes& chunk)>;
  using ErrorHandler = std::function<void(const Error& error)>;
  using ClosedHandler = std::function<void()>;

  static std::shared_ptr<TcpSocket> create(DispatchQueuePtr queue, TcpSocketOptions options = {});
  // Closes (no handler runs afterwards).
  ~TcpSocket();
  TcpSocket(const TcpSocket&) = delete;
  TcpSocket& operator=(const TcpSocket&) = delete;

  // Set on the socket's queue, before connect() (or, for an accepted socket,
  // inside the listener's accept handler).
  void setConnectedHandler(ConnectedHandler handler);
  void setDataHandler(DataHandler handler);
  void setErrorHandler(ErrorHandler handler);
  // The peer ended the stream (orderly: FIN, or TLS close_notify then FIN).
  void setClosedHandler(ClosedHandler handler);

  // Starts connecting to an IPv4/IPv6 literal or a host name (resolved off
  // the queue). Errors found at once (empty host, a host or TLS name holding
  // a 0 byte, port 0, socket already used) are returned and no handler runs; everything later arrives as the
  // connected or the error handler. With TLS the connected handler runs
  // after the handshake and the trust check.
  Status connect(const std::string& host, std::uint16_t port);

  // Queues bytes for sending (also before the connection is up; they go out
  // once it is). Fails with kSocketErrorSendBufferFull when the unsent bytes
  // would exceed maxSendBufferBytes (nothing is queued then), and with
  // kSocketErrorNotConnected after close or a terminal report. Any thread.
  Status write(const Bytes& data);
  Status write(const std::string& data);

  // Stops everything. Idempotent. Called on the socket's queue, no handler
  // runs after it returns. Unsent bytes are dropped.
  void close();

  bool isConnected() const;   // connected (and TLS done) and not closed
  bool isClosed() const;
  std::size_t pendingSendBytes() const;
  std::optional<SocketAddress> localAddress() const;
  std::optional<SocketAddress> remoteAddress() const;
  // The host given to connect() (for an accepted socket, the peer's IP).
  const std::string& host() const;
  std::uint16_t port() const;
  const DispatchQueuePtr& queue() const;
  // With TLS, once connected: the peer's chain, DER, leaf first.
  std::vector<Bytes> peerCertificateChain() const;

 private:
  friend class detail::ListenerCore;
  explicit TcpSocket(std::shared_ptr<detail::StreamCore> core);
  std::shared_ptr<detail::StreamCore> core_;
};

using TcpSocketPtr = std::shared_ptr<TcpSocket>;

}  // namespace vx
