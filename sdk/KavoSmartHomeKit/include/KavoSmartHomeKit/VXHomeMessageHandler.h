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
// counted (droppedMessageCount); reading a message never fails otherwise.
//
// Follow-up cloud calls (the device record of an added device, the group
// and its product, a gateway's sub-devices, the record of an added home)
// that fail are started once more; a second failure is logged and counted
// (failedFollowUpCount) instead of vanishing. When only the group's product
// cannot be fetched the group is still added (its product arrives with the
// next home load), so a new group is never lost over its product.
//
// Home of a device or group message: the topic key of a home topic
// ("m/ug/<home id>"). On any other topic the key is a device or group id,
// not a home, so the home is taken from the record (the fetched record of an
// added device or group, the cached record of a removed device).
//
// Threads: messages arrive on the channel's delivery thread, observers run
// on the posting thread, cloud answers on the main queue. Nothing here runs
// on the cache queue (the steps read the caches, which wait on it).

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "KavoSmartBaseKit/VXApiRequest.h"
#include "KavoSmartMQTTChannelKit/KavoSmartMQTTChannelDelegate.h"
#include "vx/runtime/Error.h"
#include "vx/runtime/Value.h"
#include "vx/sys/NotificationCenter.h"

class VXGroupModel;
class VXHomeDataLoader;
class VXMQTTResponseModel;

// What one home message asks for, read from the message and its topic
// alone (no cache, no cloud).
struct VXHomeMessageAction {
  enum class Kind {
    Ignored,        // not a home message this handler acts on
    Dropped,        // a handled protocol with unusable data (dropReason)
    DeviceAdded,    // devId, homeId (when the topic names one)
    DeviceRemoved,  // devId, homeId (when the topic names one)
    GroupAdded,     // groupId, homeId (when the topic names one)
    HomeAdded,      // homeId
    HomeRemoved,    // homeId
    HomeRenamed,    // homeId, homeIdAsSent, name
  };
  Kind kind = Kind::Ignored;
  std::string devId;
  std::int64_t groupId = 0;
  std::optional<std::int64_t> homeId;
  vx::Value homeIdAsSent;
  std::string name;
  std::string dropReason;
};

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
  // The reading half of the dispatch: what the message asks for.
  static VXHomeMessageAction parseMessage(const VXMQTTResponseModel& message, std::string_view topic);
  // The home of a home topic ("m/ug/" + the id's leading digits, 0 when
  // there are none); none for every other topic.
  static std::optional<std::int64_t> homeIdOfTopic(std::string_view topic);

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
  static VXHomeMessageAction parseHomeAddRemove(const VXMQTTResponseModel& message);
  static VXHomeMessageAction parseHomeNameUpdate(const VXMQTTResponseModel& message);
  void perform(const VXHomeMessageAction& action, std::int64_t protocol, std::string_view topic);
  void deviceAdded(const std::string& devId, std::optional<std::int64_t> homeId);
  void deviceRemoved(const std::string& devId, std::optional<std::int64_t> homeId);
  void groupAdded(std::int64_t groupId, std::optional<std::int64_t> homeId);
  void addGroup(const std::shared_ptr<VXGroupModel>& group, const std::string& groupKey,
                std::optional<std::int64_t> homeId);
  // Starts a follow-up cloud call with the failure block it is to report
  // to; a failure starts it once more, a second failure is logged and
  // counted and then runs gaveUp (when given).
  void followUp(const char* what, const std::string& id, std::function<void(VXApiFailureBlock)> start,
                std::function<void()> gaveUp = {});
  void drop(const std::string& why, std::int64_t protocol, std::string_view topic);
  void followUpFailed(const char* what, const std::string& id, const vx::Error& error);

  std::mutex mutex_;
  std::shared_ptr<VXHomeDataLoader> homeService_;  // guarded by mutex_
  std::atomic<std::uint64_t> dropped_{0};
  std::atomic<std::uint64_t> failedFollowUps_{0};
  vx::ObserverToken loginToken_;
  vx::ObserverToken logoutToken_;
  vx::ObserverToken cameraToken_;
};
