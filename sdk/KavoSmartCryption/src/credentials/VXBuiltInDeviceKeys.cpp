// The security image built into the SDK, holding the three fixed keys of the
// local-network device protocol, and the device-key setting whose default
// they are.

#include <array>

#include "KavoSmartCryption/VXAppCredentials.h"
#include "vx/runtime/Base64.h"

namespace {

// The built-in image as base64 text.
constexpr const char* kBuiltInImageBase64 =
    "Qk32AAAAAAAAADYAAAAoAAAACAAAAAgAAAABABgAAAAAAMAAAAAAAAAAAAAAAAAAAAAAAAAAVlhTSQEAAACud9UBFpP+IhEyrXqz"
    "Yw6SqN1wr1IKZtIyH9yoynXAhkl8NH8nJcyoicsevRJLrwjKZx1tz84K2hZQYOrwtMn5mPgsFZ1gMRvUs13aZqCJ0qRVOlNfYsb2"
    "np7KQQN2/a3LrqKqRIi/GQRPWY+eAdEYG9Ikz6vUAkNUMpBPo6Auc1ofd77zKYaf+cERFFq0HBY3AYTd75WXxTr04o8Az/j3koez"
    "AhLBf9vbRqqeFAsVxT8Qiqqgsqed";

// Its key text, kept scrambled so that it does not stand in the program as
// plain text (each byte XOR kScrambleMask; mask and text are our choice).
constexpr std::uint8_t kScrambleMask = 0x5c;
constexpr std::array<std::uint8_t, 31> kScrambledKeyText = {
    0x2a, 0x24, 0x72, 0x30, 0x3d, 0x32, 0x72, 0x38, 0x6f, 0x6f, 0x69, 0x6a, 0x3d, 0x3a, 0x68, 0x69,
    0x65, 0x64, 0x38, 0x6d, 0x38, 0x6a, 0x3a, 0x3f, 0x64, 0x3f, 0x6f, 0x6a, 0x65, 0x6b, 0x6a};

// Unscrambled once, on first use.
const std::string& builtInKeyText() {
  static const std::string text = [] {
    std::string out;
    for (std::uint8_t b : kScrambledKeyText) out.push_back(static_cast<char>(b ^ kScrambleMask));
    return out;
  }();
  return text;
}

struct DeviceKeySetting {
  std::mutex mutex;
  std::optional<VXDeviceKeys> keys;
};

DeviceKeySetting& deviceKeySetting() {
  static DeviceKeySetting setting;
  return setting;
}

}  // namespace

vx::Result<VXDeviceKeys> VXAppCredentialSettings::builtInDeviceKeys() {
  const vx::Error unreadable(kVXAppCredentialErrorDomain, VXAppCredentialErrorNotAnImage,
                             "the built-in security image cannot be read");
  auto image = vx::base64Decode(kBuiltInImageBase64);
  if (!image) return unreadable;
  auto texts = VXSecurityImage::read(*image, builtInKeyText());
  if (!texts.ok()) return texts.error();
  if (texts.value().size() < 3) return unreadable;
  std::array<vx::Bytes, 3> keys;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    auto bytes = vx::base64Decode(VXSecurityImageKeyStore::stringFromHexText(texts.value()[i]));
    if (!bytes || bytes->empty()) return unreadable;
    keys[i] = std::move(*bytes);
  }
  return VXDeviceKeys{std::move(keys[0]), std::move(keys[1]), std::move(keys[2])};
}

vx::Result<VXDeviceKeys> VXAppCredentialSettings::deviceKeys() {
  {
    std::lock_guard lock(deviceKeySetting().mutex);
    if (deviceKeySetting().keys) return *deviceKeySetting().keys;
  }
  // Read once: the built-in image never changes.
  static const vx::Result<VXDeviceKeys> builtIn = builtInDeviceKeys();
  return builtIn;
}

void VXAppCredentialSettings::setDeviceKeys(std::optional<VXDeviceKeys> keys) {
  std::lock_guard lock(deviceKeySetting().mutex);
  deviceKeySetting().keys = std::move(keys);
}
