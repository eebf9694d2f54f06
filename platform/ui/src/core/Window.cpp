#include "vx/ui/Window.h"

#include <utility>

#include <algorithm>

#include "vx/sys/NotificationCenter.h"
#include "vx/ui/Screen.h"

namespace vx {

namespace {

struct WindowRegistry {
  std::vector<std::shared_ptr<Window>> shown;
  std::weak_ptr<Window> key;
  // Earlier key windows, most recent last: the key returns to them.
  std::vector<std::weak_ptr<Window>> keyHistory;
  std::uint64_t nextOrder = 1;
  Window::RootViewControllerHook rootHook;
  Window::EventDispatcher dispatcher;
  std::weak_ptr<Responder> application;
};

WindowRegistry& registry() {
  static WindowRegistry r;
  return r;
}

}  // namespace

Window::Window() : Window(Screen::main()->bounds()) {}

Window::Window(const Rect& frame) : View(frame) {
  // Windows start hidden, as on the phone.
  layer().setHidden(true);
}

Window::~Window() = default;

void Window::setWindowLevel(double level) { level_ = level; }

void Window::makeKeyAndVisible() {
  setHidden(false);
  makeKeyWindow();
}

void Window::makeKeyWindow() {
  auto& r = registry();
  auto self = std::static_pointer_cast<Window>(shared());
  auto old = r.key.lock();
  if (old == self) return;
  if (old) {
    r.keyHistory.push_back(old);
    old->resignKeyWindow();
  }
  r.key = self;
  becomeKeyWindow();
}

bool Window::isKeyWindow() const { return registry().key.lock().get() == this; }

void Window::setRootViewController(std::shared_ptr<ViewController> controller) {
  if (controller == rootViewController_) return;
  auto previous = std::move(rootViewController_);
  rootViewController_ = std::move(controller);
  if (auto& hook = registry().rootHook) hook(*this, previous, rootViewController_);
}

Window::RootViewControllerHook Window::setRootViewControllerHook(RootViewControllerHook hook) {
  return std::exchange(registry().rootHook, std::move(hook));
}

std::shared_ptr<Screen> Window::screen() const { return Screen::main(); }

std::shared_ptr<Window> Window::keyWindow() { return registry().key.lock(); }

std::vector<std::shared_ptr<Window>> Window::windows() {
  auto list = registry().shown;
  std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
    if (a->level_ != b->level_) return a->level_ < b->level_;
    return a->shownOrder_ < b->shownOrder_;
  });
  return list;
}

std::shared_ptr<Window> Window::windowAtPoint(Point screenPoint) {
  auto list = windows();
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    auto& window = *it;
    Point local = window->layer().convertPointFromSuperlayer(screenPoint);
    if (window->hitTest(local, nullptr)) return window;
  }
  return nullptr;
}

void Window::didChangeHidden() {
  auto keep = weak_from_this().lock();  // hiding drops the registry's reference
  if (isHidden()) {
    unregisterShown();
  } else {
    registerShown();
  }
  notifyWindowVisibility(!isHidden());
  if (keep) {
    NotificationCenter::defaultCenter().post(
        isHidden() ? kWindowDidBecomeHiddenNotification : kWindowDidBecomeVisibleNotification, Value(ObjectRef(keep)));
  }
}

void Window::registerShown() {
  auto self = std::dynamic_pointer_cast<Window>(weak_from_this().lock());
  if (!self) return;
  auto& r = registry();
  if (std::find(r.shown.begin(), r.shown.end(), self) != r.shown.end()) return;
  shownOrder_ = r.nextOrder++;
  r.shown.push_back(self);
  updateTraitsIfNeeded();
  setNeedsLayout();
}

void Window::unregisterShown() {
  auto& r = registry();
  auto it = std::find_if(r.shown.begin(), r.shown.end(), [this](const auto& w) { return w.get() == this; });
  if (it == r.shown.end()) return;
  // Keep ourselves alive until the bookkeeping is done.
  auto self = *it;
  r.shown.erase(it);
  if (r.key.lock() == self) {
    r.key.reset();
    resignKeyWindow();
    while (!r.keyHistory.empty()) {
      auto candidate = r.keyHistory.back().lock();
      r.keyHistory.pop_back();
      if (candidate && candidate != self && !candidate->isHidden()) {
        r.key = candidate;
        candidate->becomeKeyWindow();
        break;
      }
    }
  }
  std::erase_if(r.keyHistory, [&self](const auto& w) { return w.expired() || w.lock() == self; });
}

void Window::sendEvent(const Event& event) {
  if (auto& dispatcher = registry().dispatcher) {
    dispatcher(*this, event);
    return;
  }
  for (const auto& touch : event.touchesForWindow(this)) {
    auto view = touch->view();
    if (!view) continue;
    TouchList one{touch};
    switch (touch->phase()) {
      case TouchPhase::began: view->touchesBegan(one, &event); break;
      case TouchPhase::moved: view->touchesMoved(one, &event); break;
      case TouchPhase::ended: view->touchesEnded(one, &event); break;
      case TouchPhase::cancelled: view->touchesCancelled(one, &event); break;
      case TouchPhase::stationary: break;
    }
  }
}

void Window::setEventDispatcher(EventDispatcher dispatcher) { registry().dispatcher = std::move(dispatcher); }

void Window::setApplicationResponder(std::weak_ptr<Responder> responder) {
  registry().application = std::move(responder);
}

std::shared_ptr<View> Window::hitTest(Point p, const Event* event) {
  layoutIfNeeded();
  return View::hitTest(p, event);
}

Responder* Window::nextResponder() const {
  // The application object lives for the whole process.
  auto app = registry().application.lock();
  return app.get();
}

EdgeInsets Window::windowSafeAreaInsets() const {
  auto screen = Screen::main();
  Rect safe = screen->bounds().insetBy(screen->safeAreaInsets());
  Rect mine = frame();
  if (safe.isNull()) return {};
  return {std::max(0.0, safe.minY() - mine.minY()), std::max(0.0, safe.minX() - mine.minX()),
          std::max(0.0, mine.maxY() - safe.maxY()), std::max(0.0, mine.maxX() - safe.maxX())};
}

void Window::resetForTesting() {
  auto& r = registry();
  auto shown = std::move(r.shown);
  r.shown.clear();
  for (auto& window : shown) window->layer().setHidden(true);
  r.key.reset();
  r.keyHistory.clear();
}

}  // namespace vx
