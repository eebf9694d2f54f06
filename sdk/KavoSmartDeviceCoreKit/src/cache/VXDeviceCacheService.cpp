#include "KavoSmartDeviceCoreKit/VXDeviceCacheService.h"

#include <utility>
#include <vector>

#include "CacheSupport.h"
#include "KavoSmartBaseKit/VXSDKLog.h"
#include "KavoSmartDeviceCoreKit/VXDeviceCoreCache.h"
#include "KavoSmartDeviceCoreKit/VXDeviceCoreNotifier.h"
#include "KavoSmartDeviceCoreKit/VXDeviceModel.h"
#include "KavoSmartDeviceCoreKit/VXDpFilterService.h"
#include "KavoSmartDeviceCoreKit/VXMeshOnlineStore.h"
#include "KavoSmartUtil/VXSDKUtil.h"

// Reports that change device records; group reports have a file of their own.

namespace {

using cache_detail::kCacheLogModule;

// Capability bit of a mesh node that carries a Wi-Fi module of its own.
constexpr std::uint64_t kCapabilityWifiBit = 1u << 0;

std::vector<std::string> nodeIdList(const vx::Value& list) {
  std::vector<std::string> ids;
  for (const auto& item : list.asArray()) {
    std::string text;
    if (item.isString()) {
      ids.push_back(item.asString());
    } else if (item.isNumber() && vx::readValue(item, text)) {
      ids.push_back(std::move(text));
    }
  }
  return ids;
}

// A mesh node whose category code says it is a gateway-less kind ("..08")
// keeps the state its own mesh link gives it.
bool ignoresOnlineLists(const VXDeviceModel& device) {
  return device.pcc.size() >= 4 && device.pcc.compare(2, 2, "08") == 0;
}

// Whether a reported node id names the record: maker-mesh nodes are
// reported in hexadecimal and recorded in decimal, the rest compare as text.
bool nodeMatches(const VXDeviceModel& device, const std::string& reportedNodeId) {
  if (device.deviceType == kVXDeviceTypeMeshNode) {
    return cache_detail::hexValue(reportedNodeId) == cache_detail::decimalValue(device.nodeId);
  }
  return reportedNodeId == device.nodeId;
}

}  // namespace

VXDeviceCacheService& VXDeviceCacheService::sharedInstance() {
  static auto* instance = new VXDeviceCacheService();  // used until the process ends
  return *instance;
}

void VXDeviceCacheService::updateSubDeviceOnlineInfo(const vx::Dictionary& report, std::int64_t homeId) {
  auto field = [&report](std::string_view key) -> const vx::Value& {
    static const vx::Value kNull;
    auto it = report.find(key);
    return it == report.end() ? kNull : it->second;
  };
  const auto online = nodeIdList(field("online"));
  const auto offline = nodeIdList(field("offline"));
  const std::string gatewayId = cache_detail::idText(report, "devId");
  if (!gatewayId.empty()) {
    auto& meshStore = VXMeshOnlineStore::sharedInstance();
    meshStore.updateMeshOnlineStatusWithNodeIdArr(online, gatewayId, true);
    meshStore.updateMeshOnlineStatusWithNodeIdArr(offline, gatewayId, false);
  }
  auto& cache = *VXDeviceCoreCache::sharedInstance();
  const auto devices = cache.getDeviceListWithHomeId(homeId);
  for (const auto& device : devices) {
    for (const auto& [nodes, state] : {std::pair{&online, true}, std::pair{&offline, false}}) {
      for (const auto& nodeId : *nodes) {
        if (device->deviceType == kVXDeviceTypeMeshNode && ignoresOnlineLists(*device)) continue;
        if (!nodeMatches(*device, nodeId)) continue;
        const bool online = state;  // a structured binding cannot be captured (C++20 before clang 16)
        cache.updateDevice(device->devId, [online](VXDeviceModel& d) { d.setIsOnline(online); });
        VXDeviceCoreNotifier::gatewayInfoUpdate(device->devId);
      }
    }
  }
}

void VXDeviceCacheService::updateSubDeviceDpsList(const vx::Array& reports, std::int64_t homeId) {
  const auto devices = VXDeviceCoreCache::sharedInstance()->getDeviceListWithHomeId(homeId);
  for (const auto& report : reports) {
    if (!report.isDictionary()) continue;
    const std::string cid = cache_detail::idText(report.asDictionary(), "cid");
    for (const auto& device : devices) {
      if (nodeMatches(*device, cid)) filterDpsAndNotifyUpdateByDps(report["dps"].asDictionary(), device);
    }
  }
}

void VXDeviceCacheService::filterDpsAndNotifyUpdateByDps(const vx::Dictionary& dps,
                                                         const std::shared_ptr<const VXDeviceModel>& device) {
  if (!device) return;
  vx::Dictionary changes;
  VXDeviceCoreCache::sharedInstance()->updateDevice(device->devId, [&dps, &changes](VXDeviceModel& d) {
    for (const auto& [dpId, value] : dps) {
      auto known = d.dps.find(dpId);
      if (known == d.dps.end()) continue;  // the record has no such DP
      known->second = value;
      changes.emplace(dpId, value);
    }
  });
  VXSDKLogInfo(kCacheLogModule, "✨ --- update mesh device dps ------- %s", vx::Value(changes).description().c_str());
  vxsdk_postNotificationName(
      kNotificationMeshDeviceDpsChange,
      vx::Dictionary{{"devId", device->devId}, {"gwId", device->devId}, {"dps", std::move(changes)}});
}

void VXDeviceCacheService::updateDeviceDpsToLocal(const std::string& lookupId, const std::string& devId,
                                                  const vx::Value& dps, const vx::Value& dpsTime) {
  if (!dps.isDictionary()) return;
  const vx::Dictionary& times = dpsTime.asDictionary();  // empty unless a dictionary
  vx::Dictionary filtered;
  // Filtered by the schema of the record the DPs are merged into, in one
  // step on the cache queue.
  auto updated = VXDeviceCoreCache::sharedInstance()->updateDevice(lookupId, [&](VXDeviceModel& d) {
    filtered = VXDpFilterService::filter(dps.asDictionary(), devId, d.schemaArray, false);
    cache_detail::mergeInto(d.dps, filtered);
    cache_detail::mergeInto(d.dpsTime, times);
  });
  if (!updated) return;
  VXDeviceCoreNotifier::deviceDpsUpdate(lookupId, devId, filtered, times);
}

void VXDeviceCacheService::updateGatewayOnline(const std::string& devId, bool isOnline) {
  auto& cache = *VXDeviceCoreCache::sharedInstance();
  auto device = cache.getDeviceInfoWithDevId(devId);
  if (!device) return;
  if (!isOnline) {
    for (const auto& sub : cache.getAllDeviceList()) {
      if (sub->parentId == device->devId) VXDeviceCoreNotifier::gatewayInfoUpdate(sub->devId);
    }
  }
  cache.updateDevice(devId, [isOnline](VXDeviceModel& d) {
    if (d.deviceType == kVXDeviceTypeMeshNode && (d.capability & kCapabilityWifiBit) != 0) {
      if (d.moduleMap && d.moduleMap->wifi) d.moduleMap->wifi->isOnline = isOnline;
    }
    d.setIsOnline(isOnline);
  });
  VXDeviceCoreNotifier::gatewayInfoUpdate(devId);
}

void VXDeviceCacheService::updateDeviceNameIconWithDevId(const std::string& devId, const std::string& name,
                                                         const std::string& iconUrl) {
  auto device = VXDeviceCoreCache::sharedInstance()->updateDevice(devId, [&name, &iconUrl](VXDeviceModel& d) {
    if (!name.empty()) d.name = name;
    if (!iconUrl.empty()) d.iconUrl = iconUrl;
  });
  if (!device) return;
  vxsdk_dispatch_async_on_main_thread([devId] { VXDeviceCoreNotifier::gatewayInfoUpdate(devId); });
}
