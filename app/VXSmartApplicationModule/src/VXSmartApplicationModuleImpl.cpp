#include "VXSmartApplicationModule/VXSmartApplicationModuleImpl.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <limits>
#include <mutex>

#include "VXApplicationNeighbours.h"
#include "VXFoundationKit_iOS/VXLocalizedBundleManager.h"
#include "VXFoundationKit_iOS/VXSafeCollections.h"
#include "VXFoundationKit_iOS/VXStringHelpers.h"
#include "VXFoundationKit_iOS/VXURLHelpers.h"
#include "VXHybridContainer/VXHybridContainerProtocol.h"
#include "VXModuleServices/VXLoginProtocols.h"
#include "VXMessageCenterModule/VXMessageCenterProtocols.h"
#include "VXMessageCenterModule/VXUserNotificationCenter.h"
#include "VXModuleManager/VXLaunchTaskService.h"
#include "VXModuleManager/VXModuleConfig.h"
#include "VXModuleManager/VXModuleMixBridge.h"
#include "VXModuleManager/VXNotifyService.h"
#include "VXModuleManager/VXRouteService.h"
#include "VXNavigationController/VXAppNavigationController.h"
#include "VXNavigationController/VXNaviBarAppearance.h"
#include "VXSmartApplicationModule/VXApplicationServices.h"
#include "VXUIKit/VXColorHelpers.h"
#include "VXUIKit/VXSearchAppearance.h"
#include "VXUIKit/VXViewControllerHelpers.h"
#include "vx/runtime/Message.h"
#include "vx/sys/Clock.h"
#include "vx/sys/DateFormatter.h"
#include "vx/sys/DispatchQueue.h"
#include "vx/sys/NotificationCenter.h"
#include "vx/sys/ProcessInfo.h"
#include "vx/sys/Timer.h"
#include "vx/ui/Image.h"
#include "vx/ui/NavigationController.h"
#include "vx/ui/TabBarController.h"
#include "vx/ui/Window.h"

namespace {

// ---- Process-wide values

std::mutex& processMutex() {
  static std::mutex mutex;
  return mutex;
}
std::optional<double>& processStart() {
  static std::optional<double> start;
  return start;
}
std::optional<std::string>& lastOpenedURL() {
  static std::optional<std::string> url;
  return url;
}
vx::TimerHandle& lastOpenedURLClearing() {
  static vx::TimerHandle handle;
  return handle;
}

// ---- Services

// The service object itself, also when a hook proxy stands in for it (the
// typed operations of a core service are the native ones).
template <class T>
std::shared_ptr<T> nativeService(vx::ObjectRef service) {
  if (auto proxy = std::dynamic_pointer_cast<VXServiceHookProxy>(service)) service = proxy->nativeImpl();
  return std::dynamic_pointer_cast<T>(service);
}
std::shared_ptr<VXRouteService> routes() { return nativeService<VXRouteService>(VXModuleCenter::routeService()); }
std::shared_ptr<VXNotifyService> notifier() { return nativeService<VXNotifyService>(VXModuleCenter::notifyService()); }
template <class I>
std::shared_ptr<I> typed() {
  return nativeService<I>(VXModuleCenter::serviceOf<I>());
}
// Services of modules built later, asked by message name.
vx::ObjectRef serviceNamed(std::string_view protocol) {
  return VXModuleCenter::serviceOfProtocol(vx::ProtocolId::named(protocol));
}
constexpr std::string_view kSplashProtocol = "VXSplashServiceProtocol";
constexpr std::string_view kDebuggerProtocol = "VXReleaseDebuggerProtocol";

bool answers(const vx::ObjectRef& object, std::string_view selector) {
  return object && object->respondsTo(vx::Selector(selector));
}
bool askBool(const vx::ObjectRef& object, std::string_view selector) {
  return answers(object, selector) && vx::send(object, selector).asBool(false);
}
// A block as a message argument: the receiver calls it through the box.
vx::Value boxed(std::function<void()> block) {
  return vx::Value(vx::ObjectRef(
      std::make_shared<VXRouteCallBackBox>([block = std::move(block)](const vx::Value&) { block(); })));
}

// A view controller answer, or a class (by name) made with "new".
std::shared_ptr<vx::ViewController> controllerFrom(const vx::Value& answer) {
  if (auto controller = answer.asObjectOf<vx::ViewController>()) return controller;
  if (answer.isString()) {
    return std::dynamic_pointer_cast<vx::ViewController>(vx::ClassRegistry::shared().createInstance(answer.asString()));
  }
  return nullptr;
}

// Class operations of the basic module's application helper.
void sendAppService(std::string_view selector, const vx::Array& args = {}) {
  if (const auto* cls = vx::ClassRegistry::shared().classNamed("VXAppService")) {
    if (cls->respondsTo(vx::Selector(selector))) vx::sendClass(*cls, selector, args);
  }
}

const vx::Value& argumentAt(const vx::Array& args, std::size_t index) {
  static const vx::Value none;
  return index < args.size() ? args[index] : none;
}

std::string lowered(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}
bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

void sayConfigError(const VXModuleConfigError& error) {
  std::fprintf(stderr, "%s: %s; the launch stops\n", error.name().c_str(), error.reason().c_str());
}

struct QuickAction {
  const char* type;
  const char* titleKey;
  const char* icon;
  const char* route;
};
constexpr QuickAction kQuickActions[] = {
    {kVXApplication3DTouchAddDevice, "vx_shortcut_adddevice", "VXSmartApplicationModule.bundle/vx_shortcut_adddevice",
     "smartCategory"},
    {kVXApplication3DTouchVoice, "vx_shortcut_voice", "VXSmartApplicationModule.bundle/vx_shortcut_voice",
     "vx_family_speech"},
    {kVXApplication3DTouchMessage, "vx_shortcut_message", "VXSmartApplicationModule.bundle/vx_shortcut_message",
     "messageCenter"},
};

// A route taken from a universal link's "link" parameter is opened only
// when it stays inside the application: no scheme, or the application's
// own. Web addresses and other applications' schemes are not opened from a
// link anyone can write.
bool isInAppRoute(const std::string& route) {
  const auto sep = route.find("://");
  const auto query = route.find('?');
  if (sep == std::string::npos || (query != std::string::npos && query < sep)) return true;
  if (sep == 0) return true;
  const std::string scheme = vxapp::appScheme();
  return !scheme.empty() && lowered(route.substr(0, sep)) == lowered(scheme);
}

}  // namespace

double vxProcessStartTime() {
  std::lock_guard lock(processMutex());
  if (!processStart()) processStart() = vx::ProcessInfo::processStartTime().secondsSince1970;
  return *processStart();
}

void vxSetProcessStartTime(double secondsSince1970) {
  std::lock_guard lock(processMutex());
  processStart() = secondsSince1970;
}

// ---------------------------------------------------------------------------

void VXSmartApplicationModuleImpl::defineClass(vx::ClassBuilder<VXSmartApplicationModuleImpl>& c) {
  c.adopts<VXApplicationServiceProtocol>();
  c.method("registModuleServices", &VXSmartApplicationModuleImpl::registModuleServices);
  c.method("window", [](VXSmartApplicationModuleImpl& self, const vx::Array&) {
    return vx::Value(vx::ObjectRef(self.window()));
  });
  auto launch = [](VXSmartApplicationModuleImpl& self, const vx::Array& args) {
    return vx::Value(self.application(args.empty() ? vx::Value() : args[0],
                                      args.size() > 1 ? args[1].asDictionary() : vx::Dictionary{}));
  };
  c.method("application:didFinishLaunchingWithOptions:", launch);
  c.method("application:didFinishLaunchingWithOptions:config:", launch);
  c.method("mainViewController", [](VXSmartApplicationModuleImpl& self, const vx::Array&) {
    return vx::Value(vx::ObjectRef(self.mainViewController()));
  });
  c.method("resetRootViewController:", [](VXSmartApplicationModuleImpl& self, const vx::Array& args) {
    if (!args.empty()) self.resetRootViewController(args[0].asObjectOf<vx::ViewController>());
    return vx::Value();
  });
  c.method("reloadRootViewController", [](VXSmartApplicationModuleImpl& self, const vx::Array&) {
    self.reloadRootViewController();
    return vx::Value();
  });
  c.method("currentRootViewController", [](VXSmartApplicationModuleImpl& self, const vx::Array&) {
    return vx::Value(vx::ObjectRef(self.currentRootViewController()));
  });
  c.method("shouldOpenRouteWithScheme:host:path:params:",
           [](VXSmartApplicationModuleImpl& self, const vx::Array& args) {
             auto at = [&](std::size_t i) { return i < args.size() ? args[i] : vx::Value(); };
             return vx::Value(self.shouldOpenRouteWithScheme(at(0), at(1).asString(), at(2).asString(),
                                                             at(3).asDictionary()));
           });
  c.method("register3DTouchItem", [](VXSmartApplicationModuleImpl& self, const vx::Array&) {
    self.register3DTouchItem();
    return vx::Value();
  });
  // The application messages (see the header); args[0] is the application.
  c.method(kVXAppDidBecomeActiveSelector, [](VXSmartApplicationModuleImpl& self, const vx::Array&) {
    self.applicationDidBecomeActive();
    return vx::Value();
  });
  c.method(kVXAppOpenURLSelector, [](VXSmartApplicationModuleImpl& self, const vx::Array& args) {
    return vx::Value(self.openURL(argumentAt(args, 1).asString(), argumentAt(args, 2).asDictionary()));
  });
  c.method(kVXAppDeviceTokenSelector, [](VXSmartApplicationModuleImpl& self, const vx::Array& args) {
    self.didRegisterForRemoteNotificationsWithDeviceToken(argumentAt(args, 1).asBytes());
    return vx::Value();
  });
  c.method(kVXAppRegistrationFailureSelector, [](VXSmartApplicationModuleImpl& self, const vx::Array& args) {
    auto box = argumentAt(args, 1).asObjectOf<VXErrorBox>();
    self.didFailToRegisterForRemoteNotificationsWithError(box ? box->error : vx::Error());
    return vx::Value();
  });
  c.method(kVXAppLocalNotificationSelector, [](VXSmartApplicationModuleImpl& self, const vx::Array& args) {
    self.didReceiveLocalNotification(argumentAt(args, 1).asDictionary());
    return vx::Value();
  });
  c.method(kVXAppRemoteNotificationSelector, [](VXSmartApplicationModuleImpl& self, const vx::Array& args) {
    std::function<void(vx::BackgroundFetchResult)> completion;
    if (auto box = argumentAt(args, 2).asObjectOf<VXRouteCallBackBox>()) {
      completion = [box](vx::BackgroundFetchResult result) { box->call(vx::Value(static_cast<int>(result))); };
    }
    self.didReceiveRemoteNotification(argumentAt(args, 1).asDictionary(), std::move(completion));
    return vx::Value();
  });
  c.method(kVXAppShortcutItemSelector, [](VXSmartApplicationModuleImpl& self, const vx::Array& args) {
    std::function<void(bool)> completion;
    if (auto box = argumentAt(args, 2).asObjectOf<VXRouteCallBackBox>()) {
      completion = [box](bool handled) { box->call(vx::Value(handled)); };
    }
    self.performActionForShortcutItem(vxShortcutItemFromValue(argumentAt(args, 1)), std::move(completion));
    return vx::Value();
  });
  c.method(kVXAppUserActivitySelector, [](VXSmartApplicationModuleImpl& self, const vx::Array& args) {
    const vx::Value& activity = argumentAt(args, 1);
    return vx::Value(self.continueUserActivity(activity["activityType"].asString(), activity["webpageURL"].asString()));
  });
}

vx::Value vxShortcutItemValue(const vx::ShortcutItem& item) {
  return vx::Value::dict({{"type", item.type},
                          {"localizedTitle", item.localizedTitle},
                          {"localizedSubtitle", item.localizedSubtitle},
                          {"iconName", item.iconName},
                          {"userInfo", vx::Value(item.userInfo)}});
}

vx::ShortcutItem vxShortcutItemFromValue(const vx::Value& value) {
  return {value["type"].asString(), value["localizedTitle"].asString(), value["localizedSubtitle"].asString(),
          value["iconName"].asString(), value["userInfo"].asDictionary()};
}

VXSmartApplicationModuleImpl::VXSmartApplicationModuleImpl() {
  // Asked of the registry directly: this runs while the loader builds the
  // modules.
  if (vx::ClassRegistry::shared().classNamed("VXSDKBasicTask")) {
    auto tasks = nativeService<VXLaunchTaskService>(
        VXModuleServiceRegistry::oneInstance()->serviceOfProtocol(vx::protocolOf<VXLaunchTaskServiceProtocol>()));
    if (tasks) tasks->registLaunchTask(vx::Value("VXSDKBasicTask"));
  }
}

vx::Array VXSmartApplicationModuleImpl::registModuleServices() const {
  return {vx::Value(vxServiceInfo<VXApplicationServiceProtocol, VXSmartApplicationModuleImpl>())};
}

std::shared_ptr<vx::Window> VXSmartApplicationModuleImpl::window() {
  auto delegate = vx::Application::shared()->delegate();
  if (delegate) {
    if (auto window = delegate->window()) return window;
  }
  auto window = std::make_shared<vx::Window>();
  window->setBackgroundColor(vx_colorWithHex(0xBFBFBF));
  if (auto* appDelegate = dynamic_cast<AppDelegate*>(delegate.get())) appDelegate->setWindow(window);
  return window;
}

bool VXSmartApplicationModuleImpl::application(const vx::Value& application, const vx::Dictionary& launchOptions) {
  try {
    _vx_setupAppearance();
    const auto colors = vxapp::themeColors();
    vxapp::installSearchThemeColors();
    VXSearchBarAppearance::appearance()->setTintColor(colors.m1);
    VXSearchAppearance::appearance()->searchBarAppearance()->setTintColor(colors.m1);
    VXSearchAppearance::appearance()->setSearchTableClass(&VXSearchListViewController::staticClass());
    // The search list's no-result panel wears the theme; the kit cannot
    // read the theme itself.
    VXSearchAppearance::appearance()->setEmptyBackgroundColor(colors.b1);
    VXSearchAppearance::appearance()->setEmptyTextColor(colors.b1Text);
    vxapp::tabStyle("VXSmartApplicationModule.bundle/vx_tab_shadow", colors);
    VXUserNotificationCenter::currentNotificationCenter().setDelegate(
        VXModuleCenter::serviceOf<VXSmartPushNotificationModuleProtocol>());
    sendAppService("configApp:launchOptions:", {application, vx::Value(launchOptions)});
    if (vxapp::userIsLogin()) {
      if (auto notify = notifier()) {
        notify->triggerNotify(vx::Selector("userDidAutoLoginSuccess"), vx::Value(),
                              vx::Value(kVXUserDidAutoLoginSuccessNotification));
      }
    }
    resetRootViewController(mainViewController());
    register3DTouchItem();
    reportStartupTime();
    launchError_.reset();
    return true;
  } catch (const VXModuleConfigError& error) {
    launchError_ = error.reason();
    sayConfigError(error);
    return false;
  }
}

void VXSmartApplicationModuleImpl::reportStartupTime() {
  const double elapsed = vx::Clock::shared()->wallTime().secondsSince1970 - vxProcessStartTime();
  const double ms = std::floor(elapsed * 1000);
  const std::uint64_t milliseconds =
      ms <= 0 ? 0 : ms >= 1.8e19 ? std::numeric_limits<std::uint64_t>::max() : static_cast<std::uint64_t>(ms);
  vxapp::analyticsEvent(kVXEventLaunchFinished, {});
  vxapp::analyticsEvent(kVXEventStartupTime,
                        {{kVXStartupTimeKey, vx::Value(static_cast<std::int64_t>(
                                                 std::min<std::uint64_t>(milliseconds, INT64_MAX)))}});
}

void VXSmartApplicationModuleImpl::_vx_setupAppearance() {
  const auto colors = vxapp::themeColors();
  auto& bar = VXNaviBarAppearance::shareAppearance();
  bar.setNaviBarBackgroundColor(colors.statusBackground);
  // Tints only: the slots keep their edges and fonts, the right slot all of
  // its defaults.
  for (const auto& side : {bar.naviBarBackItem(), bar.naviBarLeftItem()}) {
    side->setNormalTintColor(colors.statusFont);
    side->setDisableTintColor(colors.statusDisable);
    side->setSelectTintColor(colors.statusSelect);
  }
  const auto center = bar.naviBarCenterItem();
  center->setNormalTintColor(colors.centerItem);
  center->setDisableTintColor(colors.centerItemHighlighted);
  center->setSelectTintColor(colors.centerItemSelected);
  bar.setNaviBarSeparatorAlpha(0);
}

std::shared_ptr<vx::ViewController> VXSmartApplicationModuleImpl::mainViewController() {
  auto review = typed<VXReviewModeProtocol>();
  const bool reviewMode = review && review->inAppleReviewMode();

  auto debugger = serviceNamed(kDebuggerProtocol);
  if (askBool(debugger, "needShowLaunchDebugAlert")) {
    auto prompt = controllerFrom(vx::send(debugger, "debugAlertVC"));
    return prompt ? prompt : std::make_shared<vx::ViewController>();
  }
  auto splash = serviceNamed(kSplashProtocol);
  if (!reviewMode && askBool(splash, "enableSplash")) {
    auto page = controllerFrom(vx::send(splash, "splashViewController"));
    return page ? page : std::make_shared<vx::ViewController>();
  }

  std::shared_ptr<vx::ViewController> root;
  if (vxapp::userIsLogin()) {
    auto gesture = typed<VXGesturePasswordProtocol>();
    const bool locked = gesture && gesture->enableGesture();
    auto messages = typed<VXMessageCenterProtocol>();
    if (reviewMode) {
      root = review->singlePanelViewController();
    } else if (locked) {
      root = gesture->gestureViewController();
    } else if (messages && messages->isShowAuthorityManagementPage()) {
      root = messages->authorityManagementViewController();
    } else {
      root = signedInRoot();
    }
  } else {
    vxapp::tabClear();
    root = _vx_loginViewContrller();
  }
  if (!root) root = std::make_shared<vx::ViewController>();
  announceRoot(root);
  return root;
}

std::shared_ptr<vx::ViewController> VXSmartApplicationModuleImpl::signedInRoot() {
  sendAppService("scheduledLocation");
  auto root = vxapp::tabRootController(vxapp::themeColors().b1);
  _vx_fetchUnreadPush();
  return root;
}

void VXSmartApplicationModuleImpl::announceRoot(const std::shared_ptr<vx::ViewController>& root) {
  vx::DispatchQueue::main()->async([root] {
    if (auto notify = notifier()) {
      notify->triggerNotify(vx::Selector(kVXRootViewControllerDidReloaded), vx::Value(vx::ObjectRef(root)));
    }
  });
}

std::shared_ptr<vx::ViewController> VXSmartApplicationModuleImpl::_vx_loginViewContrller() {
  auto login = VXModuleCenter::serviceOf<VXModuleMainLoginProtocol>();
  if (!login) throw VXModuleConfigError(kVXMainLoginMissingReason);
  if (!answers(login, "mainLoginViewController")) return std::make_shared<vx::ViewController>();
  auto controller = controllerFrom(vx::send(login, "mainLoginViewController"));
  return controller ? controller : std::make_shared<vx::ViewController>();
}

void VXSmartApplicationModuleImpl::resetRootViewController(const std::shared_ptr<vx::ViewController>& controller) {
  auto window = this->window();
  const auto current = window->rootViewController();
  // Take down what is presented over the current screens.
  auto step = vxTopViewController();
  while (step && step != current) {
    std::shared_ptr<vx::ViewController> next;
    if (auto presenting = step->presentingViewController()) {
      step->dismiss(false);
      next = presenting;
    } else {
      next = step->parentRef();
    }
    step = next;
  }

  std::shared_ptr<vx::ViewController> root = controller ? controller : std::make_shared<vx::ViewController>();
  if (!std::dynamic_pointer_cast<vx::TabBarController>(root) && !std::dynamic_pointer_cast<vx::NavigationController>(root)) {
    root = VXAppNavigationController::initWithRootViewController(root);
  }
  window->setRootViewController(root);
  window->makeKeyAndVisible();
}

void VXSmartApplicationModuleImpl::reloadRootViewController() {
  auto& center = vx::NotificationCenter::defaultCenter();
  center.post(kVXBefordReloadApplication);
  try {
    resetRootViewController(mainViewController());
  } catch (const VXModuleConfigError& error) {
    sayConfigError(error);
  }
  center.post(kVXAfterReloadApplication);
}

std::shared_ptr<vx::ViewController> VXSmartApplicationModuleImpl::currentRootViewController() {
  return window()->rootViewController();
}

bool VXSmartApplicationModuleImpl::shouldOpenRouteWithScheme(const vx::Value& scheme, const std::string& host,
                                                             const std::string& path, const vx::Dictionary& params) {
  std::string route = scheme.isString() ? scheme.asString() + "://" : std::string();
  route += host;
  route += path;
  auto reopen = [route, params] {
    if (auto service = routes()) service->openRoute(route, params);
  };

  auto debugger = serviceNamed(kDebuggerProtocol);
  if (askBool(debugger, "isShowingDebugAlertVC")) {
    if (answers(debugger, "agreeTask:")) vx::send(debugger, "agreeTask:", {boxed(reopen)});
    return false;
  }
  auto gesture = typed<VXGesturePasswordProtocol>();
  if (gesture && gesture->isScreenUnlock()) {
    gesture->unlockTask(reopen);
    return false;
  }
  auto splash = serviceNamed(kSplashProtocol);
  if (askBool(splash, "isShowing")) {
    if (answers(splash, "setFinishTask:")) vx::send(splash, "setFinishTask:", {boxed(reopen)});
    return false;
  }
  return true;
}

void VXSmartApplicationModuleImpl::register3DTouchItem() {
  auto voice = typed<VXVoiceServiceProtocol>();
  const bool withVoice = voice && voice->enabled(vxapp::iflyAppKey(), vxapp::ggAppKey());
  std::vector<vx::ShortcutItem> items;
  for (const auto& action : kQuickActions) {
    if (std::string_view(action.type) == kVXApplication3DTouchVoice && !withVoice) continue;
    vx::ShortcutItem item;
    item.type = action.type;
    item.localizedTitle = vx_localized(action.titleKey);
    item.iconName = action.icon;
    items.push_back(std::move(item));
  }
  vx::Application::shared()->setShortcutItems(std::move(items));
}

void VXSmartApplicationModuleImpl::performActionForShortcutItem(const vx::ShortcutItem& item,
                                                                std::function<void(bool)> completion) {
  bool handled = false;
  if (vxapp::userIsLogin()) {
    for (const auto& action : kQuickActions) {
      if (item.type != action.type) continue;
      if (auto service = routes()) handled = service->openRoute(action.route, vx::Dictionary{});
      break;
    }
  }
  if (completion) completion(handled);
}

void VXSmartApplicationModuleImpl::applicationDidBecomeActive() {
  vxapp::analyticsEvent(kVXEventBecameActive);
  const std::string language = vxSystemLanguage();
  if (vxapp::keyValueString(kVXLastLanguageKey) != language) {
    vxapp::setKeyValueString(kVXLastLanguageKey, language);
    vxapp::analyticsEvent(kVXEventLanguageChanged);
  }
}

bool VXSmartApplicationModuleImpl::openURL(const std::string& url, const vx::Dictionary& options) {
  const auto parsed = VXURL::URLWithString(url);
  const std::string scheme = parsed ? lowered(parsed->vx_scheme().value_or("")) : std::string();
  const std::string appScheme = lowered(vxapp::appScheme());
  if (!scheme.empty() && scheme == appScheme) {
    {
      std::lock_guard lock(processMutex());
      if (lastOpenedURL() == url) return true;
      lastOpenedURL() = url;
      lastOpenedURLClearing().cancel();
      // Cleared a second later, unless a newer address took its place.
      lastOpenedURLClearing() = vx::DispatchQueue::main()->after(vx::durationFromSeconds(1), [url] {
        std::lock_guard inner(processMutex());
        if (lastOpenedURL() == url) lastOpenedURL().reset();
      });
    }
    if (auto service = routes()) service->openRoute(url, options);
    return true;
  }
  if (startsWith(scheme, "amzn")) {
    auto amzn = typed<VXAmznOpenURLProtocol>();
    return amzn && amzn->openURL(url, options);
  }
  auto social = typed<VXSocialModuleProtocol>();
  auto speaker = typed<VXRCTSpeakerProtocol>();
  if (speaker && speaker->openURL(url, options)) {
    if (startsWith(scheme, "wx")) return social && social->openURL(vx::Value(), url, options);
    return true;
  }
  return social && social->openURL(vx::Value(), url, options);
}

bool VXSmartApplicationModuleImpl::continueUserActivity(const std::string& activityType, const std::string& webURL) {
  const vx::Dictionary params{{"activityType", vx::Value(activityType)}, {"webUrl", vx::Value(webURL)}};
  if (activityType == kVXActivityTypeBrowsingWeb) {
    const auto url = VXURL::URLWithString(webURL);
    const std::string path = url ? url->vx_path().value_or("") : std::string();
    auto service = routes();
    if (path.find("triple/alexa") != std::string::npos) {
      if (service) service->openRoute("vx_alexa_binding", params);
    } else if (path.find("/flip") != std::string::npos) {
      return service && service->openRoute("vx_google_binding", params);
    } else if (path == "/triple/fromalexa") {
      if (service) service->openRoute("vx_alexa_binding", vx::Dictionary{});
    } else if (url) {
      const vx::Value link = url->vx_valueForQueryKey("link");
      if (vx_isStringAndNotEmpty(link)) {
        const std::string route = vx_urlDecode(link.asString()).value_or(link.asString());
        if (service && isInAppRoute(route)) service->openRoute(route, params);
      }
    }
  }
  if (auto social = typed<VXSocialModuleProtocol>()) social->continueUserActivity(vx::Value(), vx::Value(params));
  return true;
}

void VXSmartApplicationModuleImpl::didRegisterForRemoteNotificationsWithDeviceToken(const vx::Bytes& deviceToken) {
  if (auto push = typed<VXSmartPushNotificationModuleProtocol>()) {
    push->didRegisterForRemoteNotificationsWithDeviceToken(deviceToken);
  } else {
    vxapp::sdkSetDeviceToken(deviceToken, std::nullopt);
  }
}

void VXSmartApplicationModuleImpl::didFailToRegisterForRemoteNotificationsWithError(const vx::Error& error) {
  if (auto push = typed<VXSmartPushNotificationModuleProtocol>()) {
    push->didFailToRegisterForRemoteNotificationsWithError(error);
  } else {
    vxapp::sdkSetDeviceToken(std::nullopt, error);
  }
}

void VXSmartApplicationModuleImpl::didReceiveLocalNotification(const vx::Dictionary& userInfo) {
  if (auto push = typed<VXSmartPushNotificationModuleProtocol>()) push->didReceiveRemoteNotification(userInfo, nullptr);
}

void VXSmartApplicationModuleImpl::didReceiveRemoteNotification(
    const vx::Dictionary& userInfo, std::function<void(vx::BackgroundFetchResult)> completion) {
  if (auto push = typed<VXSmartPushNotificationModuleProtocol>()) {
    push->didReceiveRemoteNotification(userInfo, std::move(completion));
  } else if (completion) {
    // The system waits for an answer; nobody handled the push.
    completion(vx::BackgroundFetchResult::noData);
  }
}

void VXSmartApplicationModuleImpl::_vx_fetchUnreadPush() {
  if (!VXUserNotificationCenter::currentNotificationCenter().allowsAnyNotificationType()) return;
  auto confirm = typed<VXPushConfirmProtocol>();
  if (!confirm) return;
  const auto uid = vxapp::userUid();
  auto process = [](VXNotificationContent& content) {
    const vx::Value ts = vx_safeObjectForKey(vx::Value(content.userInfo), "ts");
    if (!vx_isStringAndNotEmpty(ts)) return;
    vx::DateFormatter formatter;
    formatter.setDateStyle(vx::DateFormatter::Style::None);
    formatter.setTimeStyle(vx::DateFormatter::Style::Short);
    const double milliseconds = std::strtod(ts.asString().c_str(), nullptr);
    const std::string time = formatter.stringFromDate(vx::Date{milliseconds / 1000});
    content.title = "[" + time + "]" + content.title;
  };
  auto success = [uid](const std::vector<VXNotificationRequest>& requests) {
    // A push of the previous account is not shown to the next one.
    if (vxapp::userUid() != uid || requests.empty()) return;
    for (const auto& request : requests) VXUserNotificationCenter::currentNotificationCenter().addNotificationRequest(request);
  };
  confirm->fetchUnconfirmedRemoteNotificationWithReceived({}, process, success, [](const vx::Error&) {});
}

std::optional<std::string> VXSmartApplicationModuleImpl::lastOpenedApplicationURL() {
  std::lock_guard lock(processMutex());
  return lastOpenedURL();
}

void VXSmartApplicationModuleImpl::resetForTesting() {
  std::lock_guard lock(processMutex());
  lastOpenedURL().reset();
  lastOpenedURLClearing().cancel();
  processStart().reset();
}
