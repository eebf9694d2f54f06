#include "vx/mqtt/SocketStreamTransport.h"

#include <mutex>

namespace vx::mqtt {

// Settings shared by the public accessors; the connection itself is built on
// the socket layer.
struct SocketStreamTransport::Impl {
  mutable std::mutex mutex;
  bool tls = true;
  ServerTrustPolicyPtr policy;
  std::vector<Bytes> certificates;
  double connectTimeout = 30;
};

SocketStreamTransport::SocketStreamTransport() : impl_(std::make_shared<Impl>()) {}
SocketStreamTransport::~SocketStreamTransport() = default;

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
  performOnQueueSync([this] {
    setState(TransportState::Opening);
    streamDidFail(Stream::Decoder,
                  Error(kStreamErrorDomain, kStreamBadAddressCode, "socket layer not yet available"));
  });
}

void SocketStreamTransport::close() {
  performOnQueueSync([this] { setState(TransportState::Closing); });
}

bool SocketStreamTransport::send(const Bytes&) { return false; }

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
