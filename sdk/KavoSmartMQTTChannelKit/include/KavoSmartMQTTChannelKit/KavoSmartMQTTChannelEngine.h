#pragma once
// The part of the MQTT channel that talks to the broker: the session, its
// transports and reconnect rules, and the device payload format. The channel
// object keeps what callers rely on (delegates, kept subscriptions, the
// enabled state, failures on the main thread) and hands the wire work to an
// engine. Tests install a scripted engine; without one the channel is never
// connected and every publish fails.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "vx/runtime/Error.h"
#include "vx/runtime/Result.h"
#include "vx/runtime/Value.h"

class VXMQTTConfig;
class VXMQTTPublishModel;

// Session states as connectState() answers them.
enum KavoSmartMQTTConnectState : std::int64_t {
  KavoSmartMQTTConnectStateNone = 0,
  KavoSmartMQTTConnectStateConnecting = 1,
  KavoSmartMQTTConnectStateConnected = 2,
  KavoSmartMQTTConnectStateDisconnected = 3,
};

class KavoSmartMQTTChannelEngine {
 public:
  // Told once with no error on success, or with the error.
  using Completion = std::function<void(std::optional<vx::Error> error)>;

  virtual ~KavoSmartMQTTChannelEngine() = default;

  // Opens the session and keeps it up; the engine announces the session's
  // opening with KavoSmartMQTTChannel::engineDidConnect.
  virtual void connect(const VXMQTTConfig& config) = 0;
  virtual void disconnect() = 0;
  virtual std::int64_t connectState() const = 0;

  // A completion may be empty.
  virtual void subscribe(const std::string& topic, Completion completion) = 0;
  virtual void unsubscribe(const std::string& topic, Completion completion) = 0;
  virtual void publish(const vx::Bytes& data, const std::string& topic, int qos, bool retain,
                       Completion completion) = 0;

  // The device payload of a message (version header, counters, time,
  // encryption with the local key); an error when it cannot be built.
  virtual vx::Result<vx::Bytes> encodeMessage(const VXMQTTPublishModel& model) = 0;
};
