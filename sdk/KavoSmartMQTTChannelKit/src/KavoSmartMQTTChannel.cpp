#include "KavoSmartMQTTChannelKit/KavoSmartMQTTChannel.h"

#include <algorithm>
#include <utility>

#include "vx/sys/DispatchQueue.h"

namespace {

void onMain(std::function<void()> task) {
  if (task) vx::DispatchQueue::main()->async(std::move(task));
}

// Engine completions arrive on the engine's threads; callers are promised
// the main thread.
KavoSmartMQTTChannelEngine::Completion completionOnMain(KavoSmartMQTTSuccessBlock success,
                                                       KavoSmartMQTTFailureBlock failure) {
  return [success = std::move(success), failure = std::move(failure)](std::optional<vx::Error> error) {
    if (error) {
      if (failure) onMain([failure, e = *error] { failure(e); });
    } else if (success) {
      onMain(success);
    }
  };
}

vx::Error notConnectedError() {
  return vx::Error(kKavoSmartMQTTChannelErrorDomain, kKavoSmartMQTTChannelErrorNotConnected,
                   "mqtt channel is not connected");
}

}  // namespace

KavoSmartMQTTChannel& KavoSmartMQTTChannel::sharedInstance() {
  static KavoSmartMQTTChannel* instance = new KavoSmartMQTTChannel();  // lives as long as the process
  return *instance;
}

void KavoSmartMQTTChannel::failOnMain(KavoSmartMQTTFailureBlock failure, vx::Error error) {
  if (failure) onMain([failure = std::move(failure), error = std::move(error)] { failure(error); });
}

void KavoSmartMQTTChannel::startConnectToHostWithMqttConfig(const VXMQTTConfig& config) {
  std::shared_ptr<KavoSmartMQTTChannelEngine> engine;
  {
    std::lock_guard lock(mutex_);
    config_ = config;
    enabled_ = true;
    engine = engine_;
  }
  if (engine) engine->connect(config);
}

void KavoSmartMQTTChannel::close() {
  std::shared_ptr<KavoSmartMQTTChannelEngine> engine;
  {
    std::lock_guard lock(mutex_);
    enabled_ = false;
    topics_.clear();
    delegates_.clear();
    engine = engine_;
  }
  if (engine && engine->connectState() == KavoSmartMQTTConnectStateConnected) engine->disconnect();
}

void KavoSmartMQTTChannel::addDelegate(const std::shared_ptr<KavoSmartMQTTChannelDelegate>& delegate) {
  std::lock_guard lock(mutex_);
  delegates_.add(delegate);
}

void KavoSmartMQTTChannel::removeDelegate(const KavoSmartMQTTChannelDelegate* delegate) {
  std::lock_guard lock(mutex_);
  delegates_.remove(delegate);
}

std::vector<std::shared_ptr<KavoSmartMQTTChannelDelegate>> KavoSmartMQTTChannel::liveDelegates() {
  std::lock_guard lock(mutex_);
  return delegates_.live();
}

std::int64_t KavoSmartMQTTChannel::connectState() const {
  auto e = engine();
  return e ? e->connectState() : KavoSmartMQTTConnectStateNone;
}

void KavoSmartMQTTChannel::subscribeToTopic(const std::string& topic, const vx::Dictionary& devInfo,
                                            KavoSmartMQTTSuccessBlock success, KavoSmartMQTTFailureBlock failure) {
  if (topic.empty()) {
    failOnMain(std::move(failure), vx::Error(kKavoSmartMQTTChannelErrorDomain, kKavoSmartMQTTChannelErrorPayload,
                                             "empty topic"));
    return;
  }
  std::shared_ptr<KavoSmartMQTTChannelEngine> engine;
  {
    std::lock_guard lock(mutex_);
    topics_[topic] = vx::Value(devInfo);
    engine = engine_;
  }
  if (engine && engine->connectState() == KavoSmartMQTTConnectStateConnected) {
    engine->subscribe(topic, completionOnMain(std::move(success), std::move(failure)));
  } else {
    // Kept; engineDidConnect subscribes it when the session opens.
    onMain(std::move(success));
  }
}

void KavoSmartMQTTChannel::unsubscribeToTopic(const std::string& topic, KavoSmartMQTTSuccessBlock success,
                                              KavoSmartMQTTFailureBlock failure) {
  std::shared_ptr<KavoSmartMQTTChannelEngine> engine;
  {
    std::lock_guard lock(mutex_);
    topics_.erase(topic);
    engine = engine_;
  }
  if (engine && engine->connectState() == KavoSmartMQTTConnectStateConnected) {
    engine->unsubscribe(topic, completionOnMain(std::move(success), std::move(failure)));
  } else {
    onMain(std::move(success));
  }
}

void KavoSmartMQTTChannel::publishMessage(const vx::Bytes& data, const std::string& topic,
                                          KavoSmartMQTTSuccessBlock success, KavoSmartMQTTFailureBlock failure) {
  std::shared_ptr<KavoSmartMQTTChannelEngine> engine;
  bool enabled = false;
  {
    std::lock_guard lock(mutex_);
    engine = engine_;
    enabled = enabled_;
  }
  if (!enabled || !engine || engine->connectState() != KavoSmartMQTTConnectStateConnected) {
    failOnMain(std::move(failure), notConnectedError());
    return;
  }
  engine->publish(data, topic, 1, false, completionOnMain(std::move(success), std::move(failure)));
}

void KavoSmartMQTTChannel::publishMessageWithMessageModel(const VXMQTTPublishModel& model, const std::string& topic,
                                                          KavoSmartMQTTSuccessBlock success,
                                                          KavoSmartMQTTFailureBlock failure) {
  std::shared_ptr<KavoSmartMQTTChannelEngine> engine;
  bool enabled = false;
  {
    std::lock_guard lock(mutex_);
    engine = engine_;
    enabled = enabled_;
  }
  if (!enabled || !engine) {
    failOnMain(std::move(failure), notConnectedError());
    return;
  }
  auto payload = engine->encodeMessage(model);
  if (!payload) {
    failOnMain(std::move(failure), payload.error());
    return;
  }
  publishMessage(payload.value(), topic, std::move(success), std::move(failure));
}

bool KavoSmartMQTTChannel::isEnabled() const {
  std::lock_guard lock(mutex_);
  return enabled_;
}

std::optional<VXMQTTConfig> KavoSmartMQTTChannel::mqttConfig() const {
  std::lock_guard lock(mutex_);
  return config_;
}

std::optional<vx::Dictionary> KavoSmartMQTTChannel::deviceInfoForTopic(const std::string& topic) const {
  std::lock_guard lock(mutex_);
  auto it = topics_.find(topic);
  if (it == topics_.end()) return std::nullopt;
  return it->second.asDictionary();
}

std::vector<std::string> KavoSmartMQTTChannel::subscribedTopics() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> out;
  out.reserve(topics_.size());
  for (const auto& [topic, info] : topics_) out.push_back(topic);
  return out;
}

void KavoSmartMQTTChannel::setEngine(std::shared_ptr<KavoSmartMQTTChannelEngine> engine) {
  std::lock_guard lock(mutex_);
  engine_ = std::move(engine);
}

std::shared_ptr<KavoSmartMQTTChannelEngine> KavoSmartMQTTChannel::engine() const {
  std::lock_guard lock(mutex_);
  return engine_;
}

void KavoSmartMQTTChannel::engineDidConnect() {
  auto engine = this->engine();
  if (!engine) return;
  for (const auto& topic : subscribedTopics()) engine->subscribe(topic, {});
}

void KavoSmartMQTTChannel::engineDidReceiveMessage(const std::shared_ptr<VXMQTTResponseModel>& message,
                                                   const std::string& topic) {
  if (!message) return;
  // Called outside the lock: a delegate may add or remove delegates.
  for (const auto& d : liveDelegates()) d->mqttChannel(*this, message, topic);
}

void KavoSmartMQTTChannel::resetForTesting() {
  std::lock_guard lock(mutex_);
  engine_.reset();
  config_.reset();
  enabled_ = false;
  delegates_.clear();
  topics_.clear();
}
