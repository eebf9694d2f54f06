#pragma once
// A listening TCP socket for test peers and simulated devices. Accepted
// connections arrive as connected TcpSockets on the listener's queue; with a
// TLS identity they arrive once the server handshake is done.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "vx/runtime/Result.h"
#include "vx/socket/TcpSocket.h"
#include "vx/socket/TlsOptions.h"
#include "vx/sys/DispatchQueue.h"

namespace vx {

namespace detail {
class ListenerCore;
}

struct TcpListenerOptions {
  int backlog = 64;
  bool reuseAddress = true;
  // Present: accepted sockets are TLS servers with this identity.
  std::optional<TlsServerIdentity> tls;
  // Options of the accepted sockets (their tls field is ignored).
  TcpSocketOptions acceptedSocketOptions;
};

class TcpListener {
 public:
  // The accepted socket is connected; set its handlers inside this call.
  using AcceptHandler = std::function<void(const TcpSocketPtr& socket)>;
  using ErrorHandler = std::function<void(const Error& error)>;

  // Binds `ip` ("127.0.0.1", "::1", "0.0.0.0") and `port` (0: a free port,
  // see port()) and starts listening.
  static Result<std::shared_ptr<TcpListener>> listen(DispatchQueuePtr queue, const std::string& ip,
                                                     std::uint16_t port, AcceptHandler onAccept,
                                                     TcpListenerOptions options = {});
  ~TcpListener();
  TcpListener(const TcpListener&) = delete;
  TcpListener& operator=(const TcpListener&) = delete;

  // A TLS handshake that fails with a client is reported here (the
  // connection is dropped); accept() failures too.
  void setErrorHandler(ErrorHandler handler);

  std::uint16_t port() const;
  const std::string& ip() const;
  // Stops accepting; on the listener's queue no accept handler runs after it
  // returns. Sockets already accepted are not touched.
  void close();
  bool isClosed() const;

 private:
  explicit TcpListener(std::shared_ptr<detail::ListenerCore> core);
  std::shared_ptr<detail::ListenerCore> core_;
};

using TcpListenerPtr = std::shared_ptr<TcpListener>;

}  // namespace vx
