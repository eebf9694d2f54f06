#include "vx/ui/Application.h"

#include <algorithm>
#include <cctype>
#include <limits>

#include "vx/sys/Clock.h"
#include "vx/sys/RunLoop.h"
#include "vx/ui/NavigationController.h"
#include "vx/ui/PresentationController.h"
#include "vx/ui/Screen.h"
#include "vx/ui/TabBarController.h"
#include "vx/ui/Window.h"

namespace vx {

namespace {

std::shared_ptr<Application>& sharedSlot() {
  static std::shared_ptr<Application> app;
  return app;
}

std::string lowercaseScheme(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

std::string schemeOf(const std::string& url) {
  auto colon = url.find(':');
  if (colon == std::string::npos || colon == 0) return {};
  std::string scheme = url.substr(0, colon);
  bool valid = std::isalpha(static_cast<unsigned char>(scheme[0])) != 0 &&
               std::all_of(scheme.begin(), scheme.end(), [](unsigned char c) {
                 return std::isalnum(c) || c == '+' || c == '-' || c == '.';
               });
  return valid ? lowercaseScheme(scheme) : std::string();
}

double monotonicSeconds() {
  return std::chrono::duration<double>(Clock::shared()->now().time_since_epoch()).count();
}

// The controller on top of `vc`: what it presents, then what it shows.
std::shared_ptr<ViewController> topOf(std::shared_ptr<ViewController> vc) {
  while (vc) {
    if (auto presented = vc->presentedViewController(); presented && presented != vc) {
      vc = presented;
    } else if (auto* nav = dynamic_cast<NavigationController*>(vc.get()); nav && nav->topViewController()) {
      vc = nav->topViewController();
    } else if (auto* tabs = dynamic_cast<TabBarController*>(vc.get()); tabs && tabs->selectedViewController()) {
      vc = tabs->selectedViewController();
    } else {
      break;
    }
  }
  return vc;
}

// The controller that decides the status bar: from the root through what
// is presented over full screen (or captures the status bar), then down
// the child-for-status-bar chain.
const ViewController* statusBarController(bool forHidden) {
  auto window = Window::keyWindow();
  if (!window) return nullptr;
  std::shared_ptr<ViewController> vc = window->rootViewController();
  if (!vc) return nullptr;
  while (auto presented = vc->presentedViewController()) {
    if (presented == vc) break;
    auto presentation = presented->presentationController();
    bool takesOver = presented->modalPresentationCapturesStatusBarAppearance() ||
                     (presentation && (presentation->presentationStyle() == ModalPresentationStyle::fullScreen ||
                                       presentation->presentationStyle() == ModalPresentationStyle::overFullScreen));
    if (!takesOver || presented->isBeingDismissed()) break;
    vc = presented;
  }
  const ViewController* current = vc.get();
  for (int depth = 0; current && depth < 64; ++depth) {
    const ViewController* child =
        forHidden ? current->childViewControllerForStatusBarHidden() : current->childViewControllerForStatusBarStyle();
    if (!child || child == current) break;
    current = child;
  }
  return current;
}

}  // namespace

std::shared_ptr<Application> Application::shared() {
  auto& app = sharedSlot();
  if (!app) {
    app = std::make_shared<Application>();
    app->observeLifecycle();
    Window::setApplicationResponder(app);
  }
  return app;
}

void Application::resetForTesting() {
  sharedSlot().reset();
  ApplicationLifecycle::resetForTesting();
}

Application::Application() = default;
Application::~Application() = default;

void Application::observeLifecycle() {
  auto& center = NotificationCenter::defaultCenter();
  std::weak_ptr<Object> weak = weak_from_this();
  auto forward = [&center, weak, this](const char* name, void (ApplicationDelegate::*method)(Application&)) {
    observers_.push_back(center.addObserver(name, [weak, method](const Notification&) {
      auto self = std::static_pointer_cast<Application>(weak.lock());
      if (!self || !self->delegate_) return;
      auto delegate = self->delegate_;
      ((*delegate).*method)(*self);
    }));
  };
  forward(kApplicationDidBecomeActiveNotification, &ApplicationDelegate::didBecomeActive);
  forward(kApplicationWillResignActiveNotification, &ApplicationDelegate::willResignActive);
  forward(kApplicationDidEnterBackgroundNotification, &ApplicationDelegate::didEnterBackground);
  forward(kApplicationWillEnterForegroundNotification, &ApplicationDelegate::willEnterForeground);
  forward(kApplicationWillTerminateNotification, &ApplicationDelegate::willTerminate);
  forward(kApplicationDidReceiveMemoryWarningNotification, &ApplicationDelegate::didReceiveMemoryWarning);
  // The background allowance counts from entering the background.
  observers_.push_back(center.addObserver(kApplicationDidEnterBackgroundNotification, [weak](const Notification&) {
    if (auto self = std::static_pointer_cast<Application>(weak.lock())) self->backgroundSince_ = monotonicSeconds();
  }));
  observers_.push_back(center.addObserver(kApplicationWillEnterForegroundNotification, [weak](const Notification&) {
    if (auto self = std::static_pointer_cast<Application>(weak.lock())) self->backgroundSince_ = -1;
  }));
}

bool Application::launch(const Dictionary& options) {
  bool result = true;
  if (auto delegate = delegate_) result = delegate->didFinishLaunching(*this, options);
  ApplicationLifecycle::setState(ApplicationState::Active);
  return result;
}

// ---- Windows

std::vector<std::shared_ptr<Window>> Application::windows() const { return Window::windows(); }

std::shared_ptr<Window> Application::keyWindow() const { return Window::keyWindow(); }

std::shared_ptr<ViewController> Application::topViewController() const {
  auto window = Window::keyWindow();
  return window ? topOf(window->rootViewController()) : nullptr;
}

// ---- URLs

void Application::registerOpenableScheme(std::string scheme) {
  scheme = lowercaseScheme(std::move(scheme));
  if (std::find(openableSchemes_.begin(), openableSchemes_.end(), scheme) == openableSchemes_.end()) {
    openableSchemes_.push_back(std::move(scheme));
  }
}

bool Application::canOpenURL(const std::string& url) const {
  std::string scheme = schemeOf(url);
  if (scheme.empty()) return false;
  if (scheme == "http" || scheme == "https") return true;
  return std::find(openableSchemes_.begin(), openableSchemes_.end(), scheme) != openableSchemes_.end();
}

void Application::openURL(const std::string& url, const Dictionary& options, std::function<void(bool)> completion) {
  bool success = openHandler_ ? openHandler_(url, options) : canOpenURL(url);
  opened_.push_back({url, options, success});
  if (completion) {
    RunLoop::main().post([completion = std::move(completion), success] { completion(success); });
  }
}

bool Application::deliverURL(const std::string& url, const Dictionary& options) {
  auto delegate = delegate_;
  return delegate && delegate->openURL(*this, url, options);
}

bool Application::deliverUserActivity(const std::string& activityType, const std::string& webURL) {
  auto delegate = delegate_;
  return delegate && delegate->continueUserActivity(*this, activityType, webURL);
}

void Application::deliverShortcutItem(const ShortcutItem& item, std::function<void(bool)> completion) {
  auto delegate = delegate_;
  if (!delegate) {
    if (completion) completion(false);
    return;
  }
  delegate->performActionForShortcutItem(*this, item, std::move(completion));
}

void Application::deliverRemoteNotification(const Dictionary& userInfo,
                                            std::function<void(BackgroundFetchResult)> completion) {
  auto delegate = delegate_;
  if (!delegate) {
    if (completion) completion(BackgroundFetchResult::noData);
    return;
  }
  delegate->didReceiveRemoteNotification(*this, userInfo, std::move(completion));
}

void Application::deliverLocalNotification(const Dictionary& userInfo) {
  if (auto delegate = delegate_) delegate->didReceiveLocalNotification(*this, userInfo);
}

// ---- Remote notifications

void Application::registerForRemoteNotifications() {
  registrationPending_ = true;
  std::weak_ptr<Object> weak = weak_from_this();
  RunLoop::main().post([weak] {
    if (auto self = std::static_pointer_cast<Application>(weak.lock())) self->deliverRegistrationIfReady();
  });
}

void Application::unregisterForRemoteNotifications() {
  registered_ = false;
  registrationPending_ = false;
}

void Application::injectRemoteNotificationToken(Bytes token) {
  token_ = std::move(token);
  tokenError_.reset();
  deliverRegistrationIfReady();
}

void Application::injectRemoteNotificationError(Error error) {
  tokenError_ = std::move(error);
  token_.reset();
  deliverRegistrationIfReady();
}

void Application::deliverRegistrationIfReady() {
  if (!registrationPending_ || (!token_ && !tokenError_)) return;
  registrationPending_ = false;
  auto delegate = delegate_;
  if (token_) {
    registered_ = true;
    if (delegate) delegate->didRegisterForRemoteNotifications(*this, *token_);
  } else {
    registered_ = false;
    if (delegate) delegate->didFailToRegisterForRemoteNotifications(*this, *tokenError_);
  }
}

// ---- Status bar

void Application::setStatusBarStyle(StatusBarStyle style, bool /*animated*/) { statusBarStyle_ = style; }

void Application::setStatusBarHidden(bool hidden, bool /*animated*/) { statusBarHidden_ = hidden; }

StatusBarStyle Application::effectiveStatusBarStyle() const {
  if (!controllerBasedStatusBar_) return statusBarStyle_;
  const ViewController* vc = statusBarController(false);
  return vc ? vc->preferredStatusBarStyle() : statusBarStyle_;
}

bool Application::effectiveStatusBarHidden() const {
  if (!controllerBasedStatusBar_) return statusBarHidden_;
  const ViewController* vc = statusBarController(true);
  return vc ? vc->prefersStatusBarHidden() : statusBarHidden_;
}

double Application::statusBarHeight() const {
  if (effectiveStatusBarHidden()) return 0;
  auto window = Window::keyWindow();
  return window ? window->windowSafeAreaInsets().top : Screen::main()->safeAreaInsets().top;
}

// ---- Background tasks

Application::BackgroundTaskId Application::beginBackgroundTask(std::string name,
                                                              std::function<void()> expirationHandler) {
  BackgroundTaskId id = nextTask_++;
  tasks_.push_back({id, std::move(name), std::move(expirationHandler)});
  return id;
}

void Application::endBackgroundTask(BackgroundTaskId id) {
  std::erase_if(tasks_, [id](const Task& task) { return task.id == id; });
}

void Application::expireBackgroundTasks() {
  // Handlers usually end their task; walk a copy.
  auto tasks = tasks_;
  for (auto& task : tasks) {
    bool stillOpen = std::any_of(tasks_.begin(), tasks_.end(), [&](const Task& t) { return t.id == task.id; });
    if (stillOpen && task.expiration) task.expiration();
  }
}

double Application::backgroundTimeRemaining() const {
  if (ApplicationLifecycle::state() != ApplicationState::Background || backgroundSince_ < 0) {
    return std::numeric_limits<double>::max();
  }
  return std::max(0.0, kBackgroundTimeAllowance - (monotonicSeconds() - backgroundSince_));
}

}  // namespace vx
