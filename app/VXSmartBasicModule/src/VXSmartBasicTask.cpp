#include "VXSmartBasicModule/VXSmartBasicTask.h"

#include <mutex>

#include "KavoSmartBaseKit/KavoSmartSDK.h"
#include "KavoSmartUtil/KavoSmartUtil.h"
#include "VXBLEInterfaceImpl/VXBleService.h"
#include "VXKVStorageLibrary/VXKVStorage.h"
#include "VXLogMacro/VXLogMacro.h"
#include "VXOEMConfig_iOS/VXCustomConfig.h"
#include "VXSmartBasicModule/VXAppService.h"
#include "VXSmartBasicModule/VXBasicModuleDebugConfig.h"
#include "VXSmartBasicModule/VXSmartBasicModuleImpl.h"

namespace {

std::mutex& tapMutex() {
  static std::mutex mutex;
  return mutex;
}
VXSmartBasicTask::SDKOptionTap& tap() {
  static VXSmartBasicTask::SDKOptionTap installed;
  return installed;
}

// Remote numbers arrive as Booleans or integers; anything else counts as off.
bool remoteBool(const vx::Value& value) { return value.isNumber() && value.asBool(); }

}  // namespace

VXBasicModuleDebugConfig& VXBasicModuleDebugConfig::shareInstance() {
  static VXBasicModuleDebugConfig instance;
  return instance;
}

void VXSmartBasicTask::defineClass(vx::ClassBuilder<VXSmartBasicTask>& c) {
  c.classValue("runMode", kVXSmartBasicTaskRunMode);
  c.method("start", [](VXSmartBasicTask& self, const vx::Array&) {
    self.start();
    return vx::Value();
  });
  c.method("updateCloudOEMConfig", [](VXSmartBasicTask& self, const vx::Array&) {
    self.updateCloudOEMConfig();
    return vx::Value();
  });
}

void VXSmartBasicTask::setSDKOptionTapForTesting(SDKOptionTap tap_) {
  std::lock_guard lock(tapMutex());
  tap() = std::move(tap_);
}

void VXSmartBasicTask::setSDKOption(const vx::Value& value, std::string_view key) {
  KavoSmartSDK::sharedInstance()->setValue(value, key);
  SDKOptionTap current;
  {
    std::lock_guard lock(tapMutex());
    current = tap();
  }
  if (current) current(key, value);
}

void VXSmartBasicTask::applyQuicEnabled(const vx::Value& remoteValue) {
  // QUIC is only offered by the maker's own edition and the consumer
  // edition; other builds stay on TCP whatever the remote value says.
  auto config = VXCustomConfig::sharedInstance();
  const bool edition = config->isKavoApp() || config->isHomeNexusApp();
  setSDKOption(vx::Value(edition && remoteBool(remoteValue)), "quicEnabled");
}

void VXSmartBasicTask::applyBwAutoReset(const vx::Value& value, bool isUpdate) {
  const bool enabled = remoteBool(value);
  VXBleService::sharedInstance()->setValue(vx::Value(enabled), kVXBleOptionBwAutoResetEnable);
  if (isUpdate) {
    VXLogDebug(kVXSmartBasicModuleLogTag, "ble_wifi_auto_reset_enable update value %s", enabled ? "yes" : "no");
  } else {
    VXLogDebug(kVXSmartBasicModuleLogTag, "ble_wifi_auto_reset_enable default value %s", enabled ? "yes" : "no");
  }
}

void VXSmartBasicTask::start() {
  auto sdk = KavoSmartSDK::sharedInstance();
  // 1. Credentials: held here only for the start call, never logged.
  const std::string appKey = VXCustomConfig::sharedInstance()->vxAppKey();
  const std::string appSecret = VXCustomConfig::sharedInstance()->vxAppSecret();
  // 2-8.
  sdk->setEnv(kVXSmartBasicSDKEnv);
  VXKVStorage::createKVInstance();
  sdk->setAppGroupId(VXCustomConfig::sharedInstance()->appGroupName());
  setSDKOption(vx::Value(VXCustomConfig::sharedInstance()->needBleMesh()), "bleMeshEnable");
  sdk->setChannel(kVXSmartBasicSDKChannel);
  sdk->setUseSSLPinning(true);
  VXCustomConfig::sharedInstance()->resetHTTPAPIDomain();
  // 9.
  if (VXBasicModuleDebugConfig::shareInstance().debugBundldID()) {
    setSDKOption(vx::Value(VXCustomConfig::sharedInstance()->bundleId()), "bundleId");
  }

  // 10. QUIC.
  quicConfig_ = VXConfigValue::initWithKey("use_quic", "mqtt", "sdk", VXConfigValueClass::number(), vx::Value(true),
                                           [](const std::string&, const std::string&, const std::string&,
                                              const vx::Value&, const vx::Value& newValue) {
                                             applyQuicEnabled(newValue);
                                           });
  applyQuicEnabled(quicConfig_->value());

  // 11. Automatic reset of Bluetooth-plus-Wi-Fi devices.
  bwAutoResetConfig_ = VXConfigValue::initWithKey(
      "bw_auto_reset", "ble", "sdk", VXConfigValueClass::number(), vx::Value(true),
      [](const std::string&, const std::string&, const std::string&, const vx::Value&, const vx::Value& newValue) {
        applyBwAutoReset(newValue, true);
      });
  applyBwAutoReset(bwAutoResetConfig_->value(), false);

  // 12. The cloud maps raw model names to product names; an unmapped model
  // keeps its raw name (the default).
  const std::string modelName = vxsdk_deviceNameString();
  deviceNameMapConfig_ = VXConfigValue::initWithKey(
      modelName, "deviceNameMap", "sdk", VXConfigValueClass::string(), vx::Value(modelName),
      [](const std::string&, const std::string&, const std::string&, const vx::Value&, const vx::Value& newValue) {
        if (newValue.isString()) KavoSmartSDK::sharedInstance()->setDeviceProductName(newValue.asString());
      });
  {
    const auto current = deviceNameMapConfig_->value();
    sdk->setDeviceProductName(current.isString() ? current.asString() : modelName);
  }

  // 13-14.
  VXAppService::setBatteryMonitoringEnabled(true);
  sdk->startWithAppKey(appKey, appSecret);

  // 15-16: an override of the mesh switch takes effect in the second write.
  updateCloudOEMConfig();
  setSDKOption(vx::Value(VXCustomConfig::sharedInstance()->needBleMesh()), "bleMeshEnable");
}

std::vector<VXCustomConfigProperty> VXSmartBasicTask::customConfigProperties() {
  using Kind = VXCustomConfigProperty::Kind;
  std::vector<VXCustomConfigProperty> properties;
#define VX_CONFIG_KIND_OF_Text Kind::String
#define VX_CONFIG_KIND_OF_Bool Kind::Boolean
#define VX_CONFIG_KIND_OF_Int Kind::Integer
#define VX_CONFIG_KIND_OF_Dict Kind::Dictionary
#define VX_CONFIG_KIND_OF_TextList Kind::Array
#define VX_CONFIG_FIELD(kind, property, Setter, fileKey) \
  properties.push_back({#property, fileKey, VX_CONFIG_KIND_OF_##kind});
#include "VXOEMConfig_iOS/VXCustomConfigFields.h"
#undef VX_CONFIG_FIELD
#undef VX_CONFIG_KIND_OF_Text
#undef VX_CONFIG_KIND_OF_Bool
#undef VX_CONFIG_KIND_OF_Int
#undef VX_CONFIG_KIND_OF_Dict
#undef VX_CONFIG_KIND_OF_TextList
  // The file key is what the mapper names, else the property itself.
  const auto mapper = VXCustomConfig::modelCustomPropertyMapper();
  for (auto& property : properties) {
    auto it = mapper.find(property.name);
    if (it != mapper.end() && it->second.isString()) property.fileKey = it->second.asString();
    if (property.fileKey.empty()) property.fileKey = property.name;
  }
  return properties;
}

VXConfigValueClass VXSmartBasicTask::valueClassForProperty(VXCustomConfigProperty::Kind kind) {
  using Kind = VXCustomConfigProperty::Kind;
  switch (kind) {
    case Kind::Boolean:
    case Kind::Integer:
      return VXConfigValueClass::number();
    case Kind::String:
      return VXConfigValueClass::string();
    case Kind::Dictionary:
      return VXConfigValueClass::dictionary();
    case Kind::Array:
      return VXConfigValueClass::array();
    case Kind::Float:
    case Kind::Other:
      break;
  }
  return VXConfigValueClass();
}

void VXSmartBasicTask::updateCloudOEMConfig() { updateCloudOEMConfig(customConfigProperties()); }

void VXSmartBasicTask::updateCloudOEMConfig(const std::vector<VXCustomConfigProperty>& properties) {
  std::vector<VXConfigValuePtr> values;
  for (const auto& property : properties) {
    auto valueClass = valueClassForProperty(property.kind);
    if (valueClass.kind() == VXConfigValueClass::Kind::None) continue;
    values.push_back(VXConfigValue::initWithKey(property.fileKey, kVXOEMConfigName, kVXOEMConfigGroup,
                                                std::move(valueClass), vx::Value(), nullptr));
  }
  std::weak_ptr<VXSmartBasicTask> weak = std::static_pointer_cast<VXSmartBasicTask>(shared_from_this());
  // The batch callback holds the task weakly and reads the observer's full
  // list, so a burst of changes is applied once with every current value.
  oemConfig_ = VXConfigBatchObserver::initWithConfigs(values, [weak](const std::vector<VXConfigValuePtr>&) {
    auto self = weak.lock();
    if (self && self->oemConfig_) updateConfigObjects(self->oemConfig_->configs());
  });
  updateConfigObjects(oemConfig_->configs());
}

void VXSmartBasicTask::updateConfigObjects(const std::vector<VXConfigValuePtr>& configs) {
  vx::Dictionary overrides;
  for (const auto& config : configs) {
    if (!config) continue;
    auto value = config->value();
    if (!value.isNull()) overrides[config->key()] = std::move(value);
  }
  VXCustomConfig::sharedInstance()->updateConfig(overrides);
}
