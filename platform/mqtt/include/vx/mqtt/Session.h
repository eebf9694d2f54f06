#pragma once
// An MQTT 3.1.1 client session over a transport the caller hands it.
//
// The session speaks QoS 0 and 1: inbound QoS 1 messages get their PUBACK,
// outbound QoS 1 messages stay in flight until theirs arrives. QoS 2 is
// refused with an error (ErrorCode::QoSNotSupported) instead of being
// downgraded silently. Keep-alive PINGREQs run on the shared clock, so tests
// drive them with a ManualClock; a PINGRESP missing for a whole keep-alive
// interval ends the session with an error.
//
// Threads: the public operations may be called from any thread. The
// transport is driven on its own queue, delegate callbacks and completions
// run on the callback queue (the main queue when none is given). Every
// completion is called exactly once: with the answer, or with an error when
// the session ends first.
//
// Errors of the session and its packet layer carry the domain "MQTT"
// (kErrorDomain); a CONNACK refusal keeps the broker's return code (1..5) as
// the error's code. Transport errors reach the delegate unchanged.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vx/mqtt/Packet.h"
#include "vx/mqtt/ServerTrustPolicy.h"
#include "vx/mqtt/Transport.h"
#include "vx/runtime/Error.h"
#include "vx/runtime/Value.h"
#include "vx/sys/DispatchQueue.h"

namespace vx::mqtt {

enum class SessionStatus : int {
  Created = 0,
  Connecting = 1,
  Connected = 2,
  Disconnecting = 3,
  Closed = 4,
  Error = 5,
};

// Connection events given to the delegate.
enum class SessionEvent : int {
  Connected = 0,
  ConnectionRefused = 1,         // CONNACK with a refusal code
  ConnectionClosed = 2,          // closed by us
  ConnectionError = 3,           // transport failure, keep-alive or connect time-out
  ProtocolError = 4,             // malformed or unexpected packet from the broker
  ConnectionClosedByBroker = 5,  // the peer ended the connection
};

enum class QosLevel : std::uint8_t { AtMostOnce = 0, AtLeastOnce = 1, ExactlyOnce = 2 };

// Largest packet the session accepts from the broker by default: a peer must
// not make us buffer without bound.
inline constexpr std::uint32_t kDefaultMaxIncomingRemainingLength = 1u << 20;

struct SessionOptions {
  std::string clientId;
  std::string userName;  // empty: none sent
  std::string password;  // empty: none sent; never logged
  std::uint16_t keepAliveInterval = 60;  // seconds; 0 turns keep-alive off
  bool cleanSession = true;

  bool willFlag = false;
  std::string willTopic;
  Bytes willMessage;
  QosLevel willQoS = QosLevel::AtMostOnce;
  bool willRetainFlag = false;

  std::uint8_t protocolLevel = 4;  // 3.1.1, the only level spoken

  DispatchQueuePtr queue;                 // callback queue; main queue when null
  ServerTrustPolicyPtr securityPolicy;    // for transports that ask the session for it
  std::vector<Bytes> certificates;        // client certificates; none are used

  // Seconds from connect() to CONNACK before the attempt fails; 0: no limit.
  double connectTimeout = 30;
  std::uint32_t maxIncomingRemainingLength = kDefaultMaxIncomingRemainingLength;
};

class Session;

// Delegate callbacks, on the callback queue. All optional.
class SessionDelegate {
 public:
  virtual ~SessionDelegate() = default;
  // `error` is set for refusals and failures, unset for event 0 and 2.
  virtual void handleEvent(Session& session, SessionEvent event, const std::optional<Error>& error) {
    (void)session, (void)event, (void)error;
  }
  virtual void newMessage(Session& session, const Bytes& data, const std::string& topic,
                          QosLevel qos, bool retained, std::uint16_t messageId) {
    (void)session, (void)data, (void)topic, (void)qos, (void)retained, (void)messageId;
  }
  // A QoS 1 message was acknowledged (its PUBACK arrived). QoS 0 messages
  // have no acknowledgement; their completion runs once they were sent.
  virtual void messageDelivered(Session& session, std::uint16_t messageId) {
    (void)session, (void)messageId;
  }
};

class Session final : public TransportDelegate, public std::enable_shared_from_this<Session> {
 public:
  using Completion = std::function<void(const std::optional<Error>& error)>;

  static std::shared_ptr<Session> create(SessionOptions options);
  ~Session() override;

  const SessionOptions& options() const;

  void setDelegate(std::weak_ptr<SessionDelegate> delegate);
  // The session becomes the transport's delegate. Set it before connect().
  void setTransport(std::shared_ptr<Transport> transport);
  std::shared_ptr<Transport> transport() const;

  // Opens the transport and sends CONNECT once it is open. The completion
  // gets no error once the broker accepted, or the error that ended the
  // attempt. Connecting a session that is connecting or connected fails at
  // once; a closed session may connect again (a fresh network session).
  void connect(Completion completion = {});
  // Sends DISCONNECT when connected, closes the transport, fails whatever
  // is still waiting with ErrorCode::SessionClosed. The completion runs once
  // the session is closed.
  void close(Completion completion = {});

  void subscribe(const std::string& topic, QosLevel qos, Completion completion = {});
  void unsubscribe(const std::string& topic, Completion completion = {});
  // Returns the packet id of a QoS 1 message, 0 for QoS 0 and for a message
  // that was not sent (the completion then gets the reason).
  std::uint16_t publish(const Bytes& data, const std::string& topic, bool retain, QosLevel qos,
                        Completion completion = {});

  SessionStatus status() const;
  // Host of the transport in use; empty without one.
  std::string host() const;

  // Packet ids of QoS 1 messages sent and not yet acknowledged.
  std::vector<std::uint16_t> inFlightMessageIds() const;

  // TransportDelegate, called by the transport on its queue.
  void transportDidOpen(Transport& transport) override;
  void transportDidReceiveMessage(Transport& transport, const Bytes& data) override;
  void transportDidClose(Transport& transport) override;
  void transportDidFail(Transport& transport, const Error& error) override;

 private:
  struct State;
  struct Effects;
  explicit Session(SessionOptions options);

  void completeLater(Effects& fx, Completion completion, std::optional<Error> error);
  void eventLater(Effects& fx, SessionEvent event, std::optional<Error> error);
  void apply(Effects fx, const std::shared_ptr<Transport>& transport);
  // Transport reports: `work` runs under the lock when `transport` is the
  // session's current one and its status is accepted; effects apply after.
  void whileCurrent(Transport& transport, bool (*accepts)(SessionStatus),
                    const std::function<void(State&, Effects&)>& work);
  void failOperation(std::uint16_t packetId);
  void endLocked(Effects& fx, SessionStatus status, SessionEvent event, std::optional<Error> eventError,
                 const Error& completionError);
  void failLocked(Effects& fx, SessionStatus status, SessionEvent event, const Error& error);
  void handlePacketLocked(Effects& fx, Packet packet);
  void scheduleKeepAliveLocked();
  void keepAliveTick(std::uint64_t generation);
  void connectTimedOut(std::uint64_t generation);

  std::unique_ptr<State> state_;
};

using SessionPtr = std::shared_ptr<Session>;

}  // namespace vx::mqtt
