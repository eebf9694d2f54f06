#include "VXLoginModuleBizKit/VXLoginModuleBizKitImpl.h"
#include "VXModuleManager/VXModuleLoader.h"
#include "VXTabBarController/VXTabBarController.h"
#include "VXSmartApplicationModule/VXSmartApplicationModuleImpl.h"
#include "VXUIKit/VXSearchAppearance.h"
#include "vx/runtime/Message.h"
#include "vx/ui/Color.h"
#include "vx/ui/Window.h"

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

void AppDelegate::didBecomeActive(vx::Application& app) {
  (void)app;
  if (auto application = service()) application->applicationDidBecomeActive();
}

bool AppDelegate::openURL(vx::Application& app, const std::string& url, const vx::Dictionary& options) {
  (void)app;
  auto application = service();
  return application && application->openURL(url, options);
}

void AppDelegate::performActionForShortcutItem(vx::Application& app, const vx::ShortcutItem& item,
                                               std::function<void(bool succeeded)> completion) {
  (void)app;
  if (auto application = service()) {
    application->performActionForShortcutItem(item, std::move(completion));
  } else if (completion) {
    completion(false);
  }
}

bool AppDelegate::continueUserActivity(vx::Application& app, const std::string& activityType,
                                       const std::string& webURL) {
  (void)app;
  auto application = service();
  return application && application->continueUserActivity(activityType, webURL);
}

void AppDelegate::didRegisterForRemoteNotifications(vx::Application& app, const vx::Bytes& deviceToken) {
  (void)app;
  if (auto application = service()) application->didRegisterForRemoteNotificationsWithDeviceToken(deviceToken);
}

void AppDelegate::didFailToRegisterForRemoteNotifications(vx::Application& app, const vx::Error& error) {
  (void)app;
  if (auto application = service()) application->didFailToRegisterForRemoteNotificationsWithError(error);
}

void AppDelegate::didReceiveRemoteNotification(vx::Application& app, const vx::Dictionary& userInfo,
                                               std::function<void(vx::BackgroundFetchResult)> completion) {
  (void)app;
  if (auto application = service()) {
    application->didReceiveRemoteNotification(userInfo, std::move(completion));
  } else if (completion) {
    completion(vx::BackgroundFetchResult::noData);
  }
}

void AppDelegate::didReceiveLocalNotification(vx::Application& app, const vx::Dictionary& userInfo) {
  (void)app;
  if (auto application = service()) application->didReceiveLocalNotification(userInfo);
}

vx::Status VXSmartApplicationModuleRegisterClasses() {
  return vx::ClassRegistry::shared().registerClass<VXSmartApplicationModuleImpl>();
}

vx::Result<std::shared_ptr<AppDelegate>> vxPrepareApplication() {
  for (auto* registerClasses :
       {&VXSmartApplicationModuleRegisterClasses, &VXLoginModuleBizKitRegisterClasses, &VXUIKitRegisterClasses,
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
