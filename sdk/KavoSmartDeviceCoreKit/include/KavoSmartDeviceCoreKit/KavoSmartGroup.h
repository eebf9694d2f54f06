#pragma once
// The SDK's object for one device group: several devices of one product
// addressed as one. It holds only the group id and its service objects; the
// group record is read from the device cache at every use, so several
// objects of one group always see the same record.
//
// Group types that change behaviour: 2 is a Zigbee group (its `meshId` is
// the gateway's device id, its `localId` the group's id inside the
// gateway); 1 and 3 are mesh groups; every other type is a cloud group.
//
// Threads: operations start on the main thread. Blocks run on the threads
// on which the services answer (the main thread for cloud and LAN calls);
// the DP filter's refusal is passed to the main thread. Delegate calls run
// where the notifications are posted, which may be the cache queue (member
// changes are announced from there); groupModel() serves there too. The
// operations read the cache through its queue, so none of them may be
// called from a block running on it.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "KavoSmartDeviceCoreKit/VXGroupModel.h"
#include "KavoSmartDeviceCoreKit/VXGroupService.h"
#include "vx/runtime/Class.h"
#include "vx/runtime/Error.h"
#include "vx/runtime/Object.h"
#include "vx/runtime/Value.h"
#include "vx/sys/NotificationCenter.h"

class KavoSmartGroup;
class VXApiRequest;

using KavoSmartGroupSuccess = std::function<void()>;
using KavoSmartGroupFailure = std::function<void(const vx::Error& error)>;
using KavoSmartGroupDeviceListSuccess = VXGroupServiceDeviceListSuccess;

// Told about changes of the group. Every operation is optional (does
// nothing). Named like the device delegate: the sender first, then the
// event.
class KavoSmartGroupDelegate {
 public:
  static constexpr std::string_view kProtocolName = "KavoSmartGroupDelegate";
  virtual ~KavoSmartGroupDelegate() = default;

  // DP values reported for the group.
  virtual void group(KavoSmartGroup& group, const vx::Dictionary& dpsUpdate) { (void)group, (void)dpsUpdate; }
  virtual void groupInfoUpdate(KavoSmartGroup& group) { (void)group; }
  // The group was removed; carries the id, as the record may be gone.
  virtual void groupRemove(const std::string& groupId) { (void)groupId; }
  virtual void groupDpCodesUpdate(KavoSmartGroup& group, const vx::Dictionary& dpCodes) {
    (void)group, (void)dpCodes;
  }
  // The Zigbee gateway's answer ("rets") to an addition or removal of
  // members of its local group.
  virtual void groupAddResponseCode(KavoSmartGroup& group, const vx::Array& rets) { (void)group, (void)rets; }
  virtual void groupRemoveResponseCode(KavoSmartGroup& group, const vx::Array& rets) { (void)group, (void)rets; }
};

// The upload business of a group icon.
inline constexpr const char* kKavoSmartGroupIconBiz = "DEVICE_GROUP_ICON";
// LAN request type and MQTT protocols of the Zigbee group commands.
inline constexpr std::int64_t kKavoSmartGroupZigbeeLanType = 13;
inline constexpr std::int64_t kKavoSmartGroupZigbeeDpProtocol = 5;
inline constexpr std::int64_t kKavoSmartGroupZigbeeMemberProtocol = 202;
// The device batch read of the refresh after a cloud publish.
inline constexpr const char* kKavoSmartGroupDeviceBatchGet = "kavo.m.device.batch.get";
inline constexpr const char* kKavoSmartGroupDeviceBatchGetVersion = "1.0";

class KavoSmartGroup : public vx::Object {
  VX_DECLARE_CLASS(KavoSmartGroup, vx::Object)
 public:
  // A new object; null when the id is empty or the cache has no group for
  // it. Subscribes nothing until a delegate is set.
  static std::shared_ptr<KavoSmartGroup> groupWithGroupId(const std::string& groupId);
  static std::shared_ptr<KavoSmartGroup> initWithGroupId(const std::string& groupId);
  ~KavoSmartGroup() override;

  const std::string& groupId() const { return groupId_; }
  // The cache's record, looked up at every call; null once it left.
  std::shared_ptr<const VXGroupModel> groupModel() const;

  std::shared_ptr<KavoSmartGroupDelegate> delegate() const;
  // Stores the delegate weakly and (re)subscribes the group notifications.
  void setDelegate(const std::shared_ptr<KavoSmartGroupDelegate>& delegate);

  // The group cloud service, made on first use; cancelRequest drops it.
  std::shared_ptr<VXGroupService> groupService();
  // A request object kept for the holder; no operation here uses it.
  std::shared_ptr<VXApiRequest> request();
  void cancelRequest();

  // ---- DP commands
  // Filters by the group's schema (when it has one), then sends: a Zigbee
  // group over the gateway's LAN link, else MQTT, else the cloud; every
  // other group over the cloud, refreshed from it afterwards unless MQTT was
  // connected.
  void publishDps(const vx::Dictionary& dps, KavoSmartGroupSuccess success, KavoSmartGroupFailure failure);
  // The refresh after a cloud publish (the home id is not used).
  void getDevListWithHomeId(std::int64_t homeId, const std::string& groupId, const vx::Dictionary& dps);

  // ---- Group management
  // The devices that may join, by group kind.
  void getDevList(const std::string& productId, KavoSmartGroupDeviceListSuccess success,
                  KavoSmartGroupFailure failure);
  void updateGroupName(const std::string& name, KavoSmartGroupSuccess success, KavoSmartGroupFailure failure);
  void updateGroupRelations(const std::vector<std::string>& devIds, KavoSmartGroupSuccess success,
                            KavoSmartGroupFailure failure);
  // A Zigbee group first asks its gateway to drop every member.
  void dismissGroup(KavoSmartGroupSuccess success, KavoSmartGroupFailure failure);

  // ---- Members of a Zigbee gateway's local group; the gateway answers
  // through the delegate (groupAddResponseCode / groupRemoveResponseCode).
  void addSubDeviceWithSubDeviceNodeList(const std::vector<std::string>& nodeIds, KavoSmartGroupSuccess success,
                                         KavoSmartGroupFailure failure);
  void removeSubDeviceWithSubDeviceNodeList(const std::vector<std::string>& nodeIds, KavoSmartGroupSuccess success,
                                            KavoSmartGroupFailure failure);

  // ---- Icon
  // Uploads the icon (PNG bytes; the device core has no image codec, so
  // the caller encodes), then sets it as the group's icon.
  void updateIcon(const vx::Bytes& pngData, KavoSmartGroupSuccess success, KavoSmartGroupFailure failure);
  // On success the record's iconUrl takes the returned address.
  void updateIconWithCloudKey(const std::string& cloudKey, KavoSmartGroupSuccess success,
                              KavoSmartGroupFailure failure);

  KavoSmartGroup() = default;

 private:
  std::weak_ptr<KavoSmartGroup> weakSelf();
  void publishZigbeeDps(const std::shared_ptr<const VXGroupModel>& group, const vx::Dictionary& dps,
                        KavoSmartGroupSuccess success, KavoSmartGroupFailure failure);
  void publishLocalGroupMembers(std::int64_t action, const std::vector<std::string>& nodeIds,
                                KavoSmartGroupSuccess success, KavoSmartGroupFailure failure);
  void subscribeNotifications();

  std::string groupId_;
  mutable std::mutex mutex_;  // guards the delegate (read on posting threads) and the services
  std::weak_ptr<KavoSmartGroupDelegate> delegate_;
  std::vector<vx::ObserverToken> observers_;
  std::shared_ptr<VXGroupService> groupService_;
  std::shared_ptr<VXApiRequest> request_;
};
