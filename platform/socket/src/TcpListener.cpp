#include "vx/socket/TcpListener.h"

#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <mutex>
#include <vector>

#include "IoThread.h"
#include "SocketSupport.h"
#include "StreamCore.h"
#include "TlsSupport.h"

namespace vx {
namespace detail {

class ListenerCore : public std::enable_shared_from_this<ListenerCore> {
 public:
  ListenerCore(DispatchQueuePtr queue, TcpListenerOptions options) : queue(std::move(queue)), options(std::move(options)) {}
  ~ListenerCore() {
    if (fd >= 0) ::close(fd);
  }

  void startWatching() {
    std::weak_ptr<ListenerCore> weak = weak_from_this();
    IoThread::instance().post([weak] {
      auto self = weak.lock();
      if (!self) return;
      std::lock_guard lock(self->mutex);
      if (self->fd < 0) return;
      auto watch = IoThread::instance().loop().watch(self->fd, IoEvents::Read, [weak](IoEvents) {
        if (auto core = weak.lock()) core->acceptAll();
      });
      if (watch) self->watch = std::move(watch).value();
    });
  }

  void acceptAll() {
    std::lock_guard lock(mutex);
    for (int round = 0; round < 64 && fd >= 0; ++round) {
      const int client = ::accept4(fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
      if (client < 0) {
        if (errno == EINTR || errno == ECONNABORTED) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) return;
        report(socketErrorFromErrno(errno, "accept"));
        return;
      }
      std::weak_ptr<ListenerCore> weak = weak_from_this();
      auto core = StreamCore::adoptAccepted(queue, options.acceptedSocketOptions, client, serverContext,
                                            [weak](const std::shared_ptr<StreamCore>& core, std::optional<Error> error) {
                                              auto self = weak.lock();
                                              if (!self) return;
                                              self->hand(core, std::move(error));
                                            });
      if (serverContext) {
        std::erase_if(handshaking, [](const std::weak_ptr<StreamCore>& c) { return c.expired(); });
        handshaking.push_back(core);
      }
    }
  }

  // I/O thread: the accepted connection is ready (or failed its handshake).
  void hand(const std::shared_ptr<StreamCore>& core, std::optional<Error> error) {
    // The listener weakly held, so that a hand-over stuck in a queue that
    // never runs again keeps neither it nor the queue alive.
    queue->async([weak = weak_from_this(), core, error = std::move(error)] {
      auto self = weak.lock();
      if (!self || self->closed.load()) {
        core->close();
        return;
      }
      if (error) {
        if (auto handler = self->onError) handler(*error);
        return;
      }
      auto socket = std::shared_ptr<TcpSocket>(new TcpSocket(core));
      if (auto handler = self->onAccept) handler(socket);
    });
  }

  void report(Error error) {
    queue->async([weak = weak_from_this(), error = std::move(error)] {
      auto self = weak.lock();
      if (!self || self->closed.load()) return;
      if (auto handler = self->onError) handler(error);
    });
  }

  void close() {
    if (closed.exchange(true)) return;
    if (queue->isCurrent()) {
      onAccept = nullptr;
      onError = nullptr;
    } else {
      queue->async([weak = weak_from_this()] {
        if (auto self = weak.lock()) {
          self->onAccept = nullptr;
          self->onError = nullptr;
        }
      });
    }
    IoThread::instance().post([self = shared_from_this()] {
      std::vector<std::weak_ptr<StreamCore>> pending;
      {
        std::lock_guard lock(self->mutex);
        self->watch.cancel();
        if (self->fd >= 0) ::close(self->fd);
        self->fd = -1;
        pending.swap(self->handshaking);
      }
      // Connections still in their TLS handshake keep themselves alive
      // until it ends; nobody will take them now.
      for (auto& weak : pending) {
        if (auto core = weak.lock()) core->abandonHandshake();
      }
    });
  }

  const DispatchQueuePtr queue;
  const TcpListenerOptions options;
  SharedSslCtx serverContext;
  std::string ip;
  std::uint16_t port = 0;
  std::atomic<bool> closed{false};
  TcpListener::AcceptHandler onAccept;  // owner's queue
  TcpListener::ErrorHandler onError;    // owner's queue

  std::mutex mutex;  // fd, watch and handshaking
  int fd = -1;
  FdWatch watch;
  // Accepted TLS connections whose handshake may still be running.
  std::vector<std::weak_ptr<StreamCore>> handshaking;
};

}  // namespace detail

Result<std::shared_ptr<TcpListener>> TcpListener::listen(DispatchQueuePtr queue, const std::string& ip,
                                                         std::uint16_t port, AcceptHandler onAccept,
                                                         TcpListenerOptions options) {
  if (!queue) queue = DispatchQueue::main();
  auto addr = detail::SockAddr::fromLiteral(ip, port);
  if (!addr) return socketError(kSocketErrorInvalidArgument, "listen: \"" + ip + "\" is not an IP address");
  auto core = std::make_shared<detail::ListenerCore>(std::move(queue), std::move(options));
  if (core->options.tls) {
    auto context = detail::makeServerContext(*core->options.tls);
    if (!context) return context.error();
    core->serverContext = std::move(context).value();
  }
  const int fd = ::socket(addr->family(), SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return socketErrorFromErrno(errno, "listen: socket");
  core->fd = fd;
  int one = 1;
  if (core->options.reuseAddress) setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  if (::bind(fd, addr->get(), addr->length) != 0) return socketErrorFromErrno(errno, "listen: bind " + ip);
  if (::listen(fd, core->options.backlog) != 0) return socketErrorFromErrno(errno, "listen");
  auto local = detail::localAddressOf(fd);
  core->ip = ip;
  core->port = local ? local->port : port;
  core->onAccept = std::move(onAccept);
  core->startWatching();
  return std::shared_ptr<TcpListener>(new TcpListener(std::move(core)));
}

TcpListener::TcpListener(std::shared_ptr<detail::ListenerCore> core) : core_(std::move(core)) {}
TcpListener::~TcpListener() { core_->close(); }

void TcpListener::setErrorHandler(ErrorHandler handler) { core_->onError = std::move(handler); }
std::uint16_t TcpListener::port() const { return core_->port; }
const std::string& TcpListener::ip() const { return core_->ip; }
void TcpListener::close() { core_->close(); }
bool TcpListener::isClosed() const { return core_->closed.load(); }

}  // namespace vx
