#pragma once
// The one MQTT connection of the app to the cloud broker, one per process.
//
// It starts a session for a VXMQTTConfig, tells its delegates each change of
// the connection state, reconnects after failures with a doubling back-off
// (3 s up to 48 s, VXMQTTReconnectTimer on the main queue), keeps the session
// up in the background while the application is granted background time,
// subscribes and unsubscribes topics, publishes raw bytes or device commands
// encoded by the payload codec, and decodes each received message with the
// device information kept for its topic and hands it to every delegate.
//
// Threads: the session and all subscribe work run on the serial queue
// "com.kavo.kZDMqttServiceQueueName"; every delegate call and every success
// or failure block runs on the main queue; the reconnect timer and the
// application notifications run on the main queue; start, close and publish
// run on the caller's thread.
//
// Topics: the session is a clean session, so the broker forgets every
// subscription with each connection. The channel does not subscribe anything
// again by itself: its delegates do, on state 2 (the home cache subscribes
// the whole set of the signed-in user's topics), so each topic goes out once
// per connect. A subscription asked for while the session is down fails at
// once (1501) and leaves nothing behind. A subscription the session or
// broker refused is put on the failed-subscription list, which only
// reSubscribeTopic retries; unsubscribing a topic and closing the channel
// take topics off that list, so a dropped topic never comes back.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "KavoSmartMQTTChannelKit/KavoSmartMQTTChannelDelegate.h"
#include "KavoSmartMQTTChannelKit/KavoSmartMQTTChannelEngine.h"
#include "KavoSmartMQTTChannelKit/VXMQTTConfig.h"
#include "KavoSmartMQTTChannelKit/VXMQTTPublishModel.h"
#include "KavoSmartMQTTChannelKit/VXMQTTResponseModel.h"
#include "vx/runtime/Error.h"
#include "vx/runtime/Value.h"
#include "vx/runtime/WeakDelegateList.h"
#include "vx/sys/DispatchQueue.h"
#include "vx/sys/NotificationCenter.h"

class VXMQTTReconnectTimer;

// Label of the channel's serial queue, shared with the session and its transports.
inline constexpr const char* kZDMqttServiceQueueName = "com.kavo.kZDMqttServiceQueueName";
// Log module tag of the kit.
inline constexpr const char* kKavoSmartMQTTChannelKitLogModule = "KavoSmartMQTTChannelKit";
// Operations that need a connection fail with this code and the SDK's text
// of "system_error" (in the SDK's error domain).
inline constexpr std::int64_t kKavoSmartMQTTChannelErrorSystem = 1501;
// Analytics events the channel records itself: one per connection attempt,
// and one when an HTTP-DNS address of the broker is given up.
inline constexpr const char* kKavoSmartMQTTEventConnect = "015103896e0fee9bf42518e87ecf43f5";
inline constexpr const char* kKavoSmartMQTTEventDegradeHttpDNS = "f0a87ea59c942aec028ed0a5c815eb96";
// Back-off of the reconnect timer, in seconds.
inline constexpr double kKavoSmartMQTTRetryInterval = 3;
inline constexpr double kKavoSmartMQTTMaxRetryInterval = 48;

using KavoSmartMQTTSuccessBlock = std::function<void()>;
using KavoSmartMQTTFailureBlock = std::function<void(const vx::Error& error)>;

// Where the session keeps running once the application is in the
// background: the application's background tasks. The application shell
// installs them; without them nothing is begun.
struct KavoSmartMQTTBackgroundTasks {
  using TaskId = std::uint64_t;
  static constexpr TaskId kInvalidTask = 0;
  // Begins a task; the expiration handler runs when its time is up.
  std::function<TaskId(std::function<void()> expirationHandler)> begin;
  std::function<void(TaskId)> end;
};

class KavoSmartMQTTChannel {
 public:
  static KavoSmartMQTTChannel& sharedInstance();

  // Keeps the configuration and starts the first connection; registers for
  // the application's "did become active" and "did enter background".
  void startConnectToHostWithMqttConfig(const VXMQTTConfig& config);
  // Closes the session when connected and forgets delegates, device
  // information and topics, failed ones included. Any thread. A reconnect
  // that is pending is cancelled: a closed channel stays closed until the
  // next start.
  void close();

  // The session's status (KavoSmartMQTTConnectState); 0 without a session.
  std::int64_t connectState() const;
  bool isConnected() const;

  // Delegates are held weakly; one already present is not added twice.
  void addDelegate(const std::shared_ptr<KavoSmartMQTTChannelDelegate>& delegate);
  void removeDelegate(const KavoSmartMQTTChannelDelegate* delegate);

  // Stores the device information {"gwId", "localKey", "pv"} under its
  // "gwId" (when that is a non-empty text) and subscribes the topic at QoS 1
  // on the channel's queue. Not connected: failure 1501 at once, and nothing
  // is stored.
  void subscribeToTopic(const std::string& topic, const vx::Dictionary& devInfo,
                        KavoSmartMQTTSuccessBlock success = {}, KavoSmartMQTTFailureBlock failure = {});
  // Takes the topic off the failed-subscription list and unsubscribes it.
  // Not connected: failure 1501. The device information stays, so a report
  // already on its way can still be read.
  void unsubscribeToTopic(const std::string& topic, KavoSmartMQTTSuccessBlock success = {},
                          KavoSmartMQTTFailureBlock failure = {});
  // Retries the topics whose subscription failed (and that nobody has
  // unsubscribed since).
  void reSubscribeTopic();

  // QoS 1, no retain, on the caller's thread. Returns the session's message
  // id; not connected: 0 and failure 1501.
  std::uint16_t publishMessage(const vx::Bytes& data, const std::string& topic, KavoSmartMQTTSuccessBlock success,
                               KavoSmartMQTTFailureBlock failure);
  // Encodes the command for the device's protocol version and publishes it;
  // a payload that cannot be built fails with 1501.
  void publishMessageWithMessageModel(const VXMQTTPublishModel& model, const std::string& topic,
                                      KavoSmartMQTTSuccessBlock success, KavoSmartMQTTFailureBlock failure);

  // Topic kinds: "smart/mb/in/" and "smart/mb/out/"; "m/dg/"; "m/m/i/".
  static bool isDeviceTopic(std::string_view topic);
  static bool isGroupTopic(std::string_view topic);
  static bool isDataChannelTopic(std::string_view topic);
  // A dotted IPv4 address (IPv6 text is not).
  static bool isValidIP(std::string_view text);

  // ---- Reconnects and the application's state (main queue)
  // Reconnects unless closed, connected, or (in the host application) not
  // active. An attempt it starts cancels the reconnect timer's pending firing.
  void reconnect();
  // Schedules one firing of the reconnect timer.
  void triggerDelayedReconnect();
  void didEnterBackground();
  void didEnterForeground();
  // Gives up the HTTP-DNS address of the broker after a failure on it.
  void degradeHttpDNSWithHost(const std::string& host, const std::optional<vx::Error>& error);
  void setBackgroundTasks(KavoSmartMQTTBackgroundTasks tasks);

  // ---- Inspection
  const vx::DispatchQueuePtr& internalQueue() const { return internalQueue_; }
  const std::shared_ptr<VXMQTTReconnectTimer>& reconnectTimer() const { return reconnectTimer_; }
  std::optional<VXMQTTConfig> mqttConfig() const;
  // Started and not closed since.
  bool isEnabled() const;
  bool isFirstStart() const;
  KavoSmartMQTTBackgroundTasks::TaskId backgroundTaskId() const;
  // The device information stored under an id (a topic's last component).
  std::optional<vx::Dictionary> devInfoForId(const std::string& gwId) const;
  std::vector<std::string> subscribeFailedList() const;
  // The topics subscribed on the current session and not unsubscribed since,
  // with the device information each was asked with.
  std::optional<vx::Dictionary> deviceInfoForTopic(const std::string& topic) const;
  std::vector<std::string> subscribedTopics() const;

  // ---- The session's side (KavoSmartMQTTChannelEngine reports here)
  void setEngine(std::shared_ptr<KavoSmartMQTTChannelEngine> engine);
  std::shared_ptr<KavoSmartMQTTChannelEngine> engine() const;
  // A connection event 0 to 5 with its error (any other value: state 0).
  void sessionHandleEvent(std::int64_t event, const std::optional<vx::Error>& error);
  // Bytes received on a topic: decoded, then handed to every delegate on the
  // main queue; what cannot be decoded is logged and dropped.
  void sessionNewMessage(const vx::Bytes& data, const std::string& topic);
  void sessionMessageDelivered(std::uint16_t messageId);
  // A message a scripted session decoded already: handed to every delegate
  // on the calling thread.
  void engineDidReceiveMessage(const std::shared_ptr<VXMQTTResponseModel>& message, const std::string& topic);

  // Back to the state of a new process, except that the engine is an inert
  // one (never connects) so that no test reaches a network by accident; a
  // test that wants the real session installs VXMQTTSessionEngine.
  void resetForTesting();

 private:
  KavoSmartMQTTChannel();
  void connectToHost();
  void connectWithHost(const VXMQTTConfig& config);
  void observeApplication();
  void subscribeOnQueue(const std::string& topic, KavoSmartMQTTSuccessBlock success,
                        KavoSmartMQTTFailureBlock failure);
  void endBackgroundTask();
  std::vector<std::shared_ptr<KavoSmartMQTTChannelDelegate>> delegateSnapshot() const;

  const vx::DispatchQueuePtr internalQueue_;
  std::shared_ptr<VXMQTTReconnectTimer> reconnectTimer_;

  // Held by start, reconnect and close around their work on the session,
  // which they do from different threads (caller, main queue, background).
  // Never held while a delegate or a notification block runs.
  std::mutex connectMutex_;
  mutable std::mutex mutex_;
  std::shared_ptr<KavoSmartMQTTChannelEngine> engine_;
  std::optional<VXMQTTConfig> mqttConfig_;
  bool started_ = false;
  bool isFirstStart_ = false;
  // The current session's topics (see subscribedTopics). A refusal that
  // comes back for a topic no longer here (unsubscribed, or the channel
  // closed meanwhile) is not put on the failed list.
  std::map<std::string, vx::Dictionary, std::less<>> sessionTopics_;
  std::map<std::string, vx::Dictionary, std::less<>> devInfo_;
  std::set<std::string, std::less<>> subscribeFailedList_;
  KavoSmartMQTTBackgroundTasks backgroundTasks_;
  KavoSmartMQTTBackgroundTasks::TaskId backgroundTaskId_ = KavoSmartMQTTBackgroundTasks::kInvalidTask;
  vx::ObserverToken activeToken_;
  vx::ObserverToken backgroundToken_;

  mutable std::mutex delegateLock_;
  vx::WeakDelegateList<KavoSmartMQTTChannelDelegate> delegates_;
};
