#include "VXKVStorageLibrary/VXKVInstance.h"

#include <mutex>

#include "KavoSmartBaseKit/KavoSmartSDK.h"
#include "KavoSmartUtil/KavoSmartUtil.h"
#include "VXKVStorageLibrary/VXKVStore.h"
#include "VXKVStorageLibrary/VXKVStringMD5.h"
#include "vx/crypto/Aes.h"
#include "vx/crypto/Digest.h"
#include "vx/crypto/Random.h"
#include "vx/sys/Bundle.h"
#include "vx/sys/Keychain.h"
#include "vx/sys/Sandbox.h"

namespace {

constexpr std::size_t kSecretLength = 32;
constexpr std::size_t kCipherKeyLength = 16;

struct Shared {
  std::mutex mutex;
  std::shared_ptr<VXKVInstance> instance;
  VXKVStorageSettings settings;
};

Shared& shared() {
  static Shared state;
  return state;
}

// The installation's random secret for this store, made on first use. When
// the keychain cannot keep it, the secret lasts for this process only and
// the store's file will not open in the next one (it then starts empty).
vx::Bytes installationSecret(const std::string& service, const std::string& account) {
  auto keychain = vx::Keychain::shared();
  if (auto item = keychain->copy(service, account); item.ok() && item.value().data.size() == kSecretLength) {
    return item.value().data;
  }
  auto secret = vx::crypto::randomBytes(kSecretLength);
  if (!secret.ok()) return {};
  (void)keychain->remove(service, account);
  if (auto added = keychain->add({service, account, secret.value(), {}}); !added.ok()) {
    // Another process may have made it first.
    if (auto item = keychain->copy(service, account); item.ok() && item.value().data.size() == kSecretLength) {
      return item.value().data;
    }
  }
  return secret.value();
}

vx::Bytes cipherKey(const std::string& keyDigits, const vx::Bytes& secret) {
  auto mac = vx::crypto::hmacSha256(secret, vx::crypto::bytesOf(keyDigits));
  if (mac.ok()) return vx::Bytes(mac.value().begin(), mac.value().begin() + kCipherKeyLength);
  return vx::crypto::zeroFittedKey(vx::crypto::bytesOf(keyDigits), kCipherKeyLength);
}

}  // namespace

std::string VXKVInstance::identityText(const VXKVStorageSettings& settings) {
  return vx::Bundle::main()->bundleIdentifier() + settings.identitySeparator + KavoSmartSDK::sharedInstance()->uuid();
}

std::string VXKVInstance::storeIdentifier(const std::string& identity) { return vxsdk_md5String(identity); }

std::string VXKVInstance::keyDigits(const std::string& identity, const VXKVStorageSettings& settings) {
  const std::string hex = md5VXHNHashToLower32Bit(identity);
  if (settings.keyDigitsOffset >= hex.size()) return {};
  return hex.substr(settings.keyDigitsOffset, settings.keyDigitsLength);
}

VXKVInstance::VXKVInstance(VXKVStorageSettings settings) : settings_(std::move(settings)) {
  const std::string identity = identityText(settings_);
  const std::string identifier = storeIdentifier(identity);
  const vx::Bytes key = cipherKey(keyDigits(identity, settings_),
                                  installationSecret(settings_.keychainService, identifier));
  library_ = vx::Sandbox::library();
  kvInstance_ = VXKVStore::open(identifier, key, library_.empty() ? library_ : library_ / settings_.folderName);
  // Never leave callers without a store: keep the values for this process.
  if (!kvInstance_) kvInstance_ = VXKVStore::open(identifier.empty() ? "memory" : identifier, vx::Bytes(16, 0), {});
}

std::shared_ptr<VXKVInstance> VXKVInstance::defaultInstance() {
  auto& state = shared();
  std::lock_guard lock(state.mutex);
  if (!state.instance || state.instance->library_ != vx::Sandbox::library()) {
    state.instance = std::make_shared<VXKVInstance>(state.settings);
  }
  return state.instance;
}

void VXKVInstance::setSettings(VXKVStorageSettings settings) {
  auto& state = shared();
  std::lock_guard lock(state.mutex);
  state.settings = std::move(settings);
}

VXKVStorageSettings VXKVInstance::currentSettings() {
  auto& state = shared();
  std::lock_guard lock(state.mutex);
  return state.settings;
}

void VXKVInstance::resetForTesting() {
  auto& state = shared();
  std::lock_guard lock(state.mutex);
  state.instance.reset();
}
