#include "vx/mqtt/SocketStreamTransport.h"

#include <mutex>

#include "TrustAnchors.h"
#include "vx/socket/SocketError.h"
#include "vx/socket/TcpSocket.h"

namespace vx::mqtt {

namespace {

bool isTrustFailure(const Error& e) {
  return e.domain() == kTlsErrorDomain &&
         (e.code() == kTlsErrorCertificateUntrusted || e.code() == kTlsErrorHostNameMismatch ||
          e.code() == kTlsErrorRejectedByTrustCheck);
}

// A refused certificate is reported as one code whatever the reason, the
// socket layer's error kept underneath.
Error streamError(const Error& e, const std::string& checkedName) {
  if (!isTrustFailure(e)) return e;
  Error out(kStreamErrorDomain, kServerTrustFailedCode,
            "the server's certificate is not trusted for " + checkedName);
  out.setUnderlyingError(e);
  return out;
}

}  // namespace

struct SocketStreamTransport::Impl {
  mutable std::mutex mutex;
  bool tls = true;
  ServerTrustPolicyPtr policy;
  std::vector<Bytes> certificates;
  double connectTimeout = 30;
  TcpSocketPtr socket;            // the connection in use, if any
  std::uint64_t generation = 0;   // one per open(); reports of older sockets are dropped
  std::string checkedName;        // the name the certificate was checked for

  bool isCurrent(std::uint64_t gen) const {
    std::lock_guard lock(mutex);
    return gen == generation && socket != nullptr;
  }
  // Forgets the socket of `gen` (it has ended); true when it was current.
  bool release(std::uint64_t gen) {
    std::lock_guard lock(mutex);
    if (gen != generation || !socket) return false;
    socket.reset();
    return true;
  }
};

SocketStreamTransport::SocketStreamTransport() : impl_(std::make_shared<Impl>()) {}

SocketStreamTransport::~SocketStreamTransport() {
  TcpSocketPtr socket;
  {
    std::lock_guard lock(impl_->mutex);
    socket = std::move(impl_->socket);
  }
  // Dropping the last reference closes the socket; no report follows.
}

bool SocketStreamTransport::tls() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->tls;
}
void SocketStreamTransport::setTls(bool tls) {
  std::lock_guard lock(impl_->mutex);
  impl_->tls = tls;
}
ServerTrustPolicyPtr SocketStreamTransport::securityPolicy() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->policy;
}
void SocketStreamTransport::setSecurityPolicy(ServerTrustPolicyPtr policy) {
  std::lock_guard lock(impl_->mutex);
  impl_->policy = std::move(policy);
}
std::vector<Bytes> SocketStreamTransport::certificates() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->certificates;
}
void SocketStreamTransport::setCertificates(std::vector<Bytes> certificates) {
  std::lock_guard lock(impl_->mutex);
  impl_->certificates = std::move(certificates);
}
double SocketStreamTransport::connectTimeout() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->connectTimeout;
}
void SocketStreamTransport::setConnectTimeout(double seconds) {
  std::lock_guard lock(impl_->mutex);
  impl_->connectTimeout = seconds;
}

void SocketStreamTransport::open() {
  if (!queue()) setQueue(DispatchQueue::main());
  const DispatchQueuePtr q = queue();
  std::weak_ptr<SocketStreamTransport> weakSelf = weak_from_this();

  performOnQueueSync([this, q, weakSelf] {
    const std::string host = this->host();
    const std::uint32_t port = this->port();

    TcpSocketOptions options;
    TcpSocketPtr previous;
    std::uint64_t gen;
    {
      std::lock_guard lock(impl_->mutex);
      options.connectTimeout = durationFromSeconds(impl_->connectTimeout);
      if (impl_->tls) {
        if (!impl_->policy) impl_->policy = ServerTrustPolicy::defaultPolicy();
        TlsClientOptions tls;
        tls.verifyName = impl_->policy->domainToCheck(host);
        tls.anchors = trustAnchorsOf(*impl_->policy);
        impl_->checkedName = tls.verifyName;
        options.tls = std::move(tls);
      }
      previous = std::move(impl_->socket);
      gen = ++impl_->generation;
    }
    if (previous) previous->close();
    setState(TransportState::Opening);

    // A failure known at once still arrives later, on the queue, like any
    // other outcome of open().
    auto failLater = [q, weakSelf, gen](Error error) {
      q->async([weakSelf, gen, error] {
        auto self = weakSelf.lock();
        if (!self) return;
        {
          std::lock_guard lock(self->impl_->mutex);
          if (gen != self->impl_->generation) return;
          self->impl_->socket.reset();
        }
        self->streamDidFail(Stream::Decoder, error);
      });
    };
    if (host.empty() || port == 0 || port > 65535) {
      failLater(Error(kStreamErrorDomain, kStreamBadAddressCode,
                      "no host or port to connect to (" + host + ":" + std::to_string(port) + ")"));
      return;
    }

    TcpSocketPtr socket = TcpSocket::create(q, std::move(options));
    socket->setConnectedHandler([weakSelf, gen] {
      auto self = weakSelf.lock();
      if (!self || !self->impl_->isCurrent(gen)) return;
      self->streamDidOpen(Stream::Decoder);
      if (self->impl_->isCurrent(gen)) self->streamDidOpen(Stream::Encoder);
    });
    socket->setDataHandler([weakSelf, gen](const Bytes& chunk) {
      auto self = weakSelf.lock();
      if (self && self->impl_->isCurrent(gen)) self->notifyDidReceive(chunk);
    });
    socket->setErrorHandler([weakSelf, gen](const Error& error) {
      auto self = weakSelf.lock();
      if (!self || !self->impl_->release(gen)) return;
      std::string name;
      {
        std::lock_guard lock(self->impl_->mutex);
        name = self->impl_->checkedName;
      }
      self->streamDidFail(Stream::Decoder, streamError(error, name));
    });
    socket->setClosedHandler([weakSelf, gen] {
      auto self = weakSelf.lock();
      if (!self || !self->impl_->release(gen)) return;
      self->streamDidEnd(Stream::Decoder);
      self->streamDidEnd(Stream::Encoder);
    });
    {
      std::lock_guard lock(impl_->mutex);
      impl_->socket = socket;
    }
    if (Status started = socket->connect(host, static_cast<std::uint16_t>(port)); !started.ok())
      failLater(started.error());
  });
}

void SocketStreamTransport::close() {
  performOnQueueSync([this] {
    TcpSocketPtr socket;
    {
      std::lock_guard lock(impl_->mutex);
      socket = std::move(impl_->socket);
      ++impl_->generation;
    }
    setState(TransportState::Closing);
    // Closed and detached: a close we asked for raises no did close.
    if (socket) socket->close();
  });
}

bool SocketStreamTransport::send(const Bytes& data) {
  if (state() != TransportState::Open) return false;
  TcpSocketPtr socket;
  {
    std::lock_guard lock(impl_->mutex);
    socket = impl_->socket;
  }
  return socket && socket->write(data).ok();
}

void SocketStreamTransport::streamDidOpen(Stream stream) {
  if (stream != Stream::Encoder) return;
  setState(TransportState::Open);
  notifyDidOpen();
}

void SocketStreamTransport::streamDidFail(Stream, const Error& error) {
  setState(TransportState::Closing);
  notifyDidFail(error);
}

void SocketStreamTransport::streamDidEnd(Stream stream) {
  if (stream != Stream::Decoder) return;
  setState(TransportState::Closed);
  notifyDidClose();
}

}  // namespace vx::mqtt
