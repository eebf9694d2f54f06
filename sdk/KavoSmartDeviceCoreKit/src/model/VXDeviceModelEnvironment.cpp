#include "KavoSmartDeviceCoreKit/VXDeviceModelEnvironment.h"

#include <mutex>

#include "KavoSmartDeviceCoreKit/VXDeviceModel.h"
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
    const std::optional<std::vector<VXSchemaModel>>& schemaArray) const {
  (void)devId;
  // Report mode keeps only DPs the schema declares.
  vx::Dictionary kept;
  if (!schemaArray) return kept;
  for (const auto& [id, value] : dps) {
    for (const VXSchemaModel& entry : *schemaArray) {
      if (entry.dpId == id) {
        kept.emplace(id, value);
        break;
      }
    }
  }
  return kept;
}

std::optional<vx::Dictionary> VXDeviceModelEnvironment::standardizeReportDps(const vx::Dictionary& dps,
                                                                             const VXDeviceModel& device) const {
  (void)dps;
  (void)device;
  return std::nullopt;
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
