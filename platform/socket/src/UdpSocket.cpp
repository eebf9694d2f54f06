#include "vx/socket/UdpSocket.h"

#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <mutex>
#include <vector>

#include "IoThread.h"
#include "SocketSupport.h"
#include "vx/sys/RunLoop.h"

namespace vx {
namespace detail {

class DatagramCore : public std::enable_shared_from_this<DatagramCore> {
 public:
  DatagramCore(DispatchQueuePtr queue, UdpSocketOptions options) : queue(std::move(queue)), options(options) {}
  ~DatagramCore() {
    if (fd >= 0) ::close(fd);
  }

  void startWatching() {
    if (watching.exchange(true)) return;
    std::weak_ptr<DatagramCore> weak = weak_from_this();
    IoThread::instance().post([weak] {
      auto self = weak.lock();
      if (!self) return;
      std::lock_guard lock(self->mutex);
      if (self->fd < 0) return;
      auto watch = IoThread::instance().loop().watch(self->fd, IoEvents::Read, [weak](IoEvents) {
        if (auto core = weak.lock()) core->receiveAll();
      });
      if (watch) self->watch = std::move(watch).value();
    });
  }

  void receiveAll() {
    std::lock_guard lock(mutex);
    std::vector<std::uint8_t> buffer(options.maxDatagramBytes > 0 ? options.maxDatagramBytes : 65536);
    for (int round = 0; round < 64 && fd >= 0; ++round) {
      SockAddr from;
      from.length = sizeof from.storage;
      // MSG_TRUNC: the datagram's real length, also when it did not fit.
      const ssize_t n = ::recvfrom(fd, buffer.data(), buffer.size(), MSG_TRUNC,
                                   reinterpret_cast<sockaddr*>(&from.storage), &from.length);
      if (n < 0) {
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) return;
        // ICMP errors of earlier sends surface here; report and go on.
        report(socketErrorFromErrno(errno, "receive"));
        continue;
      }
      const auto size = static_cast<std::size_t>(n);
      // A datagram longer than the buffer arrived cut: it is dropped, never
      // delivered so. One past the backlog bound is dropped too: reading
      // goes on while the owner is busy, so that a flood costs no more than
      // the bound and what it loses is counted here, not unseen in the
      // kernel.
      const std::size_t cost = size + UdpSocketOptions::kQueuedDatagramOverheadBytes;
      if (size > buffer.size() || !admit(cost)) {
        dropped.fetch_add(1);
        continue;
      }
      // Weakly held, so a report stuck in a queue that never runs again
      // keeps neither the socket nor the queue alive.
      queue->async([weak = weak_from_this(), datagram = Bytes(buffer.begin(), buffer.begin() + n),
                    sender = from.toAddress(), cost] {
        auto self = weak.lock();
        if (!self) return;
        if (!self->closed.load()) {
          if (auto handler = self->onReceive) handler(datagram, sender);
        }
        self->backlog.fetch_sub(cost);
      });
    }
  }

  // Counts a datagram of this cost into the backlog, unless it would pass
  // the bound. Only the I/O thread adds (the owner's queue only takes
  // away), so the check and the addition need no stronger step.
  bool admit(std::size_t cost) {
    const std::size_t bound = options.maxReceiveBacklogBytes;
    if (bound > 0 && backlog.load() + cost > bound) return false;
    backlog.fetch_add(cost);
    return true;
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
      onReceive = nullptr;
      onError = nullptr;
    } else {
      queue->async([weak = weak_from_this()] {
        if (auto self = weak.lock()) {
          self->onReceive = nullptr;
          self->onError = nullptr;
        }
      });
    }
    IoThread::instance().post([self = shared_from_this()] {
      std::lock_guard lock(self->mutex);
      self->watch.cancel();
      if (self->fd >= 0) ::close(self->fd);
      self->fd = -1;
    });
  }

  const DispatchQueuePtr queue;
  const UdpSocketOptions options;
  std::string ip;
  std::uint16_t port = 0;
  int family = AF_INET;
  std::atomic<bool> closed{false};
  std::atomic<bool> watching{false};
  std::atomic<std::size_t> backlog{0};   // datagrams handed to the queue, not yet taken, with their overhead
  std::atomic<std::uint64_t> dropped{0};  // past the backlog bound, or longer than the buffer
  UdpSocket::ReceiveHandler onReceive;  // owner's queue
  UdpSocket::ErrorHandler onError;      // owner's queue

  std::mutex mutex;  // fd and watch
  int fd = -1;
  FdWatch watch;
};

}  // namespace detail

Result<std::shared_ptr<UdpSocket>> UdpSocket::bind(DispatchQueuePtr queue, const std::string& ip, std::uint16_t port,
                                                   UdpSocketOptions options) {
  if (!queue) queue = DispatchQueue::main();
  auto addr = detail::SockAddr::fromLiteral(ip, port);
  if (!addr) return socketError(kSocketErrorInvalidArgument, "bind: \"" + ip + "\" is not an IP address");
  auto core = std::make_shared<detail::DatagramCore>(std::move(queue), options);
  const int fd = ::socket(addr->family(), SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return socketErrorFromErrno(errno, "bind: socket");
  core->fd = fd;
  core->family = addr->family();
  int one = 1;
  if (options.reuseAddress) setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  if (options.reusePort) setsockopt(fd, SOL_SOCKET, SO_REUSEPORT, &one, sizeof one);
  if (options.broadcast) setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &one, sizeof one);
  if (::bind(fd, addr->get(), addr->length) != 0)
    return socketErrorFromErrno(errno, "bind " + addr->toAddress().description());
  auto local = detail::localAddressOf(fd);
  core->ip = ip;
  core->port = local ? local->port : port;
  return std::shared_ptr<UdpSocket>(new UdpSocket(std::move(core)));
}

UdpSocket::UdpSocket(std::shared_ptr<detail::DatagramCore> core) : core_(std::move(core)) {}
UdpSocket::~UdpSocket() { core_->close(); }

void UdpSocket::setReceiveHandler(ReceiveHandler handler) {
  core_->onReceive = std::move(handler);
  if (core_->onReceive) core_->startWatching();
}

void UdpSocket::setErrorHandler(ErrorHandler handler) { core_->onError = std::move(handler); }

Status UdpSocket::sendTo(const Bytes& datagram, const SocketAddress& to) {
  auto addr = detail::SockAddr::fromLiteral(to.ip, to.port);
  if (!addr) return socketError(kSocketErrorInvalidArgument, "sendTo: \"" + to.ip + "\" is not an IP address");
  std::lock_guard lock(core_->mutex);
  if (core_->closed.load() || core_->fd < 0) return socketError(kSocketErrorNotConnected, "sendTo: the socket is closed");
  if (addr->family() != core_->family)
    return socketError(kSocketErrorInvalidArgument, "sendTo: " + to.description() + " is not of the socket's family");
  for (;;) {
    const ssize_t n = ::sendto(core_->fd, datagram.data(), datagram.size(), MSG_NOSIGNAL, addr->get(), addr->length);
    if (n >= 0) return okStatus();
    if (errno == EINTR) continue;
    return socketErrorFromErrno(errno, "sendTo " + to.description());
  }
}

std::uint16_t UdpSocket::localPort() const { return core_->port; }
std::size_t UdpSocket::receiveBacklogBytes() const { return core_->backlog.load(); }
std::uint64_t UdpSocket::droppedDatagramCount() const { return core_->dropped.load(); }
const std::string& UdpSocket::localIp() const { return core_->ip; }
void UdpSocket::close() { core_->close(); }
bool UdpSocket::isClosed() const { return core_->closed.load(); }

}  // namespace vx
