#include "VXModuleManager/VXModuleLoader.h"

#include <chrono>
#include <cstdio>
#include <mutex>
#include <set>

#include "VXModuleManager/VXLaunchTaskService.h"
#include "VXModuleManager/VXNotifyService.h"
#include "VXModuleManager/VXRouteService.h"
#include "VXModuleManager/VXTabService.h"
#include "vx/runtime/Message.h"
#include "vx/sys/UserDefaults.h"
#include "vx/ui/Color.h"
#include "vx/ui/Window.h"

namespace {

std::mutex& loaderMutex() {
  static std::mutex mutex;
  return mutex;
}
std::unique_ptr<VXModuleLoader>& loaderSlot() {
  static std::unique_ptr<VXModuleLoader> loader;
  return loader;
}
VXModuleLoader::KeyWindowHandler& keyWindowHandler() {
  static VXModuleLoader::KeyWindowHandler handler;
  return handler;
}

// Launch step 1: a key window exists before the modules build screens.
void ensureKeyWindow(const vx::ObjectRef& applicationService) {
  if (vx::Window::keyWindow()) return;
  VXModuleLoader::launchWindow(applicationService)->makeKeyAndVisible();
}

// The loader works with the registry directly: it is itself what the module
// center creates on first use, so it must not go through the center.
std::shared_ptr<VXModuleServiceRegistry> registry() { return VXModuleServiceRegistry::oneInstance(); }

// A core service as its class, also when a hook proxy stands in for it.
template <class T, class I>
std::shared_ptr<T> coreService() {
  vx::ObjectRef service = registry()->serviceOfProtocol(vx::protocolOf<I>());
  if (auto proxy = std::dynamic_pointer_cast<VXServiceHookProxy>(service)) service = proxy->nativeImpl();
  return std::dynamic_pointer_cast<T>(service);
}

vx::Array declared(const vx::ObjectRef& object, const vx::Selector& selector) {
  if (!object || !object->respondsTo(selector)) return {};
  return vx::send(object, selector).asArray();
}

const vx::Selector& selServices() {
  static const vx::Selector s("registModuleServices");
  return s;
}
const vx::Selector& selRoutes() {
  static const vx::Selector s("registModuleRoutes");
  return s;
}
const vx::Selector& selNotifies() {
  static const vx::Selector s("registRespondsNotifies");
  return s;
}
const vx::Selector& selTasks() {
  static const vx::Selector s("registLaunchTasks");
  return s;
}
const vx::Selector& selHooks() {
  static const vx::Selector s("registModuleHooks");
  return s;
}

// The module, then its bridge target, then that one's, and so on; a pair
// table that loops is walked once round.
template <class F>
void alongBridgeChain(const vx::ObjectRef& impl, F&& visit) {
  std::set<const vx::Object*> seen;
  for (vx::ObjectRef object = impl; object && seen.insert(object.get()).second;
       object = VXModuleMixBridge::bridgeTargetOfObj(*object)) {
    visit(object);
  }
}

}  // namespace

VXModuleLoader& VXModuleLoader::sharedInstance() {
  std::lock_guard lock(loaderMutex());
  auto& slot = loaderSlot();
  if (!slot) slot = std::make_unique<VXModuleLoader>();
  return *slot;
}

void VXModuleLoader::resetForTesting() {
  std::lock_guard lock(loaderMutex());
  loaderSlot().reset();
}

void VXModuleLoader::setKeyWindowHandler(KeyWindowHandler handler) { keyWindowHandler() = std::move(handler); }

std::shared_ptr<vx::Window> VXModuleLoader::launchWindow(const vx::ObjectRef& applicationService) {
  static const vx::Selector kWindow("window");
  std::shared_ptr<vx::Window> window;
  if (applicationService && applicationService->respondsTo(kWindow)) {
    window = vx::send(applicationService, kWindow).asObjectOf<vx::Window>();
  }
  if (!window) {
    window = std::make_shared<vx::Window>();
    window->setBackgroundColor(vx::Color::white());
  }
  return window;
}

VXModuleLoader::VXModuleLoader() {
  useDebugMode_ = vx::UserDefaults::standard()->boolForKey(kVXModuleManagerDebugEnable);
  registCoreModule();
}

void VXModuleLoader::registService(const vx::ClassInfo* implClass, vx::ProtocolId protocol) {
  if (!implClass || !protocol) return;
  registry()->registService(VXModuleServiceInfo::serviceInfoWith(protocol, implClass));
}

void VXModuleLoader::registCoreModule() {
  registService(&VXModuleConfigService::staticClass(), vx::protocolOf<VXModuleConfigProtocol>());
  registService(&VXRouteService::staticClass(), vx::protocolOf<VXRouteServiceProtocol>());
  // The tab service is created by name like every service.
  (void)vx::ClassRegistry::shared().registerClass<VXTabService>();
  registService(vx::ClassRegistry::shared().classNamed("VXTabService"), vx::protocolOf<VXTabServiceProtocol>());
  registService(&VXNotifyService::staticClass(), vx::protocolOf<VXNotifyServiceProtocol>());
  registService(&VXLaunchTaskService::staticClass(), vx::protocolOf<VXLaunchTaskServiceProtocol>());
  try {
    // Looking the configuration up creates it, which reads the module list.
    auto config = coreService<VXModuleConfigService, VXModuleConfigProtocol>();
    if (config) registService(config->applicationModule(), vx::protocolOf<VXApplicationServiceProtocol>());
    coreRegistered_ = true;
  } catch (const VXModuleConfigError& error) {
    lastError_ = error.reason();
    std::fprintf(stderr, "%s: %s; the launch stops\n", error.name().c_str(), error.reason().c_str());
  }
}

bool VXModuleLoader::application(const vx::Value& application, const vx::Value& launchOptions) {
  return runSteps(true, application, launchOptions);
}

bool VXModuleLoader::extensionDidFinishInitial() { return runSteps(false, vx::Value(), vx::Value()); }

void VXModuleLoader::loadConfig() {
  if (launched_) return;
  launched_ = true;
  application(vx::Value(), vx::Value());
}

bool VXModuleLoader::runSteps(bool withApplication, const vx::Value& application, const vx::Value& launchOptions) {
  // A configuration error stops the launch before any module is built.
  if (!coreRegistered_) return false;
  launched_ = true;
  auto applicationService = registry()->serviceOfProtocol(vx::protocolOf<VXApplicationServiceProtocol>());
  if (withApplication) {
    if (keyWindowHandler()) {
      keyWindowHandler()(applicationService);
    } else {
      ensureKeyWindow(applicationService);
    }
  }

  auto& bridge = VXModuleMixBridge::shareInstance();
  bridge.loadMixMap();
  loadModules();
  bridge.generateMixForward();
  genenerateHooks();
  if (auto tasks = coreService<VXLaunchTaskService, VXLaunchTaskServiceProtocol>()) tasks->executeLaunchTasks();
  // An extension stops here: it has no application whose modules finish
  // loading and no interface to build.
  if (!withApplication) return true;
  if (auto notify = coreService<VXNotifyService, VXNotifyServiceProtocol>()) {
    notify->triggerNotify(vx::Selector(kVXApplicationModulesDidFinishLoadingNotify), vx::Value(),
                          vx::Value(kVXApplicationModulesDidFinishLoadingNotify));
  }
  static const vx::Selector didFinish("application:didFinishLaunchingWithOptions:");
  // Asked again: modules may have hooked the application service.
  applicationService = registry()->serviceOfProtocol(vx::protocolOf<VXApplicationServiceProtocol>());
  if (applicationService && applicationService->respondsTo(didFinish)) {
    vx::send(applicationService, didFinish, {application, launchOptions});
  }
  return true;
}

void VXModuleLoader::loadModules() {
  auto config = coreService<VXModuleConfigService, VXModuleConfigProtocol>();
  if (!config) return;
  auto defaults = vx::UserDefaults::standard();
  vx::Dictionary timing;
  if (useDebugMode_) defaults->removeObjectForKey(kVXDebugModuleLoadTime);
  for (const auto* cls : config->buildModules()) {
    const auto began = std::chrono::steady_clock::now();
    vx::ObjectRef impl = registry()->implOfModuleClass(cls);
    registServiceForImpl(impl);
    registRouteForImpl(impl);
    registNotifyForImpl(impl);
    registTaskForImpl(impl);
    registHookForImpl(impl);
    if (useDebugMode_) {
      timing[cls->name()] =
          vx::Value(std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count());
    }
  }
  if (useDebugMode_) {
    defaults->setObject(vx::Value(std::move(timing)), kVXDebugModuleLoadTime);
    defaults->synchronize();
  }
}

void VXModuleLoader::registServiceForImpl(const vx::ObjectRef& impl) {
  if (!impl) return;
  auto records = [](const vx::Array& list) {
    std::vector<std::shared_ptr<VXModuleServiceInfo>> out;
    for (const auto& entry : list)
      if (auto info = entry.asObjectOf<VXModuleServiceInfo>()) out.push_back(std::move(info));
    return out;
  };
  auto own = records(declared(impl, selServices()));
  auto target = VXModuleMixBridge::bridgeTargetOfObj(*impl);
  auto result = own;
  for (const auto& theirs : records(declared(target, selServices()))) {
    auto match = std::find_if(own.begin(), own.end(), [&](const auto& mine) {
      return mine == theirs || mine->protocol() == theirs->protocol();
    });
    if (match != own.end()) {
      // Both serve the protocol: the module's own class stays the service
      // and passes what it lacks to the mix module's class.
      VXModuleMixBridge::shareInstance().mixClass((*match)->implClass(), theirs->implClass());
    } else {
      result.push_back(theirs);
    }
  }
  for (const auto& info : result) registry()->registService(info);
}

void VXModuleLoader::registRouteForImpl(const vx::ObjectRef& impl) {
  auto routes = coreService<VXRouteService, VXRouteServiceProtocol>();
  if (!routes) return;
  alongBridgeChain(impl, [&](const vx::ObjectRef& object) {
    for (const auto& route : declared(object, selRoutes()))
      if (route.isString()) routes->registRoute(route.asString(), object);
  });
}

void VXModuleLoader::registNotifyForImpl(const vx::ObjectRef& impl) {
  auto notify = coreService<VXNotifyService, VXNotifyServiceProtocol>();
  if (!impl || !notify) return;
  std::map<std::string, vx::ObjectRef> responders;
  if (auto target = VXModuleMixBridge::bridgeTargetOfObj(*impl)) {
    for (const auto& name : declared(target, selNotifies()))
      if (name.isString()) responders[name.asString()] = target;
  }
  // The module itself wins for a name both declare.
  for (const auto& name : declared(impl, selNotifies()))
    if (name.isString()) responders[name.asString()] = impl;
  for (const auto& [name, responder] : responders) notify->registResponder(responder, vx::Selector(name));
}

void VXModuleLoader::registTaskForImpl(const vx::ObjectRef& impl) {
  auto tasks = coreService<VXLaunchTaskService, VXLaunchTaskServiceProtocol>();
  if (!tasks) return;
  alongBridgeChain(impl, [&](const vx::ObjectRef& object) {
    if (object->respondsTo(selTasks())) tasks->registLaunchTaskFromArray(declared(object, selTasks()));
  });
}

void VXModuleLoader::registHookForImpl(const vx::ObjectRef& impl) {
  for (const auto& entry : declared(impl, selHooks())) {
    auto info = entry.asObjectOf<VXModuleHookInfo>();
    if (!info || !info->hookProtocol || info->hookSelectorArr.empty()) continue;
    info->impl = impl;
    hookInfoArr_.push_back(std::move(info));
  }
}

void VXModuleLoader::genenerateHooks() {
  for (const auto& info : hookInfoArr_) {
    auto impl = info->impl.lock();
    if (!impl) continue;
    for (const auto& name : info->hookSelectorArr) {
      VXModuleMixBridge::shareInstance().hookService(info->hookProtocol, vx::Selector(name), &impl->classInfo());
    }
  }
}
