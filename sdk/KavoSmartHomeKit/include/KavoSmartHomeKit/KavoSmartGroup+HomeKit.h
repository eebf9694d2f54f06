#pragma once
// What the home kit adds to the device core's group object: creating cloud,
// Zigbee and DP-code groups in a home, listing the devices that may join
// them, and the member list and DP-code commands of a DP-code group.
//
// Class operations are free functions KavoSmartGroup_<operation>; where two
// forms of one operation take the same argument types they carry the name
// of the distinguishing argument (..._categoryCode, ..._productId). Cloud and
// Zigbee groups go through VXGroupCreateService; DP-code groups through one
// request object of their own, kept for the process. The home id travels as
// the extra common parameter "gid". Argument texts left empty are left out
// of the post data; nothing is checked before sending.
//
// A creation succeeds with the group object of the new group, found in the
// device cache where the creation put it (with the home's id).
//
// Instance operations take the group object and send through its own
// request object.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "KavoSmartDeviceCoreKit/KavoSmartGroup.h"
#include "KavoSmartHomeKit/VXGroupCreateService.h"

using KavoSmartGroupCreateSuccess = std::function<void(const std::shared_ptr<KavoSmartGroup>& group)>;

// ---- Cloud and Zigbee groups
void KavoSmartGroup_createGroupWithName(const std::string& name, const std::string& productId, std::int64_t homeId,
                                        const std::vector<std::string>& devIdList,
                                        KavoSmartGroupCreateSuccess success, VXGroupCreateFailure failure);
// A Zigbee group under the gateway `gwId`.
void KavoSmartGroup_createGroupWithName(const std::string& name, std::int64_t homeId, const std::string& gwId,
                                        const std::string& productId, KavoSmartGroupCreateSuccess success,
                                        VXGroupCreateFailure failure);
// Candidates of a cloud group of the product.
void KavoSmartGroup_getDevList(const std::string& productId, std::int64_t homeId,
                               VXGroupCreateDeviceListSuccess success, VXGroupCreateFailure failure);
// Candidates of a Zigbee group of the gateway.
void KavoSmartGroup_getDevListWithProductId(const std::string& productId, const std::string& gwId,
                                            std::int64_t homeId, VXGroupCreateDeviceListSuccess success,
                                            VXGroupCreateFailure failure);

// ---- DP-code groups
// "1.0": by product category.
void KavoSmartGroup_createDpCodeGroupWithName_categoryCode(const std::string& name, std::int64_t homeId,
                                                           const std::string& categoryCode,
                                                           const std::vector<std::string>& devIdList,
                                                           KavoSmartGroupCreateSuccess success,
                                                           VXGroupCreateFailure failure);
// "1.1"
void KavoSmartGroup_createDpCodeGroupWithName(const std::string& name, std::int64_t homeId,
                                              const std::vector<std::string>& devIdList,
                                              KavoSmartGroupCreateSuccess success, VXGroupCreateFailure failure);
// "1.2": by product.
void KavoSmartGroup_createDpCodeGroupWithName_productId(const std::string& name, std::int64_t homeId,
                                                        const std::string& productId,
                                                        const std::vector<std::string>& devIdList,
                                                        KavoSmartGroupCreateSuccess success,
                                                        VXGroupCreateFailure failure);
// "1.0" {"categoryCode"}
void KavoSmartGroup_getDpCodeDevListWithHomeId_categoryCode(std::int64_t homeId, const std::string& categoryCode,
                                                            VXGroupCreateDeviceListSuccess success,
                                                            VXGroupCreateFailure failure);
// "1.1", no post data
void KavoSmartGroup_getDpCodeDevListWithHomeId(std::int64_t homeId, VXGroupCreateDeviceListSuccess success,
                                               VXGroupCreateFailure failure);
// "1.1" {"productId"}
void KavoSmartGroup_getDpCodeDevListWithHomeId_productId(std::int64_t homeId, const std::string& productId,
                                                         VXGroupCreateDeviceListSuccess success,
                                                         VXGroupCreateFailure failure);

// ---- On a group object
// "1.1" {"groupId", "productId"} of the group's record: candidates, the
// group's members among them.
void KavoSmartGroup_getDpCodeDevList(KavoSmartGroup& group, VXGroupCreateDeviceListSuccess success,
                                     VXGroupCreateFailure failure);
// Saves the new member list, then stores it in the device cache and
// announces the group change.
void KavoSmartGroup_updateDpCodeGroupRelationsWithDevList(KavoSmartGroup& group, const std::vector<std::string>& devList,
                                                          VXGroupCreateSuccess success, VXGroupCreateFailure failure);
// DP code -> value, sent as JSON text under "dps".
void KavoSmartGroup_publishDpCodes(KavoSmartGroup& group, const vx::Dictionary& dpCodes, VXGroupCreateSuccess success,
                                   VXGroupCreateFailure failure);
// The gateway's local group members; the group object's own calls.
void KavoSmartGroup_addZigbeeDeviceWithNodeList(KavoSmartGroup& group, const std::vector<std::string>& nodeList,
                                                VXGroupCreateSuccess success, VXGroupCreateFailure failure);
void KavoSmartGroup_removeZigbeeDeviceWithNodeList(KavoSmartGroup& group, const std::vector<std::string>& nodeList,
                                                   VXGroupCreateSuccess success, VXGroupCreateFailure failure);

// Drops the DP-code groups' request object (tests).
void KavoSmartGroup_resetHomeKitRequestsForTesting();
