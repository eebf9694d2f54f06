#include "VXSmartBasicModule/VXAppService.h"

#include <atomic>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "KavoSmartBaseKit/KavoSmartSDK.h"
#include "KavoSmartBaseKit/KavoSmartUser.h"
#include "VXFoundationKit_iOS/VXDispatchHelpers.h"
#include "VXFoundationKit_iOS/VXFileHelpers.h"
#include "VXHybridContainer/VXHybridContainerProtocol.h"
#include "VXLogMacro/VXLogMacro.h"
#include "VXModuleManager/VXModuleCenter.h"
#include "VXModuleManager/VXNotifyService.h"
#include "VXOEMConfig_iOS/VXCustomConfig.h"
#include "VXSettingsModule/VXSettingsProtocol.h"
#include "VXSmartBasicModule/VXSmartBasicModuleImpl.h"
#include "VXSmartBusinessLibrary/VXIconfontService.h"
#include "VXSmartBusinessLibrary/VXUserLocationInfo.h"
#include "vx/device/SystemVersion.h"
#include "vx/sys/UserDefaults.h"
#include "vx/ui/Application.h"
#include "vx/ui/WebView.h"

namespace {

struct Shared {
  std::mutex mutex;
  std::shared_ptr<VXAppService> instance;
  VXKeyboardManagerSettings keyboard;
  std::atomic<bool> batteryMonitoring{false};
};
Shared& shared() {
  static Shared state;
  return state;
}

struct SocialKeys {
  int type;
  std::string key;
  std::string secret;
};

// The social platforms whose keys the configuration carries, in the order
// they are handed to the social service.
std::vector<SocialKeys> socialPlatformKeys(const VXCustomConfig& config) {
  return {{0, config.wxAppKey(), config.wxAppSecret()},     {2, config.qqAppKey(), config.qqAppSecret()},
          {4, config.wbAppKey(), config.wbAppSecret()},     {5, config.fbAppKey(), config.fbAppSecret()},
          {6, config.twAppKey(), config.twAppSecret()},     {10, config.googleAppKey(), config.googleAppSecret()},
          {13, config.lineAppKey(), config.lineAppSecret()}};
}

std::string formatCoordinate(double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%f", value);
  return buffer;
}

const vx::Selector& loginSelector() {
  static const vx::Selector s("userDidLoginSuccess");
  return s;
}
const vx::Selector& autoLoginSelector() {
  static const vx::Selector s("userDidAutoLoginSuccess");
  return s;
}

}  // namespace

void VXAppService::defineClass(vx::ClassBuilder<VXAppService>& c) {
  c.method("userDidLoginSuccess", [](VXAppService& self, const vx::Array&) {
    self.userDidLoginSuccess();
    return vx::Value();
  });
  c.method("userDidAutoLoginSuccess", [](VXAppService& self, const vx::Array&) {
    self.userDidAutoLoginSuccess();
    return vx::Value();
  });
  c.method("scheduledLocation", [](VXAppService& self, const vx::Array&) {
    self.scheduledLocation();
    return vx::Value();
  });
  // The application service sends these to the class.
  c.classMethod("sharedInstance", [](const vx::ClassInfo&, const vx::Array&) {
    return vx::Value(vx::ObjectRef(VXAppService::sharedInstance()));
  });
  c.classMethod("configApp:launchOptions:", [](const vx::ClassInfo&, const vx::Array& args) {
    const vx::Value application = args.size() > 0 ? args[0] : vx::Value();
    const vx::Dictionary options =
        args.size() > 1 && args[1].isDictionary() ? args[1].asDictionary() : vx::Dictionary{};
    VXAppService::sharedInstance()->configApp(application, options);
    return vx::Value();
  });
  c.classMethod("scheduledLocation", [](const vx::ClassInfo&, const vx::Array&) {
    VXAppService::sharedInstance()->scheduledLocation();
    return vx::Value();
  });
}

std::shared_ptr<VXAppService> VXAppService::sharedInstance() {
  auto& state = shared();
  std::lock_guard lock(state.mutex);
  if (!state.instance) state.instance = std::make_shared<VXAppService>();
  return state.instance;
}

void VXAppService::resetForTesting() {
  std::shared_ptr<VXAppService> dropped;
  auto& state = shared();
  {
    std::lock_guard lock(state.mutex);
    dropped = std::move(state.instance);
    state.keyboard = {};
  }
  state.batteryMonitoring = false;
}

VXKeyboardManagerSettings VXAppService::keyboardManagerSettings() {
  auto& state = shared();
  std::lock_guard lock(state.mutex);
  return state.keyboard;
}

bool VXAppService::batteryMonitoringEnabled() { return shared().batteryMonitoring.load(); }
void VXAppService::setBatteryMonitoringEnabled(bool enabled) { shared().batteryMonitoring = enabled; }

void VXAppService::configApp(const vx::Value& application, const vx::Dictionary& launchOptions) {
  vx::Application::shared()->setApplicationIconBadgeNumber(0);
  setKeyBoardManager();
  setupPush();
  setUserAgent();

  // The configuration belongs to the main thread: its keys are read here
  // and only the copies travel to the background queue.
  const auto keys = socialPlatformKeys(*VXCustomConfig::sharedInstance());
  vxDispatchAsyncGlobal([keys, application, launchOptions] {
    if (auto social = VXModuleCenter::typedServiceOf<VXSocialModuleProtocol>()) {
      for (const auto& platform : keys) social->registerWithType(platform.type, platform.key, platform.secret);
      social->application(application, vx::Value(launchOptions));
    }
    if (auto hybrid = VXModuleCenter::typedServiceOf<VXHybridContainerProtocol>()) hybrid->updateWhiteList();
    VXIconfontService::shareInstance()->updateIconfont();
  });
  vxDispatchAfterOnMain(
      [] {
        if (auto settings = VXModuleCenter::typedServiceOf<VXSettingsProtocol>()) settings->appUpgradeViewCheckVersion();
      },
      kVXAppServiceUpgradeCheckDelay);
}

void VXAppService::setKeyBoardManager() {
  auto& state = shared();
  std::lock_guard lock(state.mutex);
  state.keyboard.enable = true;
  state.keyboard.enableAutoToolbar = false;
  state.keyboard.shouldResignOnTouchOutside = true;
}

void VXAppService::setupPush() {
  auto notify = std::dynamic_pointer_cast<VXNotifyServiceProtocol>(VXModuleCenter::notifyService());
  if (!notify) return;
  const vx::ObjectRef self = shared_from_this();
  // Only someone not yet signed in waits for the sign-in; after it the
  // registration is dropped.
  if (KavoSmartUser::sharedInstance()->isLogin()) {
    notify->unregistResponder(self, loginSelector());
    notify->unregistResponder(self, autoLoginSelector());
  } else {
    notify->registResponder(self, loginSelector());
    notify->registResponder(self, autoLoginSelector());
  }
}

void VXAppService::setUserAgent() {
  // The web view lives in this holder until the script answers, and is
  // released then whatever the answer.
  auto holder = std::make_shared<std::shared_ptr<vx::WebView>>(std::make_shared<vx::WebView>(vx::Rect{}));
  (*holder)->loadHTMLString("<html></html>", "");
  (*holder)->evaluateJavaScript("navigator.userAgent", [holder](vx::Result<vx::Value> result) {
    if (result.ok() && result.value().isString()) {
      const std::string agent = result.value().asString() + " KavoSmart/" + vxAppVersion() +
                                " KavoSmartH5/1.0.0 KavoHybrid/1.0.0 For IOS/" +
                                std::to_string(vx::SystemVersion::majorVersion());
      vx::UserDefaults::standard()->registerDefaults({{kVXUserAgentDefaultsKey, vx::Value(agent)}});
    }
    holder->reset();
  });
}

void VXAppService::userDidLoginSuccess() { setupPush(); }

void VXAppService::userDidAutoLoginSuccess() { setupPush(); }

void VXAppService::registRemoteNotification() { vx::Application::shared()->registerForRemoteNotifications(); }

void VXAppService::scheduledLocation() {
  if (slm_) return;
  locationManager_ = std::make_shared<vx::LocationManager>();
  locationManager_->requestWhenInUseAuthorization();
  slm_ = std::make_shared<ZDScheduledLocationManager>();
  slm_->setDelegate(std::static_pointer_cast<VXAppService>(shared_from_this()));
  slm_->getUserLocationWithInterval(kVXAppServiceLocationInterval);
}

void VXAppService::scheduledLocationManageDidUpdateLocations(const vx::Location& location) {
  KavoSmartSDK::sharedInstance()->updateLatitude(location.latitude, location.longitude);
  VXUserLocationInfo::setLocationInfo(
      {{"latitude", formatCoordinate(location.latitude)}, {"longitude", formatCoordinate(location.longitude)}});
}

void VXAppService::scheduledLocationManageDidFailWithError(const vx::Error& error) {
  VXLogDebug(kVXSmartBasicModuleLogTag, "Location Error %s", error.description().c_str());
}
