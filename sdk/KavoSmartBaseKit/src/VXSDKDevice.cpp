#include "KavoSmartBaseKit/VXSDKDevice.h"

#include <atomic>
#include <cstdio>
#include <mutex>

#include "KavoSmartBaseKit/KavoSmartSDK.h"
#include "vx/crypto/Random.h"
#include "vx/sys/UserDefaults.h"

namespace {

std::atomic<bool> runsInExtension{false};

// A random (version 4) UUID in the phone's upper-case text form.
std::string makeUUIDText() {
  std::uint8_t bytes[16] = {};
  if (!vx::crypto::fillRandom(bytes).ok()) return {};
  bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);
  bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);
  char text[37];
  std::snprintf(text, sizeof text, "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X", bytes[0],
                bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8], bytes[9], bytes[10],
                bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
  return text;
}

std::shared_ptr<vx::UserDefaults> appGroupDefaults() {
  const std::string group = KavoSmartSDK::sharedInstance()->appGroupId();
  return group.empty() ? nullptr : vx::UserDefaults::suite(group);
}

}  // namespace

void VXSDKDevice::setIsAppExtension(bool isExtension) { runsInExtension = isExtension; }
bool VXSDKDevice::isAppExtension() { return runsInExtension; }

std::string VXSDKDevice::vxsdk_UUID() {
  if (runsInExtension) {
    auto group = appGroupDefaults();
    return group ? group->stringForKey(kVXUniqueIdentifierKey).value_or("") : std::string();
  }
  // Two first uses racing must agree on one identifier.
  static std::mutex creation;
  std::lock_guard lock(creation);
  auto standard = vx::UserDefaults::standard();
  std::string uuid = standard->stringForKey(kVXUniqueIdentifierKey).value_or("");
  if (uuid.empty()) {
    uuid = makeUUIDText();
    if (uuid.empty()) return uuid;
    standard->setObject(vx::Value(uuid), kVXUniqueIdentifierKey);
  }
  if (auto group = appGroupDefaults()) {
    if (group->stringForKey(kVXUniqueIdentifierKey) != uuid) group->setObject(vx::Value(uuid), kVXUniqueIdentifierKey);
  }
  return uuid;
}
