#include "VXConfigHub/VXConfigHubSettings.h"

#include <mutex>

namespace {
// 64 printable ASCII characters; changing it makes every stored file of the
// hub unreadable (the hub then pulls everything again).
constexpr std::string_view kDefaultSalt = "q7Rw2Lx9Vb4Nm6Kc8Zt3Hp5Jd1Gf0Sa-Ue_Yi.Oo~Pl!Mk@Nj#Bh$Vg%Cf^Xd&Ez";
static_assert(kDefaultSalt.size() == 64);

std::mutex& saltMutex() {
  static std::mutex mutex;
  return mutex;
}
std::string& saltStorage() {
  static std::string salt{kDefaultSalt};
  return salt;
}
}  // namespace

std::string VXConfigHubSettings::dataKeySalt() {
  std::lock_guard lock(saltMutex());
  return saltStorage();
}

void VXConfigHubSettings::setDataKeySalt(std::string salt) {
  std::lock_guard lock(saltMutex());
  saltStorage() = salt.empty() ? std::string(kDefaultSalt) : std::move(salt);
}

std::string_view VXConfigHubSettings::defaultDataKeySalt() noexcept { return kDefaultSalt; }
