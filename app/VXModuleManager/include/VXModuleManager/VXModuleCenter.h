#pragma once
// The module center: modules never name each other's classes; they ask the
// center for the object that implements a service protocol. Protocols are
// vx::ProtocolId keys, classes are vx::ClassInfo entries of the class
// registry, and services are vx::Object instances reached by message name
// where the dynamic behaviour (hooks, forwarding, unhandled services) counts.
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>
#include "vx/runtime/Class.h"
#include "vx/runtime/Message.h"
#include "vx/runtime/Object.h"
#include "vx/runtime/Protocol.h"
#include "vx/runtime/Proxy.h"

// A class answering the class method "oneInstance" supplies its own shared
// instance; the registry asks it instead of creating one.
class VXModuleSingletonProtocol {
 public:
  static constexpr std::string_view kProtocolName = "VXModuleSingletonProtocol";
  virtual ~VXModuleSingletonProtocol() = default;
};

// The application service (built by the application module). Callers reach
// it by message name, as it may be a hook proxy: "window",
// "application:didFinishLaunchingWithOptions:",
// "shouldOpenRouteWithScheme:host:path:params:".
class VXApplicationServiceProtocol {
 public:
  static constexpr std::string_view kProtocolName = "VXApplicationServiceProtocol";
  virtual ~VXApplicationServiceProtocol() = default;
};

// The tab service (VXModuleManager/VXTabService.h).
class VXTabServiceProtocol;

// One registration: protocol and implementing class.
class VXModuleServiceInfo : public vx::Object {
  VX_DECLARE_CLASS(VXModuleServiceInfo, vx::Object)
 public:
  VXModuleServiceInfo() = default;
  // Null when either argument is missing.
  static std::shared_ptr<VXModuleServiceInfo> serviceInfoWith(vx::ProtocolId protocol, const vx::ClassInfo* implClass);
  std::shared_ptr<VXModuleServiceInfo> copy() const;

  vx::ProtocolId protocol() const { return protocol_; }
  void setProtocol(vx::ProtocolId p) { protocol_ = p; }
  const vx::ClassInfo* implClass() const { return implClass_; }
  void setImplClass(const vx::ClassInfo* c) { implClass_ = c; }
  // Kept with the record; the registry caches one instance per class anyway.
  bool isSingleton() const { return singleton_; }
  void setSingleton(bool s) { singleton_ = s; }

 private:
  vx::ProtocolId protocol_;
  const vx::ClassInfo* implClass_ = nullptr;
  bool singleton_ = true;
};

std::shared_ptr<VXModuleServiceInfo> vxServiceInfo(vx::ProtocolId protocol, const vx::ClassInfo* implClass);
template <class I, class C>
std::shared_ptr<VXModuleServiceInfo> vxServiceInfo() {
  return vxServiceInfo(vx::protocolOf<I>(), &C::staticClass());
}

// Answers any message nobody redirected with zero.
class VXUnhandledServiceTarget : public vx::Object {
  VX_DECLARE_CLASS(VXUnhandledServiceTarget, vx::Object)
 public:
  VXUnhandledServiceTarget() = default;
  static std::shared_ptr<VXUnhandledServiceTarget> initWithModuleService(vx::ProtocolId ptl);
  vx::ProtocolId ptl() const { return ptl_; }
  static void defineClass(vx::ClassBuilder<VXUnhandledServiceTarget>& c);

 private:
  vx::ProtocolId ptl_;
};

using VXUnhandledServiceResolver = std::function<vx::ObjectRef(vx::ProtocolId protocol, vx::Selector selector)>;

// Stands in for a protocol nobody registered: the resolver may redirect a
// message; every other message succeeds with a zero answer.
class VXUnhandledServiceProxy : public vx::Object {
  VX_DECLARE_CLASS(VXUnhandledServiceProxy, vx::Object)
 public:
  VXUnhandledServiceProxy() = default;
  vx::ProtocolId serviceProtocol() const { return serviceProtocol_; }
  void setServiceProtocol(vx::ProtocolId p) { serviceProtocol_ = p; }
  void setProviderBlock(std::function<vx::ObjectRef(vx::Selector)> block) { providerBlock_ = std::move(block); }
  vx::ObjectRef forwardingTarget(vx::Selector selector) override;
  static void defineClass(vx::ClassBuilder<VXUnhandledServiceProxy>& c);

 private:
  vx::ProtocolId serviceProtocol_;
  std::function<vx::ObjectRef(vx::Selector)> providerBlock_;
};

class VXModuleServiceRegistryProtocol {
 public:
  static constexpr std::string_view kProtocolName = "VXModuleServiceRegistryProtocol";
  using ParentProtocols = vx::ProtocolList<VXModuleSingletonProtocol>;
  virtual ~VXModuleServiceRegistryProtocol() = default;
  virtual void registService(const std::shared_ptr<VXModuleServiceInfo>& info) = 0;
  virtual void unregistServiceOfProtocol(vx::ProtocolId protocol) = 0;
  virtual vx::ObjectRef serviceOfProtocol(vx::ProtocolId protocol) = 0;
  virtual std::shared_ptr<VXModuleServiceInfo> serviceInfoOfProtocol(vx::ProtocolId protocol) = 0;
  virtual vx::ObjectRef implOfModuleClass(const vx::ClassInfo* cls) = 0;
  virtual void releaseImplOfModuelClass(const vx::ClassInfo* cls) = 0;
  virtual void registerUnhandledService(vx::ProtocolId protocol, VXUnhandledServiceResolver invokeCb) = 0;
};

class VXModuleServiceRegistry : public vx::Object, public VXModuleServiceRegistryProtocol {
  VX_DECLARE_CLASS(VXModuleServiceRegistry, vx::Object)
 public:
  VXModuleServiceRegistry() = default;
  static const std::shared_ptr<VXModuleServiceRegistry>& oneInstance();
  // Forgets every record, cached instance and resolver.
  void resetForTesting();

  void registService(const std::shared_ptr<VXModuleServiceInfo>& info) override;
  void unregistServiceOfProtocol(vx::ProtocolId protocol) override;
  vx::ObjectRef serviceOfProtocol(vx::ProtocolId protocol) override;
  std::shared_ptr<VXModuleServiceInfo> serviceInfoOfProtocol(vx::ProtocolId protocol) override;
  vx::ObjectRef implOfModuleClass(const vx::ClassInfo* cls) override;
  void releaseImplOfModuelClass(const vx::ClassInfo* cls) override;
  void registerUnhandledService(vx::ProtocolId protocol, VXUnhandledServiceResolver invokeCb) override;

  vx::ObjectRef singleInstanceOfClass(const vx::ClassInfo* cls);

 private:
  // Registrations and resolvers may change after launch (a rare removal)
  // while other threads look services up, so they have a lock of their own.
  std::mutex tableMutex_;
  std::map<std::string, std::shared_ptr<VXModuleServiceInfo>, std::less<>> servicesMapping_;
  std::map<std::string, std::shared_ptr<VXUnhandledServiceProxy>, std::less<>> unhandledServiceResolverMap_;
  std::mutex cacheMutex_;
  std::map<std::string, vx::ObjectRef, std::less<>> singleInstanceCache_;
};

class VXModuleCenter {
 public:
  // Creates the loader on first use, so the core services exist.
  static void initialize();
  static std::shared_ptr<VXModuleServiceRegistry> moduleService();
  static vx::ObjectRef serviceOfProtocol(vx::ProtocolId protocol);
  template <class I>
  static vx::ObjectRef serviceOf() {
    return serviceOfProtocol(vx::protocolOf<I>());
  }
  // The service as its C++ interface; null for a proxy standing in for it.
  template <class I>
  static std::shared_ptr<I> typedServiceOf() {
    return std::dynamic_pointer_cast<I>(serviceOf<I>());
  }
  static void registService(const vx::ClassInfo* implClass, vx::ProtocolId protocol);
  static vx::ObjectRef moduleImplOfClass(const vx::ClassInfo* cls);
  static vx::ObjectRef configService();
  static vx::ObjectRef routeService();
  static vx::ObjectRef applicationService();
  static vx::ObjectRef tabService();
  static vx::ObjectRef notifyService();
  static vx::ObjectRef taskService();
};
