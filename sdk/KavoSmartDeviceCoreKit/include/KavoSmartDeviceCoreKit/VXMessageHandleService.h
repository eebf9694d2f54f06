#pragma once
// The device core's end of the MQTT cloud channel.
//
// It opens the channel when a user session begins (with the client id, the
// user name and password composed from the app credentials and the session,
// and the session's hosts) and closes it when the session ends; it publishes
// device-addressed messages on "smart/mb/out/<devId>" with the device's
// counters and the server time; and, as a delegate of the channel, it takes
// every decoded incoming message and routes it by protocol number to the
// cache update service, the device cache, the device cloud service, the
// device and group objects and the notifier, then re-posts it as
// "kNotificationMQTTMessage". DP reports pass the report guards first.
//
// Threads: incoming messages are handled on the channel's delivery thread;
// nothing here switches threads and notifications are posted on the calling
// thread. Cache reads and writes go through the device cache's queue.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "KavoSmartDeviceCoreKit/VXDeviceCoreNotifier.h"
#include "KavoSmartMQTTChannelKit/KavoSmartMQTTChannelDelegate.h"
#include "vx/runtime/Error.h"
#include "vx/runtime/Value.h"
#include "vx/sys/NotificationCenter.h"

class KavoSmartMQTTChannel;
class VXMQTTConfig;
class VXMQTTResponseModel;
class VXDeviceModel;
class VXDeviceService;
class VXGroupService;

using VXMessagePublishSuccess = std::function<void()>;
using VXMessagePublishFailure = std::function<void(const vx::Error& error)>;

// Notifications only the intake posts (the names it shares with the rest of
// the device core are in VXDeviceCoreNotifier.h).
inline constexpr const char* kNotificationSharedListUpdate = "kNotificationSharedListUpdate";
inline constexpr const char* kNotificationMeshDeviceRawData = "kNotificationMeshDeviceRawData";
inline constexpr const char* kNotificationMeshDeviceDpsUpdate = "kNotificationMeshDeviceDpsUpdate";
inline constexpr const char* kNotificationSubDeviceBind = "kNotificationSubDeviceBind";
inline constexpr const char* kNotificationZigbeeAddDevice = "kNotificationZigbeeAddDevice";
inline constexpr const char* kNotificationMQTTMessageNotification = "kNotificationMQTTMessageNotification";
inline constexpr const char* kNotificationMessagePush = "kNotificationMessagePush";
inline constexpr const char* kNotificationAutoSceneUpdate = "kNotificationAutoSceneUpdate";
inline constexpr const char* kNotificationSpeakerMqttEvent = "kNotificationSpeakerMqttEvent";
inline constexpr const char* kNotificationSecurityMessageCenter = "kNotificationSecurityMessageCenter";

class VXMessageHandleService : public KavoSmartMQTTChannelDelegate,
                               public std::enable_shared_from_this<VXMessageHandleService> {
 public:
  // Topic prefixes.
  static constexpr std::string_view kDeviceInTopicPrefix = "smart/mb/in/";
  static constexpr std::string_view kDeviceOutTopicPrefix = "smart/mb/out/";
  static constexpr std::string_view kUserGroupTopicPrefix = "m/ug/";
  static constexpr std::string_view kDeviceGroupTopicPrefix = "m/dg/";
  static constexpr std::string_view kDataChannelTopicPrefix = "m/m/i/";

  // Class-load work: creates the single instance, which observes
  // "kNotificationLoginSuccess" (loginAction) and "kNotificationLogout"
  // (logoutAction) for the life of the process. Idempotent.
  static void load();
  static const std::shared_ptr<VXMessageHandleService>& sharedInstance();
  ~VXMessageHandleService() override;
  VXMessageHandleService(const VXMessageHandleService&) = delete;
  VXMessageHandleService& operator=(const VXMessageHandleService&) = delete;

  // Created on first read.
  std::shared_ptr<VXDeviceService> deviceService();
  std::shared_ptr<VXGroupService> groupService();

  // ---- Session
  // Starts the channel for the signed-in user (nothing without one) and joins
  // its delegates. Every call starts it again.
  void loginAction();
  // Leaves the channel's delegates, then closes the channel on the global queue.
  // A sign-in that starts the channel before that close runs keeps its
  // session: the close is for the session that ended only.
  void logoutAction();
  // The configuration loginAction uses; none without a signed-in user or
  // when the login cannot be composed (missing credentials are logged, and
  // no connection is tried with an empty login).
  static std::optional<VXMQTTConfig> mqttConfigForCurrentUser();

  // ---- Publishing
  // Publishes the body to "smart/mb/out/<devId>" with the device's local key,
  // protocol version, counters (the outgoing s rises by one per publish for
  // protocol version 2.2 and above) and the server time. Fails with 3006
  // without body or device id, with 3007 when the device's record has no
  // local key; channel failures reach the failure block unchanged.
  void publishMessage(const vx::Dictionary& body, const std::string& devId, std::int64_t protocol,
                      VXMessagePublishSuccess success, VXMessagePublishFailure failure);
  // The same with an absent body (fails with 3006).
  void publishMessage(const std::optional<vx::Dictionary>& body, const std::string& devId, std::int64_t protocol,
                      VXMessagePublishSuccess success, VXMessagePublishFailure failure);

  // ---- Intake
  void mqttChannel(KavoSmartMQTTChannel& channel, const std::shared_ptr<VXMQTTResponseModel>& message,
                   const std::string& topic) override;
  // Protocol 66: a session ended elsewhere. The sign-out runs on the main
  // thread (at once when called there), where its observers work.
  void handleSessionInfoUpdate(const std::shared_ptr<VXMQTTResponseModel>& message);
  // Reloads a group's member list from the cloud.
  void updateGroupRelationWithGroupId(const std::string& groupId, bool panelChanged);

  static bool isUserTopic(std::string_view topic);
  static bool isDataChannelTopic(std::string_view topic);
  static bool isMatchedGwId(const std::string& gwId,
                            const std::vector<std::shared_ptr<const VXDeviceModel>>& groupDeviceList);
  // The last "/"-separated component of the topic.
  static std::string topicIdOfTopic(std::string_view topic);

  // ---- Test support: forgets the services created on first read.
  void resetForTesting();

 private:
  VXMessageHandleService();
  void observeSession();

  std::mutex mutex_;
  // Orders a sign-in's start against a sign-out's late close; the session
  // count tells the close whether a sign-in came after its sign-out.
  std::mutex sessionMutex_;
  std::uint64_t sessionCount_ = 0;
  std::shared_ptr<VXDeviceService> deviceService_;
  std::shared_ptr<VXGroupService> groupService_;
  vx::ObserverToken loginToken_;
  vx::ObserverToken logoutToken_;
};
