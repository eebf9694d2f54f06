#include "VXReleaseDebugger/VXReleaseDebugger.h"

#include "VXLogMacro/VXLogMacro.h"
#include "VXModuleManager/VXModuleCenter.h"
#include "vx/sys/UserDefaults.h"

// ---- VXReleaseDebuggerProtocolImpl

void VXReleaseDebuggerProtocolImpl::agreeTask(std::function<void()> task) {
  std::lock_guard lock(mutex_);
  agreeTask_ = std::move(task);
}

bool VXReleaseDebuggerProtocolImpl::hasAgreeTask() const {
  std::lock_guard lock(mutex_);
  return static_cast<bool>(agreeTask_);
}

void VXReleaseDebuggerProtocolImpl::defineClass(vx::ClassBuilder<VXReleaseDebuggerProtocolImpl>& c) {
  c.adopts<VXReleaseDebuggerProtocol>();
  c.method("needShowLaunchDebugAlert", &VXReleaseDebuggerProtocolImpl::needShowLaunchDebugAlert);
  c.method("debugAlertVC", &VXReleaseDebuggerProtocolImpl::debugAlertVC);
  c.method("isShowingDebugAlertVC", &VXReleaseDebuggerProtocolImpl::isShowingDebugAlertVC);
}

// ---- Debug mode and debug settings

bool VXDebugModeDetector::isDebugMode() {
  return vx::ClassRegistry::shared().classNamed(kVXDebugHelperClassName) != nullptr;
}

void VXDebugExecutor::debugSettingKey(std::string_view key, const std::function<void()>& execut) {
  if (!execut || key.empty() || !VXDebugModeDetector::isDebugMode()) return;
  if (vx::UserDefaults::standard()->boolForKey(key)) execut();
}

// ---- Key display

bool VXLanguageKeyDebugProtocolImpl::isShowLanguageKey() {
  bool show = false;
  VXDebugExecutor::debugSettingKey(kVXLanguageKeyDebugShowKey, [&show] { show = true; });
  return show;
}

void VXLanguageKeyDebugProtocolImpl::setShowLanguageKey(bool show) {
  vx::UserDefaults::standard()->setBool(show, kVXLanguageKeyDebugShowKey);
}

std::optional<std::string> VXLanguageKeyDebugProtocolImpl::beforeLocalizedWithKey(std::string_view key) {
  if (key.starts_with(kVXDebugLanguageKeyPrefix)) return std::nullopt;
  return std::string(key);
}

void VXLanguageKeyDebugProtocolImpl::defineClass(vx::ClassBuilder<VXLanguageKeyDebugProtocolImpl>& c) {
  c.adopts<VXLanguageKeyDebugProtocol>();
  c.method("isShowLanguageKey", &VXLanguageKeyDebugProtocolImpl::isShowLanguageKey);
  vxDefineBeforeHookMethod(c);
}

// ---- Debug language pack

const std::shared_ptr<VXLanguageDebugPackCache>& VXLanguageDebugPackCache::sharedInstance() {
  static const std::shared_ptr<VXLanguageDebugPackCache> instance = std::make_shared<VXLanguageDebugPackCache>();
  return instance;
}

bool VXLanguageLocalizedDebugProtocolImpl::hasCache() { return VXLanguageDebugPackCache::sharedInstance()->hasEntries(); }

std::optional<std::string> VXLanguageLocalizedDebugProtocolImpl::beforeLocalizedWithKey(std::string_view key) {
  return VXLanguageDebugPackCache::sharedInstance()->beforeLocalizedWithKey(key);
}

std::optional<std::string> VXLanguageLocalizedDebugProtocolImpl::afterLocalizedWithKey(
    std::string_view key, bool isFound, bool isCurrent, std::string_view localizedString) {
  return VXLanguageDebugPackCache::sharedInstance()->afterLocalizedWithKey(key, isFound, isCurrent, localizedString);
}

void VXLanguageLocalizedDebugProtocolImpl::cleanLocalCache() {
  VXLogInfo("VXReleaseDebugger", "cleaning language dynamic debug cache");
  VXLanguageDebugPackCache::sharedInstance()->setCache(nullptr);
}

bool VXLanguageLocalizedDebugProtocolImpl::setDebugPack(const vx::Dictionary& pack) {
  return VXLanguageDebugPackCache::sharedInstance()->setCache(pack);
}

void VXLanguageLocalizedDebugProtocolImpl::defineClass(vx::ClassBuilder<VXLanguageLocalizedDebugProtocolImpl>& c) {
  c.adopts<VXLanguageLocalizedDebugProtocol>();
  c.method("hasCache", &VXLanguageLocalizedDebugProtocolImpl::hasCache);
  c.method("cleanLocalCache", &VXLanguageLocalizedDebugProtocolImpl::cleanLocalCache);
  vxDefineBeforeHookMethod(c);
  vxDefineAfterHookMethod(c);
}

// ---- Module

vx::Array VXReleaseDebuggerModuleImpl::registModuleServices() const {
  return {
      vx::Value(vxServiceInfo<VXReleaseDebuggerProtocol, VXReleaseDebuggerProtocolImpl>()),
      vx::Value(vxServiceInfo<VXLanguageKeyDebugProtocol, VXLanguageKeyDebugProtocolImpl>()),
      vx::Value(vxServiceInfo<VXLanguageLocalizedDebugProtocol, VXLanguageLocalizedDebugProtocolImpl>()),
  };
}

void VXReleaseDebuggerModuleImpl::defineClass(vx::ClassBuilder<VXReleaseDebuggerModuleImpl>& c) {
  c.method("registModuleServices", &VXReleaseDebuggerModuleImpl::registModuleServices);
}

vx::Status vxRegisterReleaseDebuggerClasses() {
  auto& registry = vx::ClassRegistry::shared();
  for (const vx::ClassInfo* cls :
       {&VXReleaseDebuggerModuleImpl::staticClass(), &VXReleaseDebuggerProtocolImpl::staticClass(),
        &VXLanguageKeyDebugProtocolImpl::staticClass(), &VXLanguageLocalizedDebugProtocolImpl::staticClass(),
        &VXLanguageDebugPackCache::staticClass()}) {
    if (auto status = registry.registerClass(*cls); !status.ok()) return status;
  }
  return vx::okStatus();
}
