#pragma once
// What the group object's files share: the group kinds by record type.

#include <cstdint>

#include "KavoSmartDeviceCoreKit/VXGroupService.h"

namespace group_detail {

inline constexpr const char* kGroupLogModule = "KavoSmartGroup";

inline bool isZigbeeGroup(std::uint64_t type) { return type == VXGroupServiceApi::kZigbeeGroupType; }
inline bool isMeshGroup(std::uint64_t type) { return type == 1 || type == 3; }

}  // namespace group_detail
