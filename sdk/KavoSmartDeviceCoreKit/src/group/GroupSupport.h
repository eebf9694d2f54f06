#pragma once
// What the group object's files share: the group kinds by record type.

#include <cstdint>
#include <memory>
#include <string>

#include "KavoSmartDeviceCoreKit/VXGroupService.h"

class VXGroupModel;

namespace group_detail {

inline constexpr const char* kGroupLogModule = "KavoSmartGroup";

inline bool isZigbeeGroup(std::uint64_t type) { return type == VXGroupServiceApi::kZigbeeGroupType; }
inline bool isMeshGroup(std::uint64_t type) { return type == 1 || type == 3; }

// The cached record of a group id. Works on any thread, including blocks on
// the cache queue (the cache announces member changes from there), where a
// cache read would be refused: those read the container directly.
std::shared_ptr<const VXGroupModel> cachedGroup(const std::string& groupId);

}  // namespace group_detail
