#pragma once
// The MQTT cloud channel, one per process. It keeps the device information
// of every subscribed topic (so that payloads arriving on it can be
// decoded), the delegates that hear every incoming message, and the rule
// that a publish fails on the main thread while the channel is not enabled
// and connected. The wire work is done by a KavoSmartMQTTChannelEngine.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "KavoSmartMQTTChannelKit/KavoSmartMQTTChannelDelegate.h"
#include "KavoSmartMQTTChannelKit/KavoSmartMQTTChannelEngine.h"
#include "KavoSmartMQTTChannelKit/VXMQTTConfig.h"
#include "KavoSmartMQTTChannelKit/VXMQTTPublishModel.h"
#include "KavoSmartMQTTChannelKit/VXMQTTResponseModel.h"
#include "vx/runtime/WeakDelegateList.h"
#include "vx/runtime/Error.h"
#include "vx/runtime/Value.h"

// Errors of the channel itself (our choice of domain and codes).
inline constexpr const char* kKavoSmartMQTTChannelErrorDomain = "com.kavo.smart.mqttchannelkit";
inline constexpr std::int64_t kKavoSmartMQTTChannelErrorNotConnected = 1;
inline constexpr std::int64_t kKavoSmartMQTTChannelErrorPayload = 2;

using KavoSmartMQTTSuccessBlock = std::function<void()>;
using KavoSmartMQTTFailureBlock = std::function<void(const vx::Error& error)>;

class KavoSmartMQTTChannel {
 public:
  static KavoSmartMQTTChannel& sharedInstance();

  // Opens the session with the configuration and enables publishing. Any
  // earlier session is replaced.
  void startConnectToHostWithMqttConfig(const VXMQTTConfig& config);
  // Closes the session if connected, forgets the subscribed device
  // information and drops every delegate. Callers run it off the main thread.
  void close();

  // Delegates are held weakly; one already present is not added twice.
  void addDelegate(const std::shared_ptr<KavoSmartMQTTChannelDelegate>& delegate);
  void removeDelegate(const KavoSmartMQTTChannelDelegate* delegate);

  // The session state; 2 (KavoSmartMQTTConnectStateConnected) means connected.
  std::int64_t connectState() const;

  // Keeps the device information {"gwId", "localKey", "pv"} of the topic and
  // subscribes it. Any thread, connected or not: a topic recorded while the
  // session is down is subscribed when it opens, and the success block is
  // told at once that the topic is kept. Repeating it is harmless.
  void subscribeToTopic(const std::string& topic, const vx::Dictionary& devInfo,
                        KavoSmartMQTTSuccessBlock success = {}, KavoSmartMQTTFailureBlock failure = {});
  void unsubscribeToTopic(const std::string& topic, KavoSmartMQTTSuccessBlock success = {},
                          KavoSmartMQTTFailureBlock failure = {});

  // QoS 1, no retain. Not enabled or not connected: the failure block runs on
  // the main thread. Blocks always run on the main thread.
  void publishMessage(const vx::Bytes& data, const std::string& topic, KavoSmartMQTTSuccessBlock success,
                      KavoSmartMQTTFailureBlock failure);
  // Encodes the message for the device, then publishes it as above; a
  // payload that cannot be built fails on the main thread.
  void publishMessageWithMessageModel(const VXMQTTPublishModel& model, const std::string& topic,
                                      KavoSmartMQTTSuccessBlock success, KavoSmartMQTTFailureBlock failure);

  // ---- Inspection
  bool isEnabled() const;
  std::optional<VXMQTTConfig> mqttConfig() const;
  std::optional<vx::Dictionary> deviceInfoForTopic(const std::string& topic) const;
  std::vector<std::string> subscribedTopics() const;

  // ---- The engine's side
  void setEngine(std::shared_ptr<KavoSmartMQTTChannelEngine> engine);
  std::shared_ptr<KavoSmartMQTTChannelEngine> engine() const;
  // The session opened: every kept topic is subscribed again.
  void engineDidConnect();
  // An incoming message, decoded: handed to every delegate on the calling
  // (delivery) thread.
  void engineDidReceiveMessage(const std::shared_ptr<VXMQTTResponseModel>& message, const std::string& topic);

  // Back to the state of a new process (no engine, no topics, no delegates).
  void resetForTesting();

 private:
  KavoSmartMQTTChannel() = default;
  std::vector<std::shared_ptr<KavoSmartMQTTChannelDelegate>> liveDelegates();
  static void failOnMain(KavoSmartMQTTFailureBlock failure, vx::Error error);

  mutable std::mutex mutex_;
  std::shared_ptr<KavoSmartMQTTChannelEngine> engine_;
  std::optional<VXMQTTConfig> config_;
  bool enabled_ = false;
  vx::WeakDelegateList<KavoSmartMQTTChannelDelegate> delegates_;
  vx::Dictionary topics_;  // topic -> device information
};
