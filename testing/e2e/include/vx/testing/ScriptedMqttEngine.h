#pragma once
// A scripted wire side for the MQTT cloud channel: it remembers what the
// channel asks of the broker (connections, subscriptions, encoded messages,
// publishes), answers with the connection state the test chooses, and
// delivers incoming messages the way the real engine does, by handing a
// decoded VXMQTTResponseModel to the channel from the delivery thread
// (whichever thread calls deliver()).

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

  // connect(): whether the session opens at once (announced to the channel)
  // or stays down.
  explicit ScriptedMqttEngine(bool connectsAtOnce = false) : connectsAtOnce_(connectsAtOnce) {}

  // Installs a new engine on the channel.
  static std::shared_ptr<ScriptedMqttEngine> install(bool connectsAtOnce = false);

  // ---- The engine's side
  void connect(const VXMQTTConfig& config) override;
  void disconnect() override;
  std::int64_t connectState() const override;
  void subscribe(const std::string& topic, Completion completion) override;
  void unsubscribe(const std::string& topic, Completion completion) override;
  void publish(const Bytes& data, const std::string& topic, int qos, bool retain, Completion completion) override;
  // The encoded form is the model's fields as JSON (the wire format is the
  // channel's own business and tested there); the model is remembered.
  Result<Bytes> encodeMessage(const VXMQTTPublishModel& model) override;

  // ---- Scripting
  // Opens (announcing it to the channel) or drops the session.
  void setConnected(bool connected);
  // The next publishes fail with this error (none: they succeed).
  void setPublishError(std::optional<Error> error);
  // An incoming message, decoded, handed to the channel's delegates on the
  // calling thread. `s` -1: the payload had no "s".
  void deliver(const std::string& topic, const std::string& devId, std::int64_t protocol, const Value& message,
               std::int64_t s = -1, std::int64_t r = 0, std::int64_t timeMs = 0, const std::string& type = {});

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
};

}  // namespace vx::testing
