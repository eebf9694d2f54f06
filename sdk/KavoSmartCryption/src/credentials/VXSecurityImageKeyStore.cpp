#include <filesystem>

#include "KavoSmartCryption/VXAppCredentials.h"
#include "KavoSmartCryption/VXAppKeyStore.h"
#include "KavoSmartCryption/VXRequestSigner.h"
#include "vx/runtime/Base64.h"
#include "vx/runtime/Utf8.h"

namespace {

vx::Error missing(std::string what) {
  return vx::Error(kVXAppCredentialErrorDomain, VXAppCredentialErrorMissing, "missing app credential: " + what);
}

int hexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Characters from..from+count of a 32-digit MD5 hex text.
std::string md5Slice(std::string_view text, std::size_t from, std::size_t count) {
  return VXDigestHelper::md5HexOfString(text).substr(from, count);
}

}  // namespace

const std::shared_ptr<VXSecurityImageKeyStore>& VXSecurityImageKeyStore::sharedInstance() {
  static const std::shared_ptr<VXSecurityImageKeyStore> instance = std::make_shared<VXSecurityImageKeyStore>();
  return instance;
}

vx::Status VXSecurityImageKeyStore::loadAppKey(std::string appKey, std::string appSecret,
                                               const std::string& imagePath) {
  {
    std::lock_guard lock(mutex_);
    loaded_ = false;
  }
  auto store = VXAppKeyStore::sharedInstance();
  const std::string imageSecret = imageSecretWithAppKey(appKey, imagePath);
  store->setAppKey(appKey);
  store->setSecretPicKey(imageSecret);
  store->setSecretKey(appSecret);
  vx::Status deviceKeys = loadDeviceKeys();

  if (appKey.empty()) return missing("app key");
  if (appSecret.empty()) return missing("app secret");
  if (store->bundleId().empty()) return missing("bundle id");
  if (imageSecret.empty()) return missing("image secret (no readable security image for this app key)");
  if (!deviceKeys.ok()) return deviceKeys;
  std::lock_guard lock(mutex_);
  loaded_ = true;
  return vx::Ok{};
}

bool VXSecurityImageKeyStore::credentialsLoaded() const {
  std::lock_guard lock(mutex_);
  return loaded_;
}

void VXSecurityImageKeyStore::updateBundleId(std::string bundleId) {
  VXAppKeyStore::sharedInstance()->setBundleId(std::move(bundleId));
}

std::string VXSecurityImageKeyStore::imageSecretWithAppKey(std::string_view appKey, const std::string& imagePath) {
  std::error_code ec;
  if (imagePath.empty() || !std::filesystem::is_regular_file(imagePath, ec)) return {};
  auto texts = VXSecurityImage::readFile(imagePath, appKey);
  if (!texts.ok() || texts.value().empty()) return {};
  return stringFromHexText(texts.value().front());
}

vx::Status VXSecurityImageKeyStore::loadDeviceKeys() {
  auto store = VXAppKeyStore::sharedInstance();
  auto keys = VXAppCredentialSettings::deviceKeys();
  const VXDeviceKeys loaded = keys.ok() ? keys.value() : VXDeviceKeys{};
  store->setSendKey(loaded.sendKey);
  store->setBroadcastKey(loaded.broadcastKey);
  store->setZigbeeActiveKey(loaded.zigbeeActiveKey);
  if (!keys.ok()) return keys.error();
  if (loaded.sendKey.empty() || loaded.broadcastKey.empty() || loaded.zigbeeActiveKey.empty()) {
    return missing("device keys");
  }
  return vx::Ok{};
}

std::string VXSecurityImageKeyStore::stringFromHexText(std::string_view text) {
  std::string bytes;
  for (std::size_t i = 0; i + 1 < text.size();) {
    const int high = hexDigitValue(static_cast<char>(std::tolower(static_cast<unsigned char>(text[i]))));
    if (high < 0) {
      ++i;
      continue;
    }
    // A pair whose second character is no digit reads as the first digit
    // alone, as a number parser stopping there would.
    const int low = hexDigitValue(static_cast<char>(std::tolower(static_cast<unsigned char>(text[i + 1]))));
    bytes.push_back(static_cast<char>(low < 0 ? high : high * 16 + low));
    i += 2;
  }
  // Bytes that are not UTF-8 spell no text.
  return vx::isValidUtf8(bytes) ? bytes : std::string();
}

vx::Result<std::string> VXSecurityImageKeyStore::mqttUserNameWithAppKey(std::string_view appKey,
                                                                       std::string_view /*appSecret*/,
                                                                       std::string_view ecode,
                                                                       std::string_view partnerIdentity,
                                                                       std::string_view sid) {
  if (appKey.empty()) return missing("app key");
  if (sid.empty()) return missing("session id");
  if (VXAppKeyCheck::isFirstPartyAppKey(appKey)) return std::string(sid);
  if (ecode.empty()) return missing("ecode");
  const std::string tail = md5Slice(VXDigestHelper::md5HexOfString(appKey) + std::string(ecode), 16, 16);
  std::string name;
  name.append(partnerIdentity).append("_").append(appKey).append("_mb_").append(sid).append(tail);
  return name;
}

vx::Result<std::string> VXSecurityImageKeyStore::mqttPasswordWithAppKey(std::string_view appKey,
                                                                       std::string_view appSecret,
                                                                       std::string_view ecode,
                                                                       std::string_view /*partnerIdentity*/,
                                                                       std::string_view /*sid*/) {
  if (appKey.empty()) return missing("app key");
  if (ecode.empty()) return missing("ecode");
  if (VXAppKeyCheck::isFirstPartyAppKey(appKey)) return md5Slice(ecode, 8, 16);
  auto store = VXAppKeyStore::sharedInstance();
  const std::string bundleId = store->bundleId();
  const std::string imageSecret = store->secretPicKey();
  if (bundleId.empty()) return missing("bundle id");
  if (imageSecret.empty()) return missing("image secret");
  std::string first = bundleId + "_" + imageSecret;
  if (!appSecret.empty()) first.append("_").append(appSecret);
  return md5Slice(VXDigestHelper::md5HexOfString(first) + std::string(ecode), 8, 16);
}

void VXSecurityImageKeyStore::resetForTesting() {
  {
    std::lock_guard lock(mutex_);
    loaded_ = false;
  }
  VXAppCredentialSettings::setDeviceKeys(std::nullopt);
}
