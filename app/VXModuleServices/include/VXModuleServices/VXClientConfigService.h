#pragma once
// The client configuration, as other modules see it (found through
// VXModuleCenter::typedServiceOf<VXClientConfigService>()): a small
// dictionary of account-level settings fetched from the cloud at sign-in.
// Header only, so readers do not link the configuration module.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "vx/runtime/Error.h"
#include "vx/runtime/Value.h"

// Key-value store keys the module writes; other modules read the three
// single ones straight from the store.
inline constexpr const char* kVXSmartClientConfigKey = "VXSmartClientConfig";
inline constexpr const char* kVXSmartIsipcSwitchKey = "VXSmartIsipcSwitch";
inline constexpr const char* kVXSmartIsipcThresholdKey = "VXSmartIsipcThreshold";
inline constexpr const char* kVXSmartDeviceGroupGuideUrlKey = "VXSmartDeviceGroupGuideUrl";

class VXClientConfigService {
 public:
  static constexpr std::string_view kProtocolName = "VXClientConfigService";
  // The configuration dictionary (null on failure) and the error (none on
  // success).
  using ConfigCompletion = std::function<void(const vx::Value& config, const std::optional<vx::Error>& error)>;
  // One entry of the configuration (null when absent) and the error.
  using EntryCompletion = std::function<void(const vx::Value& value, const std::optional<vx::Error>& error)>;

  virtual ~VXClientConfigService() = default;

  // The cached configuration at once when there is one and a completion is
  // given; otherwise a fresh fetch (which is stored).
  virtual void getAllConfigWithCompletion(ConfigCompletion completion) { (void)completion; }
  // The entry for the key, from the cache or else a fetch. No key: the
  // completion gets the error of domain "com.kavo.client.config", code -999.
  virtual void getCacheConfigWithKey(std::optional<std::string> key, EntryCompletion completion) {
    (void)key, (void)completion;
  }
  // The cached entry, or the whole cached dictionary for the key
  // "VXSmartClientConfig"; null when nothing is cached. Never calls the
  // cloud.
  virtual vx::Value getCacheConfigByKey(std::string_view key) {
    (void)key;
    return {};
  }
  // The stored single values (null when never stored).
  virtual vx::Value ipcSwitch() { return {}; }
  virtual vx::Value ipcThreshold() { return {}; }
  virtual vx::Value deviceGroupGuideUrl() { return {}; }
};
