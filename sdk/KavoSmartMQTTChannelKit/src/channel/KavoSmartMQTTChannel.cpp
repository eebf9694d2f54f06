#include "KavoSmartMQTTChannelKit/KavoSmartMQTTChannel.h"

#include <arpa/inet.h>

#include <cerrno>

#include <utility>

#include "InertMQTTEngine.h"
#include "KavoSmartBaseKit/KavoSmartHTTPDNS.h"
#include "KavoSmartBaseKit/VXSDKLog.h"
#include "KavoSmartMQTTChannelKit/VXCoreMQModel.h"
#include "KavoSmartMQTTChannelKit/VXMQTTConnectionApm.h"
#include "KavoSmartMQTTChannelKit/VXMQTTReconnectTimer.h"
#include "KavoSmartMQTTChannelKit/VXMQTTSessionEngine.h"
#include "KavoSmartMQTTChannelKit/VXMQTTTopic.h"
#include "KavoSmartUtil/VXSDKLogUtils.h"
#include "KavoSmartUtil/VXSDKUtil.h"
#include "vx/crypto/Hex.h"
#include "vx/runtime/Json.h"
#include "vx/sys/ApplicationState.h"
#include "vx/sys/Clock.h"

namespace {

constexpr const char* kLog = kKavoSmartMQTTChannelKitLogModule;

double now() { return vx::Clock::shared()->wallTime().secondsSince1970; }

void onMain(std::function<void()> task) {
  if (task) vx::DispatchQueue::main()->async(std::move(task));
}

vx::Error systemError() {
  return vxsdk_errorWithErrorCode(kKavoSmartMQTTChannelErrorSystem, vxsdk_localizedStringForKey("system_error"));
}

void failOnMain(KavoSmartMQTTFailureBlock failure, vx::Error error) {
  if (failure) onMain([failure = std::move(failure), error = std::move(error)] { failure(error); });
}

// Session completions arrive on the session's threads; callers are promised
// the main queue.
KavoSmartMQTTChannelEngine::Completion completionOnMain(KavoSmartMQTTSuccessBlock success,
                                                       KavoSmartMQTTFailureBlock failure) {
  return [success = std::move(success), failure = std::move(failure)](std::optional<vx::Error> error) {
    if (error) {
      failOnMain(failure, *error);
    } else {
      onMain(success);
    }
  };
}

// The text of a connection event in the log; none for an unknown event.
const char* eventText(std::int64_t event) {
  switch (event) {
    case 0: return "connected";
    case 1: return "connection refused";
    case 2: return "connection closed";
    case 3: return "connection error";
    case 4: return "protocoll error";
    case 5: return "connection closed by broker";
    default: return "";
  }
}

// The state delegates are told for a connection event.
std::int64_t stateOfEvent(std::int64_t event) {
  switch (event) {
    case 0: return KavoSmartMQTTConnectStateConnected;
    case 1:
    case 3:
    case 4: return KavoSmartMQTTConnectStateError;
    case 2:
    case 5: return KavoSmartMQTTConnectStateClosed;
    default: return KavoSmartMQTTConnectStateCreated;
  }
}

// The socket was not connected, or the network is down: no fault of the
// address. 57 and 50 are these conditions' numbers on the systems whose
// errors the channel first saw; the errors of this platform's sockets carry
// its own numbers for them.
bool isNotTheAddressesFault(std::int64_t code) {
  return code == 57 || code == 50 || code == ENOTCONN || code == ENETDOWN;
}

std::string errorText(const std::optional<vx::Error>& error) { return error ? error->description() : "(null)"; }

// The device information as it may be logged: without its key.
std::string loggableInfo(vx::Dictionary info) {
  info.erase("localKey");
  return vx::toJson(vx::Value(std::move(info)));
}

}  // namespace

KavoSmartMQTTChannel& KavoSmartMQTTChannel::sharedInstance() {
  static KavoSmartMQTTChannel* instance = new KavoSmartMQTTChannel();  // lives as long as the process
  return *instance;
}

KavoSmartMQTTChannel::KavoSmartMQTTChannel()
    : internalQueue_(vx::DispatchQueue::serial(kZDMqttServiceQueueName)),
      engine_(VXMQTTSessionEngine::create(internalQueue_)) {
  auto& apm = VXMQTTConnectionApm::sharedInstance();
  apm.setFirstStartTime(0);
  apm.setStartTime(0);
  apm.setEndTime(0);
  // The channel lives as long as the process, so the block may name it.
  reconnectTimer_ = VXMQTTReconnectTimer::initWithRetryInterval(
      kKavoSmartMQTTRetryInterval, kKavoSmartMQTTMaxRetryInterval, vx::DispatchQueue::main(),
      [this] { reconnect(); });
}

// ---- Start, connect, close

void KavoSmartMQTTChannel::startConnectToHostWithMqttConfig(const VXMQTTConfig& config) {
  {
    std::lock_guard connecting(connectMutex_);
    {
      std::lock_guard lock(mutex_);
      mqttConfig_ = config;
      isFirstStart_ = true;
      started_ = true;
    }
    auto& apm = VXMQTTConnectionApm::sharedInstance();
    apm.createSequenceNumber();
    apm.setFirstStartTime(now());
    connectToHost();
  }
  observeApplication();
}

void KavoSmartMQTTChannel::connectToHost() {
  auto engine = this->engine();
  if (engine->connectState() == KavoSmartMQTTConnectStateConnected) engine->disconnect();
  auto config = mqttConfig();
  if (config) connectWithHost(*config);
}

void KavoSmartMQTTChannel::connectWithHost(const VXMQTTConfig& config) {
  {
    // A new session has no subscriptions yet.
    std::lock_guard lock(mutex_);
    sessionTopics_.clear();
  }
  auto& apm = VXMQTTConnectionApm::sharedInstance();
  apm.setStartTime(now());
  apm.setEndTime(0);
  engine()->connect(config);
  VXSDKLogInfo(kLog, "mqtt connect");
  VXSDKLogUtils::vxsdk_eventWithType(kKavoSmartMQTTEventConnect, {});
}

void KavoSmartMQTTChannel::observeApplication() {
  auto& center = vx::NotificationCenter::defaultCenter();
  // A new start replaces the registrations of the last one, so that one
  // activation never reconnects twice.
  vx::ObserverToken active = center.addObserver(vx::kApplicationDidBecomeActiveNotification,
                                                [this](const vx::Notification&) { didEnterForeground(); });
  vx::ObserverToken background = center.addObserver(vx::kApplicationDidEnterBackgroundNotification,
                                                    [this](const vx::Notification&) { didEnterBackground(); });
  vx::ObserverToken oldActive, oldBackground;
  {
    std::lock_guard lock(mutex_);
    oldActive = std::exchange(activeToken_, std::move(active));
    oldBackground = std::exchange(backgroundToken_, std::move(background));
  }
  // The old tokens are removed here, outside the lock their blocks may take.
}

void KavoSmartMQTTChannel::close() {
  {
    // Taken so that a reconnect that began on the main queue either ends
    // before the session is closed here, or finds the channel closed: else
    // it could open a session nobody hears, for a user who has left.
    std::lock_guard connecting(connectMutex_);
    {
      std::lock_guard lock(mutex_);
      started_ = false;
    }
    auto& apm = VXMQTTConnectionApm::sharedInstance();
    apm.setFirstStartTime(0);
    apm.setStartTime(0);
    apm.setEndTime(0);
    auto engine = this->engine();
    if (engine->connectState() == KavoSmartMQTTConnectStateConnected) engine->disconnect();
    engine->detach();
    // A reconnect still pending would open a new session for a user who has
    // left; the next start schedules its own.
    reconnectTimer_->stop();
  }
  vx::ObserverToken active, background;
  {
    std::lock_guard lock(mutex_);
    active = std::move(activeToken_);
    background = std::move(backgroundToken_);
    devInfo_.clear();
    sessionTopics_.clear();
    // The next user's reSubscribeTopic must not bring back this one's topics.
    subscribeFailedList_.clear();
  }
  active.remove();
  background.remove();
  std::lock_guard lock(delegateLock_);
  delegates_.clear();
}

std::int64_t KavoSmartMQTTChannel::connectState() const { return engine()->connectState(); }

bool KavoSmartMQTTChannel::isConnected() const { return connectState() == KavoSmartMQTTConnectStateConnected; }

// ---- Delegates

void KavoSmartMQTTChannel::addDelegate(const std::shared_ptr<KavoSmartMQTTChannelDelegate>& delegate) {
  std::lock_guard lock(delegateLock_);
  delegates_.add(delegate);
}

void KavoSmartMQTTChannel::removeDelegate(const KavoSmartMQTTChannelDelegate* delegate) {
  std::lock_guard lock(delegateLock_);
  delegates_.remove(delegate);
}

std::vector<std::shared_ptr<KavoSmartMQTTChannelDelegate>> KavoSmartMQTTChannel::delegateSnapshot() const {
  std::lock_guard lock(delegateLock_);
  return delegates_.live();
}

// ---- Subscriptions

void KavoSmartMQTTChannel::subscribeToTopic(const std::string& topic, const vx::Dictionary& devInfo,
                                            KavoSmartMQTTSuccessBlock success, KavoSmartMQTTFailureBlock failure) {
  // While the session is down nothing is stored: the caller hears it failed,
  // and whoever owns the topic subscribes it again once connected.
  if (topic.empty() || !isConnected()) {
    failOnMain(std::move(failure), systemError());
    return;
  }
  {
    // Stored before the session is asked, so a message that follows the
    // subscription at once finds its key.
    std::lock_guard lock(mutex_);
    sessionTopics_[topic] = devInfo;
    auto gwId = devInfo.find("gwId");
    if (gwId != devInfo.end() && gwId->second.isString() && !gwId->second.asString().empty()) {
      devInfo_[gwId->second.asString()] = devInfo;
    }
  }
  subscribeOnQueue(topic, std::move(success), std::move(failure));
}

void KavoSmartMQTTChannel::subscribeOnQueue(const std::string& topic, KavoSmartMQTTSuccessBlock success,
                                            KavoSmartMQTTFailureBlock failure) {
  internalQueue_->async([this, topic, success = std::move(success), failure = std::move(failure)]() mutable {
    engine()->subscribe(topic, [this, topic, success = std::move(success),
                                failure = std::move(failure)](std::optional<vx::Error> error) {
      {
        std::lock_guard lock(mutex_);
        if (!error) {
          subscribeFailedList_.erase(topic);
        } else if (sessionTopics_.count(topic)) {
          subscribeFailedList_.insert(topic);
        }
      }
      if (error) {
        failOnMain(failure, *error);
      } else {
        onMain(success);
      }
    });
  });
}

void KavoSmartMQTTChannel::unsubscribeToTopic(const std::string& topic, KavoSmartMQTTSuccessBlock success,
                                              KavoSmartMQTTFailureBlock failure) {
  {
    // Dropped even while the session is down: reSubscribeTopic must not
    // bring it back. Its device information stays for reports on their way.
    std::lock_guard lock(mutex_);
    sessionTopics_.erase(topic);
    subscribeFailedList_.erase(topic);
  }
  if (!isConnected()) {
    failOnMain(std::move(failure), systemError());
    return;
  }
  internalQueue_->async([this, topic, success = std::move(success), failure = std::move(failure)]() mutable {
    engine()->unsubscribe(topic, completionOnMain(std::move(success), std::move(failure)));
  });
}

void KavoSmartMQTTChannel::reSubscribeTopic() {
  std::vector<std::string> topics;
  {
    std::lock_guard lock(mutex_);
    topics.assign(subscribeFailedList_.begin(), subscribeFailedList_.end());
  }
  for (const auto& topic : topics) subscribeToTopic(topic, deviceInfoForTopic(topic).value_or(vx::Dictionary{}));
}

// ---- Publishing

std::uint16_t KavoSmartMQTTChannel::publishMessage(const vx::Bytes& data, const std::string& topic,
                                                   KavoSmartMQTTSuccessBlock success,
                                                   KavoSmartMQTTFailureBlock failure) {
  auto engine = this->engine();
  if (engine->connectState() != KavoSmartMQTTConnectStateConnected) {
    failOnMain(std::move(failure), systemError());
    return 0;
  }
  const std::uint16_t messageId =
      engine->publish(data, topic, 1, false, completionOnMain(std::move(success), std::move(failure)));
  VXMQTTConnectionApm::sharedInstance().msgSendEvent(messageId);
  return messageId;
}

void KavoSmartMQTTChannel::publishMessageWithMessageModel(const VXMQTTPublishModel& model, const std::string& topic,
                                                          KavoSmartMQTTSuccessBlock success,
                                                          KavoSmartMQTTFailureBlock failure) {
  // Nothing is encrypted for a session that could not send it anyway.
  if (!isConnected()) {
    failOnMain(std::move(failure), systemError());
    return;
  }
  auto payload = engine()->encodeMessage(model);
  if (!payload) {
    VXSDKLogError(kLog, "mqtt payload not built: %s", payload.error().description().c_str());
    failOnMain(std::move(failure), systemError());
    return;
  }
  publishMessage(payload.value(), topic,
                 [success = std::move(success)] {
                   VXSDKLogInfo(kLog, "mqtt message send success");
                   if (success) success();
                 },
                 std::move(failure));
}

// ---- Topics

bool KavoSmartMQTTChannel::isDeviceTopic(std::string_view topic) { return vxmqtt_isDeviceTopic(topic); }
bool KavoSmartMQTTChannel::isGroupTopic(std::string_view topic) { return vxmqtt_isGroupTopic(topic); }
bool KavoSmartMQTTChannel::isDataChannelTopic(std::string_view topic) { return vxmqtt_isDataChannelTopic(topic); }

bool KavoSmartMQTTChannel::isValidIP(std::string_view text) {
  const std::string copy(text);
  in_addr address{};
  return inet_pton(AF_INET, copy.c_str(), &address) == 1;
}

// ---- Reconnects, background and foreground

void KavoSmartMQTTChannel::reconnect() {
  std::lock_guard connecting(connectMutex_);
  if (!isEnabled()) return;
  auto engine = this->engine();
  if (engine->connectState() == KavoSmartMQTTConnectStateConnected) return;
  // In the background the attempt waits for the next activation.
  if (vxsdk_isHostApp() && vx::ApplicationLifecycle::state() != vx::ApplicationState::Active) return;
  VXSDKLogWarn(kLog, "mqtt reconnect");
  // This attempt stands for any firing still pending (an activation came
  // before the back-off ran out): that firing would replace the session this
  // attempt is opening. A failure of this attempt schedules the next one.
  reconnectTimer_->stop();
  connectToHost();
  // No topic is asked for here: every one would fail at once while the
  // session connects. The delegates subscribe theirs on state 2.
}

void KavoSmartMQTTChannel::triggerDelayedReconnect() { reconnectTimer_->schedule(); }

void KavoSmartMQTTChannel::setBackgroundTasks(KavoSmartMQTTBackgroundTasks tasks) {
  std::lock_guard lock(mutex_);
  backgroundTasks_ = std::move(tasks);
}

void KavoSmartMQTTChannel::didEnterBackground() {
  KavoSmartMQTTBackgroundTasks tasks;
  {
    std::lock_guard lock(mutex_);
    if (backgroundTaskId_ != KavoSmartMQTTBackgroundTasks::kInvalidTask || !backgroundTasks_.begin) return;
    tasks = backgroundTasks_;
  }
  const auto id = tasks.begin([this] {
    VXSDKLogInfo(kLog, "mqtt expiration handler -- ");
    engine()->disconnect();
    endBackgroundTask();
  });
  std::lock_guard lock(mutex_);
  backgroundTaskId_ = id;
}

void KavoSmartMQTTChannel::endBackgroundTask() {
  KavoSmartMQTTBackgroundTasks::TaskId id;
  std::function<void(KavoSmartMQTTBackgroundTasks::TaskId)> end;
  {
    std::lock_guard lock(mutex_);
    id = std::exchange(backgroundTaskId_, KavoSmartMQTTBackgroundTasks::kInvalidTask);
    end = backgroundTasks_.end;
  }
  if (end && id != KavoSmartMQTTBackgroundTasks::kInvalidTask) end(id);
}

void KavoSmartMQTTChannel::didEnterForeground() {
  reconnectTimer_->resetRetryInterval();
  // While the first connection of a start is pending, activation does not
  // start a second one.
  if (!isFirstStart()) reconnect();
}

void KavoSmartMQTTChannel::degradeHttpDNSWithHost(const std::string& host, const std::optional<vx::Error>& error) {
  if (!error || !isValidIP(host) || isNotTheAddressesFault(error->code())) return;
  const VXMQTTConfig config = mqttConfig().value_or(VXMQTTConfig{});
  VXSDKLogUtils::vxsdk_eventWithType(kKavoSmartMQTTEventDegradeHttpDNS,
                                     vx::Dictionary{{"host", vx::Value(host)},
                                                    {"domain", vx::Value(config.mbHost())},
                                                    {"port", vx::Value(static_cast<std::int64_t>(config.port()))},
                                                    {"ssl", vx::Value(config.useSSL())},
                                                    {"error", vx::Value(error->localizedDescription())},
                                                    {"errorCode", vx::Value(error->code())},
                                                    {"clinetId", vx::Value(config.clientId())}});
  KavoSmartHTTPDNS::sharedInstance()->setDegradationWithHost(config.mbHost(), true);
}

// ---- The session's side

void KavoSmartMQTTChannel::sessionHandleEvent(std::int64_t event, const std::optional<vx::Error>& error) {
  // A closed channel hears nothing more of its last session.
  if (!isEnabled()) return;
  auto& apm = VXMQTTConnectionApm::sharedInstance();
  apm.setMqttEvent(event);
  const std::int64_t state = stateOfEvent(event);
  const bool failed = event == 1 || event == 3 || event == 4;
  if (event == 0 || failed) apm.setEndTime(now());
  if (event == 0) reconnectTimer_->resetRetryInterval();
  if (failed || event == 5) {
    degradeHttpDNSWithHost(engine()->host(), error);
    triggerDelayedReconnect();
  }
  {
    std::lock_guard lock(mutex_);
    isFirstStart_ = false;
  }
  VXSDKLogInfo(kLog, "MQTT connect state : %s (%ld) %s", eventText(event), static_cast<long>(event),
               errorText(error).c_str());
  char duration[32];
  std::snprintf(duration, sizeof duration, "%.0f", (apm.endTime() - apm.startTime()) * 1000);
  if (error) {
    VXSDKLogError(kLog, "MQTT connect failure time consuming : %s", duration);
    if (!apm.recordError(*error)) VXSDKLogError(kLog, "MQTT unknown error : %s", error->description().c_str());
  } else if (state == KavoSmartMQTTConnectStateConnected) {
    VXSDKLogInfo(kLog, "MQTT connect success time consuming : %s", duration);
  }
  if (event == 0 || failed) apm.connectFinishedEvent();
  if (event == 2 || event == 5) apm.disconnectEvent();
  // Subscribing again after a connect is left to the delegates (state 2
  // below): subscribed here as well, each topic would go out twice.

  auto delegates = delegateSnapshot();
  if (delegates.empty()) return;
  onMain([this, delegates = std::move(delegates), state, error] {
    for (const auto& d : delegates) d->mqttChannel(*this, state, error);
  });
}

void KavoSmartMQTTChannel::sessionNewMessage(const vx::Bytes& data, const std::string& topic) {
  const std::string key(vxmqtt_topicLastComponent(topic));
  const vx::Dictionary info = devInfoForId(key).value_or(vx::Dictionary{});
  auto decoded = VXCoreMQModel::decodeMessage(data, topic, info);
  if (!decoded) {
    VXSDKLogError(kLog, "no mqtt message data : %s, topic : %s, devInfo : %s", vx::crypto::hexEncode(data).c_str(),
                  topic.c_str(), loggableInfo(info).c_str());
    return;
  }
  auto delegates = delegateSnapshot();
  if (delegates.empty()) return;
  onMain([this, delegates = std::move(delegates), message = std::move(decoded).value(), topic] {
    for (const auto& d : delegates) {
      d->mqttChannel(*this, VXMQTTResponseModel::responseWithMessageModel(message), topic);
    }
  });
}

void KavoSmartMQTTChannel::sessionMessageDelivered(std::uint16_t messageId) {
  VXMQTTConnectionApm::sharedInstance().msgAckEvent(messageId);
}

void KavoSmartMQTTChannel::engineDidReceiveMessage(const std::shared_ptr<VXMQTTResponseModel>& message,
                                                   const std::string& topic) {
  if (!message) return;
  for (const auto& d : delegateSnapshot()) d->mqttChannel(*this, message, topic);
}

// ---- Inspection and the seam

void KavoSmartMQTTChannel::setEngine(std::shared_ptr<KavoSmartMQTTChannelEngine> engine) {
  if (!engine) engine = std::make_shared<mqtt_channel_detail::InertMQTTEngine>();
  std::lock_guard lock(mutex_);
  engine_ = std::move(engine);
}

std::shared_ptr<KavoSmartMQTTChannelEngine> KavoSmartMQTTChannel::engine() const {
  std::lock_guard lock(mutex_);
  return engine_;
}

std::optional<VXMQTTConfig> KavoSmartMQTTChannel::mqttConfig() const {
  std::lock_guard lock(mutex_);
  return mqttConfig_;
}

bool KavoSmartMQTTChannel::isEnabled() const {
  std::lock_guard lock(mutex_);
  return started_;
}

bool KavoSmartMQTTChannel::isFirstStart() const {
  std::lock_guard lock(mutex_);
  return isFirstStart_;
}

KavoSmartMQTTBackgroundTasks::TaskId KavoSmartMQTTChannel::backgroundTaskId() const {
  std::lock_guard lock(mutex_);
  return backgroundTaskId_;
}

std::optional<vx::Dictionary> KavoSmartMQTTChannel::devInfoForId(const std::string& gwId) const {
  std::lock_guard lock(mutex_);
  auto it = devInfo_.find(gwId);
  if (it == devInfo_.end()) return std::nullopt;
  return it->second;
}

std::vector<std::string> KavoSmartMQTTChannel::subscribeFailedList() const {
  std::lock_guard lock(mutex_);
  return {subscribeFailedList_.begin(), subscribeFailedList_.end()};
}

std::optional<vx::Dictionary> KavoSmartMQTTChannel::deviceInfoForTopic(const std::string& topic) const {
  std::lock_guard lock(mutex_);
  auto it = sessionTopics_.find(topic);
  if (it == sessionTopics_.end()) return std::nullopt;
  return it->second;
}

std::vector<std::string> KavoSmartMQTTChannel::subscribedTopics() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> out;
  out.reserve(sessionTopics_.size());
  for (const auto& [topic, info] : sessionTopics_) out.push_back(topic);
  return out;
}

void KavoSmartMQTTChannel::resetForTesting() {
  auto old = engine();
  old->detach();
  reconnectTimer_->stop();
  reconnectTimer_->resetRetryInterval();
  // Work of the old session still queued finishes before the state is reset.
  internalQueue_->sync([] {});
  vx::ObserverToken active, background;
  {
    std::lock_guard lock(mutex_);
    engine_ = std::make_shared<mqtt_channel_detail::InertMQTTEngine>();
    mqttConfig_.reset();
    started_ = false;
    isFirstStart_ = false;
    sessionTopics_.clear();
    devInfo_.clear();
    subscribeFailedList_.clear();
    backgroundTasks_ = {};
    backgroundTaskId_ = KavoSmartMQTTBackgroundTasks::kInvalidTask;
    active = std::move(activeToken_);
    background = std::move(backgroundToken_);
  }
  active.remove();
  background.remove();
  {
    std::lock_guard lock(delegateLock_);
    delegates_.clear();
  }
  VXMQTTConnectionApm::sharedInstance().resetForTesting();
}
