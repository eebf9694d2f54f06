#include "vx/mqtt/Session.h"

#include <map>
#include <mutex>
#include <utility>

#include "vx/sys/Clock.h"
#include "vx/sys/Timer.h"

namespace vx::mqtt {

namespace {

Error sessionError(ErrorCode code, std::string message) {
  return Error(kErrorDomain, static_cast<std::int64_t>(code), std::move(message));
}

Error refusalError(std::uint8_t returnCode) {
  const char* text = nullptr;
  switch (returnCode) {
    case 1: text = "connection refused: unacceptable protocol version"; break;
    case 2: text = "connection refused: identifier rejected"; break;
    case 3: text = "connection refused: server unavailable"; break;
    case 4: text = "connection refused: bad user name or password"; break;
    case 5: text = "connection refused: not authorized"; break;
    default: break;
  }
  return Error(kErrorDomain, returnCode,
               text ? text : "connection refused with code " + std::to_string(returnCode));
}

QoS wireQoS(QosLevel level) {
  return level == QosLevel::AtMostOnce ? QoS::AtMostOnce : QoS::AtLeastOnce;
}

bool isLive(SessionStatus s) { return s == SessionStatus::Connecting || s == SessionStatus::Connected; }
bool isConnecting(SessionStatus s) { return s == SessionStatus::Connecting; }

}  // namespace

struct Session::State {
  enum class OpKind { Subscribe, Unsubscribe, Publish };
  struct PendingOp {
    OpKind kind;
    Completion completion;
  };

  explicit State(SessionOptions opts)
      : options(std::move(opts)),
        callbackQueue(options.queue ? options.queue : DispatchQueue::main()),
        decoder(options.maxIncomingRemainingLength) {}

  const SessionOptions options;
  const DispatchQueuePtr callbackQueue;

  mutable std::mutex mutex;
  std::weak_ptr<SessionDelegate> delegate;
  std::shared_ptr<Transport> transport;
  SessionStatus status = SessionStatus::Created;
  Decoder decoder;
  Completion connectCompletion;
  std::map<std::uint16_t, PendingOp> pending;  // by packet id
  std::uint16_t nextPacketId = 1;
  std::uint64_t generation = 0;  // one per connect(); stale timers and sends check it
  bool awaitingPingResponse = false;
  ScopedTimer keepAliveTimer;
  ScopedTimer connectTimer;

  // Packet ids are shared by publishes, subscribes and unsubscribes; an id
  // still waiting for its answer is never handed out again. 0 when all are
  // taken. Called under the mutex.
  std::uint16_t allocatePacketId() {
    for (std::uint32_t tries = 0; tries < 65535; ++tries) {
      const std::uint16_t id = nextPacketId;
      nextPacketId = nextPacketId == 65535 ? 1 : static_cast<std::uint16_t>(nextPacketId + 1);
      if (pending.find(id) == pending.end()) return id;
    }
    return 0;
  }
};

// What a step decided to do once the lock is released: packets to send, the
// transport to close, callbacks for the callback queue (in order).
struct Session::Effects {
  std::vector<std::pair<Bytes, std::uint16_t>> sends;  // packet, id to fail if it cannot go
  bool closeTransport = false;
  Bytes sendBeforeClose;  // DISCONNECT, written just before the transport closes
  std::vector<std::function<void()>> callbacks;
};

std::shared_ptr<Session> Session::create(SessionOptions options) {
  return std::shared_ptr<Session>(new Session(std::move(options)));
}

Session::Session(SessionOptions options) : state_(std::make_unique<State>(std::move(options))) {}

Session::~Session() {
  std::shared_ptr<Transport> transport;
  {
    std::lock_guard lock(state_->mutex);
    state_->keepAliveTimer.reset();
    state_->connectTimer.reset();
    if (isLive(state_->status)) transport = state_->transport;
  }
  // Nobody is left to hear of a connection that ends with the session.
  if (transport) {
    transport->setDelegate({});
    transport->close();
  }
}

const SessionOptions& Session::options() const { return state_->options; }

void Session::setDelegate(std::weak_ptr<SessionDelegate> delegate) {
  std::lock_guard lock(state_->mutex);
  state_->delegate = std::move(delegate);
}

void Session::setTransport(std::shared_ptr<Transport> transport) {
  if (transport) transport->setDelegate(weak_from_this());
  std::lock_guard lock(state_->mutex);
  state_->transport = std::move(transport);
}

std::shared_ptr<Transport> Session::transport() const {
  std::lock_guard lock(state_->mutex);
  return state_->transport;
}

SessionStatus Session::status() const {
  std::lock_guard lock(state_->mutex);
  return state_->status;
}

std::string Session::host() const {
  auto t = transport();
  return t ? t->host() : std::string();
}

std::vector<std::uint16_t> Session::inFlightMessageIds() const {
  std::lock_guard lock(state_->mutex);
  std::vector<std::uint16_t> ids;
  for (const auto& [id, op] : state_->pending)
    if (op.kind == State::OpKind::Publish) ids.push_back(id);
  return ids;
}

// ---- running effects outside the lock ----

void Session::completeLater(Effects& fx, Completion completion, std::optional<Error> error) {
  if (!completion) return;
  fx.callbacks.push_back([c = std::move(completion), e = std::move(error)] { c(e); });
}

void Session::eventLater(Effects& fx, SessionEvent event, std::optional<Error> error) {
  std::weak_ptr<SessionDelegate> weakDelegate = state_->delegate;
  std::weak_ptr<Session> weakSelf = weak_from_this();
  fx.callbacks.push_back([weakDelegate, weakSelf, event, e = std::move(error)] {
    auto self = weakSelf.lock();
    auto delegate = weakDelegate.lock();
    if (self && delegate) delegate->handleEvent(*self, event, e);
  });
}

void Session::apply(Effects fx, const std::shared_ptr<Transport>& transport) {
  if (transport && (!fx.sends.empty() || fx.closeTransport)) {
    std::weak_ptr<Session> weakSelf = weak_from_this();
    auto work = [weakSelf, transport, sends = std::move(fx.sends), close = fx.closeTransport,
                 last = std::move(fx.sendBeforeClose)] {
      for (const auto& [wire, id] : sends) {
        if (transport->send(wire) || id == 0) continue;
        if (auto self = weakSelf.lock()) self->failOperation(id);
      }
      if (close) {
        if (!last.empty()) (void)transport->send(last);
        transport->close();
      }
    };
    const DispatchQueuePtr q = transport->queue();
    if (!q || q->isCurrent()) {
      work();
    } else if (fx.closeTransport) {
      q->sync(work);  // close() is synchronous: the caller learns the transport is shut
    } else {
      q->async(std::move(work));
    }
  }
  if (!fx.callbacks.empty()) {
    state_->callbackQueue->async([callbacks = std::move(fx.callbacks)] {
      for (const auto& cb : callbacks) cb();
    });
  }
}

void Session::failOperation(std::uint16_t packetId) {
  Effects fx;
  {
    std::lock_guard lock(state_->mutex);
    auto it = state_->pending.find(packetId);
    if (it == state_->pending.end()) return;
    completeLater(fx, std::move(it->second.completion),
                  sessionError(ErrorCode::TransportFailed, "the transport did not take the packet"));
    state_->pending.erase(it);
  }
  apply(std::move(fx), nullptr);
}

// Ends the network session: timers stop, every waiting completion gets an
// error, the delegate hears `event`. Called under the mutex.
void Session::endLocked(Effects& fx, SessionStatus status, SessionEvent event,
                        std::optional<Error> eventError, const Error& completionError) {
  State& s = *state_;
  s.status = status;
  s.keepAliveTimer.reset();
  s.connectTimer.reset();
  s.awaitingPingResponse = false;
  ++s.generation;
  // The attempt's own completion hears the cause itself; operations that
  // were waiting hear that the session ended (with the cause underneath).
  completeLater(fx, std::exchange(s.connectCompletion, nullptr),
                eventError ? *eventError : completionError);
  eventLater(fx, event, std::move(eventError));
  for (auto& [id, op] : s.pending) completeLater(fx, std::move(op.completion), completionError);
  s.pending.clear();
}

void Session::failLocked(Effects& fx, SessionStatus status, SessionEvent event, const Error& error) {
  Error forWaiting = sessionError(ErrorCode::SessionClosed, "the session ended: " + error.description());
  forWaiting.setUnderlyingError(error);
  endLocked(fx, status, event, error, forWaiting);
  fx.closeTransport = true;
}

// ---- operations ----

void Session::connect(Completion completion) {
  Effects fx;
  std::shared_ptr<Transport> transport;
  {
    std::lock_guard lock(state_->mutex);
    State& s = *state_;
    if (isLive(s.status)) {
      completeLater(fx, std::move(completion),
                    sessionError(ErrorCode::InvalidArgument, "the session is already connecting or connected"));
    } else if (!s.transport) {
      completeLater(fx, std::move(completion), sessionError(ErrorCode::InvalidArgument, "no transport"));
    } else if (s.options.protocolLevel != 4) {
      completeLater(fx, std::move(completion),
                    sessionError(ErrorCode::InvalidArgument, "only protocol level 4 (3.1.1) is spoken"));
    } else if (s.options.willFlag && s.options.willQoS == QosLevel::ExactlyOnce) {
      completeLater(fx, std::move(completion),
                    sessionError(ErrorCode::QoSNotSupported, "a will at QoS 2 is not supported"));
    } else {
      s.status = SessionStatus::Connecting;
      s.decoder = Decoder(s.options.maxIncomingRemainingLength);
      s.connectCompletion = std::move(completion);
      s.awaitingPingResponse = false;
      const std::uint64_t generation = ++s.generation;
      if (s.options.connectTimeout > 0) {
        std::weak_ptr<Session> weakSelf = weak_from_this();
        s.connectTimer = s.callbackQueue->after(durationFromSeconds(s.options.connectTimeout),
                                                [weakSelf, generation] {
                                                  if (auto self = weakSelf.lock()) self->connectTimedOut(generation);
                                                });
      }
      transport = s.transport;
    }
  }
  apply(std::move(fx), nullptr);
  if (!transport) return;
  const DispatchQueuePtr q = transport->queue();
  if (!q || q->isCurrent()) {
    transport->open();
  } else {
    q->async([transport] { transport->open(); });
  }
}

void Session::connectTimedOut(std::uint64_t generation) {
  Effects fx;
  std::shared_ptr<Transport> transport;
  {
    std::lock_guard lock(state_->mutex);
    if (state_->generation != generation || state_->status != SessionStatus::Connecting) return;
    failLocked(fx, SessionStatus::Error, SessionEvent::ConnectionError,
               sessionError(ErrorCode::ConnectTimeout, "no answer to CONNECT within the connect time-out"));
    transport = state_->transport;
  }
  apply(std::move(fx), transport);
}

void Session::close(Completion completion) {
  Effects fx;
  std::shared_ptr<Transport> transport;
  {
    std::lock_guard lock(state_->mutex);
    State& s = *state_;
    transport = s.transport;
    if (isLive(s.status)) {
      if (s.status == SessionStatus::Connected) {
        auto wire = encode(Disconnect{});
        if (wire.ok()) fx.sendBeforeClose = std::move(wire).value();
      }
      s.status = SessionStatus::Disconnecting;
      endLocked(fx, SessionStatus::Closed, SessionEvent::ConnectionClosed, std::nullopt,
                sessionError(ErrorCode::SessionClosed, "the session was closed"));
    }
    fx.closeTransport = transport != nullptr;
    completeLater(fx, std::move(completion), std::nullopt);
  }
  apply(std::move(fx), transport);
}

void Session::subscribe(const std::string& topic, QosLevel qos, Completion completion) {
  Effects fx;
  std::shared_ptr<Transport> transport;
  {
    std::lock_guard lock(state_->mutex);
    State& s = *state_;
    if (qos == QosLevel::ExactlyOnce) {
      completeLater(fx, std::move(completion),
                    sessionError(ErrorCode::QoSNotSupported, "QoS 2 is not supported"));
    } else if (topic.empty()) {
      completeLater(fx, std::move(completion), sessionError(ErrorCode::InvalidArgument, "empty topic filter"));
    } else if (s.status != SessionStatus::Connected) {
      completeLater(fx, std::move(completion), sessionError(ErrorCode::NotConnected, "not connected"));
    } else if (const std::uint16_t id = s.allocatePacketId(); id == 0) {
      completeLater(fx, std::move(completion),
                    sessionError(ErrorCode::TooManyInFlight, "every packet id is in flight"));
    } else {
      auto wire = encode(Subscribe{id, {Subscription{topic, wireQoS(qos)}}});
      if (!wire.ok()) {
        completeLater(fx, std::move(completion), wire.error());
      } else {
        s.pending.emplace(id, State::PendingOp{State::OpKind::Subscribe, std::move(completion)});
        fx.sends.emplace_back(std::move(wire).value(), id);
        transport = s.transport;
      }
    }
  }
  apply(std::move(fx), transport);
}

void Session::unsubscribe(const std::string& topic, Completion completion) {
  Effects fx;
  std::shared_ptr<Transport> transport;
  {
    std::lock_guard lock(state_->mutex);
    State& s = *state_;
    if (topic.empty()) {
      completeLater(fx, std::move(completion), sessionError(ErrorCode::InvalidArgument, "empty topic filter"));
    } else if (s.status != SessionStatus::Connected) {
      completeLater(fx, std::move(completion), sessionError(ErrorCode::NotConnected, "not connected"));
    } else if (const std::uint16_t id = s.allocatePacketId(); id == 0) {
      completeLater(fx, std::move(completion),
                    sessionError(ErrorCode::TooManyInFlight, "every packet id is in flight"));
    } else {
      auto wire = encode(Unsubscribe{id, {topic}});
      if (!wire.ok()) {
        completeLater(fx, std::move(completion), wire.error());
      } else {
        s.pending.emplace(id, State::PendingOp{State::OpKind::Unsubscribe, std::move(completion)});
        fx.sends.emplace_back(std::move(wire).value(), id);
        transport = s.transport;
      }
    }
  }
  apply(std::move(fx), transport);
}

std::uint16_t Session::publish(const Bytes& data, const std::string& topic, bool retain, QosLevel qos,
                               Completion completion) {
  Effects fx;
  std::shared_ptr<Transport> transport;
  std::uint16_t result = 0;
  {
    std::lock_guard lock(state_->mutex);
    State& s = *state_;
    if (qos == QosLevel::ExactlyOnce) {
      completeLater(fx, std::move(completion),
                    sessionError(ErrorCode::QoSNotSupported, "QoS 2 is not supported"));
    } else if (topic.empty() || topic.find_first_of("+#") != std::string::npos) {
      completeLater(fx, std::move(completion),
                    sessionError(ErrorCode::InvalidArgument, "a publish topic is not empty and has no wildcard"));
    } else if (s.status != SessionStatus::Connected) {
      completeLater(fx, std::move(completion), sessionError(ErrorCode::NotConnected, "not connected"));
    } else {
      Publish p;
      p.topic = topic;
      p.qos = wireQoS(qos);
      p.retain = retain;
      p.payload = data;
      if (qos == QosLevel::AtLeastOnce) p.packetId = s.allocatePacketId();
      if (qos == QosLevel::AtLeastOnce && p.packetId == 0) {
        completeLater(fx, std::move(completion),
                      sessionError(ErrorCode::TooManyInFlight, "every packet id is in flight"));
      } else if (auto wire = encode(p); !wire.ok()) {
        completeLater(fx, std::move(completion), wire.error());
      } else {
        transport = s.transport;
        if (qos == QosLevel::AtLeastOnce) {
          s.pending.emplace(p.packetId, State::PendingOp{State::OpKind::Publish, std::move(completion)});
          fx.sends.emplace_back(std::move(wire).value(), p.packetId);
          result = p.packetId;
        } else {
          // QoS 0 has no answer: done once the transport has it.
          fx.sends.emplace_back(std::move(wire).value(), 0);
          completeLater(fx, std::move(completion), std::nullopt);
        }
      }
    }
  }
  apply(std::move(fx), transport);
  return result;
}

// ---- keep-alive ----

void Session::scheduleKeepAliveLocked() {
  State& s = *state_;
  if (s.options.keepAliveInterval == 0) return;
  std::weak_ptr<Session> weakSelf = weak_from_this();
  const std::uint64_t generation = s.generation;
  s.keepAliveTimer = s.callbackQueue->after(std::chrono::seconds(s.options.keepAliveInterval),
                                            [weakSelf, generation] {
                                              if (auto self = weakSelf.lock()) self->keepAliveTick(generation);
                                            });
}

void Session::keepAliveTick(std::uint64_t generation) {
  Effects fx;
  std::shared_ptr<Transport> transport;
  {
    std::lock_guard lock(state_->mutex);
    State& s = *state_;
    if (s.generation != generation || s.status != SessionStatus::Connected) return;
    transport = s.transport;
    if (s.awaitingPingResponse) {
      failLocked(fx, SessionStatus::Error, SessionEvent::ConnectionError,
                 sessionError(ErrorCode::KeepAliveTimeout, "no PINGRESP within the keep-alive interval"));
    } else {
      auto wire = encode(PingReq{});
      if (wire.ok()) fx.sends.emplace_back(std::move(wire).value(), 0);
      s.awaitingPingResponse = true;
      scheduleKeepAliveLocked();
    }
  }
  apply(std::move(fx), transport);
}

// ---- transport notifications ----

void Session::whileCurrent(Transport& transport, bool (*accepts)(SessionStatus),
                           const std::function<void(State&, Effects&)>& work) {
  Effects fx;
  std::shared_ptr<Transport> t;
  {
    std::lock_guard lock(state_->mutex);
    State& s = *state_;
    // A replaced or closed transport may still report; only the current one
    // speaks for the session.
    if (&transport != s.transport.get() || !accepts(s.status)) return;
    t = s.transport;
    work(s, fx);
  }
  apply(std::move(fx), t);
}

void Session::transportDidOpen(Transport& transport) {
  whileCurrent(transport, isConnecting, [&](State& s, Effects& fx) {
    Connect c;
    c.clientId = s.options.clientId;
    c.cleanSession = s.options.cleanSession;
    c.keepAliveSeconds = s.options.keepAliveInterval;
    if (!s.options.userName.empty()) c.userName = s.options.userName;
    if (!s.options.password.empty()) {
      if (!c.userName) c.userName = std::string();  // 3.1.1 has no password without a user name
      c.password = Bytes(s.options.password.begin(), s.options.password.end());
    }
    if (s.options.willFlag)
      c.will = Will{s.options.willTopic, s.options.willMessage, wireQoS(s.options.willQoS),
                    s.options.willRetainFlag};
    auto wire = encode(c);
    if (!wire.ok()) {
      failLocked(fx, SessionStatus::Error, SessionEvent::ProtocolError, wire.error());
    } else {
      fx.sends.emplace_back(std::move(wire).value(), 0);
    }
  });
}

void Session::transportDidReceiveMessage(Transport& transport, const Bytes& data) {
  whileCurrent(transport, isLive, [&](State& s, Effects& fx) {
    auto packets = s.decoder.feed(data.data(), data.size());
    if (!packets.ok()) {
      failLocked(fx, SessionStatus::Error, SessionEvent::ProtocolError, packets.error());
    } else {
      for (auto& packet : packets.value()) {
        handlePacketLocked(fx, std::move(packet));
        if (!isLive(s.status)) break;  // the rest of the stream is not ours to read
      }
    }
  });
}

void Session::handlePacketLocked(Effects& fx, Packet packet) {
  State& s = *state_;
  const bool connected = s.status == SessionStatus::Connected;
  auto unexpected = [&](const char* what) {
    failLocked(fx, SessionStatus::Error, SessionEvent::ProtocolError,
               sessionError(ErrorCode::UnexpectedPacket, std::string("unexpected ") + what + " from the broker"));
  };

  if (auto* ack = std::get_if<ConnAck>(&packet)) {
    if (s.status != SessionStatus::Connecting) return unexpected("CONNACK");
    if (ack->returnCode != 0) {
      failLocked(fx, SessionStatus::Error, SessionEvent::ConnectionRefused, refusalError(ack->returnCode));
      return;
    }
    s.status = SessionStatus::Connected;
    s.connectTimer.reset();
    scheduleKeepAliveLocked();
    eventLater(fx, SessionEvent::Connected, std::nullopt);
    completeLater(fx, std::exchange(s.connectCompletion, nullptr), std::nullopt);
    return;
  }
  if (!connected) return unexpected("packet before CONNACK");

  if (auto* pub = std::get_if<Publish>(&packet)) {
    if (pub->qos == QoS::AtLeastOnce) {
      auto wire = encode(PubAck{pub->packetId});
      if (wire.ok()) fx.sends.emplace_back(std::move(wire).value(), 0);
    }
    std::weak_ptr<SessionDelegate> weakDelegate = s.delegate;
    std::weak_ptr<Session> weakSelf = weak_from_this();
    fx.callbacks.push_back([weakDelegate, weakSelf, p = std::move(*pub)] {
      auto self = weakSelf.lock();
      auto delegate = weakDelegate.lock();
      if (self && delegate)
        delegate->newMessage(*self, p.payload, p.topic,
                             p.qos == QoS::AtLeastOnce ? QosLevel::AtLeastOnce : QosLevel::AtMostOnce,
                             p.retain, p.packetId);
    });
    return;
  }

  // Answers to our own requests: matched by packet id and kind. An answer
  // nobody waits for (a duplicate) is dropped.
  auto answer = [&](std::uint16_t id, State::OpKind kind) -> std::optional<State::PendingOp> {
    auto it = s.pending.find(id);
    if (it == s.pending.end() || it->second.kind != kind) return std::nullopt;
    State::PendingOp op = std::move(it->second);
    s.pending.erase(it);
    return op;
  };

  if (auto* ack = std::get_if<PubAck>(&packet)) {
    if (auto op = answer(ack->packetId, State::OpKind::Publish)) {
      completeLater(fx, std::move(op->completion), std::nullopt);
      std::weak_ptr<SessionDelegate> weakDelegate = s.delegate;
      std::weak_ptr<Session> weakSelf = weak_from_this();
      fx.callbacks.push_back([weakDelegate, weakSelf, id = ack->packetId] {
        auto self = weakSelf.lock();
        auto delegate = weakDelegate.lock();
        if (self && delegate) delegate->messageDelivered(*self, id);
      });
    }
    return;
  }
  if (auto* ack = std::get_if<SubAck>(&packet)) {
    if (auto op = answer(ack->packetId, State::OpKind::Subscribe)) {
      const bool refused = ack->returnCodes.empty() || ack->returnCodes.front() == kSubAckFailure;
      completeLater(fx, std::move(op->completion),
                    refused ? std::optional<Error>(sessionError(ErrorCode::SubscriptionRefused,
                                                                "the broker refused the subscription"))
                            : std::nullopt);
    }
    return;
  }
  if (auto* ack = std::get_if<UnsubAck>(&packet)) {
    if (auto op = answer(ack->packetId, State::OpKind::Unsubscribe))
      completeLater(fx, std::move(op->completion), std::nullopt);
    return;
  }
  if (std::holds_alternative<PingResp>(packet)) {
    s.awaitingPingResponse = false;
    return;
  }
  unexpected("client packet");
}

void Session::transportDidClose(Transport& transport) {
  whileCurrent(transport, isLive, [&](State&, Effects& fx) {
    const Error error = sessionError(ErrorCode::ClosedByBroker, "the broker closed the connection");
    failLocked(fx, SessionStatus::Closed, SessionEvent::ConnectionClosedByBroker, error);
  });
}

void Session::transportDidFail(Transport& transport, const Error& error) {
  whileCurrent(transport, isLive, [&](State&, Effects& fx) {
    failLocked(fx, SessionStatus::Error, SessionEvent::ConnectionError, error);
  });
}

}  // namespace vx::mqtt
