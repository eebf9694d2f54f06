#pragma once
// The MQTT session as the channel drives it. The channel keeps the rules
// (states, reconnects, topics, delegates, blocks on the main queue, the
// payload codec); the engine is the session under it. The default engine,
// VXMQTTSessionEngine, is the MQTT client's session over a racing transport
// (a fresh one per connection attempt); tests install a scripted engine with
// KavoSmartMQTTChannel::setEngine.
//
// An engine reports what its session hears to the channel's session
// callbacks: KavoSmartMQTTChannel::sessionHandleEvent (connection events 0 to
// 5), sessionNewMessage (received bytes on a topic) and
// sessionMessageDelivered (a message id). The channel calls subscribe and
// unsubscribe on its own serial queue, and publish, connect and disconnect on
// the caller's thread: an engine is called from several threads.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "KavoSmartMQTTChannelKit/VXMQTTConnectionApm.h"
#include "vx/runtime/Error.h"
#include "vx/runtime/Result.h"
#include "vx/runtime/Value.h"

class VXMQTTConfig;
class VXMQTTPublishModel;

// The session's status, and the state channel delegates are told.
enum KavoSmartMQTTConnectState : std::int64_t {
  KavoSmartMQTTConnectStateCreated = 0,  // also told for an unknown connection event
  KavoSmartMQTTConnectStateConnecting = 1,
  KavoSmartMQTTConnectStateConnected = 2,
  KavoSmartMQTTConnectStateDisconnecting = 3,
  KavoSmartMQTTConnectStateClosed = 4,
  KavoSmartMQTTConnectStateError = 5,
  // Older names of 0 and 3, still used by callers.
  KavoSmartMQTTConnectStateNone = KavoSmartMQTTConnectStateCreated,
  KavoSmartMQTTConnectStateDisconnected = KavoSmartMQTTConnectStateDisconnecting,
};

class KavoSmartMQTTChannelEngine {
 public:
  // Told once: no error on success, or the error.
  using Completion = std::function<void(std::optional<vx::Error> error)>;

  virtual ~KavoSmartMQTTChannelEngine() = default;

  // A new session for the configuration (client id, user name, password,
  // keep-alive 60 s, clean session, no will, level 4, the server-trust policy
  // for mbHost), replacing the previous one, and its connect. The outcome
  // arrives as connection events.
  virtual void connect(const VXMQTTConfig& config) = 0;
  // Closes the current session (no completion).
  virtual void disconnect() = 0;
  // The current session's status (KavoSmartMQTTConnectState); 0 without one.
  virtual std::int64_t connectState() const = 0;

  // At QoS 1. Completions may be empty.
  virtual void subscribe(const std::string& topic, Completion completion) = 0;
  virtual void unsubscribe(const std::string& topic, Completion completion) = 0;
  // Returns the session's message id (0 when nothing was sent).
  virtual std::uint16_t publish(const vx::Bytes& data, const std::string& topic, int qos, bool retain,
                                Completion completion) = 0;

  // The host of the transport in use; empty without one.
  virtual std::string host() const { return {}; }
  // The session stops reporting to the channel (the channel was closed); its
  // later events are dropped.
  virtual void detach() {}
  // What the connection monitor reads of the racing transport; none when the
  // session's transport is of another kind (scripted sessions have none).
  virtual std::optional<VXMQTTApmLinkFacts> linkFacts() const;

  // The payload of a device command: the payload codec's encoding for the
  // model's protocol version; an error when it cannot be built. Scripted
  // engines may override it to see the commands.
  virtual vx::Result<vx::Bytes> encodeMessage(const VXMQTTPublishModel& model);
};
