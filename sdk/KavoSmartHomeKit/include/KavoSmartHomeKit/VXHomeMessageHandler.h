#pragma once
// Keeps the home caches in step with what the cloud pushes over MQTT while
// the user is signed in: devices added to or removed from a home (protocol
// 0, "add"/"del", on a home or device topic), groups added to a home
// (protocol 37 "add"), homes added to or removed from the user's list
// (protocol 39 "add"/"del") and new home names (protocol 40 "update"). It
// also reloads a whole home when a camera with access-point mode joined it
// (kNotificationDidAddIPCAPDevice).
//
// It is one of the MQTT channel's delegates from sign-in to sign-out; the
// other delegates (the device core's intake among them) get the same
// messages and act by their own rules.
//
// Bad input: a message of a handled protocol whose data is not a
// dictionary, or which lacks the id it needs, is dropped with a log line and
// counted (droppedMessageCount). A follow-up cloud call that fails (the
// device record of an added device, the group and its product, a gateway's
// sub-devices) changes nothing, as before, but is logged and counted
// (failedFollowUpCount) instead of vanishing.
//
// Threads: messages arrive on the channel's delivery thread, observers run
// on the posting thread, cloud answers on the main queue. Nothing here runs
// on the cache queue (the steps read the caches, which wait on it).

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "KavoSmartMQTTChannelKit/KavoSmartMQTTChannelDelegate.h"
#include "vx/runtime/Value.h"
#include "vx/sys/NotificationCenter.h"

class VXHomeDataLoader;
class VXMQTTResponseModel;

class VXHomeMessageHandler : public KavoSmartMQTTChannelDelegate,
                             public std::enable_shared_from_this<VXHomeMessageHandler> {
 public:
  // Home message protocols.
  static constexpr std::int64_t kProtocolDevice = 0;
  static constexpr std::int64_t kProtocolGroupAdd = 37;
  static constexpr std::int64_t kProtocolHomeAddRemove = 39;
  static constexpr std::int64_t kProtocolHomeNameUpdate = 40;

  // The one handler, made on first use.
  static const std::shared_ptr<VXHomeMessageHandler>& sharedInstance();
  // Class-load work: observes kNotificationLoginSuccess, kNotificationLogout
  // and kNotificationDidAddIPCAPDevice (any sender). Idempotent.
  static void load();
  ~VXHomeMessageHandler() override;

  // Sign-in (signed in only): joins the MQTT channel. Sign-out: leaves it.
  void loginAction();
  void logoutAction();
  // The camera follow-up: reloads the whole home of the object's "homeId"
  // when it is above 0.
  void didAddIPCAPDevice(const vx::Value& object);

  // The channel's delivery of a decoded message: dispatched by protocol.
  using KavoSmartMQTTChannelDelegate::mqttChannel;
  void mqttChannel(KavoSmartMQTTChannel& channel, const std::shared_ptr<VXMQTTResponseModel>& message,
                   const std::string& topic) override;
  // The same dispatch without a channel (the message handler's own entry).
  void handleMessage(const VXMQTTResponseModel& message, const std::string& topic);

  // True when the topic begins with none of "smart/mb/in/", "smart/mb/out/",
  // "m/ug/", "m/dg/" (the user's own topic).
  static bool isUserTopic(std::string_view topic);
  // Protocol 39: "add" loads the home's record, "del" removes the home.
  void handleHomeAddRemove(const VXMQTTResponseModel& message);
  // Protocol 40 "update": the cached home's new name, then
  // kNotificationHomeInfoUpdate {"homeId": as the message carried it}.
  void handleHomeNameUpdate(const VXMQTTResponseModel& message);
  // Reloads a group's member list and announces the group change.
  void updateGroupRelationWithGroupId(const std::string& groupId, bool panelChanged);

  // The loader of the follow-up calls, made on first read.
  std::shared_ptr<VXHomeDataLoader> homeService();
  void setHomeService(std::shared_ptr<VXHomeDataLoader> loader);

  // Messages of a handled protocol dropped as malformed, and follow-up
  // cloud calls that failed, since start (or the last reset).
  std::uint64_t droppedMessageCount() const { return dropped_.load(); }
  std::uint64_t failedFollowUpCount() const { return failedFollowUps_.load(); }

  // Test support: leaves the channel, forgets the loader, zeroes the counters.
  static void resetForTesting();

 private:
  VXHomeMessageHandler() = default;
  void deviceAdded(const std::string& devId, std::int64_t homeId);
  void deviceRemoved(const std::string& devId, std::int64_t homeId);
  void groupAdded(std::int64_t groupId, const std::string& topicKey);
  void drop(const char* why, std::int64_t protocol, std::string_view topic);
  void followUpFailed(const char* call, const std::string& id);

  std::mutex mutex_;
  std::shared_ptr<VXHomeDataLoader> homeService_;  // guarded by mutex_
  std::atomic<std::uint64_t> dropped_{0};
  std::atomic<std::uint64_t> failedFollowUps_{0};
  vx::ObserverToken loginToken_;
  vx::ObserverToken logoutToken_;
  vx::ObserverToken cameraToken_;
};
