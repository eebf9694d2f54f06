#include "VXSmartBasicModule/VXSmartBasicModuleImpl.h"

#include "KavoSmartBaseKit/KavoSmartUser.h"
#include "VXFoundationKit_iOS/VXSafeCollections.h"
#include "VXFoundationKit_iOS/VXStringHelpers.h"
#include "VXSmartBasicModule/VXAppService.h"
#include "VXSmartBasicModule/VXSmartBasicTask.h"
#include "VXSmartBusinessLibrary/ZDWebViewController.h"
#include "VXUIKit/VXViewControllerHelpers.h"
#include "vx/ui/Application.h"
#include "vx/ui/NavigationController.h"
#include "vx/ui/ViewController.h"

void VXSmartBasicModuleImpl::defineClass(vx::ClassBuilder<VXSmartBasicModuleImpl>& c) {
  c.adopts<VXModuleLaunchTasksProtocol>();
  c.adopts<VXModuleRoutesProtocol>();
  c.method("registLaunchTasks", [](VXSmartBasicModuleImpl& self, const vx::Array&) {
    return vx::Value(self.registLaunchTasks());
  });
  c.method("registModuleRoutes", [](VXSmartBasicModuleImpl& self, const vx::Array&) {
    return vx::Value(self.registModuleRoutes());
  });
  c.method("handleRouteWithScheme:host:path:params:", [](VXSmartBasicModuleImpl& self, const vx::Array& args) {
    auto arg = [&](std::size_t i) { return i < args.size() ? args[i] : vx::Value(); };
    const auto host = arg(1);
    const auto path = arg(2);
    const auto params = arg(3);
    return vx::Value(self.handleRouteWithScheme(arg(0), host.isString() ? host.asString() : std::string(),
                                                path.isString() ? path.asString() : std::string(),
                                                params.isDictionary() ? params.asDictionary() : vx::Dictionary{}));
  });
}

vx::Array VXSmartBasicModuleImpl::registLaunchTasks() const { return {vx::Value("VXSmartBasicTask")}; }

vx::Array VXSmartBasicModuleImpl::registModuleRoutes() const { return {vx::Value(kVXBrowserRoute)}; }

bool VXSmartBasicModuleImpl::handleRouteWithScheme(const vx::Value& scheme, const std::string& host,
                                                   const std::string& path, const vx::Dictionary& params) {
  (void)scheme;
  (void)path;
  if (host != kVXBrowserRoute) return false;
  if (!KavoSmartUser::sharedInstance()->isLogin()) return false;

  const vx::Value paramsValue(params);
  const bool isSystem = vx_boolForKey(paramsValue, "isSystem");
  const auto raw = vx_stringForKey(paramsValue, "url");
  // A malformed escape gives no address, like an empty one.
  const auto url = raw ? vx_urlDecode(*raw) : std::nullopt;
  if (url && !url->empty()) {
    if (isSystem) {
      vx::Application::shared()->openURL(*url);
    } else if (auto top = vxTopViewController()) {
      if (auto* navigation = top->navigationController()) {
        navigation->pushViewController(ZDWebViewController::initWithUrlString(*url), true);
      }
    }
  }
  return true;
}

vx::Status VXSmartBasicModuleRegisterClasses() {
  auto& registry = vx::ClassRegistry::shared();
  if (auto status = registry.registerClass<VXSmartBasicModuleImpl>(); !status.ok()) return status;
  if (auto status = registry.registerClass<VXSmartBasicTask>(); !status.ok()) return status;
  return registry.registerClass<VXAppService>();
}
