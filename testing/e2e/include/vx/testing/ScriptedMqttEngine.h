#pragma once
// A scripted MQTT session under the cloud channel: it remembers what the
// channel asks of the broker (connections, subscriptions, encoded messages,
// publishes), answers with the connection state the test chooses and reports
// it to the channel as the session's connection events, and hands incoming
// messages to the channel: decoded ones (deliver(), to the delegates on the
// calling thread) or as received bytes (deliverPayload(), decoded by the
// channel and handed to the delegates on the main queue).

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "KavoSmartMQTTChannelKit/KavoSmartMQTTChannel.h"
#include "KavoSmartMQTTChannelKit/KavoSmartMQTTChannelEngine.h"
#include "KavoSmartMQTTChannelKit/VXMQTTConfig.h"
#include "KavoSmartMQTTChannelKit/VXMQTTPublishModel.h"
#include "vx/runtime/Error.h"
#include "vx/runtime/Value.h"

namespace vx::testing {

class ScriptedMqttEngine : public KavoSmartMQTTChannelEngine {
 public:
  struct Publish {
    std::string topic;
    Bytes data;
    int qos = 0;
    bool retain = false;
  };

  // connect(): whether the session opens at once (event 0 to the channel)
  // or stays connecting.
  explicit ScriptedMqttEngine(bool connectsAtOnce = false) : connectsAtOnce_(connectsAtOnce) {}

  // Installs a new engine on the channel.
  static std::shared_ptr<ScriptedMqttEngine> install(bool connectsAtOnce = false);

  // ---- The engine's side
  void connect(const VXMQTTConfig& config) override;
  void disconnect() override;
  std::int64_t connectState() const override;
  void subscribe(const std::string& topic, Completion completion) override;
  void unsubscribe(const std::string& topic, Completion completion) override;
  // Message ids count up from 1.
  std::uint16_t publish(const Bytes& data, const std::string& topic, int qos, bool retain,
                        Completion completion) override;
  // The encoded form is the model's fields as JSON (the wire format is the
  // channel's own business and tested there); the model is remembered.
  Result<Bytes> encodeMessage(const VXMQTTPublishModel& model) override;

  // ---- Scripting
  // Opens the session (event 0) or closes it (event 2), told to the channel.
  void setConnected(bool connected);
  // Any connection event with its error; the status follows the event
  // (0 connected, 2 and 5 closed, 1, 3 and 4 error).
  void reportEvent(std::int64_t event, std::optional<Error> error = std::nullopt);
  // The next publishes fail with this error (none: they succeed).
  void setPublishError(std::optional<Error> error);
  // An incoming message, decoded, handed to the channel's delegates on the
  // calling thread. `s` -1: the payload had no "s".
  void deliver(const std::string& topic, const std::string& devId, std::int64_t protocol, const Value& message,
               std::int64_t s = -1, std::int64_t r = 0, std::int64_t timeMs = 0, const std::string& type = {});

  // Bytes received on a topic, as the session hears them.
  void deliverPayload(const std::string& topic, const Bytes& payload);

  // ---- What the channel asked for
  std::vector<VXMQTTConfig> connections() const;
  std::vector<std::string> subscriptions() const;
  std::vector<VXMQTTPublishModel> encodedMessages() const;
  std::vector<Publish> publishes() const;
  int disconnects() const;

 private:
  const bool connectsAtOnce_;
  mutable std::mutex mutex_;
  std::int64_t state_ = KavoSmartMQTTConnectStateNone;
  std::optional<Error> publishError_;
  std::vector<VXMQTTConfig> connections_;
  std::vector<std::string> subscriptions_;
  std::vector<VXMQTTPublishModel> encoded_;
  std::vector<Publish> publishes_;
  int disconnects_ = 0;
  std::uint16_t nextMessageId_ = 1;
};

}  // namespace vx::testing
