#pragma once
// Mix pairs and hooks: one module changing another without touching its
// code. A native module's mix partner receives every message the native
// class does not implement; a hook proxy stands in for a service and sends
// hooked selectors to the hooking module.
#include <map>
#include <mutex>
#include <unordered_map>
#include <memory>
#include <string>
#include <vector>
#include "VXModuleManager/VXModuleCenter.h"

class VXModuleHookInfo : public vx::Object {
  VX_DECLARE_CLASS(VXModuleHookInfo, vx::Object)
 public:
  VXModuleHookInfo() = default;
  static std::shared_ptr<VXModuleHookInfo> hookInfoWith(vx::ProtocolId protocol, std::string_view selector);
  vx::ProtocolId hookProtocol;
  std::vector<std::string> hookSelectorArr;
  std::weak_ptr<vx::Object> impl;
};

class VXServiceHookProxy : public vx::Proxy {
  VX_DECLARE_CLASS(VXServiceHookProxy, vx::Proxy)
 public:
  VXServiceHookProxy(vx::ProtocolId protocol, const vx::ObjectRef& nativeImpl);

  std::string_view prot() const { return prot_.name(); }
  vx::ObjectRef nativeImpl() const { return nativeImpl_.lock(); }
  // First hook of a selector wins; answers whether it was taken.
  bool mapSelector(vx::Selector selector, const vx::ObjectRef& hookingModule);
  bool mapsSelector(vx::Selector selector) const { return hookMap_.count(selector) != 0; }

  vx::ObjectRef forwardingTarget(vx::Selector selector) override;
  vx::Value unrecognizedSelector(vx::Selector, const vx::Array&) override { return vx::Value(); }
  using vx::Object::conformsTo;
  using vx::Object::isKindOf;
  bool respondsTo(vx::Selector selector) const override;
  bool isKindOf(const vx::ClassInfo& cls) const override;
  bool conformsTo(vx::ProtocolId protocol) const override;
  std::string_view className() const override;
  std::string description() const override;

 private:
  vx::ProtocolId prot_;
  std::weak_ptr<vx::Object> nativeImpl_;
  std::unordered_map<vx::Selector, std::weak_ptr<vx::Object>> hookMap_;
};

class VXHookNativeProxy : public vx::Proxy {
  VX_DECLARE_CLASS(VXHookNativeProxy, vx::Proxy)
 public:
  explicit VXHookNativeProxy(const vx::ObjectRef& hookImpl) : hookImpl_(hookImpl) {}
  void mapSelector(vx::Selector selector, const vx::ObjectRef& service) { nativeMap_[selector] = service; }

  vx::ObjectRef forwardingTarget(vx::Selector selector) override;
  vx::Value unrecognizedSelector(vx::Selector, const vx::Array&) override { return vx::Value(); }
  bool respondsTo(vx::Selector selector) const override;

 private:
  vx::ObjectRef targetFor(vx::Selector selector) const;
  std::weak_ptr<vx::Object> hookImpl_;
  std::unordered_map<vx::Selector, std::weak_ptr<vx::Object>> nativeMap_;
};

class VXModuleMixBridge {
 public:
  static VXModuleMixBridge& shareInstance();
  // Forgets pairs, proxies and the installed flag (forwarders already
  // installed on classes stay and find no partner).
  void resetForTesting();

  // The partner of an object: its mix partner's module instance, else the
  // hook native proxy of its class.
  static vx::ObjectRef bridgeTargetOfObj(const vx::Object& object);
  static const vx::ClassInfo* bridgeTargetOfClass(const vx::ClassInfo& cls);

  void loadMixMap();
  void mixClass(const vx::ClassInfo* cls, const vx::ClassInfo* native);
  void generateMixForward();
  void addMixBridgeForwardForClass(const vx::ClassInfo* cls);
  bool mixForwardWorking() const { return mixForwardWorking_; }
  const vx::ClassInfo* partnerOf(std::string_view className) const;

  std::shared_ptr<VXServiceHookProxy> hookProxyOfProtocol(vx::ProtocolId protocol) const;
  void hookService(vx::ProtocolId protocol, vx::Selector selector, const vx::ClassInfo* moduleCls);
  std::shared_ptr<VXHookNativeProxy> hookNativeProxyOf(std::string_view className) const;

 private:
  mutable std::mutex mutex_;
  bool mixMapLoaded_ = false;
  std::map<std::string, const vx::ClassInfo*, std::less<>> mixMapping_;
  std::vector<const vx::ClassInfo*> installed_;
  bool mixForwardWorking_ = false;
  std::vector<std::shared_ptr<VXServiceHookProxy>> hookProxyArr_;
  std::map<std::string, std::shared_ptr<VXHookNativeProxy>, std::less<>> hookNativeProxyDic_;
};
