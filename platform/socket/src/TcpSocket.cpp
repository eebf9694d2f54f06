#include "vx/socket/TcpSocket.h"

#include "StreamCore.h"

namespace vx {

std::shared_ptr<TcpSocket> TcpSocket::create(DispatchQueuePtr queue, TcpSocketOptions options) {
  if (!queue) queue = DispatchQueue::main();
  return std::shared_ptr<TcpSocket>(
      new TcpSocket(std::make_shared<detail::StreamCore>(std::move(queue), std::move(options))));
}

TcpSocket::TcpSocket(std::shared_ptr<detail::StreamCore> core) : core_(std::move(core)) {}

TcpSocket::~TcpSocket() { core_->close(); }

void TcpSocket::setConnectedHandler(ConnectedHandler handler) { core_->onConnected = std::move(handler); }
void TcpSocket::setDataHandler(DataHandler handler) { core_->onData = std::move(handler); }
void TcpSocket::setErrorHandler(ErrorHandler handler) { core_->onError = std::move(handler); }
void TcpSocket::setClosedHandler(ClosedHandler handler) { core_->onClosed = std::move(handler); }

Status TcpSocket::connect(const std::string& host, std::uint16_t port) { return core_->connect(host, port); }

Status TcpSocket::write(const Bytes& data) { return core_->write(data.data(), data.size()); }
Status TcpSocket::write(const std::string& data) {
  return core_->write(reinterpret_cast<const std::uint8_t*>(data.data()), data.size());
}

void TcpSocket::close() { core_->close(); }

bool TcpSocket::isConnected() const { return core_->isConnected(); }
bool TcpSocket::isClosed() const { return core_->isClosed(); }
std::size_t TcpSocket::pendingSendBytes() const { return core_->pendingSendBytes(); }
std::optional<SocketAddress> TcpSocket::localAddress() const { return core_->localAddress(); }
std::optional<SocketAddress> TcpSocket::remoteAddress() const { return core_->remoteAddress(); }
const std::string& TcpSocket::host() const { return core_->host(); }
std::uint16_t TcpSocket::port() const { return core_->port(); }
const DispatchQueuePtr& TcpSocket::queue() const { return core_->queue(); }
std::vector<Bytes> TcpSocket::peerCertificateChain() const { return core_->peerChain(); }

}  // namespace vx
