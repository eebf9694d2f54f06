#include "KavoSmartQUIC/KavoSmartQUICClient.h"

#include <atomic>
#include <cstdio>
#include <mutex>

#include "Greeting.h"
#include "vx/socket/TcpSocket.h"
#include "vx/sys/Timer.h"

namespace {

enum class Phase { Idle, Connecting, Connected, Ended };

std::string newConnectionId() {
  static std::atomic<std::uint64_t> counter{0};
  char text[32];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(++counter) ^ 0x5851f42d4c957f2dULL);
  return text;
}

}  // namespace

// Everything runs on the client's queue, except sendData (any thread; the
// socket's write is thread-safe) and the setters, which are called before a
// start.
struct KavoSmartQUICClient::Impl : std::enable_shared_from_this<Impl> {
  vx::DispatchQueuePtr queue = vx::DispatchQueue::main();
  std::weak_ptr<KavoSmartQUICClientDelegate> delegate;
  std::weak_ptr<KavoSmartQUICClient> owner;
  vx::Clock::Duration connectTimeout = std::chrono::seconds(10);

  std::atomic<Phase> phase{Phase::Idle};
  // stopConnect() (or the destructor) ran: reports already queued are dropped.
  std::atomic<bool> stopped{false};
  vx::TcpSocketPtr socket;
  vx::ScopedTimer timeout;
  std::string greetingBuffer;
  std::string connectionId;
  std::string target;

  // Calls the delegate with the owner kept alive for the call.
  template <class... Args>
  void tell(Args&&... args) {
    if (stopped) return;
    auto client = owner.lock();
    auto receiver = delegate.lock();
    if (client && receiver) receiver->quicClient(*client, std::forward<Args>(args)...);
  }

  // The socket and the timer belong to the queue: a stop from elsewhere
  // (the last owner dropping the client on another thread) only marks the
  // end, which silences every report, and leaves the teardown to the queue.
  void end() {
    phase = Phase::Ended;
    if (queue->isCurrent()) {
      teardown();
    } else {
      queue->async([self = shared_from_this()] { self->teardown(); });
    }
  }

  void teardown() {
    timeout.reset();
    // The closed socket object stays: sendData may still read the pointer
    // from another thread, and only start() ever sets it.
    if (socket) socket->close();
  }

  void fail(std::int64_t code, std::string text, std::optional<vx::Error> underlying = std::nullopt) {
    end();
    vx::Error error(VXQUICErrorDomain, code, std::move(text));
    if (underlying) error.setUnderlyingError(*underlying);
    tell(static_cast<const vx::Error&>(error));
  }

  // Outcomes never arrive inside startConnect, even when it runs on the
  // queue: the caller may still be setting up.
  void failLater(std::int64_t code, std::string text) {
    end();
    queue->async([self = shared_from_this(), code, text = std::move(text)] {
      if (self->stopped) return;
      vx::Error error(VXQUICErrorDomain, code, text);
      self->tell(static_cast<const vx::Error&>(error));
    });
  }

  void start(const std::string& host, const std::optional<std::string>& ip, std::uint32_t port,
             std::uint64_t version, bool verify) {
    // Stopped before the queue came to the start: nothing to do.
    if (phase != Phase::Connecting) return;
    target = ip && !ip->empty() ? *ip : host;
    connectionId = newConnectionId();
    greetingBuffer.clear();
    if (target.empty() || host.empty() || port == 0 || port > 65535) {
      failLater(VXQUICErrorInvalidArgument, "startConnect: a host and a port from 1 to 65535 are needed");
      return;
    }
    vx::TcpSocketOptions options;
    options.connectTimeout = vx::Clock::Duration::zero();  // our own timer covers the greeting too
    socket = vx::TcpSocket::create(queue, options);
    std::weak_ptr<Impl> weak = weak_from_this();
    const std::string greeting = kavoquic::formatClientGreeting({host, version, verify});
    socket->setConnectedHandler([weak, greeting] {
      if (auto self = weak.lock()) (void)self->socket->write(greeting);
    });
    socket->setDataHandler([weak](const vx::Bytes& chunk) {
      if (auto self = weak.lock()) self->onData(chunk);
    });
    socket->setErrorHandler([weak](const vx::Error& error) {
      if (auto self = weak.lock()) self->onSocketError(error);
    });
    socket->setClosedHandler([weak] {
      if (auto self = weak.lock()) self->onPeerClosed();
    });
    if (connectTimeout > vx::Clock::Duration::zero()) {
      timeout = queue->after(connectTimeout, [weak] {
        auto self = weak.lock();
        if (self && self->phase == Phase::Connecting)
          self->fail(VXQUICErrorTimedOut, "no answer from " + self->target + " within the connect time-out");
      });
    }
    if (auto status = socket->connect(target, static_cast<std::uint16_t>(port)); !status) {
      failLater(VXQUICErrorConnectFailed,
                "cannot connect to " + target + ": " + status.error().localizedDescription());
    }
  }

  void onData(const vx::Bytes& chunk) {
    if (phase == Phase::Connected) {
      tell(chunk);
      return;
    }
    if (phase != Phase::Connecting) return;
    greetingBuffer.append(chunk.begin(), chunk.end());
    auto line = kavoquic::takeLine(greetingBuffer);
    if (!line) {
      if (greetingBuffer.size() > kavoquic::kMaxGreetingBytes)
        fail(VXQUICErrorHandshakeFailed, "the peer's greeting is too long");
      return;
    }
    auto answer = kavoquic::parsePeerAnswer(*line);
    if (!answer) {
      fail(VXQUICErrorHandshakeFailed, "the peer answered something other than a greeting");
      return;
    }
    if (!answer->accepted) {
      fail(answer->code != 0 ? answer->code : VXQUICErrorHandshakeFailed,
           answer->text.empty() ? "the peer refused the connection" : answer->text);
      return;
    }
    phase = Phase::Connected;
    timeout.reset();
    vx::Bytes rest(greetingBuffer.begin(), greetingBuffer.end());
    greetingBuffer.clear();
    auto keep = shared_from_this();
    tell(static_cast<const std::string&>(answer->text));
    if (!rest.empty() && phase == Phase::Connected) tell(rest);
  }

  void onSocketError(const vx::Error& error) {
    if (phase == Phase::Connected) {
      fail(VXQUICErrorConnectionLost, "the connection to " + target + " broke: " + error.localizedDescription(),
           error);
      return;
    }
    if (phase != Phase::Connecting) return;
    const bool timedOut = error.domain() == vx::kSocketErrorDomain && error.code() == ETIMEDOUT;
    fail(timedOut ? VXQUICErrorTimedOut : VXQUICErrorConnectFailed,
         "cannot connect to " + target + ": " + error.localizedDescription(), error);
  }

  void onPeerClosed() {
    if (phase == Phase::Connecting) {
      fail(VXQUICErrorHandshakeFailed, "the peer closed the connection before answering");
      return;
    }
    if (phase != Phase::Connected) return;
    end();
    tell(std::string("closed by peer"), connectionId, true);
  }
};

KavoSmartQUICClient::KavoSmartQUICClient() : impl_(std::make_shared<Impl>()) {}

KavoSmartQUICClient::~KavoSmartQUICClient() {
  impl_->stopped = true;
  if (impl_->phase != Phase::Ended) impl_->end();
}

void KavoSmartQUICClient::setQueue(vx::DispatchQueuePtr queue) {
  impl_->queue = queue ? std::move(queue) : vx::DispatchQueue::main();
}
const vx::DispatchQueuePtr& KavoSmartQUICClient::queue() const { return impl_->queue; }
void KavoSmartQUICClient::setDelegate(std::weak_ptr<KavoSmartQUICClientDelegate> delegate) {
  impl_->delegate = std::move(delegate);
}
void KavoSmartQUICClient::setConnectTimeout(vx::Clock::Duration timeout) { impl_->connectTimeout = timeout; }

void KavoSmartQUICClient::startConnect(const std::string& host, const std::optional<std::string>& ip,
                                       std::uint32_t port, std::uint64_t version, bool verify) {
  impl_->owner = weak_from_this();
  if (impl_->phase != Phase::Idle) {
    // Reported on the queue like every other outcome, never inline.
    impl_->queue->async([impl = impl_] {
      if (impl->stopped) return;
      vx::Error error(VXQUICErrorDomain, VXQUICErrorInvalidArgument, "startConnect: the client was started already");
      impl->tell(static_cast<const vx::Error&>(error));
    });
    return;
  }
  impl_->phase = Phase::Connecting;
  auto impl = impl_;
  auto run = [impl, host, ip, port, version, verify] { impl->start(host, ip, port, version, verify); };
  if (impl_->queue->isCurrent()) {
    // Outcomes still arrive later: the socket reports through the queue.
    run();
  } else {
    impl_->queue->async(run);
  }
}

void KavoSmartQUICClient::stopConnect() {
  impl_->stopped = true;
  if (impl_->phase == Phase::Ended) return;
  impl_->end();
}

void KavoSmartQUICClient::sendData(const vx::Bytes& data) {
  if (impl_->phase != Phase::Connected || !impl_->socket) return;
  (void)impl_->socket->write(data);
}

bool KavoSmartQUICClient::isConnected() const { return impl_->phase == Phase::Connected; }
const std::string& KavoSmartQUICClient::connectionId() const { return impl_->connectionId; }
