#include <utility>

#include "../dp/DpLog.h"
#include "IntakeHandlers.h"
#include "IntakeNeighbours.h"
#include "KavoSmartDeviceCoreKit/VXDeviceCacheService.h"
#include "KavoSmartDeviceCoreKit/VXDeviceCoreCache.h"
#include "KavoSmartDeviceCoreKit/VXDeviceCoreNotifier.h"
#include "KavoSmartDeviceCoreKit/VXDeviceModel.h"
#include "KavoSmartDeviceCoreKit/VXMeshModel.h"
#include "KavoSmartDeviceCoreKit/VXMessageHandleService.h"

// Gateways, meshes and their sub-devices: online states, DP lists, binding,
// unbinding and moves between gateways.

namespace intake_detail {
namespace {


VXDeviceCoreCache& cache() { return *VXDeviceCoreCache::sharedInstance(); }

}  // namespace

bool handleSubDeviceOnline(VXMessageHandleService&, const IncomingMessage& in) {
  VXDeviceCacheService::sharedInstance().updateSubDeviceOnlineInfo(in.message().asDictionary(), topicHomeId(in));
  return true;
}

bool handleMeshRawData(VXMessageHandleService&, const IncomingMessage& in) {
  // Raw data is only meaningful with the mesh it came from.
  if (!in.topicMesh) {
    VXSDKLogWarn(kVXDeviceCoreLogModule, "raw mesh data on a topic of no known mesh, not posted");
    return true;
  }
  post(kNotificationMeshDeviceRawData, vx::Dictionary{{"meshId", in.topicMesh->meshId}, {"data", in.message()}});
  return true;
}

bool handleSubDeviceDpList(VXMessageHandleService&, const IncomingMessage& in) {
  VXDeviceCacheService::sharedInstance().updateSubDeviceDpsList(in.message().asArray(), topicHomeId(in));
  return true;
}

bool handleSubDeviceChange(VXMessageHandleService&, const IncomingMessage& in) {
  const auto& message = in.message();
  const std::string devId = text(message["devId"]);
  if (in.type() == "add") {
    if (text(message["type"]) == "SUB_DEVICE_BIND_FAILED") {
      post(kNotificationSubDeviceBind, copyWith(message.asDictionary(), "gwId", in.topicId));
      return false;
    }
    if (devId.empty()) return true;
    const std::string gwId = in.topicId;
    const vx::Dictionary announcement = copyWith(message.asDictionary(), "gwId", gwId);
    getGatewaySubDeviceInfo(gwId, devId, [gwId, devId, announcement](const std::shared_ptr<VXDeviceModel>& device) {
      // The first answer may come before the gateway has placed the device;
      // once it names its gateway and node, fetch it once more and announce.
      if (!device || device->parentId.empty() || device->nodeId.empty()) return;
      getGatewaySubDeviceInfo(gwId, devId, [announcement](const std::shared_ptr<VXDeviceModel>&) {
        post(kNotificationZigbeeAddDevice, announcement);
      });
    });
  } else if (in.type() == "del") {
    if (devId.empty()) return true;
    auto removed = cache().getDeviceInfoWithDevId(devId);
    if (in.topicMesh && removed && removed->deviceType == kVXDeviceTypeSigMeshGateway) {
      // The removed gateway's sub-devices fall back to the mesh itself.
      for (const auto& device : cache().getDeviceListWithHomeId(removed->homeId)) {
        if (device->parentId != in.devId()) continue;
        cache().updateDevice(device->devId, [&removed](VXDeviceModel& d) { d.parentId = removed->gatewayMeshId; });
        VXDeviceCoreNotifier::gatewayInfoUpdate(device->devId);
      }
    }
    cache().removeDeviceWithDevId(devId);
  } else if (in.type() == "bat_add") {
    refreshGatewaySubDeviceList(in.topicId);
  }
  return true;
}

bool handleSubDevicesMoved(VXMessageHandleService&, const IncomingMessage& in) {
  const auto* cids = in.message().find("cids");
  if (!cids) return false;
  std::int64_t homeId = 0;
  if (in.topicMesh) {
    homeId = in.topicMesh->homeId;
  } else if (in.topicDevice) {
    homeId = in.topicDevice->homeId;
  }
  const auto candidates = homeId < 1 ? cache().getAllDeviceList() : cache().getDeviceListWithHomeId(homeId);
  for (const auto& cid : split(text(*cids), ',')) {
    for (const auto& device : candidates) {
      if (device->nodeId != cid && device->uuid != cid) continue;
      cache().updateDevice(device->devId, [&](VXDeviceModel& d) {
        d.nodeId = cid;
        d.parentId = in.topicId;
      });
      VXDeviceCoreNotifier::gatewayInfoUpdate(device->devId);
      break;
    }
  }
  return true;
}

bool handleSubDevicesUnbound(VXMessageHandleService&, const IncomingMessage& in) {
  if (in.type() != "del") return true;
  for (const auto& id : split(text(in.message()["devIds"]), ',')) {
    auto device = cache().getDeviceInfoWithDevId(id);
    if (!device || device->parentId != in.devId()) continue;
    cache().updateDevice(id, [](VXDeviceModel& d) {
      d.parentId.clear();
      if (d.deviceType == kVXDeviceTypeBle) d.nodeId.clear();
    });
    VXDeviceCoreNotifier::gatewayInfoUpdate(id);
  }
  return true;
}

bool handleSubDevicesBound(VXMessageHandleService&, const IncomingMessage& in) {
  for (const auto& item : in.message()["subDevIds"].asArray()) {
    const std::string id = text(item);
    auto device = id.empty() ? nullptr : cache().getDeviceInfoWithDevId(id);
    if (!device) continue;
    cache().updateDevice(id, [&in](VXDeviceModel& d) { d.parentId = in.topicId; });
    VXDeviceCoreNotifier::gatewayInfoUpdate(device->devId);
  }
  return true;
}

}  // namespace intake_detail
