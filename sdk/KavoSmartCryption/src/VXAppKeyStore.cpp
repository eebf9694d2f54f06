#include "KavoSmartCryption/VXAppKeyStore.h"

const std::shared_ptr<VXAppKeyStore>& VXAppKeyStore::sharedInstance() {
  static const std::shared_ptr<VXAppKeyStore> instance = std::make_shared<VXAppKeyStore>();
  return instance;
}

#define VX_KEYSTORE_FIELD(Type, getter, setter, member) \
  Type VXAppKeyStore::getter() const {                  \
    std::lock_guard lock(mutex_);                       \
    return member;                                      \
  }                                                     \
  void VXAppKeyStore::setter(Type value) {              \
    std::lock_guard lock(mutex_);                       \
    member = std::move(value);                          \
  }

VX_KEYSTORE_FIELD(std::string, appKey, setAppKey, appKey_)
VX_KEYSTORE_FIELD(std::string, secretKey, setSecretKey, secretKey_)
VX_KEYSTORE_FIELD(std::string, secretPicKey, setSecretPicKey, secretPicKey_)
VX_KEYSTORE_FIELD(std::string, bundleId, setBundleId, bundleId_)
VX_KEYSTORE_FIELD(vx::Bytes, zigbeeActiveKey, setZigbeeActiveKey, zigbeeActiveKey_)
VX_KEYSTORE_FIELD(vx::Bytes, broadcastKey, setBroadcastKey, broadcastKey_)
VX_KEYSTORE_FIELD(vx::Bytes, sendKey, setSendKey, sendKey_)

#undef VX_KEYSTORE_FIELD

void VXAppKeyStore::resetForTesting() {
  std::lock_guard lock(mutex_);
  appKey_.clear();
  secretKey_.clear();
  secretPicKey_.clear();
  bundleId_.clear();
  zigbeeActiveKey_.clear();
  broadcastKey_.clear();
  sendKey_.clear();
}
