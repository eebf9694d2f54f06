// The home object's side of the kit notifications: which ones it observes,
// how it tells that one concerns its home, and which delegate call each
// becomes.
//
// Notifications arrive on the posting thread, which may be the caches' own
// queue (the home data cache announces devices and groups from there). A
// cache read that waits for the queue would be refused there, so the record
// look-ups below read the caches' maps directly when already on the queue.

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <utility>

#include "KavoSmartDeviceCoreKit/VXDeviceCoreCache.h"
#include "KavoSmartDeviceCoreKit/VXDeviceCoreNotifier.h"
#include "KavoSmartDeviceCoreKit/VXDeviceModel.h"
#include "KavoSmartDeviceCoreKit/VXDeviceOtaStatusModel.h"
#include "KavoSmartDeviceCoreKit/VXFirmwareUpgradeModel.h"
#include "KavoSmartDeviceCoreKit/VXGroupModel.h"
#include "KavoSmartDeviceCoreKit/VXMessageHandleService.h"
#include "KavoSmartHomeKit/VXHomeDataCacheService.h"
#include "KavoSmartHomeKit/VXHomeFacade.h"
#include "KavoSmartHomeKit/VXHomeNotifier.h"
#include "KavoSmartHomeKit/VXRoomFacade.h"
#include "service/VXHomeServiceSupport.h"
#include "vx/runtime/ValueCodec.h"
#include "vx/sys/NotificationCenter.h"

namespace {

using vxhomesvc::deviceCache;
using vxhomesvc::homeCache;

using DeviceRef = std::shared_ptr<const VXDeviceModel>;
using GroupRef = std::shared_ptr<const VXGroupModel>;
using OtaList = std::vector<std::shared_ptr<const VXDeviceOtaStatusModel>>;

// In the order they are observed.
constexpr std::array<const char*, 16> kObservedNames{
    kNotificationDeviceDpsUpdate,   kNotificationMeshDeviceDpsChange, kNotificationGatewayRemoved,
    kNotificationGatewayListAdded,  kNotificationGatewayInfoUpdate,   kNotificationDeviceInfoUpdate,
    kNotificationHomeInfoUpdate,    kNotificationRoomRelation,        kNotificationRoomRename,
    kNotificationSharedListUpdate,  kNotificationGroupUpdate,         kNotificationGroupDpsUpdate,
    KNotificationCreateGroup,       kNotificationGroupRemoved,        kNotificationProductWarning,
    kNotificationFirmwareUpgrade,
};

bool onCacheQueue() {
  auto queue = homeCache().serialQueue();
  return queue && queue->isCurrent();
}

// A home or room id in a payload: a number or its decimal text.
std::optional<std::int64_t> idOf(const vx::Value& v) {
  std::int64_t out = 0;
  if (!vx::detail::lenientInt64(v, out)) return std::nullopt;
  return out;
}

DeviceRef deviceRecord(const std::string& devId) {
  if (devId.empty()) return nullptr;
  if (!onCacheQueue()) return deviceCache().getDeviceInfoWithDevId(devId);
  auto& data = deviceCache().deviceData();
  auto it = data.find(devId);
  return it == data.end() ? nullptr : it->second;
}

GroupRef groupRecord(const vx::Value& groupIdValue) {
  auto groupId = idOf(groupIdValue);
  if (!groupId) return nullptr;
  if (!onCacheQueue()) return deviceCache().getGroupInfoWithGroupId(*groupId);
  auto& data = deviceCache().groupData();
  auto it = data.find(std::to_string(*groupId));
  return it == data.end() ? nullptr : it->second;
}

std::shared_ptr<const VXRoomModel> roomRecord(std::int64_t roomId, std::int64_t homeId) {
  if (!onCacheQueue()) {
    auto room = VXRoomFacade::roomWithRoomId(roomId, homeId);
    return room ? room->roomModel() : nullptr;
  }
  if (roomId == 0) return nullptr;
  auto& data = homeCache().roomData();
  auto it = data.find(std::to_string(roomId));
  return it == data.end() ? nullptr : it->second;
}

std::optional<OtaList> otaList(std::int64_t homeId) {
  if (!onCacheQueue()) return homeCache().getHomeDeviceOTARelationWithHomeId(homeId);
  auto& relation = homeCache().homedDviceOtaRelation();
  auto it = relation.find(std::to_string(homeId));
  if (it == relation.end()) return std::nullopt;
  return it->second;
}

}  // namespace

VXHomeFacade::~VXHomeFacade() { vx::NotificationCenter::defaultCenter().removeObserver(this); }

void VXHomeFacade::setDelegate(const std::shared_ptr<VXHomeDelegate>& delegate) {
  {
    std::lock_guard lock(mutex_);
    delegate_ = delegate;
  }
  observeNotifications();
}

void VXHomeFacade::observeNotifications() {
  auto& center = vx::NotificationCenter::defaultCenter();
  center.removeObserver(this);
  auto self = strongSelf();
  if (!self) return;  // only a shared-owned object can be held by the center
  for (const char* name : kObservedNames) center.addObserver(self, name, &VXHomeFacade::handleNotification);
}

void VXHomeFacade::handleNotification(const vx::Notification& note) {
  const std::int64_t home = homeId();
  const vx::Dictionary empty;
  const vx::Dictionary& payload = note.object.isDictionary() ? note.object.asDictionary() : empty;
  const vx::Value object = note.object;
  const auto isThisHome = [home](const vx::Value& v) { return idOf(v) == home; };
  const auto ownOrShared = [home](const auto& record) { return record && (record->homeId == home || record->isShare); };
  const auto own = [home](const auto& record) { return record && record->homeId == home; };
  const std::string& name = note.name;

  // The firmware steps change the caches whether or not a delegate listens.
  if (name == kNotificationFirmwareUpgrade) {
    const vx::Value info(note.userInfo);
    const std::int64_t status = idOf(info["status"]).value_or(0);
    const std::string gwId = vxhomesvc::lenientText(info["gwId"]);
    const std::string devId = vxhomesvc::lenientText(info["devId"]);
    const std::string concerned = (!gwId.empty() && !devId.empty() && gwId != devId) ? devId : gwId;
    auto record = deviceRecord(concerned);
    if (!record) return;
    const bool upgrading = status == static_cast<std::int64_t>(VXFirmwareUpgradeStatusModel::kStatusUpgrading);
    record = deviceCache().updateDevice(record->devId, [upgrading](VXDeviceModel& d) { d.upgrading = upgrading; });
    if (!record) return;
    // Status entries are shared snapshots too: the device's entry is
    // replaced by a changed copy (or a new one is added).
    OtaList list = otaList(home).value_or(OtaList{});
    auto found = std::find_if(list.begin(), list.end(), [&record](const auto& candidate) {
      return candidate && candidate->devId == record->devId;
    });
    auto entry = found == list.end() ? std::make_shared<VXDeviceOtaStatusModel>()
                                     : std::make_shared<VXDeviceOtaStatusModel>(**found);
    entry->devId = record->devId;
    entry->otaUpgradeStatus = upgrading ? VXFirmwareUpgradeStatusModel::kStatusUpgrading : 0;
    if (found == list.end()) {
      list.push_back(std::move(entry));
    } else {
      *found = std::move(entry);
    }
    homeCache().updateHomeDeviceOTARelationWithHomeId(home, list);
    auto delegate = this->delegate();
    if (!delegate || record->homeId != home) return;
    VXFirmwareUpgradeStatusModel model;
    model.upgradeStatus = static_cast<std::uint64_t>(status);
    model.type = idOf(info["firmwareType"]).value_or(0);
    model.statusText = vxhomesvc::lenientText(info["statusText"]);
    model.statusTitle = vxhomesvc::lenientText(info["statusTitle"]);
    delegate->homeDeviceFirmwareUpgradeStatusModel(*this, record, model);
    delegate->homeDeviceUpgradeStatus(*this, record, status);
    return;
  }

  auto delegate = this->delegate();
  if (!delegate) return;

  if (name == kNotificationDeviceDpsUpdate || name == kNotificationMeshDeviceDpsChange) {
    auto record = deviceRecord(vxhomesvc::lenientText(object["devId"]));
    if (!ownOrShared(record)) return;
    const vx::Value& dps = object["dps"];
    delegate->homeDeviceDpsUpdate(*this, record, dps.isDictionary() ? dps.asDictionary() : empty);
  } else if (name == kNotificationGatewayRemoved) {
    if (isThisHome(object["homeId"])) delegate->homeDidRemoveDeivice(*this, vxhomesvc::lenientText(object["gwId"]));
  } else if (name == kNotificationGatewayListAdded) {
    auto record = deviceRecord(vxhomesvc::lenientText(object["gwId"]));
    if (own(record)) delegate->homeDidAddDeivice(*this, record);
  } else if (name == kNotificationGatewayInfoUpdate || name == kNotificationDeviceInfoUpdate) {
    auto record = deviceRecord(vxhomesvc::lenientText(object["gwId"]));
    if (ownOrShared(record)) delegate->homeDeviceInfoUpdate(*this, record);
  } else if (name == kNotificationHomeInfoUpdate) {
    if (isThisHome(object["homeId"])) delegate->homeDidUpdateInfo(*this);
  } else if (name == kNotificationRoomRelation || name == kNotificationRoomRename) {
    if (!isThisHome(object["homeId"])) return;
    auto room = roomRecord(idOf(object["roomId"]).value_or(0), home);
    if (name == kNotificationRoomRelation) {
      delegate->homeRoomRelationUpdate(*this, room);
    } else {
      delegate->homeRoomInfoUpdate(*this, room);
    }
  } else if (name == kNotificationSharedListUpdate) {
    delegate->homeDidUpdateSharedInfo(*this);
  } else if (name == kNotificationGroupUpdate) {
    auto record = groupRecord(object["groupId"]);
    if (ownOrShared(record)) delegate->homeGroupInfoUpdate(*this, record);
  } else if (name == kNotificationGroupDpsUpdate) {
    auto record = groupRecord(object["groupId"]);
    if (!ownOrShared(record)) return;
    const vx::Value& dps = object["dps"];
    delegate->homeGroupDpsUpdate(*this, record, dps.isDictionary() ? dps.asDictionary() : empty);
  } else if (name == KNotificationCreateGroup) {
    auto record = groupRecord(object["groupId"]);
    if (own(record)) delegate->homeDidAddGroup(*this, record);
  } else if (name == kNotificationGroupRemoved) {
    if (isThisHome(object["homeId"])) delegate->homeDidRemoveGroup(*this, vxhomesvc::lenientText(object["groupId"]));
  } else if (name == kNotificationProductWarning) {
    auto record = deviceRecord(vxhomesvc::lenientText(object["devId"]));
    if (ownOrShared(record)) delegate->homeDeviceWarningInfoUpdate(*this, record, payload);
  }
}
