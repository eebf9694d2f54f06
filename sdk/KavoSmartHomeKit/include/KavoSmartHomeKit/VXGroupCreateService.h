#pragma once
// The cloud calls with which a home gets new cloud groups (Wi-Fi devices of
// one product) and Zigbee groups (under a gateway), and lists the devices
// that may join them. One instance serves the process (sharedInstance); the
// group operations of KavoSmartGroup+HomeKit.h go through it.
//
// After a creation succeeds the new group record is put into the device
// cache (its group product information fetched first when the cache lacks
// it) and, for a cloud group, its member list; success then receives the
// new group's id. Blocks run on the main thread; a cache read waits on the
// cache queue, so no operation may start from a block running on it.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "KavoSmartBaseKit/VXApiRequest.h"
#include "KavoSmartDeviceCoreKit/VXGroupModel.h"
#include "vx/runtime/Error.h"
#include "vx/runtime/Value.h"

namespace VXGroupCreateApi {
inline constexpr const char* kCloudGroupAdd = "s.m.dev.group.add";
inline constexpr const char* kCloudGroupAddVersion = "2.1";
inline constexpr const char* kZigbeeGroupAdd = "kavo.m.device.group.add.zigbee";
inline constexpr const char* kZigbeeGroupAddVersion = "1.1";
// "parentType" of a Zigbee group: its parent is a gateway device.
inline constexpr std::int64_t kZigbeeGroupParentType = 3;
inline constexpr const char* kAddDevList = "s.m.dev.group.add.dev.list";
inline constexpr const char* kAddDevListVersion = "2.0";
inline constexpr const char* kZigbeeAddDevListVersion = "3.0";
inline constexpr const char* kGroupProductInfo = "kavo.m.device.ref.info.list";
inline constexpr const char* kGroupProductInfoVersion = "5.4";
inline constexpr const char* kDpCodeGroupAdd = "kavo.m.device.group.standard.add";
inline constexpr const char* kDpCodeGroupAddCategoryVersion = "1.0";
inline constexpr const char* kDpCodeGroupAddVersion = "1.1";
inline constexpr const char* kDpCodeGroupAddProductVersion = "1.2";
inline constexpr const char* kDpCodeDevList = "kavo.m.device.group.standard.dev.list";
inline constexpr const char* kDpCodeDevListCategoryVersion = "1.0";
inline constexpr const char* kDpCodeDevListVersion = "1.1";
inline constexpr const char* kDpCodeRelationSave = "kavo.m.device.group.standard.relation.save";
inline constexpr const char* kDpCodeRelationSaveVersion = "1.0";
inline constexpr const char* kDpCodePublish = "kavo.m.device.group.standard.dp.publish";
inline constexpr const char* kDpCodePublishVersion = "1.0";
// A creation answer without a group id fails with this code of the device
// core's domain and the SDK text of "network_error".
inline constexpr std::int64_t kGroupCreateNoGroupIdCode = 3004;
}  // namespace VXGroupCreateApi

using VXGroupCreateIdSuccess = std::function<void(const std::string& groupId)>;
using VXGroupCreateSuccess = std::function<void()>;
using VXGroupCreateDeviceListSuccess = std::function<void(const std::vector<VXGroupDeviceListItemModel>& devices)>;
using VXGroupCreateFailure = std::function<void(const vx::Error& error)>;

class VXGroupCreateService : public VXApiRequest {
  VX_DECLARE_CLASS(VXGroupCreateService, VXApiRequest)
 public:
  VXGroupCreateService() = default;
  // Made on first use and kept for the process.
  static const std::shared_ptr<VXGroupCreateService>& sharedInstance();

  // "s.m.dev.group.add" "2.1": {"name", "productId", "devIds": devList},
  // common "gid". `devices` is the caller's context and is not sent.
  void addDevGroup(const std::string& name, const std::string& productId, std::int64_t homeId,
                   const std::vector<std::string>& devList, const vx::Array& devices, VXGroupCreateIdSuccess success,
                   VXGroupCreateFailure failure);
  // "kavo.m.device.group.add.zigbee" "1.1": {"name", "parentId": gwId,
  // "parentType": 3, "productId"}, common "gid". No member list is stored.
  void createZigbeeGroup(const std::string& name, std::int64_t homeId, const std::string& gwId,
                         const std::string& productId, VXGroupCreateIdSuccess success, VXGroupCreateFailure failure);
  // "kavo.m.device.ref.info.list" "5.4": {"productIds": [id],
  // "zigbeeGroup": true}; the answer's products are stored as group
  // products in the device cache before success.
  void getGroupProductInfoWithProductId(const std::string& productId, VXGroupCreateSuccess success,
                                        VXGroupCreateFailure failure);
  // "s.m.dev.group.add.dev.list" "2.0": {"productId"}, common "gid".
  void getGroupAddDevListWithHomeId(std::int64_t homeId, const std::string& productId,
                                    VXGroupCreateDeviceListSuccess success, VXGroupCreateFailure failure);
  // "s.m.dev.group.add.dev.list" "3.0": {"productId", "meshId": gwId},
  // common "gid".
  void getZigbeeGroupAddDevListWithHomeId(std::int64_t homeId, const std::string& gwId, const std::string& productId,
                                          VXGroupCreateDeviceListSuccess success, VXGroupCreateFailure failure);

  // The error of a creation answer without a group id.
  static vx::Error noGroupIdError();

  static void resetForTesting();
};
