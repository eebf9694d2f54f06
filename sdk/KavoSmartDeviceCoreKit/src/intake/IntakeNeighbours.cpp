#include "IntakeNeighbours.h"

#include "KavoSmartDeviceCoreKit/VXDeviceModel.h"

// Filled in as the device core's services land; until then every call is a
// failure (ignored by the intake) or "no link".
namespace intake_detail {

void refreshSharedLists(std::function<void()> done) { (void)done; }
void syncDeviceInfo(const std::string& devId, DeviceCompletion success) { (void)devId, (void)success; }
void updateGatewayDataFromCloud(const std::string& devId, DeviceCompletion success) { (void)devId, (void)success; }
void getGatewaySubDeviceInfo(const std::string& gwId, const std::string& devId, DeviceCompletion success) {
  (void)gwId, (void)devId, (void)success;
}
void refreshGatewaySubDeviceList(const std::string& gwId) { (void)gwId; }
void fetchGroupProductInfo(const std::string& productId, std::function<void()> done) { (void)productId, (void)done; }
bool hasTcp(const std::string& devId) {
  (void)devId;
  return false;
}
void fetchGroupMemberIds(std::int64_t groupId, std::function<void(std::vector<std::string>)> success,
                         std::function<void()> failure) {
  (void)groupId, (void)success;
  if (failure) failure();
}

}  // namespace intake_detail
