#include "KavoSmartDeviceCoreKit/VXDeviceModelEnvironment.h"

#include <mutex>

#include "KavoSmartDeviceCoreKit/VXDeviceModel.h"
#include "KavoSmartDeviceCoreKit/VXDpFilterService.h"
#include "KavoSmartDeviceCoreKit/VXDpStandardizeService.h"
#include "KavoSmartSocketChannelKit/KavoSmartSocketChannel.h"

// The real services. Where a service is not part of the device core yet, its
// operation gives the answer of a service that knows nothing (no LAN
// version, nobody online, no cached record), which the derived answers of
// the record treat as "not reachable that way".

bool VXDeviceModelEnvironment::hasTcpClientWithDevId(const std::string& devId) const {
  return KavoSmartSocketChannel::sharedInstance().hasTcpClientWithDevId(devId);
}

double VXDeviceModelEnvironment::lpvForDevId(const std::string& devId) const {
  (void)devId;  // the LAN device service records the versions; not part of the core yet
  return 0;
}

bool VXDeviceModelEnvironment::isBleOnline(const std::string& devId) const {
  (void)devId;
  return false;
}

bool VXDeviceModelEnvironment::isMeshNodeOnline(const std::string& nodeId) const {
  (void)nodeId;
  return false;
}

std::shared_ptr<VXDeviceModel> VXDeviceModelEnvironment::cachedDevice(const std::string& devId) const {
  (void)devId;
  return nullptr;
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
  (void)productId;
  return std::nullopt;
}

std::vector<std::shared_ptr<VXDeviceModel>> VXDeviceModelEnvironment::groupMembers(std::int64_t groupId) const {
  (void)groupId;
  return {};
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
