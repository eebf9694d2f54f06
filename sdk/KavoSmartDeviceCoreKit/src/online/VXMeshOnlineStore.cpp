#include "KavoSmartDeviceCoreKit/VXMeshOnlineStore.h"

#include <cinttypes>
#include <cstdio>
#include <set>

#include "cache/CacheSupport.h"
#include "KavoSmartDeviceCoreKit/VXDeviceCoreCache.h"
#include "KavoSmartDeviceCoreKit/VXDeviceCoreNotifier.h"
#include "KavoSmartDeviceCoreKit/VXDeviceModel.h"
#include "vx/runtime/ValueCodec.h"

namespace {


bool entryFlag(const vx::Dictionary& entry, std::string_view key) {
  bool flag = false;
  if (auto it = entry.find(key); it != entry.end()) vx::readValue(it->second, flag);
  return flag;
}

std::string entryText(const vx::Dictionary& entry, std::string_view key) {
  return cache_detail::idText(entry, key);
}

}  // namespace

VXMeshOnlineStore& VXMeshOnlineStore::sharedInstance() {
  static auto* instance = new VXMeshOnlineStore();  // used until the process ends
  return *instance;
}

std::string VXMeshOnlineStore::nodeKeyForNodeId(const std::string& nodeId) {
  if (nodeId.empty()) return {};
  char key[24];
  std::snprintf(key, sizeof key, "%02" PRIx64, static_cast<std::uint64_t>(cache_detail::decimalValue(nodeId)));
  return key;
}

void VXMeshOnlineStore::clear() {
  std::lock_guard lock(mutex_);
  meshList_.clear();
}

VXMeshOnlineStore::NodeMap VXMeshOnlineStore::meshList() const {
  std::lock_guard lock(mutex_);
  return meshList_;
}

void VXMeshOnlineStore::updateMeshOnlineStatus(const vx::Dictionary& relations, std::int64_t homeId) {
  std::set<std::string, std::less<>> loadedNodes;
  {
    std::lock_guard lock(mutex_);
    meshList_.clear();
    for (const auto& [gatewayId, nodes] : relations) {
      for (const auto& node : nodes.asArray()) {
        if (!node.isDictionary()) continue;
        vx::Dictionary entry = node.asDictionary();
        const std::string nodeKey = entryText(entry, "nodeId");
        if (nodeKey.empty()) continue;
        entry.insert_or_assign("gatewayDevId", vx::Value(gatewayId));
        meshList_[nodeKey].push_back(std::move(entry));
        loadedNodes.insert(nodeKey);
      }
    }
  }
  // Reads the device cache: outside the lock, and never from the cache queue.
  for (const auto& device : VXDeviceCoreCache::sharedInstance()->getDeviceListWithHomeId(homeId)) {
    if (device->deviceType != kVXDeviceTypeMeshNode) continue;
    if (loadedNodes.contains(nodeKeyForNodeId(device->nodeId))) VXDeviceCoreNotifier::gatewayInfoUpdate(device->devId);
  }
}

void VXMeshOnlineStore::updateMeshOnlineStatusWithNodeIdArr(const std::vector<std::string>& nodeIds,
                                                            const std::string& gwId, bool status) {
  if (gwId.empty()) return;
  std::lock_guard lock(mutex_);
  for (const auto& nodeKey : nodeIds) {
    auto node = meshList_.find(nodeKey);
    if (node == meshList_.end()) {
      meshList_[nodeKey] = vx::Array{vx::Dictionary{{"gatewayDevId", gwId}, {"isOnline", status}, {"nodeId", nodeKey}}};
      continue;
    }
    auto& entries = node->second;
    for (auto it = entries.begin(); it != entries.end(); ++it) {
      if (entryText(it->asDictionary(), "gatewayDevId") != gwId) continue;
      vx::Dictionary changed = it->asDictionary();
      changed.insert_or_assign("isOnline", vx::Value(status));
      entries.erase(it);
      entries.push_back(std::move(changed));  // the changed entry goes last
      break;
    }
  }
}

bool VXMeshOnlineStore::isOnline(const std::string& nodeId) {
  const std::string nodeKey = nodeKeyForNodeId(nodeId);
  std::vector<std::string> reportingGateways;
  {
    std::lock_guard lock(mutex_);
    auto node = meshList_.find(nodeKey);
    if (node == meshList_.end()) return false;
    for (const auto& entry : node->second) {
      const auto& fields = entry.asDictionary();
      if (entryFlag(fields, "isOnline")) reportingGateways.push_back(entryText(fields, "gatewayDevId"));
    }
  }
  // The node counts only through a gateway that is itself online.
  auto& cache = *VXDeviceCoreCache::sharedInstance();
  for (const auto& gatewayId : reportingGateways) {
    auto gateway = cache.getDeviceInfoWithDevId(gatewayId);
    if (gateway && gateway->isOnline()) return true;
  }
  return false;
}
