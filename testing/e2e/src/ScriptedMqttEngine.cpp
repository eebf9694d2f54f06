#include "vx/testing/ScriptedMqttEngine.h"

#include "KavoSmartMQTTChannelKit/VXMQTTResponseModel.h"
#include "vx/runtime/Json.h"

namespace vx::testing {

std::shared_ptr<ScriptedMqttEngine> ScriptedMqttEngine::install(bool connectsAtOnce) {
  auto engine = std::make_shared<ScriptedMqttEngine>(connectsAtOnce);
  KavoSmartMQTTChannel::sharedInstance().setEngine(engine);
  return engine;
}

void ScriptedMqttEngine::connect(const VXMQTTConfig& config) {
  {
    std::lock_guard lock(mutex_);
    connections_.push_back(config);
    state_ = KavoSmartMQTTConnectStateConnecting;
  }
  if (connectsAtOnce_) reportEvent(0);
}

void ScriptedMqttEngine::disconnect() {
  std::lock_guard lock(mutex_);
  ++disconnects_;
  state_ = KavoSmartMQTTConnectStateClosed;
}

std::int64_t ScriptedMqttEngine::connectState() const {
  std::lock_guard lock(mutex_);
  return state_;
}

void ScriptedMqttEngine::subscribe(const std::string& topic, Completion completion) {
  {
    std::lock_guard lock(mutex_);
    subscriptions_.push_back(topic);
  }
  if (completion) completion(std::nullopt);
}

void ScriptedMqttEngine::unsubscribe(const std::string&, Completion completion) {
  if (completion) completion(std::nullopt);
}

std::uint16_t ScriptedMqttEngine::publish(const Bytes& data, const std::string& topic, int qos, bool retain,
                                          Completion completion) {
  std::optional<Error> error;
  std::uint16_t messageId = 0;
  {
    std::lock_guard lock(mutex_);
    publishes_.push_back(Publish{topic, data, qos, retain});
    error = publishError_;
    messageId = nextMessageId_++;
    if (nextMessageId_ == 0) nextMessageId_ = 1;
  }
  if (completion) completion(error);
  return messageId;
}

Result<Bytes> ScriptedMqttEngine::encodeMessage(const VXMQTTPublishModel& model) {
  {
    std::lock_guard lock(mutex_);
    encoded_.push_back(model);
  }
  const std::string text = toJson(Value::dict({{"devId", Value(model.devId())},
                                               {"protocol", Value(model.protocol())},
                                               {"pv", Value(model.pv())},
                                               {"t", Value(model.time())},
                                               {"s", Value(model.publishS())},
                                               {"r", Value(model.publishR())},
                                               {"data", Value(model.body())}}));
  return Bytes(text.begin(), text.end());
}

void ScriptedMqttEngine::setConnected(bool connected) { reportEvent(connected ? 0 : 2); }

void ScriptedMqttEngine::reportEvent(std::int64_t event, std::optional<Error> error) {
  {
    std::lock_guard lock(mutex_);
    switch (event) {
      case 0: state_ = KavoSmartMQTTConnectStateConnected; break;
      case 2:
      case 5: state_ = KavoSmartMQTTConnectStateClosed; break;
      default: state_ = KavoSmartMQTTConnectStateError; break;
    }
  }
  KavoSmartMQTTChannel::sharedInstance().sessionHandleEvent(event, error);
}

void ScriptedMqttEngine::deliverPayload(const std::string& topic, const Bytes& payload) {
  KavoSmartMQTTChannel::sharedInstance().sessionNewMessage(payload, topic);
}

void ScriptedMqttEngine::setPublishError(std::optional<Error> error) {
  std::lock_guard lock(mutex_);
  publishError_ = std::move(error);
}

void ScriptedMqttEngine::deliver(const std::string& topic, const std::string& devId, std::int64_t protocol,
                                 const Value& message, std::int64_t s, std::int64_t r, std::int64_t timeMs,
                                 const std::string& type) {
  auto model = std::make_shared<VXMQTTResponseModel>();
  model->setDevId(devId);
  model->setProtocol(protocol);
  model->setMessage(message);
  model->setResponseS(s);
  model->setResponseR(r);
  model->setTime(timeMs);
  model->setType(type);
  KavoSmartMQTTChannel::sharedInstance().engineDidReceiveMessage(model, topic);
}

std::vector<VXMQTTConfig> ScriptedMqttEngine::connections() const {
  std::lock_guard lock(mutex_);
  return connections_;
}

std::vector<std::string> ScriptedMqttEngine::subscriptions() const {
  std::lock_guard lock(mutex_);
  return subscriptions_;
}

std::vector<VXMQTTPublishModel> ScriptedMqttEngine::encodedMessages() const {
  std::lock_guard lock(mutex_);
  return encoded_;
}

std::vector<ScriptedMqttEngine::Publish> ScriptedMqttEngine::publishes() const {
  std::lock_guard lock(mutex_);
  return publishes_;
}

int ScriptedMqttEngine::disconnects() const {
  std::lock_guard lock(mutex_);
  return disconnects_;
}

}  // namespace vx::testing
