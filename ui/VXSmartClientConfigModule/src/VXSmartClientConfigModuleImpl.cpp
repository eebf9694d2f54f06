#include "VXSmartClientConfigModule/VXSmartClientConfigModuleImpl.h"

#include "VXKVStorageLibrary/VXKVStorage.h"
#include "VXLogMacro/VXLogMacro.h"
#include "VXModuleManager/VXNotifyService.h"

namespace {

constexpr const char* kLogModule = "OtherModule";

// A key that is missing or null in the answer counts as absent.
const vx::Value* present(const vx::Value& dictionary, std::string_view key) {
  const auto* value = dictionary.find(key);
  return value && !value->isNull() ? value : nullptr;
}

}  // namespace

void VXClientConfigRequest::getClientConfigWithSuccess(Success success, VXApiFailureBlock failure) {
  requestWithApiName(
      kVXClientConfigApiName, vx::Dictionary{}, kVXClientConfigApiVersion,
      [success = std::move(success)](const vx::Value& result) {
        const bool stored = storeConfig(result);
        if (success) success(stored ? result : vx::Value(vx::Dictionary{}));
      },
      std::move(failure));
}

bool VXClientConfigRequest::storeConfig(const vx::Value& result, bool storeWholeDictionary) {
  if (!result.isDictionary()) {
    VXLogError(kLogModule, "client configuration is not a dictionary (type %d); nothing stored",
               static_cast<int>(result.type()));
    return false;
  }
  const auto* ipcSwitch = present(result, "ipcSwitch");
  const auto* ipcThreshold = present(result, "ipcThreshold");
  // The two go together: the home page reads them as one rule.
  if (ipcSwitch && ipcThreshold) {
    if (ipcSwitch->isNumber() && ipcThreshold->isNumber()) {
      VXKVStorage::setNumberValue(*ipcSwitch, kVXSmartIsipcSwitchKey);
      VXKVStorage::setNumberValue(*ipcThreshold, kVXSmartIsipcThresholdKey);
    } else {
      VXLogError(kLogModule, "client configuration: ipcSwitch/ipcThreshold are not numbers; kept the stored ones");
    }
  }
  if (const auto* url = present(result, "deviceGroupGuideUrl")) {
    if (url->isString()) {
      VXKVStorage::setStringValue(url->asString(), kVXSmartDeviceGroupGuideUrlKey);
    } else {
      VXLogError(kLogModule, "client configuration: deviceGroupGuideUrl is not a string; kept the stored one");
    }
  }
  if (storeWholeDictionary) VXKVStorage::setObjectValue(result, kVXSmartClientConfigKey);
  return true;
}

void VXSmartClientConfigModuleImpl::defineClass(vx::ClassBuilder<VXSmartClientConfigModuleImpl>& c) {
  c.adopts<VXModuleServicesProtocol>();
  c.adopts<VXClientConfigService>();
  c.method("registModuleServices", [](VXSmartClientConfigModuleImpl& self, const vx::Array&) {
    return vx::Value(self.registModuleServices());
  });
}

VXSmartClientConfigModuleImpl::VXSmartClientConfigModuleImpl() {
  auto& center = vx::NotificationCenter::defaultCenter();
  // The tokens end the observation before the object goes.
  const std::pair<const char*, void (VXSmartClientConfigModuleImpl::*)()> events[] = {
      {kVXUserDidRegisterSuccessNotification, &VXSmartClientConfigModuleImpl::didRegisterSuccess},
      {kVXUserDidLoginSuccessNotification, &VXSmartClientConfigModuleImpl::didLoginSuccess},
      {kVXUserDidAutoLoginSuccessNotification, &VXSmartClientConfigModuleImpl::didAutoLoginSuccess},
      {kVXUserDidForcedLogOutNotification, &VXSmartClientConfigModuleImpl::didForcedLogOut},
      {kVXUserDidLogOutNotification, &VXSmartClientConfigModuleImpl::didLogOut},
  };
  for (const auto& [name, handler] : events) {
    observers_.push_back(
        center.addObserver(name, [this, handler = handler](const vx::Notification&) { (this->*handler)(); }));
  }
}

VXSmartClientConfigModuleImpl::~VXSmartClientConfigModuleImpl() = default;

vx::Array VXSmartClientConfigModuleImpl::registModuleServices() const {
  return {vx::Value(vxServiceInfo<VXClientConfigService, VXSmartClientConfigModuleImpl>())};
}

std::shared_ptr<VXClientConfigRequest> VXSmartClientConfigModuleImpl::configRequest() {
  std::lock_guard lock(requestMutex_);
  if (!configRequest_) configRequest_ = std::make_shared<VXClientConfigRequest>();
  return configRequest_;
}

void VXSmartClientConfigModuleImpl::getAllConfigWithCompletion(ConfigCompletion completion) {
  const auto cached = getCacheConfigByKey(kVXSmartClientConfigKey);
  if (completion && cached.isDictionary()) {
    completion(cached, std::nullopt);
    return;
  }
  auto shared = std::make_shared<ConfigCompletion>(std::move(completion));
  configRequest()->getClientConfigWithSuccess(
      [shared](const vx::Value& config) {
        if (*shared) (*shared)(config, std::nullopt);
      },
      [shared](const vx::Error& error) {
        if (*shared) (*shared)(vx::Value(), error);
      });
}

void VXSmartClientConfigModuleImpl::getCacheConfigWithKey(std::optional<std::string> key,
                                                          EntryCompletion completion) {
  if (!key) {
    if (completion) {
      completion(vx::Value(), vx::Error(kVXClientConfigErrorDomain, kVXClientConfigNilKeyError, "Cache key not be nil."));
    }
    return;
  }
  const auto cached = getCacheConfigByKey(kVXSmartClientConfigKey);
  if (completion && cached.isDictionary()) {
    completion(cached[*key], std::nullopt);
    return;
  }
  getAllConfigWithCompletion([key = *key, completion = std::move(completion)](
                                 const vx::Value& config, const std::optional<vx::Error>& error) {
    if (completion) completion(config[key], error);
  });
}

vx::Value VXSmartClientConfigModuleImpl::getCacheConfigByKey(std::string_view key) {
  const auto cached = VXKVStorage::objectValueForKey(kVXSmartClientConfigKey, VXKVObjectClass::Dictionary);
  if (!cached.isDictionary()) return {};
  if (key == kVXSmartClientConfigKey) return cached;
  return cached[key];
}

vx::Value VXSmartClientConfigModuleImpl::ipcSwitch() { return VXKVStorage::boolValueForKey(kVXSmartIsipcSwitchKey); }

vx::Value VXSmartClientConfigModuleImpl::ipcThreshold() {
  return VXKVStorage::integerValueForKey(kVXSmartIsipcThresholdKey);
}

vx::Value VXSmartClientConfigModuleImpl::deviceGroupGuideUrl() {
  return VXKVStorage::stringValueForKey(kVXSmartDeviceGroupGuideUrlKey);
}

void VXSmartClientConfigModuleImpl::didRegisterSuccess() { didAutoLoginSuccess(); }

void VXSmartClientConfigModuleImpl::didLoginSuccess() { didAutoLoginSuccess(); }

void VXSmartClientConfigModuleImpl::didAutoLoginSuccess() {
  // A request of its own: a refresh must not share the service's request
  // with a caller's fetch in flight. A failure leaves the cache as it is.
  std::make_shared<VXClientConfigRequest>()->getClientConfigWithSuccess(nullptr, nullptr);
}

void VXSmartClientConfigModuleImpl::didForcedLogOut() { didLogOut(); }

void VXSmartClientConfigModuleImpl::didLogOut() { VXKVStorage::removeValueForKey(kVXSmartClientConfigKey); }

vx::Status VXSmartClientConfigModuleRegisterClasses() {
  auto& registry = vx::ClassRegistry::shared();
  if (auto status = registry.registerClass<VXClientConfigRequest>(); !status) return status;
  return registry.registerClass<VXSmartClientConfigModuleImpl>();
}
