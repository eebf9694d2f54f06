#include "VXKVStorageLibrary/VXKVInstance.h"

#include <mutex>

#include "KavoSmartBaseKit/KavoSmartSDK.h"
#include "KavoSmartUtil/KavoSmartUtil.h"
#include "VXKVStorageLibrary/VXKVStore.h"
#include "VXKVStorageLibrary/VXKVStringMD5.h"
#include "vx/crypto/Aes.h"
#include "vx/sys/Bundle.h"
#include "vx/sys/InstallationSecret.h"
#include "vx/sys/Sandbox.h"

namespace {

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
  const std::string digits = keyDigits(identity, settings_);
  vx::Bytes key = vx::installationBoundKey(digits, settings_.keychainService, identifier, kCipherKeyLength);
  // No installation secret means no secure random bytes: the store then
  // falls back to the digits' own key, which anyone knowing the identity can
  // rebuild (and without random nonces its file is not written anyway).
  if (key.empty()) key = vx::crypto::zeroFittedKey(vx::crypto::bytesOf(digits), kCipherKeyLength);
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
