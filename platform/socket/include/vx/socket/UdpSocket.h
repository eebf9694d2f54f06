#pragma once
// A bound UDP socket reporting datagrams, with their sender, on the queue
// its owner chooses. SO_REUSEADDR is set so several listeners (and a test)
// can share a discovery port; broadcast is off unless asked for.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "vx/runtime/Result.h"
#include "vx/runtime/Value.h"
#include "vx/socket/SocketAddress.h"
#include "vx/socket/SocketError.h"
#include "vx/sys/DispatchQueue.h"

namespace vx {

namespace detail {
class DatagramCore;
}

struct UdpSocketOptions {
  bool reuseAddress = true;   // SO_REUSEADDR
  bool reusePort = false;     // SO_REUSEPORT
  bool broadcast = false;     // SO_BROADCAST
  // The longest datagram taken; a longer one is dropped and counted, never
  // delivered cut.
  std::size_t maxDatagramBytes = 64 * 1024;
  // Datagrams read but not yet taken by the receive handler (its queue is
  // busy), each counted as its bytes plus kQueuedDatagramOverheadBytes for
  // its place in the queue, so that a flood of empty datagrams counts too.
  // A datagram that would take them past this bound is dropped and counted
  // (droppedDatagramCount()): a flood on a discovery port costs a bounded
  // amount of memory and no more, and UDP promises no delivery anyway.
  // 0: no bound.
  std::size_t maxReceiveBacklogBytes = 1024 * 1024;

  static constexpr std::size_t kQueuedDatagramOverheadBytes = 256;
};

class UdpSocket {
 public:
  using ReceiveHandler = std::function<void(const Bytes& datagram, const SocketAddress& from)>;
  using ErrorHandler = std::function<void(const Error& error)>;

  // Binds `ip` ("0.0.0.0", "127.0.0.1", "::1") and `port` (0: a free one).
  // Receiving starts once a receive handler is set.
  static Result<std::shared_ptr<UdpSocket>> bind(DispatchQueuePtr queue, const std::string& ip,
                                                 std::uint16_t port, UdpSocketOptions options = {});
  ~UdpSocket();
  UdpSocket(const UdpSocket&) = delete;
  UdpSocket& operator=(const UdpSocket&) = delete;

  // Set on the socket's queue.
  void setReceiveHandler(ReceiveHandler handler);
  void setErrorHandler(ErrorHandler handler);

  // Sends one datagram now (non-blocking). Any thread. The address must be an
  // IP literal of the socket's family.
  Status sendTo(const Bytes& datagram, const SocketAddress& to);

  std::uint16_t localPort() const;
  const std::string& localIp() const;
  // What waits for the receive handler, counted as maxReceiveBacklogBytes
  // counts it, and how many datagrams were dropped since the socket was
  // bound (at that bound, or longer than maxDatagramBytes). Any thread.
  std::size_t receiveBacklogBytes() const;
  std::uint64_t droppedDatagramCount() const;
  // On the socket's queue no handler runs after it returns.
  void close();
  bool isClosed() const;

 private:
  explicit UdpSocket(std::shared_ptr<detail::DatagramCore> core);
  std::shared_ptr<detail::DatagramCore> core_;
};

using UdpSocketPtr = std::shared_ptr<UdpSocket>;

}  // namespace vx
