#include "StreamCore.h"

#include <netdb.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "IoThread.h"

namespace vx::detail {
namespace {

constexpr std::size_t kTlsWriteChunk = 16 * 1024;

// Host names resolve off both the owner's queue and the I/O thread, since
// the resolver may block.
// Names under the reserved top-level domain "invalid" never exist (RFC 6761
// asks resolvers to answer no at once), so nothing is asked of a name server.
bool isReservedInvalidName(std::string name) {
  if (!name.empty() && name.back() == '.') name.pop_back();
  for (auto& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  constexpr std::string_view kTld = "invalid";
  if (name == kTld) return true;
  return name.size() > kTld.size() && name.ends_with(kTld) && name[name.size() - kTld.size() - 1] == '.';
}

Result<std::vector<SockAddr>> resolve(const std::string& host, std::uint16_t port) {
  if (isReservedInvalidName(host))
    return socketError(kSocketErrorHostNotFound, "cannot resolve \"" + host + "\": a reserved invalid name");
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* list = nullptr;
  const std::string service = std::to_string(port);
  const int rc = getaddrinfo(host.c_str(), service.c_str(), &hints, &list);
  if (rc != 0)
    return socketError(kSocketErrorHostNotFound, "cannot resolve \"" + host + "\": " + gai_strerror(rc));
  std::vector<SockAddr> out;
  for (addrinfo* ai = list; ai; ai = ai->ai_next) {
    if (ai->ai_family != AF_INET && ai->ai_family != AF_INET6) continue;
    SockAddr addr;
    std::memcpy(&addr.storage, ai->ai_addr, ai->ai_addrlen);
    addr.length = ai->ai_addrlen;
    out.push_back(addr);
  }
  freeaddrinfo(list);
  if (out.empty()) return socketError(kSocketErrorHostNotFound, "no address for \"" + host + "\"");
  return out;
}

// A TLS write cannot pass MSG_NOSIGNAL, so a write to a socket the peer has
// reset raises SIGPIPE in the writing thread. The I/O thread blocks the
// signal for good; another thread writing inline blocks it for the write and
// takes back a signal the write raised, so the process never dies of it and
// a signal meant for someone else stays pending as it was.
class SigpipeGuard {
 public:
  // Plain TCP sends with MSG_NOSIGNAL and needs no guard.
  explicit SigpipeGuard(bool needed) {
    if (!needed || IoThread::instance().isCurrent()) return;
    sigemptyset(&pipe_);
    sigaddset(&pipe_, SIGPIPE);
    sigset_t pending;
    sigpending(&pending);
    wasPending_ = sigismember(&pending, SIGPIPE) == 1;
    active_ = pthread_sigmask(SIG_BLOCK, &pipe_, &old_) == 0;
  }
  ~SigpipeGuard() {
    if (!active_) return;
    if (!wasPending_) {
      sigset_t pending;
      sigpending(&pending);
      if (sigismember(&pending, SIGPIPE) == 1) {
        const timespec zero{};
        while (sigtimedwait(&pipe_, nullptr, &zero) == -1 && errno == EINTR) {
        }
      }
    }
    pthread_sigmask(SIG_SETMASK, &old_, nullptr);
  }
  SigpipeGuard(const SigpipeGuard&) = delete;
  SigpipeGuard& operator=(const SigpipeGuard&) = delete;

 private:
  sigset_t pipe_{};
  sigset_t old_{};
  bool active_ = false;
  bool wasPending_ = false;
};

}  // namespace

StreamCore::StreamCore(DispatchQueuePtr queue, TcpSocketOptions options)
    : queue_(std::move(queue)), options_(std::move(options)) {}

StreamCore::~StreamCore() {
  // Every path to here went through teardownIo, which owns the release; this
  // is only the last guard for a core that never reached the I/O thread.
  if (ssl_) SSL_free(ssl_);
  if (fd_ >= 0) ::close(fd_);
}

std::string StreamCore::target() const { return host_ + ":" + std::to_string(port_); }

// ---- owner's side ----

Status StreamCore::connect(const std::string& host, std::uint16_t port) {
  if (host.empty()) return socketError(kSocketErrorInvalidArgument, "connect: empty host");
  if (holdsZeroByte(host)) return socketError(kSocketErrorInvalidArgument, "connect: the host holds a 0 byte");
  if (options_.tls && (holdsZeroByte(options_.tls->serverName) || holdsZeroByte(options_.tls->verifyName)))
    return socketError(kSocketErrorInvalidArgument, "connect: a TLS name holds a 0 byte");
  if (port == 0) return socketError(kSocketErrorInvalidArgument, "connect: port 0");
  if (closed_.load()) return socketError(kSocketErrorNotConnected, "connect: the socket is closed");
  if (started_.exchange(true)) return socketError(kSocketErrorBusy, "connect: the socket is already in use");
  host_ = host;
  port_ = port;
  {
    std::lock_guard lock(mutex_);
    ioState_ = IoState::Resolving;
  }
  if (options_.connectTimeout > Clock::Duration::zero()) {
    std::weak_ptr<StreamCore> weak = weak_from_this();
    std::lock_guard lock(timerMutex_);
    timeout_ = queue_->after(options_.connectTimeout, [weak] {
      auto self = weak.lock();
      if (!self || self->closed_.load() || self->connected_.load()) return;
      self->deliverTerminal(socketErrorFromErrno(ETIMEDOUT, "connect to " + self->target()));
    });
  }
  auto self = shared_from_this();
  if (auto literal = SockAddr::fromLiteral(host, port)) {
    IoThread::instance().post([self, addr = *literal] {
      std::lock_guard lock(self->mutex_);
      self->startConnect({addr});
    });
    return okStatus();
  }
  DispatchQueue::global()->async([self, host, port] {
    auto addresses = resolve(host, port);
    IoThread::instance().post([self, addresses = std::move(addresses)]() mutable {
      std::lock_guard lock(self->mutex_);
      if (!addresses) {
        if (self->ioState_ != IoState::Done) self->failIo(addresses.error());
        return;
      }
      self->startConnect(std::move(addresses).value());
    });
  });
  return okStatus();
}

Status StreamCore::write(const std::uint8_t* data, std::size_t size) {
  std::lock_guard lock(mutex_);
  if (closed_.load() || ioState_ == IoState::Done)
    return socketError(kSocketErrorNotConnected, "write: the socket is closed");
  if (size == 0) return okStatus();
  const std::size_t pending = sendBuffer_.size() - sendOffset_;
  if (pending + size > options_.maxSendBufferBytes)
    return socketError(kSocketErrorSendBufferFull, "write: the send buffer is full (" + std::to_string(pending) +
                                                       " bytes unsent)");
  if (sendOffset_ > 0 && sendOffset_ * 2 >= sendBuffer_.size()) {
    sendBuffer_.erase(0, sendOffset_);
    sendOffset_ = 0;
  }
  sendBuffer_.append(reinterpret_cast<const char*>(data), size);
  if (ioState_ == IoState::Open && !flushPosted_ && !readWantsWrite_) {
    // Write at once on the caller's thread: a hop to the I/O thread costs a
    // wake-up on every request of a request/answer exchange. The descriptor
    // and the TLS state are only touched under `mutex_`, which we hold; what
    // the socket does not take now is left to the I/O thread's watch.
    {
      SigpipeGuard guard(ssl_ != nullptr);
      flush();
    }
    if (ioState_ != IoState::Open || sendBuffer_.size() == sendOffset_) return okStatus();
  }
  if (ioState_ == IoState::Open && !flushPosted_) {
    flushPosted_ = true;
    IoThread::instance().post([self = shared_from_this()] {
      std::lock_guard relock(self->mutex_);
      self->flushPosted_ = false;
      if (self->ioState_ != IoState::Open) return;
      self->flush();
      if (self->ioState_ == IoState::Open) self->updateWatch();
    });
  }
  return okStatus();
}

void StreamCore::close() {
  const bool wasClosed = closed_.exchange(true);
  cancelTimeout();
  if (queue_->isCurrent()) {
    clearHandlers();
  } else {
    queue_->async([weak = weak_from_this()] {
      if (auto self = weak.lock()) self->clearHandlers();
    });
  }
  if (wasClosed) return;
  IoThread::instance().post([self = shared_from_this()] {
    std::lock_guard lock(self->mutex_);
    if (self->ioState_ != IoState::Done) self->teardownIo(true);
  });
}

void StreamCore::clearHandlers() {
  onConnected = nullptr;
  onData = nullptr;
  onError = nullptr;
  onClosed = nullptr;
}

void StreamCore::cancelTimeout() {
  std::lock_guard lock(timerMutex_);
  timeout_.reset();
}

void StreamCore::post(std::function<void()> task) {
  // Weakly held: a report left in a queue that never runs again (a serial
  // queue at exit) must not keep the core, and through it the queue, alive.
  // A core nobody holds has nobody to report to.
  queue_->async([weak = weak_from_this(), task = std::move(task)] {
    auto self = weak.lock();
    if (self && !self->closed_.load()) task();
  });
}

void StreamCore::postChunk(Bytes chunk) {
  receiveBacklog_.fetch_add(chunk.size());
  post([this, chunk = std::move(chunk)] {
    if (auto handler = onData) handler(chunk);
    chunkTaken(chunk.size());
  });
}

void StreamCore::chunkTaken(std::size_t size) {
  const std::size_t left = receiveBacklog_.fetch_sub(size) - size;
  if (left > options_.maxReceiveBacklogBytes / 2 || !readPaused_.exchange(false)) return;
  IoThread::instance().post([self = shared_from_this()] {
    std::lock_guard lock(self->mutex_);
    if (self->ioState_ != IoState::Open) return;
    self->readAvailable();
    if (self->ioState_ == IoState::Open) self->updateWatch();
  });
}

// The one way a stream ends for its owner: marks it closed, then tells the
// handler (copied first, since it may close or drop the socket).
void StreamCore::deliverTerminal(std::optional<Error> error) {
  if (closed_.exchange(true)) return;
  cancelTimeout();
  auto errorHandler = std::move(onError);
  auto closedHandler = std::move(onClosed);
  clearHandlers();
  IoThread::instance().post([self = shared_from_this()] {
    std::lock_guard lock(self->mutex_);
    if (self->ioState_ != IoState::Done) self->teardownIo(false);
  });
  if (error) {
    if (errorHandler) errorHandler(*error);
  } else if (closedHandler) {
    closedHandler();
  }
}

std::size_t StreamCore::pendingSendBytes() const {
  std::lock_guard lock(mutex_);
  return sendBuffer_.size() - sendOffset_;
}

std::optional<SocketAddress> StreamCore::localAddress() const {
  std::lock_guard lock(mutex_);
  return localAddressOf(fd_);
}

std::optional<SocketAddress> StreamCore::remoteAddress() const {
  std::lock_guard lock(mutex_);
  return peerAddressOf(fd_);
}

std::vector<Bytes> StreamCore::peerChain() const {
  std::lock_guard lock(mutex_);
  return peerChain_;
}

// ---- I/O thread ----

std::shared_ptr<StreamCore> StreamCore::adoptAccepted(DispatchQueuePtr queue, TcpSocketOptions options, int fd,
                                                      SharedSslCtx serverContext, AcceptReady ready) {
  options.tls.reset();
  auto core = std::make_shared<StreamCore>(std::move(queue), std::move(options));
  std::lock_guard lock(core->mutex_);
  core->fd_ = fd;
  core->started_.store(true);
  core->server_ = true;
  if (auto peer = peerAddressOf(fd)) {
    core->host_ = peer->ip;
    core->port_ = peer->port;
  }
  int one = 1;
  if (core->options_.noDelay) setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  if (!serverContext) {
    core->connected_.store(true);
    ready(core, std::nullopt);  // queued ahead of any data report
    core->becomeOpen();
    return core;
  }
  core->acceptReady_ = std::move(ready);
  // Nobody owns the connection until it is handed out.
  core->handshakeKeepAlive_ = core;
  core->sslContext_ = std::move(serverContext);
  core->ssl_ = SSL_new(core->sslContext_.get());
  if (!core->ssl_ || SSL_set_fd(core->ssl_, fd) != 1) {
    core->failIo(tlsError(kTlsErrorConfiguration, "SSL_new"));
    return core;
  }
  SSL_set_accept_state(core->ssl_);
  core->ioState_ = IoState::Handshaking;
  // A peer that connects and then says nothing would otherwise hold the
  // descriptor (and the core, which keeps itself) for good.
  if (core->options_.connectTimeout > Clock::Duration::zero()) {
    std::weak_ptr<StreamCore> weak = core;
    core->handshakeTimer_ = IoThread::instance().loop().schedule(core->options_.connectTimeout, [weak] {
      auto self = weak.lock();
      if (!self) return;
      std::lock_guard lock(self->mutex_);
      if (self->ioState_ == IoState::Handshaking)
        self->failIo(socketErrorFromErrno(ETIMEDOUT, "TLS handshake with " + self->target()));
    });
  }
  core->continueHandshake();
  return core;
}

void StreamCore::abandonHandshake() {
  std::shared_ptr<StreamCore> keep;  // released after the lock
  std::lock_guard lock(mutex_);
  if (!server_ || ioState_ != IoState::Handshaking) return;
  acceptReady_ = nullptr;
  teardownIo(false);
  keep = std::move(handshakeKeepAlive_);
}

void StreamCore::startConnect(std::vector<SockAddr> addresses) {
  if (ioState_ == IoState::Done || closed_.load()) return;
  addresses_ = std::move(addresses);
  addressIndex_ = 0;
  lastErrno_ = ECONNREFUSED;
  tryNextAddress();
}

void StreamCore::tryNextAddress() {
  while (addressIndex_ < addresses_.size()) {
    const SockAddr& addr = addresses_[addressIndex_];
    fd_ = ::socket(addr.family(), SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd_ < 0) {
      lastErrno_ = errno;
      ++addressIndex_;
      continue;
    }
    if (::connect(fd_, addr.get(), addr.length) == 0) {
      onTcpConnected();
      return;
    }
    if (errno == EINPROGRESS) {
      auto watch = watchDescriptor(IoEvents::Write);
      if (watch) {
        watch_ = std::move(watch).value();
        ioState_ = IoState::Connecting;
        return;
      }
      lastErrno_ = static_cast<int>(watch.error().code());
    } else {
      lastErrno_ = errno;
    }
    ::close(fd_);
    fd_ = -1;
    ++addressIndex_;
  }
  failIo(socketErrorFromErrno(lastErrno_, "connect to " + target()));
}

void StreamCore::onTcpConnected() {
  int one = 1;
  if (options_.noDelay) setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  if (!options_.tls) {
    becomeOpen();
    post([this] {
      connected_.store(true);
      cancelTimeout();
      if (auto handler = onConnected) handler();
    });
    return;
  }
  const TlsClientOptions& tls = *options_.tls;
  auto context = makeClientContext();
  if (!context) {
    failIo(context.error());
    return;
  }
  sslContext_ = std::move(context).value();
  ssl_ = SSL_new(sslContext_.get());
  if (!ssl_ || SSL_set_fd(ssl_, fd_) != 1) {
    failIo(tlsError(kTlsErrorConfiguration, "SSL_new"));
    return;
  }
  std::string sni = tls.serverName;
  if (sni.empty()) sni = tls.verifyName.empty() ? host_ : tls.verifyName;
  if (!isIpLiteral(sni)) SSL_set_tlsext_host_name(ssl_, sni.c_str());
  SSL_set_connect_state(ssl_);
  ioState_ = IoState::Handshaking;
  // Connected at once (loopback): no watch yet.
  if (!ensureReadWatch()) return;
  continueHandshake();
}

Result<FdWatch> StreamCore::watchDescriptor(IoEvents events) {
  std::weak_ptr<StreamCore> weak = weak_from_this();
  return IoThread::instance().loop().watch(fd_, events, [weak](IoEvents ready) {
    if (auto self = weak.lock()) {
      std::lock_guard lock(self->mutex_);
      self->onReady(ready);
    }
  });
}

bool StreamCore::ensureReadWatch() {
  if (watch_.isActive()) return true;
  auto watch = watchDescriptor(IoEvents::Read);
  if (!watch) {
    failIo(watch.error());
    return false;
  }
  watch_ = std::move(watch).value();
  return true;
}

void StreamCore::continueHandshake() {
  ERR_clear_error();
  const int rc = SSL_do_handshake(ssl_);
  if (rc != 1) {
    const int err = SSL_get_error(ssl_, rc);
    if (err == SSL_ERROR_WANT_READ || err == SSL_ERROR_WANT_WRITE) {
      if (!ensureReadWatch()) return;
      (void)watch_.setEvents(err == SSL_ERROR_WANT_READ ? IoEvents::Read : IoEvents::Write);
      return;
    }
    const int savedErrno = errno;
    if (err == SSL_ERROR_SYSCALL && ERR_peek_error() == 0) {
      failIo(Error(kTlsErrorDomain, kTlsErrorHandshakeFailed,
                   "TLS handshake with " + target() + ": " +
                       (savedErrno ? std::strerror(savedErrno) : "the peer closed the connection")));
      return;
    }
    failIo(tlsError(kTlsErrorHandshakeFailed, "TLS handshake with " + target()));
    return;
  }
  if (server_) {
    handshakeTimer_.reset();
    connected_.store(true);
    auto ready = std::move(acceptReady_);
    acceptReady_ = nullptr;
    auto self = std::move(handshakeKeepAlive_);
    if (ready) ready(self, std::nullopt);
    becomeOpen();
    return;
  }
  peerChain_ = peerChainOf(ssl_);
  const TlsClientOptions& tls = *options_.tls;
  const std::string name = tls.verifyName.empty() ? host_ : tls.verifyName;
  if (auto trusted = evaluateServerTrust(peerChain_, name, tls.anchors); !trusted) {
    failIo(trusted.error());
    return;
  }
  // The caller's own check runs on its queue; nothing is read meanwhile.
  ioState_ = IoState::AwaitingTrust;
  (void)watch_.setEvents(IoEvents::None);
  post([this, chain = peerChain_, name] {
    if (const auto& check = options_.tls->trustCheck) {
      if (auto verdict = check(chain, name); !verdict) {
        Error refused(kTlsErrorDomain, kTlsErrorRejectedByTrustCheck,
                      "the trust check refused the server for \"" + name + "\": " +
                          verdict.error().localizedDescription());
        refused.setUnderlyingError(verdict.error());
        deliverTerminal(refused);
        return;
      }
    }
    connected_.store(true);
    cancelTimeout();
    IoThread::instance().post([self = shared_from_this()] {
      std::lock_guard lock(self->mutex_);
      if (self->ioState_ == IoState::AwaitingTrust) self->becomeOpen();
    });
    if (auto handler = onConnected) handler();
  });
}

void StreamCore::becomeOpen() {
  ioState_ = IoState::Open;
  if (!ensureReadWatch()) return;
  // TLS may hold application data that arrived with the handshake.
  if (ssl_ && SSL_pending(ssl_) > 0) readAvailable();
  if (ioState_ == IoState::Open && sendBuffer_.size() > sendOffset_) flush();
  if (ioState_ == IoState::Open) updateWatch();
}

void StreamCore::onReady(IoEvents ready) {
  switch (ioState_) {
    case IoState::Connecting: {
      int err = 0;
      socklen_t length = sizeof err;
      if (getsockopt(fd_, SOL_SOCKET, SO_ERROR, &err, &length) != 0) err = errno;
      if (err == 0) {
        (void)watch_.setEvents(IoEvents::Read);
        onTcpConnected();
        return;
      }
      lastErrno_ = err;
      watch_.cancel();
      ::close(fd_);
      fd_ = -1;
      ++addressIndex_;
      tryNextAddress();
      return;
    }
    case IoState::Handshaking:
      continueHandshake();
      return;
    case IoState::Open:
      if (hasAny(ready, IoEvents::Read | IoEvents::HangUp | IoEvents::Error) ||
          (readWantsWrite_ && hasAny(ready, IoEvents::Write))) {
        readAvailable();
      }
      if (ioState_ == IoState::Open && sendBuffer_.size() > sendOffset_) flush();
      if (ioState_ == IoState::Open) updateWatch();
      return;
    default:
      return;
  }
}

bool StreamCore::pauseForBacklog() {
  const std::size_t bound = options_.maxReceiveBacklogBytes;
  if (bound == 0 || receiveBacklog_.load() < bound) return false;
  readPaused_.store(true);
  // The handler may have drained the backlog between the two lines above
  // without seeing the pause: look again, and take the pause back unless
  // chunkTaken already did (and so posted the resumption).
  if (receiveBacklog_.load() >= bound) return true;
  return !readPaused_.exchange(false);
}

void StreamCore::readAvailable() {
  readWantsWrite_ = false;
  std::vector<std::uint8_t> buffer(options_.readChunkBytes > 0 ? options_.readChunkBytes : 64 * 1024);
  for (int round = 0; round < 64; ++round) {
    if (pauseForBacklog()) return;
    if (!ssl_) {
      const ssize_t n = ::recv(fd_, buffer.data(), buffer.size(), 0);
      if (n > 0) {
        postChunk(Bytes(buffer.begin(), buffer.begin() + n));
        continue;
      }
      if (n == 0) {
        peerClosedIo();
        return;
      }
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) return;
      failIo(socketErrorFromErrno(errno, "read from " + target()));
      return;
    }
    ERR_clear_error();
    const int n = SSL_read(ssl_, buffer.data(), static_cast<int>(buffer.size()));
    if (n > 0) {
      postChunk(Bytes(buffer.begin(), buffer.begin() + n));
      continue;
    }
    const int err = SSL_get_error(ssl_, n);
    if (err == SSL_ERROR_WANT_READ) return;
    if (err == SSL_ERROR_WANT_WRITE) {
      readWantsWrite_ = true;
      return;
    }
    if (err == SSL_ERROR_ZERO_RETURN || (err == SSL_ERROR_SYSCALL && errno == 0 && ERR_peek_error() == 0)) {
      peerClosedIo();
      return;
    }
    if (err == SSL_ERROR_SYSCALL && errno != 0) {
      failIo(socketErrorFromErrno(errno, "read from " + target()));
      return;
    }
    failIo(tlsError(kTlsErrorHandshakeFailed, "TLS read from " + target()));
    return;
  }
  // More may be waiting; the level-triggered watch brings us back, and TLS
  // data already decrypted is picked up on the next pass.
  if (ssl_ && SSL_pending(ssl_) > 0) {
    IoThread::instance().post([self = shared_from_this()] {
      std::lock_guard lock(self->mutex_);
      if (self->ioState_ == IoState::Open) self->readAvailable();
    });
  }
}

void StreamCore::flush() {
  while (sendBuffer_.size() > sendOffset_) {
    const char* data = sendBuffer_.data() + sendOffset_;
    const std::size_t size = sendBuffer_.size() - sendOffset_;
    if (!ssl_) {
      const ssize_t n = ::send(fd_, data, size, MSG_NOSIGNAL);
      if (n >= 0) {
        sendOffset_ += static_cast<std::size_t>(n);
        continue;
      }
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) break;
      failIo(socketErrorFromErrno(errno, "write to " + target()));
      return;
    }
    ERR_clear_error();
    const int n = SSL_write(ssl_, data, static_cast<int>(std::min(size, kTlsWriteChunk)));
    if (n > 0) {
      sendOffset_ += static_cast<std::size_t>(n);
      continue;
    }
    const int err = SSL_get_error(ssl_, n);
    if (err == SSL_ERROR_WANT_WRITE || err == SSL_ERROR_WANT_READ) break;
    if (err == SSL_ERROR_SYSCALL && errno != 0) {
      failIo(socketErrorFromErrno(errno, "write to " + target()));
      return;
    }
    failIo(tlsError(kTlsErrorHandshakeFailed, "TLS write to " + target()));
    return;
  }
  if (sendOffset_ == sendBuffer_.size()) {
    sendBuffer_.clear();
    sendOffset_ = 0;
  }
}

void StreamCore::updateWatch() {
  IoEvents events = readPaused_.load() ? IoEvents::None : IoEvents::Read;
  if (sendBuffer_.size() > sendOffset_ || readWantsWrite_) events = events | IoEvents::Write;
  if (watch_.isActive() && watch_.events() != events) (void)watch_.setEvents(events);
}

void StreamCore::failIo(Error error) {
  auto self = shared_from_this();
  teardownIo(false);
  handshakeKeepAlive_.reset();
  if (server_) {
    auto ready = std::move(acceptReady_);
    acceptReady_ = nullptr;
    if (ready) {
      ready(self, std::move(error));
      return;
    }
  }
  queue_->async([weak = weak_from_this(), error = std::move(error)] {
    if (auto self = weak.lock()) self->deliverTerminal(error);
  });
}

void StreamCore::peerClosedIo() {
  teardownIo(false);
  queue_->async([weak = weak_from_this()] {
    if (auto self = weak.lock()) self->deliverTerminal(std::nullopt);
  });
}

void StreamCore::teardownIo(bool polite) {
  ioState_ = IoState::Done;
  handshakeTimer_.reset();
  watch_.cancel();
  if (ssl_) {
    if (polite && SSL_is_init_finished(ssl_)) {
      ERR_clear_error();
      SSL_shutdown(ssl_);  // one try at close_notify; never waits
    }
    SSL_free(ssl_);
    ssl_ = nullptr;
  }
  ERR_clear_error();
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  sendBuffer_.clear();
  sendOffset_ = 0;
}

}  // namespace vx::detail
