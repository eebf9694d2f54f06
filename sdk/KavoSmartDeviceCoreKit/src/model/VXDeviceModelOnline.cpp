// The online answers of a device record. They are computed at each call from
// the device type, the stored flags and the shared services, so a record
// never caches an answer that the LAN link, the online stores or its parent
// gateway have since changed.

#include "KavoSmartDeviceCoreKit/VXDeviceModel.h"
#include "KavoSmartDeviceCoreKit/VXDeviceModelEnvironment.h"

namespace {

// A parent chain longer than this is taken for a loop in the data (a device
// naming itself or its own sub-device as parent) and answers offline instead
// of recursing without end.
constexpr int kMaxParentDepth = 8;

constexpr std::uint64_t type(VXDeviceType t) { return static_cast<std::uint64_t>(t); }

}  // namespace

bool VXDeviceModel::isLocalOnline() const {
  return VXDeviceModelEnvironment::shared()->hasTcpClientWithDevId(devId);
}

bool VXDeviceModel::isWifiOnline() const { return isOnline_ || isLocalOnline(); }

bool VXDeviceModel::parentIsOnline(int depth) const {
  if (depth >= kMaxParentDepth) return false;
  std::shared_ptr<const VXDeviceModel> parent = VXDeviceModelEnvironment::shared()->cachedDevice(parentId);
  return parent && parent->onlineAtDepth(depth + 1);
}

bool VXDeviceModel::isOnline() const { return onlineAtDepth(0); }

bool VXDeviceModel::onlineAtDepth(int depth) const {
  const auto env = VXDeviceModelEnvironment::shared();
  const bool ownLink = capabilityIsSupport(0) || capabilityIsSupport(1);

  switch (deviceType) {
    case type(VXDeviceType::MeshNode):
      if (capabilityIsSupport(0)) return moduleMap && moduleMap->wifi && moduleMap->wifi->isOnline;
      if (isMeshBleOnline) return true;
      return env->isMeshNodeOnline(nodeId);

    case type(VXDeviceType::Ble):
      if (attributeIsSupport(12) && !ownLink) return true;
      if (env->isBleOnline(devId)) return true;
      if (!ownLink && parentId.empty()) return false;
      break;

    case type(VXDeviceType::Beacon):
      return env->isBleOnline(devId);

    case type(VXDeviceType::SigMeshSubDevice): {
      if (attributeIsSupport(12)) return true;
      if (pcc.size() >= 4 && pcc.front() == '4' && !env->deviceObjectExists(parentId)) return false;
      // The phone's own mesh link counts when the gateway path is down.
      if ((!parentIsOnline(depth) || !isOnline_) && isMeshBleOnline) return true;
      break;
    }

    default: break;
  }

  if (!parentId.empty() && !parentIsOnline(depth)) return false;
  return isWifiOnline();
}

bool VXDeviceModel::isCloudOnline() const {
  if (deviceType == type(VXDeviceType::MeshNode) && pcc.size() == 4) {
    if (capabilityIsSupport(0)) return moduleMap && moduleMap->wifi && moduleMap->wifi->isOnline;
    return VXDeviceModelEnvironment::shared()->isMeshNodeOnline(nodeId);
  }
  if (!parentId.empty() && !parentIsOnline(0)) return false;
  return isOnline_;
}

std::uint64_t VXDeviceModel::onlineType() const {
  std::uint64_t bits = 0;
  if (isWifiOnline()) bits |= kVXOnlineTypeWifi;
  if (isLocalOnline()) bits |= kVXOnlineTypeLocal;
  if (VXDeviceModelEnvironment::shared()->isBleOnline(devId)) bits |= kVXOnlineTypeBle;
  if (isMeshBleOnline) bits |= kVXOnlineTypeMeshBle;
  return bits;
}
