#include "VXModuleManager/VXModuleCenter.h"

#include "VXModuleManager/VXLaunchTaskService.h"
#include "VXModuleManager/VXModuleConfig.h"
#include "VXModuleManager/VXModuleLoader.h"
#include "VXModuleManager/VXModuleMixBridge.h"
#include "VXModuleManager/VXNotifyService.h"
#include "VXModuleManager/VXRouteService.h"
#include "VXModuleManager/VXTabService.h"

// ---- VXModuleServiceInfo

std::shared_ptr<VXModuleServiceInfo> VXModuleServiceInfo::serviceInfoWith(vx::ProtocolId protocol,
                                                                          const vx::ClassInfo* implClass) {
  if (!protocol || !implClass) return nullptr;
  auto info = std::make_shared<VXModuleServiceInfo>();
  info->protocol_ = protocol;
  info->implClass_ = implClass;
  return info;
}

std::shared_ptr<VXModuleServiceInfo> VXModuleServiceInfo::copy() const {
  auto info = std::make_shared<VXModuleServiceInfo>();
  info->protocol_ = protocol_;
  info->implClass_ = implClass_;
  info->singleton_ = singleton_;
  return info;
}

std::shared_ptr<VXModuleServiceInfo> vxServiceInfo(vx::ProtocolId protocol, const vx::ClassInfo* implClass) {
  return VXModuleServiceInfo::serviceInfoWith(protocol, implClass);
}

// ---- Unhandled services

std::shared_ptr<VXUnhandledServiceTarget> VXUnhandledServiceTarget::initWithModuleService(vx::ProtocolId ptl) {
  auto target = std::make_shared<VXUnhandledServiceTarget>();
  target->ptl_ = ptl;
  return target;
}

void VXUnhandledServiceTarget::defineClass(vx::ClassBuilder<VXUnhandledServiceTarget>& c) {
  // Every unknown selector gets a method that does nothing and answers null.
  c.resolveInstanceMethod([](const vx::ClassInfo& cls, vx::Selector selector) {
    cls.addMethod(selector, [](vx::Object&, const vx::Array&) { return vx::Value(); });
    return true;
  });
}

void VXUnhandledServiceProxy::defineClass(vx::ClassBuilder<VXUnhandledServiceProxy>& c) {
  // Class-side messages go to a fresh target, which answers null.
  c.classForwarder([](const vx::ClassInfo&, vx::Selector) {
    return vx::MessageTarget{VXUnhandledServiceTarget::initWithModuleService({}), nullptr};
  });
}

vx::ObjectRef VXUnhandledServiceProxy::forwardingTarget(vx::Selector selector) {
  if (serviceProtocol_ && providerBlock_) {
    if (auto target = providerBlock_(selector)) return target;
  }
  return VXUnhandledServiceTarget::initWithModuleService(serviceProtocol_);
}

// ---- VXModuleServiceRegistry

const std::shared_ptr<VXModuleServiceRegistry>& VXModuleServiceRegistry::oneInstance() {
  static const auto registry = std::make_shared<VXModuleServiceRegistry>();
  return registry;
}

void VXModuleServiceRegistry::resetForTesting() {
  std::map<std::string, vx::ObjectRef, std::less<>> released;  // destroyed outside the locks
  {
    std::lock_guard lock(tableMutex_);
    servicesMapping_.clear();
    unhandledServiceResolverMap_.clear();
  }
  std::lock_guard lock(cacheMutex_);
  released.swap(singleInstanceCache_);
}

void VXModuleServiceRegistry::registService(const std::shared_ptr<VXModuleServiceInfo>& info) {
  if (!info || !info->protocol() || !info->implClass()) return;
  std::lock_guard lock(tableMutex_);
  // The first registration of a protocol wins; later ones are dropped.
  servicesMapping_.try_emplace(std::string(info->protocol().name()), info->copy());
}

void VXModuleServiceRegistry::unregistServiceOfProtocol(vx::ProtocolId protocol) {
  if (!protocol) return;
  std::lock_guard lock(tableMutex_);
  auto it = servicesMapping_.find(protocol.name());
  if (it != servicesMapping_.end()) servicesMapping_.erase(it);
}

std::shared_ptr<VXModuleServiceInfo> VXModuleServiceRegistry::serviceInfoOfProtocol(vx::ProtocolId protocol) {
  if (!protocol) return nullptr;
  std::lock_guard lock(tableMutex_);
  auto it = servicesMapping_.find(protocol.name());
  return it == servicesMapping_.end() ? nullptr : it->second->copy();
}

vx::ObjectRef VXModuleServiceRegistry::serviceOfProtocol(vx::ProtocolId protocol) {
  auto info = serviceInfoOfProtocol(protocol);
  vx::ObjectRef instance = info ? singleInstanceOfClass(info->implClass()) : nullptr;
  if (protocol) {
    // The hook proxy stands in for exactly the registered instance (or for
    // nothing, when hooks alone serve the protocol).
    auto hookProxy = VXModuleMixBridge::shareInstance().hookProxyOfProtocol(protocol);
    if (hookProxy && hookProxy->nativeImpl() == instance) return hookProxy;
  }
  if (instance) return instance;
  std::lock_guard lock(tableMutex_);
  auto it = unhandledServiceResolverMap_.find(protocol ? protocol.name() : std::string_view());
  if (it == unhandledServiceResolverMap_.end()) return nullptr;
  return it->second;
}

vx::ObjectRef VXModuleServiceRegistry::singleInstanceOfClass(const vx::ClassInfo* cls) {
  if (!cls || cls->name().empty()) return nullptr;
  {
    std::lock_guard lock(cacheMutex_);
    auto it = singleInstanceCache_.find(cls->name());
    if (it != singleInstanceCache_.end() && it->second && it->second->isKindOf(*cls)) return it->second;
  }
  // Created outside the lock: a constructor may itself look services up.
  static const vx::Selector oneInstanceSel("oneInstance");
  vx::ObjectRef created =
      cls->respondsTo(oneInstanceSel) ? vx::sendClass(*cls, oneInstanceSel).asObject() : cls->createInstance();
  if (created && created->isKindOf(*cls)) {
    std::lock_guard lock(cacheMutex_);
    singleInstanceCache_[cls->name()] = created;
  }
  return created;
}

vx::ObjectRef VXModuleServiceRegistry::implOfModuleClass(const vx::ClassInfo* cls) {
  return singleInstanceOfClass(cls);
}

void VXModuleServiceRegistry::releaseImplOfModuelClass(const vx::ClassInfo* cls) {
  if (!cls || cls->name().empty()) return;
  vx::ObjectRef released;  // destroyed after the lock is let go
  std::lock_guard lock(cacheMutex_);
  auto it = singleInstanceCache_.find(cls->name());
  if (it != singleInstanceCache_.end()) {
    released = std::move(it->second);
    singleInstanceCache_.erase(it);
  }
}

void VXModuleServiceRegistry::registerUnhandledService(vx::ProtocolId protocol,
                                                       VXUnhandledServiceResolver invokeCb) {
  if (!protocol) return;
  std::lock_guard lock(tableMutex_);
  std::string key(protocol.name());
  if (!invokeCb) {
    unhandledServiceResolverMap_.erase(key);
    return;
  }
  auto proxy = std::make_shared<VXUnhandledServiceProxy>();
  proxy->setServiceProtocol(protocol);
  proxy->setProviderBlock(
      [protocol, invokeCb = std::move(invokeCb)](vx::Selector selector) { return invokeCb(protocol, selector); });
  unhandledServiceResolverMap_[key] = std::move(proxy);
}

// ---- VXModuleCenter

void VXModuleCenter::initialize() { VXModuleLoader::sharedInstance(); }

std::shared_ptr<VXModuleServiceRegistry> VXModuleCenter::moduleService() {
  initialize();
  return VXModuleServiceRegistry::oneInstance();
}

vx::ObjectRef VXModuleCenter::serviceOfProtocol(vx::ProtocolId protocol) {
  return moduleService()->serviceOfProtocol(protocol);
}

void VXModuleCenter::registService(const vx::ClassInfo* implClass, vx::ProtocolId protocol) {
  if (!implClass || !protocol) return;
  moduleService()->registService(VXModuleServiceInfo::serviceInfoWith(protocol, implClass));
}

vx::ObjectRef VXModuleCenter::moduleImplOfClass(const vx::ClassInfo* cls) {
  return moduleService()->implOfModuleClass(cls);
}

vx::ObjectRef VXModuleCenter::configService() { return serviceOf<VXModuleConfigProtocol>(); }
vx::ObjectRef VXModuleCenter::routeService() { return serviceOf<VXRouteServiceProtocol>(); }
vx::ObjectRef VXModuleCenter::applicationService() { return serviceOf<VXApplicationServiceProtocol>(); }
vx::ObjectRef VXModuleCenter::tabService() { return serviceOf<VXTabServiceProtocol>(); }
vx::ObjectRef VXModuleCenter::notifyService() { return serviceOf<VXNotifyServiceProtocol>(); }
vx::ObjectRef VXModuleCenter::taskService() { return serviceOf<VXLaunchTaskServiceProtocol>(); }
