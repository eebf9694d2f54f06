#include <array>

#include "KavoSmartBaseKit/KavoCertificateManager.h"

namespace {

// The cache key is kept scrambled in the program (each byte XOR-ed with a
// running mask) so it does not appear as plain text in the binary; its value
// is our choice. The same 32-character key serves the encrypted caches of the
// SDK.
constexpr std::array<unsigned char, 32> kScrambledCacheKey = {
    0x31, 0x06, 0x02, 0xee, 0xdd, 0xdf, 0xe3, 0xd6, 0xa3, 0xac, 0xb4, 0x8c, 0xc4, 0x33, 0x22, 0x2b,
    0x5a, 0x5e, 0x2a, 0x15, 0x30, 0x18, 0x2b, 0xe0, 0xe1, 0xec, 0xc5, 0xd6, 0xa8, 0x98, 0xb6, 0xdc};
constexpr unsigned char kMaskStart = 0x5a;
constexpr unsigned char kMaskStep = 0x0d;

std::string unscrambledCacheKey() {
  std::string key;
  unsigned char mask = kMaskStart;
  for (unsigned char byte : kScrambledCacheKey) {
    key.push_back(static_cast<char>(byte ^ mask));
    mask = static_cast<unsigned char>(mask + kMaskStep);
  }
  return key;
}

}  // namespace

const KavoCertificateSettings& KavoCertificateSettings::defaults() {
  static const KavoCertificateSettings built = [] {
    KavoCertificateSettings s;
    // Deployment configuration: the production service shares its host with
    // the HTTP DNS service.
    s.releaseServiceAddress = "https://h1.kavo-dns.example:443";
    s.preReleaseServiceAddress = "https://h1-pre.kavo-dns.example:443";
    s.cacheKey = unscrambledCacheKey();
    return s;
  }();
  return built;
}
