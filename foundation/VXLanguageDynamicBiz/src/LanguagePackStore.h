#pragma once
// Where language packs are kept: the key-value store, as an object under the
// pack's key.
#include <optional>
#include <string_view>

#include "vx/runtime/Value.h"

// The stored pack; nullopt when none is stored or it is not a dictionary.
std::optional<vx::Dictionary> vxLanguagePackLoad(std::string_view cacheKey);
// False when the store refused the write.
bool vxLanguagePackStore(std::string_view cacheKey, const vx::Dictionary& pack);
void vxLanguagePackRemove(std::string_view cacheKey);
