#pragma once
// The app's cloud and device credentials, read at run time by the request
// signing and by the local-network and Bluetooth device protocols. The SDK
// start fills it; nothing here is written to a file or to a log.

#include <memory>
#include <mutex>
#include <string>

#include "vx/runtime/Value.h"

class VXAppKeyStore {
 public:
  static const std::shared_ptr<VXAppKeyStore>& sharedInstance();
  VXAppKeyStore() = default;
  VXAppKeyStore(const VXAppKeyStore&) = delete;
  VXAppKeyStore& operator=(const VXAppKeyStore&) = delete;

  // The app key given at SDK start.
  std::string appKey() const;
  void setAppKey(std::string appKey);
  // The app secret given at SDK start.
  std::string secretKey() const;
  void setSecretKey(std::string secretKey);
  // The image secret read for this app key from the app's security image.
  std::string secretPicKey() const;
  void setSecretPicKey(std::string secretPicKey);
  // The bundle identifier used in key texts.
  std::string bundleId() const;
  void setBundleId(std::string bundleId);

  // Device keys read from the security image.
  vx::Bytes zigbeeActiveKey() const;
  void setZigbeeActiveKey(vx::Bytes key);
  vx::Bytes broadcastKey() const;
  void setBroadcastKey(vx::Bytes key);
  vx::Bytes sendKey() const;
  void setSendKey(vx::Bytes key);

  // Every field empty again.
  void resetForTesting();

 private:
  mutable std::mutex mutex_;
  std::string appKey_;
  std::string secretKey_;
  std::string secretPicKey_;
  std::string bundleId_;
  vx::Bytes zigbeeActiveKey_;
  vx::Bytes broadcastKey_;
  vx::Bytes sendKey_;
};
