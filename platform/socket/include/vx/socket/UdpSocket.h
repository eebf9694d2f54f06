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
  std::size_t maxDatagramBytes = 64 * 1024;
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
  // On the socket's queue no handler runs after it returns.
  void close();
  bool isClosed() const;

 private:
  explicit UdpSocket(std::shared_ptr<detail::DatagramCore> core);
  std::shared_ptr<detail::DatagramCore> core_;
};

using UdpSocketPtr = std::shared_ptr<UdpSocket>;

}  // namespace vx
