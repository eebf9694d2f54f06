#pragma once
// The launch task that configures the cloud SDK and starts it, serially on
// the main thread before any module can reach the cloud, and applies the
// remote overrides of the application configuration. Its four remote
// values live as long as the task (the launch task service keeps it for the
// process), so later changes keep reaching the SDK and the configuration.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "VXConfigHub/VXConfigValue.h"
#include "vx/runtime/Class.h"
#include "vx/runtime/Object.h"
#include "vx/runtime/Value.h"

// Serial on the main thread during the launch sequence.
inline constexpr std::int64_t kVXSmartBasicTaskRunMode = 666;
// The release cloud environment (0 daily, 1 prepare).
inline constexpr std::int64_t kVXSmartBasicSDKEnv = 2;
inline constexpr const char* kVXSmartBasicSDKChannel = "oem";
// Remote overrides of the application configuration live here.
inline constexpr const char* kVXOEMConfigGroup = "oem";
inline constexpr const char* kVXOEMConfigName = "config";

// One property of the application configuration, as the override table
// sees it.
struct VXCustomConfigProperty {
  enum class Kind { Boolean, Integer, Float, String, Dictionary, Array, Other };
  std::string name;
  // The key in custom.json (and in remote overrides).
  std::string fileKey;
  Kind kind = Kind::Other;
};

class VXSmartBasicTask : public vx::Object {
  VX_DECLARE_CLASS(VXSmartBasicTask, vx::Object)

 public:
  VXSmartBasicTask() = default;
  static std::int64_t runMode() { return kVXSmartBasicTaskRunMode; }

  // The start sequence; main thread.
  void start();
  // Builds the override observer over every overridable property and
  // applies the current overrides.
  void updateCloudOEMConfig();
  // The same over a given property table.
  void updateCloudOEMConfig(const std::vector<VXCustomConfigProperty>& properties);
  // Hands every value that has one to the configuration (file key -> value).
  static void updateConfigObjects(const std::vector<VXConfigValuePtr>& configs);

  // The configuration's properties, from its field table.
  static std::vector<VXCustomConfigProperty> customConfigProperties();
  // Numbers for Boolean and integer properties, the property's own class
  // for objects, no class (skipped) for floating-point and anything else.
  static VXConfigValueClass valueClassForProperty(VXCustomConfigProperty::Kind kind);

  const VXConfigValuePtr& quicConfig() const { return quicConfig_; }
  const VXConfigValuePtr& bwAutoResetConfig() const { return bwAutoResetConfig_; }
  const VXConfigValuePtr& deviceNameMapConfig() const { return deviceNameMapConfig_; }
  const std::shared_ptr<VXConfigBatchObserver>& oemConfig() const { return oemConfig_; }

  // Every SDK option the task writes also goes here, in order (tests).
  using SDKOptionTap = std::function<void(std::string_view key, const vx::Value& value)>;
  static void setSDKOptionTapForTesting(SDKOptionTap tap);

 private:
  static void defineClass(vx::ClassBuilder<VXSmartBasicTask>& c);
  static void setSDKOption(const vx::Value& value, std::string_view key);
  static void applyQuicEnabled(const vx::Value& remoteValue);
  static void applyBwAutoReset(const vx::Value& value, bool isUpdate);

  VXConfigValuePtr quicConfig_;
  VXConfigValuePtr bwAutoResetConfig_;
  VXConfigValuePtr deviceNameMapConfig_;
  std::shared_ptr<VXConfigBatchObserver> oemConfig_;
};
