// The key of the SDK's own encrypted caches (the HTTP DNS cache and the
// pinned certificate lists share it). It is kept scrambled so that it does
// not stand in the program as plain text (each byte XOR kScrambleMask; value
// and mask are our choice).

#include <array>
#include <mutex>

#include "KavoSmartBaseKit/KavoSmartHTTPDNS.h"

namespace {

constexpr std::uint8_t kScrambleMask = 0x3a;
constexpr std::array<std::uint8_t, 32> kScrambledCacheKey = {
    0x51, 0x5b, 0x4c, 0x55, 0x69, 0x7e, 0x71, 0x59, 0x5b, 0x59, 0x52, 0x5f, 0x08, 0x0a, 0x08, 0x0c,
    0x4a, 0x53, 0x54, 0x7e, 0x54, 0x49, 0x69, 0x5f, 0x49, 0x49, 0x53, 0x55, 0x54, 0x71, 0x6c, 0x0b};

struct CacheKeySetting {
  std::mutex mutex;
  std::string key;  // empty: the built-in one
};

CacheKeySetting& cacheKeySetting() {
  static CacheKeySetting setting;
  return setting;
}

// Unscrambled once, on first use.
const std::string& builtInCacheKey() {
  static const std::string key = [] {
    std::string out;
    for (std::uint8_t b : kScrambledCacheKey) out.push_back(static_cast<char>(b ^ kScrambleMask));
    return out;
  }();
  return key;
}

}  // namespace

std::string vxSDKCacheKey() {
  {
    std::lock_guard lock(cacheKeySetting().mutex);
    if (!cacheKeySetting().key.empty()) return cacheKeySetting().key;
  }
  return builtInCacheKey();
}

void vxSetSDKCacheKey(std::string key) {
  std::lock_guard lock(cacheKeySetting().mutex);
  cacheKeySetting().key = std::move(key);
}
