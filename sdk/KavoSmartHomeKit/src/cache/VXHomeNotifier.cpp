#include "KavoSmartHomeKit/VXHomeNotifier.h"

#include <array>
#include <mutex>

#include "KavoSmartUtil/VXSDKUtil.h"

namespace {

// The built-in key text, kept XOR-scrambled in the binary so it does not
// show up as a plain string; unscrambled once, on first use.
constexpr std::uint8_t kKeyScramble = 0x5A;
constexpr std::array<std::uint8_t, VXHomeNotifier::kDeviceCacheKeyLength> scrambled(const char (&text)[33]) {
  std::array<std::uint8_t, VXHomeNotifier::kDeviceCacheKeyLength> out{};
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = static_cast<std::uint8_t>(text[i]) ^ kKeyScramble;
  return out;
}
constexpr auto kScrambledDefaultKey = scrambled("hk0cacheKv7pX2mQw9Lr4tZs1yBn8dFe");

struct KeySetting {
  std::mutex mutex;
  std::string text;  // unscrambled; empty until first use
};

KeySetting& keySetting() {
  static KeySetting setting;
  return setting;
}

std::string defaultKeyText() {
  std::string text(kScrambledDefaultKey.size(), '\0');
  for (std::size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>(kScrambledDefaultKey[i] ^ kKeyScramble);
  return text;
}

bool isAsciiKeyText(std::string_view text) {
  if (text.size() != VXHomeNotifier::kDeviceCacheKeyLength) return false;
  for (unsigned char c : text) {
    if (c < 0x20 || c > 0x7E) return false;
  }
  return true;
}

void post(const char* name, vx::Dictionary payload) { vxsdk_postNotificationName(name, vx::Value(std::move(payload))); }

}  // namespace

void VXHomeNotifier::groupUpdate(const std::string& groupId) {
  if (groupId.empty()) return;
  post(kNotificationGroupUpdate, {{"groupId", groupId}});
}

void VXHomeNotifier::groupUpdate(const std::string& groupId, bool panelChanged) {
  if (groupId.empty()) return;
  post(kNotificationGroupUpdate, {{"groupId", groupId}, {"panelChanged", panelChanged}});
}

void VXHomeNotifier::gatewayAdded(const std::string& gwId) {
  if (gwId.empty()) return;
  post(kNotificationGatewayListAdded, {{"gwId", gwId}});
}

void VXHomeNotifier::gatewayRemoved(const std::string& gwId, const std::optional<std::string>& homeId) {
  if (gwId.empty()) return;
  vx::Dictionary payload{{"gwId", gwId}};
  if (homeId && !homeId->empty()) payload.emplace("homeId", *homeId);
  post(kNotificationGatewayRemoved, std::move(payload));
}

void VXHomeNotifier::gatewayInfoUpdate(const std::string& gwId) {
  if (gwId.empty()) return;
  post(kNotificationGatewayInfoUpdate, {{"gwId", gwId}});
}

void VXHomeNotifier::groupAdded(const std::string& groupId) {
  if (groupId.empty()) return;
  post(KNotificationCreateGroup, {{"groupId", groupId}});
}

void VXHomeNotifier::groupRemoved(const std::string& groupId, const std::string& homeId) {
  if (groupId.empty()) return;
  post(kNotificationGroupRemoved, {{"groupId", groupId}, {"homeId", homeId}});
}

vx::Bytes VXHomeNotifier::getDeviceCacheLocalKey() {
  std::string key;
  {
    auto& setting = keySetting();
    std::lock_guard lock(setting.mutex);
    if (setting.text.empty()) setting.text = defaultKeyText();
    key = setting.text;
  }
  const std::string uuid = KavoSmartSDK::sharedInstance()->uuid();
  for (std::size_t i = 0; i < kDeviceCacheKeyIdentifierPrefix && i < uuid.size(); ++i) {
    const auto c = static_cast<unsigned char>(uuid[i]);
    if (c < 0x20 || c > 0x7E) break;  // keeps the key 32 single-byte characters
    key[i] = static_cast<char>(c);
  }
  return vx::Bytes(key.begin(), key.end());
}

bool VXHomeNotifier::setDeviceCacheKeyText(std::string_view text) {
  if (!isAsciiKeyText(text)) return false;
  auto& setting = keySetting();
  std::lock_guard lock(setting.mutex);
  setting.text.assign(text);
  return true;
}

void VXHomeNotifier::resetDeviceCacheKeyText() {
  auto& setting = keySetting();
  std::lock_guard lock(setting.mutex);
  setting.text = defaultKeyText();
}
