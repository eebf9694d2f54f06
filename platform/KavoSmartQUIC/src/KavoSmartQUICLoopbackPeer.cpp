#include "KavoSmartQUIC/KavoSmartQUICLoopbackPeer.h"

#include <list>
#include <mutex>

#include "Greeting.h"
#include "KavoSmartQUIC/KavoSmartQUICClient.h"
#include "vx/socket/TcpListener.h"
#include "vx/socket/TcpSocket.h"

namespace {

constexpr const char* kLoopback = "127.0.0.1";

struct Connection {
  vx::TcpSocketPtr downstream;  // the client
  vx::TcpSocketPtr upstream;    // the forward target, when forwarding
  std::string greetingBuffer;
  bool greeted = false;         // the greeting line has been read
  bool streaming = false;       // answered "+", bytes flow
  bool upstreamReady = false;
  std::string pendingUp;        // client bytes waiting for the upstream
};

}  // namespace

// Works on the queue it is given; the setters and counters may be used from
// any thread.
struct KavoSmartQUICLoopbackPeer::Impl : std::enable_shared_from_this<Impl> {
  vx::DispatchQueuePtr queue;
  std::uint16_t forwardPort = 0;
  vx::TcpListenerPtr listener;
  std::list<std::shared_ptr<Connection>> connections;

  mutable std::mutex mutex;  // settings and counters
  Mode mode = Mode::Forward;
  std::int64_t refusalCode = VXQUICErrorHandshakeFailed;
  std::string refusalText = "refused by the peer";
  std::string successMessage = "connected";
  std::size_t greetings = 0;
  kavoquic::ClientGreeting lastGreeting;
  std::vector<std::weak_ptr<Connection>> held;

  void onAccept(const vx::TcpSocketPtr& socket) {
    auto connection = std::make_shared<Connection>();
    connection->downstream = socket;
    connections.push_back(connection);
    std::weak_ptr<Impl> weakSelf = weak_from_this();
    std::weak_ptr<Connection> weak = connection;
    socket->setDataHandler([weakSelf, weak](const vx::Bytes& chunk) {
      auto self = weakSelf.lock();
      auto c = weak.lock();
      if (self && c) self->fromClient(c, chunk);
    });
    auto drop = [weakSelf, weak] {
      auto self = weakSelf.lock();
      auto c = weak.lock();
      if (self && c) self->drop(c);
    };
    socket->setClosedHandler(drop);
    socket->setErrorHandler([drop](const vx::Error&) { drop(); });
  }

  void fromClient(const std::shared_ptr<Connection>& c, const vx::Bytes& chunk) {
    if (c->greeted) {
      forwardUp(c, std::string(chunk.begin(), chunk.end()));
      return;
    }
    c->greetingBuffer.append(chunk.begin(), chunk.end());
    auto line = kavoquic::takeLine(c->greetingBuffer);
    if (!line) {
      if (c->greetingBuffer.size() > kavoquic::kMaxGreetingBytes) refuse(c, VXQUICErrorHandshakeFailed, "greeting too long");
      return;
    }
    c->greeted = true;
    c->pendingUp = std::move(c->greetingBuffer);
    auto greeting = kavoquic::parseClientGreeting(*line);
    if (!greeting) {
      refuse(c, VXQUICErrorHandshakeFailed, "not a greeting");
      return;
    }
    Mode current;
    std::int64_t code;
    std::string text;
    {
      std::lock_guard lock(mutex);
      ++greetings;
      lastGreeting = *greeting;
      current = mode;
      code = refusalCode;
      text = refusalText;
      if (current == Mode::Hold) held.push_back(c);
    }
    if (current == Mode::Refuse) refuse(c, code, text);
    if (current == Mode::Forward) accept(c);
  }

  void accept(const std::shared_ptr<Connection>& c) {
    if (!c->downstream || c->downstream->isClosed()) return;
    if (forwardPort == 0) {  // echo
      c->upstreamReady = true;
      answer(c);
      return;
    }
    c->upstream = vx::TcpSocket::create(queue);
    std::weak_ptr<Impl> weakSelf = weak_from_this();
    std::weak_ptr<Connection> weak = c;
    c->upstream->setConnectedHandler([weakSelf, weak] {
      auto self = weakSelf.lock();
      auto conn = weak.lock();
      if (!self || !conn) return;
      conn->upstreamReady = true;
      self->answer(conn);
    });
    c->upstream->setDataHandler([weak](const vx::Bytes& chunk) {
      if (auto conn = weak.lock(); conn && conn->downstream) (void)conn->downstream->write(chunk);
    });
    auto lost = [weakSelf, weak] {
      auto self = weakSelf.lock();
      auto conn = weak.lock();
      if (!self || !conn) return;
      if (!conn->streaming) {
        self->refuse(conn, VXQUICErrorConnectFailed, "the peer could not reach its upstream");
        return;
      }
      self->drop(conn);
    };
    c->upstream->setClosedHandler(lost);
    c->upstream->setErrorHandler([lost](const vx::Error&) { lost(); });
    if (!c->upstream->connect(kLoopback, forwardPort)) refuse(c, VXQUICErrorConnectFailed, "bad upstream port");
  }

  void answer(const std::shared_ptr<Connection>& c) {
    std::string message;
    {
      std::lock_guard lock(mutex);
      message = successMessage;
    }
    c->streaming = true;
    (void)c->downstream->write(kavoquic::formatAcceptance(message));
    if (!c->pendingUp.empty()) forwardUp(c, std::exchange(c->pendingUp, {}));
  }

  void forwardUp(const std::shared_ptr<Connection>& c, std::string bytes) {
    if (!c->streaming || !c->upstreamReady) {
      c->pendingUp += bytes;
      return;
    }
    if (c->upstream) (void)c->upstream->write(bytes);
    else (void)c->downstream->write(bytes);  // echo
  }

  void refuse(const std::shared_ptr<Connection>& c, std::int64_t code, const std::string& text) {
    if (c->downstream) (void)c->downstream->write(kavoquic::formatRefusal(code, text));
    // The socket flushes the refusal before it is closed by the client,
    // which ends the connection on reading it.
    if (c->upstream) c->upstream->close();
    c->upstream.reset();
  }

  void drop(const std::shared_ptr<Connection>& c) {
    if (c->downstream) c->downstream->close();
    if (c->upstream) c->upstream->close();
    connections.remove(c);
  }

  std::vector<std::shared_ptr<Connection>> takeHeld() {
    std::vector<std::shared_ptr<Connection>> out;
    std::lock_guard lock(mutex);
    for (auto& weak : held) {
      if (auto c = weak.lock()) out.push_back(c);
    }
    held.clear();
    return out;
  }

  void closeAll() {
    auto all = connections;
    for (auto& c : all) drop(c);
    std::lock_guard lock(mutex);
    held.clear();
  }
};

KavoSmartQUICLoopbackPeer::KavoSmartQUICLoopbackPeer() : impl_(std::make_shared<Impl>()) {}

vx::Result<std::shared_ptr<KavoSmartQUICLoopbackPeer>> KavoSmartQUICLoopbackPeer::start(vx::DispatchQueuePtr queue,
                                                                                        std::uint16_t forwardPort) {
  std::shared_ptr<KavoSmartQUICLoopbackPeer> peer(new KavoSmartQUICLoopbackPeer());
  auto impl = peer->impl_;
  impl->queue = queue ? std::move(queue) : vx::DispatchQueue::main();
  impl->forwardPort = forwardPort;
  std::weak_ptr<Impl> weak = impl;
  auto listener = vx::TcpListener::listen(impl->queue, kLoopback, 0, [weak](const vx::TcpSocketPtr& socket) {
    if (auto self = weak.lock()) self->onAccept(socket);
  });
  if (!listener) return listener.error();
  impl->listener = listener.value();
  return peer;
}

KavoSmartQUICLoopbackPeer::~KavoSmartQUICLoopbackPeer() { stop(); }

std::uint16_t KavoSmartQUICLoopbackPeer::port() const { return impl_->listener ? impl_->listener->port() : 0; }

void KavoSmartQUICLoopbackPeer::setMode(Mode mode) {
  std::lock_guard lock(impl_->mutex);
  impl_->mode = mode;
}

void KavoSmartQUICLoopbackPeer::setRefusal(std::int64_t code, std::string message) {
  std::lock_guard lock(impl_->mutex);
  impl_->refusalCode = code;
  impl_->refusalText = std::move(message);
}

void KavoSmartQUICLoopbackPeer::setSuccessMessage(std::string message) {
  std::lock_guard lock(impl_->mutex);
  impl_->successMessage = std::move(message);
}

std::size_t KavoSmartQUICLoopbackPeer::greetingCount() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->greetings;
}

std::size_t KavoSmartQUICLoopbackPeer::heldCount() const {
  std::lock_guard lock(impl_->mutex);
  std::size_t count = 0;
  for (auto& weak : impl_->held) count += weak.expired() ? 0 : 1;
  return count;
}

std::string KavoSmartQUICLoopbackPeer::lastGreetingHost() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->lastGreeting.host;
}

std::uint64_t KavoSmartQUICLoopbackPeer::lastGreetingVersion() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->lastGreeting.version;
}

bool KavoSmartQUICLoopbackPeer::lastGreetingVerify() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->lastGreeting.verify;
}

void KavoSmartQUICLoopbackPeer::release() {
  auto impl = impl_;
  impl->queue->async([impl] {
    for (auto& c : impl->takeHeld()) impl->accept(c);
  });
}

void KavoSmartQUICLoopbackPeer::refuseHeld() {
  auto impl = impl_;
  impl->queue->async([impl] {
    std::int64_t code;
    std::string text;
    {
      std::lock_guard lock(impl->mutex);
      code = impl->refusalCode;
      text = impl->refusalText;
    }
    for (auto& c : impl->takeHeld()) impl->refuse(c, code, text);
  });
}

void KavoSmartQUICLoopbackPeer::closeConnections() {
  auto impl = impl_;
  impl->queue->async([impl] { impl->closeAll(); });
}

void KavoSmartQUICLoopbackPeer::stop() {
  auto impl = impl_;
  auto work = [impl] {
    if (impl->listener) impl->listener->close();
    impl->closeAll();
  };
  if (impl->queue->isCurrent()) work();
  else impl->queue->sync(work);
}
