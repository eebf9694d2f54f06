#include "LanguagePackStore.h"

#include "VXKVStorageLibrary/VXKVStorage.h"

std::optional<vx::Dictionary> vxLanguagePackLoad(std::string_view cacheKey) {
  vx::Value stored = VXKVStorage::objectValueForKey(cacheKey, VXKVObjectClass::Dictionary);
  if (vx::Dictionary* pack = stored.dictPtr()) return std::move(*pack);
  return std::nullopt;
}

bool vxLanguagePackStore(std::string_view cacheKey, const vx::Dictionary& pack) {
  return VXKVStorage::setObjectValue(vx::Value(pack), cacheKey);
}

void vxLanguagePackRemove(std::string_view cacheKey) { VXKVStorage::removeValueForKey(cacheKey); }
