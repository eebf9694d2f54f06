#include "VXLanguageManager/VXLanguageManagerImpl.h"

#include "VXKVStorageLibrary/VXKVStorage.h"
#include "VXLanguageDynamicBiz/VXLanguageServiceProtocols.h"
#include "VXLanguageDynamicUpdate/VXLanguageDynamicUpdate.h"
#include "VXModuleManager/VXLaunchTaskService.h"
#include "VXModuleManager/VXModuleCenter.h"
#include "vx/runtime/Message.h"
#include "vx/sys/Bundle.h"

namespace {

// By message, so that a hook proxy standing in for the service sees it.
void cleanService(const vx::ObjectRef& service) {
  static const vx::Selector clean("cleanLocalCache");
  if (service) vx::send(service, clean);
}

}  // namespace

vx::Array VXLanguageManagerImpl::registLaunchTasks() const { return {vxClassValue(staticClass())}; }

std::string VXLanguageManagerImpl::buildNumber() {
  vx::Value version = vx::Bundle::main()->objectForInfoDictionaryKey("CFBundleVersion");
  if (version.isString() && !version.asString().empty()) return version.asString();
  return "1";
}

void VXLanguageManagerImpl::_checkCleanCache() {
  std::string build = buildNumber();
  vx::Value stored = VXKVStorage::stringValueForKey(kVXLanguageCurrentBuildId);
  if (!stored.isString() || stored.asString().empty() || stored.asString() == build) return;
  VXKVStorage::removeValueForKey(kVXLanguageCurrentBuildId);
  cleanService(VXModuleCenter::serviceOf<VXLanguageDynamicUpdateProtocol>());
  cleanService(VXModuleCenter::serviceOf<VXLanguageLocalizedDebugProtocol>());
}

void VXLanguageManagerImpl::_setBuildId() { VXKVStorage::setStringValue(buildNumber(), kVXLanguageCurrentBuildId); }

void VXLanguageManagerImpl::start() {
  _checkCleanCache();
  _setBuildId();
}

void VXLanguageManagerImpl::defineClass(vx::ClassBuilder<VXLanguageManagerImpl>& c) {
  c.adopts("VXModuleLaunchTasksProtocol");
  c.adopts(VXLaunchTaskProtocol::kProtocolName);
  c.classValue("priority", kVXLanguageManagerTaskPriority);
  c.method("registLaunchTasks", &VXLanguageManagerImpl::registLaunchTasks);
  c.method("start", &VXLanguageManagerImpl::start);
}

vx::Status vxRegisterLanguageManagerClasses() {
  return vx::ClassRegistry::shared().registerClass<VXLanguageManagerImpl>();
}
