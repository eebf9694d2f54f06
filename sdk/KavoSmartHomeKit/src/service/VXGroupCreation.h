#pragma once
// What every group creation does once the cloud has answered: read the new
// group record, make sure the device cache holds its group product
// information, put the record (with the home's id) and, for cloud and
// DP-code groups, its member list into the device cache, then report the
// group id.

#include <cstdint>
#include <string>
#include <vector>

#include "KavoSmartHomeKit/VXGroupCreateService.h"
#include "service/VXHomeServiceSupport.h"

enum class VXGroupCreationKind { Cloud, Zigbee, DpCode };

namespace vxhomesvc {

// Stores the product dictionaries of an answer (a list of them, or one) as
// group products of the device cache.
void storeGroupProducts(const vx::Value& answer);

// The success block of a creation call. A record without a group id fails
// with VXGroupCreateService::noGroupIdError() (for every kind: a caller is
// never left without an answer); a failed product fetch fails with its
// error and caches nothing.
Answer groupCreationAnswer(VXGroupCreationKind kind, std::int64_t homeId, std::vector<std::string> devIds,
                           VXGroupCreateIdSuccess success, VXGroupCreateFailure failure);

// The group id text as the device cache keys it (0 when not a number).
std::int64_t groupIdNumber(const std::string& groupId);

// The extra parameter that names the home a group call is about.
vx::Dictionary homeParameter(std::int64_t homeId);

// The success block of a candidate device list call.
Answer answerAsCandidates(VXGroupCreateDeviceListSuccess success);

}  // namespace vxhomesvc
