#include "VXModuleManager/VXModuleLoader.h"
#include "VXModuleManager/VXRouteService.h"
#include "VXTabBarController/VXTabBarController.h"
#include "VXSmartApplicationModule/VXSmartApplicationModuleImpl.h"
#include "VXUIKit/VXSearchAppearance.h"
#include "vx/runtime/Message.h"
#include "vx/ui/Color.h"
#include "vx/ui/Window.h"

namespace {

// Who takes an application message: the application service when it answers
// (a hook proxy standing in for it hands hooked messages to the hooking
// module), else the service's bridge target when that answers.
vx::ObjectRef applicationMessageReceiver(const vx::Selector& selector) {
  vx::ObjectRef service = VXModuleCenter::applicationService();
  if (!service) return nullptr;
  if (service->respondsTo(selector)) return service;
  vx::ObjectRef native = service;
  if (auto proxy = std::dynamic_pointer_cast<VXServiceHookProxy>(service)) native = proxy->nativeImpl();
  vx::ObjectRef target = native ? VXModuleMixBridge::bridgeTargetOfObj(*native) : nullptr;
  return target && target->respondsTo(selector) ? target : nullptr;
}

// Passes the message on with the application as first argument; nullopt
// when nobody takes it.
std::optional<vx::Value> sendApplicationMessage(const char* name, vx::Application& app, vx::Array args = {}) {
  const vx::Selector selector(name);
  auto receiver = applicationMessageReceiver(selector);
  if (!receiver) return std::nullopt;
  args.insert(args.begin(), vx::Value(app.shared_from_this()));
  return vx::send(receiver, selector, args);
}

}  // namespace

std::shared_ptr<VXSmartApplicationModuleImpl> AppDelegate::service() const {
  vx::ObjectRef service = VXModuleCenter::applicationService();
  if (auto proxy = std::dynamic_pointer_cast<VXServiceHookProxy>(service)) service = proxy->nativeImpl();
  return std::dynamic_pointer_cast<VXSmartApplicationModuleImpl>(service);
}

bool AppDelegate::didFinishLaunching(vx::Application& app, const vx::Dictionary& options) {
  (void)app;
  launchError_.reset();
  auto& loader = VXModuleLoader::sharedInstance();
  if (!loader.application(vx::Value(), vx::Value(options))) {
    launchError_ = loader.lastError();
    return false;
  }
  if (auto application = service()) {
    if (application->launchError()) {
      launchError_ = application->launchError();
      return false;
    }
  }
  return true;
}

void AppDelegate::didBecomeActive(vx::Application& app) { sendApplicationMessage(kVXAppDidBecomeActiveSelector, app); }

bool AppDelegate::openURL(vx::Application& app, const std::string& url, const vx::Dictionary& options) {
  auto answer = sendApplicationMessage(kVXAppOpenURLSelector, app, {vx::Value(url), vx::Value(options)});
  return answer && answer->asBool(false);
}

void AppDelegate::performActionForShortcutItem(vx::Application& app, const vx::ShortcutItem& item,
                                               std::function<void(bool succeeded)> completion) {
  auto box = std::make_shared<VXRouteCallBackBox>([completion](const vx::Value& handled) {
    if (completion) completion(handled.asBool(false));
  });
  if (!sendApplicationMessage(kVXAppShortcutItemSelector, app, {vxShortcutItemValue(item), vx::Value(box)}) &&
      completion) {
    completion(false);
  }
}

bool AppDelegate::continueUserActivity(vx::Application& app, const std::string& activityType,
                                       const std::string& webURL) {
  const auto activity = vx::Value::dict({{"activityType", activityType}, {"webpageURL", webURL}});
  auto answer = sendApplicationMessage(kVXAppUserActivitySelector, app, {activity, vx::Value()});
  return answer && answer->asBool(false);
}

void AppDelegate::didRegisterForRemoteNotifications(vx::Application& app, const vx::Bytes& deviceToken) {
  sendApplicationMessage(kVXAppDeviceTokenSelector, app, {vx::Value(deviceToken)});
}

void AppDelegate::didFailToRegisterForRemoteNotifications(vx::Application& app, const vx::Error& error) {
  sendApplicationMessage(kVXAppRegistrationFailureSelector, app, {vx::Value(std::make_shared<VXErrorBox>(error))});
}

void AppDelegate::didReceiveRemoteNotification(vx::Application& app, const vx::Dictionary& userInfo,
                                               std::function<void(vx::BackgroundFetchResult)> completion) {
  auto box = std::make_shared<VXRouteCallBackBox>([completion](const vx::Value& result) {
    if (completion) completion(static_cast<vx::BackgroundFetchResult>(result.asInt(0)));
  });
  if (!sendApplicationMessage(kVXAppRemoteNotificationSelector, app, {vx::Value(userInfo), vx::Value(box)}) &&
      completion) {
    // The system waits for an answer; nobody took the push.
    completion(vx::BackgroundFetchResult::noData);
  }
}

void AppDelegate::didReceiveLocalNotification(vx::Application& app, const vx::Dictionary& userInfo) {
  sendApplicationMessage(kVXAppLocalNotificationSelector, app, {vx::Value(userInfo)});
}

vx::Status VXSmartApplicationModuleRegisterClasses() {
  return vx::ClassRegistry::shared().registerClass<VXSmartApplicationModuleImpl>();
}

vx::Result<std::shared_ptr<AppDelegate>> vxPrepareApplication() {
  for (auto* registerClasses :
       {&VXSmartApplicationModuleRegisterClasses, &VXUIKitRegisterClasses,
        &VXTabBarControllerRegisterClasses}) {
    if (auto status = registerClasses(); !status.ok()) return status.error();
  }
  auto delegate = std::make_shared<AppDelegate>();
  vx::Application::shared()->setDelegate(delegate);
  // Launch step 1: a key window before the modules build screens, the
  // application service's own window when it has one.
  VXModuleLoader::setKeyWindowHandler([](const vx::ObjectRef& applicationService) {
    if (vx::Window::keyWindow()) return;
    auto window = VXModuleLoader::launchWindow(applicationService);
    auto appDelegate = std::dynamic_pointer_cast<AppDelegate>(vx::Application::shared()->delegate());
    if (appDelegate && !appDelegate->window()) appDelegate->setWindow(window);
    window->makeKeyAndVisible();
  });
  return delegate;
}
