#include "KavoSmartDeviceCoreKit/VXDeviceModelEnvironment.h"

#include <mutex>

#include "KavoSmartDeviceCoreKit/VXBleOnlineStore.h"
#include "KavoSmartDeviceCoreKit/VXDeviceCoreCache.h"
#include "KavoSmartDeviceCoreKit/VXDeviceModel.h"
#include "KavoSmartDeviceCoreKit/VXMeshOnlineStore.h"
#include "KavoSmartDeviceCoreKit/VXDpFilterService.h"
#include "KavoSmartDeviceCoreKit/VXDpStandardizeService.h"
#include "KavoSmartDeviceCoreKit/VXSocketService.h"

// The real services.

bool VXDeviceModelEnvironment::hasTcpClientWithDevId(const std::string& devId) const {
  return VXSocketService::sharedInstance()->hasTcp(devId);
}

// The version of the device's latest broadcast; 0 for a device never seen
// on the LAN.
double VXDeviceModelEnvironment::lpvForDevId(const std::string& devId) const {
  return VXSocketService::sharedInstance()->lpvNumberForGwId(devId);
}

bool VXDeviceModelEnvironment::isBleOnline(const std::string& devId) const {
  return VXBleOnlineStore::sharedInstance().isOnline(devId);
}

bool VXDeviceModelEnvironment::isMeshNodeOnline(const std::string& nodeId) const {
  return VXMeshOnlineStore::sharedInstance().isOnline(nodeId);
}

// Reads of the cache wait for its queue; an empty id never names a record,
// so it does not take that trip.
std::shared_ptr<const VXDeviceModel> VXDeviceModelEnvironment::cachedDevice(const std::string& devId) const {
  if (devId.empty()) return nullptr;
  return VXDeviceCoreCache::sharedInstance()->getDeviceInfoWithDevId(devId);
}

bool VXDeviceModelEnvironment::deviceObjectExists(const std::string& devId) const {
  return !devId.empty() && cachedDevice(devId) != nullptr;
}

vx::Dictionary VXDeviceModelEnvironment::filterReportDps(
    const vx::Dictionary& dps, const std::string& devId,
    const std::optional<std::vector<VXSchemaModel>>& schemaArray, std::optional<vx::Error>* error) const {
  return VXDpFilterService::filter(dps, devId, schemaArray, /*isPublish=*/false, error);
}

std::optional<vx::Dictionary> VXDeviceModelEnvironment::standardizeReportDps(const vx::Dictionary& dps,
                                                                             const VXDeviceModel& device) const {
  std::optional<vx::Error> error;
  vx::Dictionary codes = VXDpStandardizeService::standardizeReportWithDps(dps, device, &error);
  if (error) return std::nullopt;
  return codes;
}

std::optional<vx::Dictionary> VXDeviceModelEnvironment::groupProduct(const std::string& productId) const {
  if (productId.empty()) return std::nullopt;
  return VXDeviceCoreCache::sharedInstance()->getGroupProductWithProductId(productId);
}

std::vector<std::shared_ptr<const VXDeviceModel>> VXDeviceModelEnvironment::groupMembers(std::int64_t groupId) const {
  return VXDeviceCoreCache::sharedInstance()->getDeviceListWithGroupId(groupId);
}

namespace {
std::mutex gEnvironmentMutex;
std::shared_ptr<const VXDeviceModelEnvironment>& environmentSlot() {
  static std::shared_ptr<const VXDeviceModelEnvironment> slot = std::make_shared<VXDeviceModelEnvironment>();
  return slot;
}
}  // namespace

std::shared_ptr<const VXDeviceModelEnvironment> VXDeviceModelEnvironment::shared() {
  std::lock_guard lock(gEnvironmentMutex);
  return environmentSlot();
}

void VXDeviceModelEnvironment::setSharedForTesting(std::shared_ptr<const VXDeviceModelEnvironment> environment) {
  std::lock_guard lock(gEnvironmentMutex);
  environmentSlot() = environment ? std::move(environment) : std::make_shared<VXDeviceModelEnvironment>();
}
