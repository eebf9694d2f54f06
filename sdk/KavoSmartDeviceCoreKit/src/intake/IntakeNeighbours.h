#pragma once
// The calls the message intake makes into the device core's other services
// (the device cloud service, the device and group objects, the LAN service),
// gathered in one place so the dispatch reads as the rules it follows.
// Completions run where those services deliver them; failures are ignored by
// the intake, so only successes are passed in.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class VXDeviceModel;

namespace intake_detail {

using DeviceCompletion = std::function<void(const std::shared_ptr<VXDeviceModel>& device)>;

// Shared devices, then shared groups; `done` after both succeeded.
void refreshSharedLists(std::function<void()> done);
// The device's record fetched anew from the cloud.
void syncDeviceInfo(const std::string& devId, DeviceCompletion success);
void updateGatewayDataFromCloud(const std::string& devId, DeviceCompletion success);
void getGatewaySubDeviceInfo(const std::string& gwId, const std::string& devId, DeviceCompletion success);
// The gateway's sub-device list; the cloud service refreshes the cache itself.
void refreshGatewaySubDeviceList(const std::string& gwId);
// The group product's information into the cache; `done` on success.
void fetchGroupProductInfo(const std::string& productId, std::function<void()> done);
// Whether the LAN service holds a TCP link to the device.
bool hasTcp(const std::string& devId);

// The group's member candidates: the ids of the checked items, or a failure.
void fetchGroupMemberIds(std::int64_t groupId, std::function<void(std::vector<std::string> checkedIds)> success,
                         std::function<void()> failure);

}  // namespace intake_detail
