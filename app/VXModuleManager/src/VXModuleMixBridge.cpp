#include "VXModuleManager/VXModuleMixBridge.h"

#include <algorithm>

#include "VXModuleManager/VXModuleConfig.h"

namespace {

// The registered service of a protocol itself, never a proxy standing in.
vx::ObjectRef registeredService(vx::ProtocolId protocol) {
  const auto registry = VXModuleServiceRegistry::oneInstance();
  auto info = registry->serviceInfoOfProtocol(protocol);
  return info ? registry->implOfModuleClass(info->implClass()) : nullptr;
}

}  // namespace

// ---- VXModuleHookInfo

std::shared_ptr<VXModuleHookInfo> VXModuleHookInfo::hookInfoWith(vx::ProtocolId protocol, std::string_view selector) {
  auto info = std::make_shared<VXModuleHookInfo>();
  info->hookProtocol = protocol;
  info->hookSelectorArr.emplace_back(selector);
  return info;
}

// ---- VXServiceHookProxy

VXServiceHookProxy::VXServiceHookProxy(vx::ProtocolId protocol, const vx::ObjectRef& nativeImpl)
    : prot_(protocol), nativeImpl_(nativeImpl) {}

bool VXServiceHookProxy::mapSelector(vx::Selector selector, const vx::ObjectRef& hookingModule) {
  return hookMap_.try_emplace(selector, hookingModule).second;
}

vx::ObjectRef VXServiceHookProxy::forwardingTarget(vx::Selector selector) {
  auto it = hookMap_.find(selector);
  if (it != hookMap_.end()) {
    if (auto hooking = it->second.lock(); hooking && hooking->respondsTo(selector)) return hooking;
  }
  // A message the service cannot take either ends here with a zero answer
  // (unrecognizedSelector) rather than failing in the service.
  auto native = nativeImpl_.lock();
  if (native && (native->respondsTo(selector) || VXModuleMixBridge::bridgeTargetOfObj(*native))) return native;
  return nullptr;
}

bool VXServiceHookProxy::respondsTo(vx::Selector selector) const {
  auto native = nativeImpl_.lock();
  return native && native->respondsTo(selector);
}

bool VXServiceHookProxy::isKindOf(const vx::ClassInfo& cls) const {
  auto native = nativeImpl_.lock();
  return native && native->isKindOf(cls);
}

bool VXServiceHookProxy::conformsTo(vx::ProtocolId protocol) const {
  auto native = nativeImpl_.lock();
  return native && native->conformsTo(protocol);
}

std::string_view VXServiceHookProxy::className() const {
  auto native = nativeImpl_.lock();
  // The class name lives in the class, which outlives the instance.
  return native ? std::string_view(native->classInfo().name()) : std::string_view("VXServiceHookProxy");
}

std::string VXServiceHookProxy::description() const {
  auto native = nativeImpl_.lock();
  return native ? native->description() : vx::Proxy::description();
}

// ---- VXHookNativeProxy

vx::ObjectRef VXHookNativeProxy::targetFor(vx::Selector selector) const {
  auto it = nativeMap_.find(selector);
  if (it != nativeMap_.end()) {
    if (auto service = it->second.lock()) return service;
  }
  return hookImpl_.lock();
}

vx::ObjectRef VXHookNativeProxy::forwardingTarget(vx::Selector selector) { return targetFor(selector); }

bool VXHookNativeProxy::respondsTo(vx::Selector selector) const {
  auto target = targetFor(selector);
  return target && target->respondsTo(selector);
}

// ---- VXModuleMixBridge

VXModuleMixBridge& VXModuleMixBridge::shareInstance() {
  static VXModuleMixBridge bridge;
  return bridge;
}

void VXModuleMixBridge::resetForTesting() {
  std::lock_guard lock(mutex_);
  mixMapLoaded_ = false;
  mixMapping_.clear();
  mixForwardWorking_ = false;
  hookProxyArr_.clear();
  hookNativeProxyDic_.clear();
}

const vx::ClassInfo* VXModuleMixBridge::partnerOf(std::string_view className) const {
  std::lock_guard lock(mutex_);
  auto it = mixMapping_.find(className);
  return it == mixMapping_.end() ? nullptr : it->second;
}

std::shared_ptr<VXHookNativeProxy> VXModuleMixBridge::hookNativeProxyOf(std::string_view className) const {
  std::lock_guard lock(mutex_);
  auto it = hookNativeProxyDic_.find(className);
  return it == hookNativeProxyDic_.end() ? nullptr : it->second;
}

vx::ObjectRef VXModuleMixBridge::bridgeTargetOfObj(const vx::Object& object) {
  auto& bridge = shareInstance();
  const std::string& name = object.classInfo().name();
  if (const auto* partner = bridge.partnerOf(name)) {
    if (auto impl = VXModuleServiceRegistry::oneInstance()->implOfModuleClass(partner)) return impl;
  }
  return bridge.hookNativeProxyOf(name);
}

const vx::ClassInfo* VXModuleMixBridge::bridgeTargetOfClass(const vx::ClassInfo& cls) {
  return shareInstance().partnerOf(cls.name());
}

void VXModuleMixBridge::loadMixMap() {
  auto config = std::dynamic_pointer_cast<VXModuleConfigService>(
      VXModuleServiceRegistry::oneInstance()->implOfModuleClass(&VXModuleConfigService::staticClass()));
  std::lock_guard lock(mutex_);
  if (mixMapLoaded_) return;
  mixMapLoaded_ = true;
  if (config)
    for (const auto& [name, partner] : config->mixMapping()) mixMapping_[name] = partner;
}

void VXModuleMixBridge::mixClass(const vx::ClassInfo* cls, const vx::ClassInfo* native) {
  if (!cls || cls->name().empty()) return;
  bool install = false;
  {
    std::lock_guard lock(mutex_);
    if (!native) {
      mixMapping_.erase(cls->name());
      return;
    }
    // An existing pair is never replaced.
    install = mixMapping_.try_emplace(cls->name(), native).second && mixForwardWorking_;
  }
  if (install) addMixBridgeForwardForClass(cls);
}

void VXModuleMixBridge::generateMixForward() {
  std::vector<std::string> names;
  {
    std::lock_guard lock(mutex_);
    if (mixForwardWorking_) return;
    for (const auto& [name, partner] : mixMapping_) names.push_back(name);
  }
  for (const auto& name : names) {
    if (const auto* cls = vx::ClassRegistry::shared().classNamed(name)) addMixBridgeForwardForClass(cls);
  }
  std::lock_guard lock(mutex_);
  mixForwardWorking_ = true;
}

void VXModuleMixBridge::addMixBridgeForwardForClass(const vx::ClassInfo* cls) {
  if (!cls) return;
  {
    std::lock_guard lock(mutex_);
    if (std::find(installed_.begin(), installed_.end(), cls) != installed_.end()) return;
    installed_.push_back(cls);
  }
  // The class's own forwarding (its forwardingTarget() override, and any
  // forwarder installed before) is asked first; the partner only when those
  // have no answer.
  auto former = std::make_shared<vx::InstanceForwarder>();
  *former = cls->setInstanceForwarder([former](vx::Object& self, vx::Selector selector) -> vx::ObjectRef {
    if (*former) {
      if (auto target = (*former)(self, selector)) return target;
    }
    if (self.classInfo().name().starts_with("_")) return nullptr;
    return bridgeTargetOfObj(self);
  });
  auto formerClass = std::make_shared<vx::ClassForwarder>();
  *formerClass = cls->setClassForwarder([formerClass](const vx::ClassInfo& receiver,
                                                      vx::Selector selector) -> vx::MessageTarget {
    if (*formerClass) {
      if (auto target = (*formerClass)(receiver, selector)) return target;
    }
    if (receiver.name().starts_with("_")) return {};
    return vx::MessageTarget{nullptr, bridgeTargetOfClass(receiver)};
  });
}

std::shared_ptr<VXServiceHookProxy> VXModuleMixBridge::hookProxyOfProtocol(vx::ProtocolId protocol) const {
  std::lock_guard lock(mutex_);
  for (const auto& proxy : hookProxyArr_)
    if (proxy->prot() == protocol.name()) return proxy;
  return nullptr;
}

void VXModuleMixBridge::hookService(vx::ProtocolId protocol, vx::Selector selector, const vx::ClassInfo* moduleCls) {
  if (!protocol || !selector || !moduleCls) return;
  vx::ObjectRef service = registeredService(protocol);
  vx::ObjectRef hooking = VXModuleServiceRegistry::oneInstance()->implOfModuleClass(moduleCls);
  std::lock_guard lock(mutex_);
  std::shared_ptr<VXServiceHookProxy> proxy;
  for (const auto& p : hookProxyArr_)
    if (p->prot() == protocol.name()) proxy = p;
  if (proxy && proxy->mapsSelector(selector)) return;  // the first hook of a selector wins
  if (!proxy) {
    proxy = std::make_shared<VXServiceHookProxy>(protocol, service);
    hookProxyArr_.push_back(proxy);
  }
  proxy->mapSelector(selector, hooking);
  if (service) {
    auto& native = hookNativeProxyDic_[moduleCls->name()];
    if (!native) native = std::make_shared<VXHookNativeProxy>(hooking);
    native->mapSelector(selector, service);
  }
}
