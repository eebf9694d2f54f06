#include "KavoSmartUtil/KavoChannelProxyManager.h"


namespace {

std::shared_ptr<KavoChannelProxyManager>& kavoChannelManagerSlot() {
  static std::shared_ptr<KavoChannelProxyManager> instance;
  return instance;
}

}  // namespace

std::shared_ptr<KavoChannelProxyManager> KavoChannelProxyManager::sharedInstance() {
  auto& slot = kavoChannelManagerSlot();
  if (!slot) slot = std::make_shared<KavoChannelProxyManager>();
  return slot;
}

void KavoChannelProxyManager::resetForTesting() { kavoChannelManagerSlot().reset(); }

void KavoChannelProxyManager::defineClass(vx::ClassBuilder<KavoChannelProxyManager>& c) {
  c.classMethod("sharedInstance",
                [](const vx::ClassInfo&, const vx::Array&) { return vx::Value(vx::ObjectRef(sharedInstance())); });
  c.method("registerImplementClass:protocolName:", [](KavoChannelProxyManager& self, const vx::Array& args) {
    if (args.size() < 2 || !args[0].isString() || !args[1].isString()) return vx::Value(false);
    return vx::Value(self.registerImplementClass(args[0].asString(), args[1].asString()));
  });
}

bool KavoChannelProxyManager::registerImplementClass(std::string_view className, std::string_view protocolName) {
  if (protocolName.empty()) return false;
  const vx::ClassInfo* cls = vx::ClassRegistry::shared().classNamed(className);
  if (!cls || !cls->canCreateInstance()) return false;
  if (classes_.find(protocolName) != classes_.end()) return classes_.find(protocolName)->second == className;
  classes_.emplace(std::string(protocolName), std::string(className));
  return true;
}

std::string KavoChannelProxyManager::implementClassNameForProtocol(std::string_view protocolName) const {
  auto it = classes_.find(protocolName);
  return it == classes_.end() ? std::string() : it->second;
}

std::vector<std::string> KavoChannelProxyManager::registeredProtocols() const {
  std::vector<std::string> out;
  for (const auto& [name, cls] : classes_) out.push_back(name);
  return out;
}

vx::ObjectRef KavoChannelProxyManager::implementForProtocol(std::string_view protocolName) {
  if (auto it = instances_.find(protocolName); it != instances_.end()) return it->second;
  auto cls = classes_.find(protocolName);
  if (cls == classes_.end()) return nullptr;
  vx::ObjectRef instance = vx::ClassRegistry::shared().createInstance(cls->second);
  if (instance) instances_.emplace(std::string(protocolName), instance);
  return instance;
}
