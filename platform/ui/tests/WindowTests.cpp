#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "CoreTestFixture.h"
#include "vx/ui/Screen.h"
#include "vx/ui/ViewController.h"
#include "vx/ui/Window.h"
#include "vx/sys/NotificationCenter.h"

namespace vx {
namespace {

using testing::UICoreTest;

std::vector<Window*> raw(const std::vector<std::shared_ptr<Window>>& list) {
  std::vector<Window*> out;
  for (auto& w : list) out.push_back(w.get());
  return out;
}

class WindowTest : public UICoreTest {};

TEST_F(WindowTest, WindowsStartHiddenAndFillTheScreen) {
  auto window = std::make_shared<Window>();
  EXPECT_TRUE(window->isHidden());
  EXPECT_EQ(window->frame(), (Rect{0, 0, 375, 812}));
  EXPECT_TRUE(Window::windows().empty());
  EXPECT_EQ(Window::keyWindow(), nullptr);
  EXPECT_EQ(window->window(), window.get());
  EXPECT_EQ(window->screen(), Screen::main());
}

TEST_F(WindowTest, ShownWindowsAreOrderedByLevelThenByShowing) {
  auto alert = makeWindow(WindowLevel::alert);
  auto main = makeWindow();
  auto status = makeWindow(WindowLevel::statusBar);
  auto second = makeWindow();
  EXPECT_EQ(raw(Window::windows()), (std::vector<Window*>{main.get(), second.get(), status.get(), alert.get()}));
  alert->setHidden(true);
  EXPECT_EQ(Window::windows().size(), 3u);
  alert->setHidden(false);  // shown again: latest among its level
  EXPECT_EQ(Window::windows().back(), alert);
}

TEST_F(WindowTest, KeyReturnsToTheLastKeyWindowStillShown) {
  struct KeyLog : Window {
    std::vector<std::string>* log;
    std::string name;
    KeyLog(std::vector<std::string>* l, std::string n) : log(l), name(std::move(n)) {}
    void becomeKeyWindow() override { log->push_back(name + "+"); }
    void resignKeyWindow() override { log->push_back(name + "-"); }
  };
  std::vector<std::string> log;
  auto main = std::make_shared<KeyLog>(&log, "main");
  auto sheet = std::make_shared<KeyLog>(&log, "sheet");
  auto alert = std::make_shared<KeyLog>(&log, "alert");
  main->makeKeyAndVisible();
  sheet->makeKeyAndVisible();
  alert->makeKeyAndVisible();
  EXPECT_TRUE(alert->isKeyWindow());
  sheet->setHidden(true);  // not key: nothing moves
  EXPECT_EQ(Window::keyWindow(), alert);
  alert->setHidden(true);  // the sheet is hidden, so the key goes back to main
  EXPECT_EQ(Window::keyWindow(), main);
  EXPECT_EQ(log, (std::vector<std::string>{"main+", "main-", "sheet+", "sheet-", "alert+", "alert-", "main+"}));
  main->setHidden(true);
  EXPECT_EQ(Window::keyWindow(), nullptr);
}

TEST_F(WindowTest, ShownWindowsStayAliveUntilHidden) {
  std::weak_ptr<Window> weak;
  {
    auto window = makeWindow();
    weak = window;
  }
  ASSERT_FALSE(weak.expired());
  weak.lock()->setHidden(true);
  EXPECT_TRUE(weak.expired());
}

TEST_F(WindowTest, RootViewControllerGoesThroughTheHook) {
  auto window = makeWindow();
  auto first = std::make_shared<ViewController>();
  auto second = std::make_shared<ViewController>();
  std::vector<std::pair<ViewController*, ViewController*>> calls;
  auto installed = Window::setRootViewControllerHook(
      [&calls](Window&, const std::shared_ptr<ViewController>& previous, const std::shared_ptr<ViewController>& now) {
        calls.emplace_back(previous.get(), now.get());
      });
  window->setRootViewController(first);
  window->setRootViewController(first);
  window->setRootViewController(second);
  Window::setRootViewControllerHook(std::move(installed));
  EXPECT_EQ(window->rootViewController(), second);
  EXPECT_EQ(calls, (std::vector<std::pair<ViewController*, ViewController*>>{{nullptr, first.get()},
                                                                             {first.get(), second.get()}}));
}

TEST_F(WindowTest, OwnersHearWhenTheWindowIsShownOrHidden) {
  struct Owner : Responder, ViewOwnerHooks {
    std::vector<bool> seen;
    void ownedViewWindowVisibilityDidChange(bool visible) override { seen.push_back(visible); }
  };
  auto window = std::make_shared<Window>();
  auto root = std::make_shared<View>();
  auto inner = std::make_shared<View>();
  window->addSubview(root);
  root->addSubview(inner);
  auto rootOwner = std::make_shared<Owner>(), innerOwner = std::make_shared<Owner>();
  root->setOwningController(rootOwner);
  inner->setOwningController(innerOwner);
  window->makeKeyAndVisible();
  window->setHidden(true);
  EXPECT_EQ(rootOwner->seen, (std::vector<bool>{true, false}));
  EXPECT_EQ(innerOwner->seen, (std::vector<bool>{true, false}));
}

TEST_F(WindowTest, ShowingAWindowIsAnnouncedWithTheWindow) {
  std::vector<const Object*> shown;
  auto token = NotificationCenter::defaultCenter().addObserver(
      kWindowDidBecomeVisibleNotification, [&](const Notification& n) { shown.push_back(n.object.asObject().get()); });
  auto window = std::make_shared<Window>();
  window->makeKeyAndVisible();
  window->setHidden(true);
  window->setHidden(false);
  EXPECT_EQ(shown, (std::vector<const Object*>{window.get(), window.get()}));
  window->setHidden(true);
}

TEST_F(WindowTest, HidingAShownWindowIsAnnouncedWithTheWindow) {
  std::vector<std::string> heard;
  auto& center = NotificationCenter::defaultCenter();
  auto window = std::make_shared<Window>();
  auto note = [&](const char* what) {
    return [&heard, what, &window](const Notification& n) {
      heard.push_back(std::string(what) + (n.object.asObject().get() == window.get() ? " window" : " other"));
      // Still on the list of shown windows when visible, off it when hidden.
      auto shown = Window::windows();
      bool listed = std::find(shown.begin(), shown.end(), window) != shown.end();
      if (listed != (std::string(what) == "visible")) heard.push_back("listed wrongly");
    };
  };
  auto visible = center.addObserver(kWindowDidBecomeVisibleNotification, note("visible"));
  auto hidden = center.addObserver(kWindowDidBecomeHiddenNotification, note("hidden"));

  window->setHidden(true);  // never shown: no change, nothing to announce
  window->makeKeyAndVisible();
  window->setHidden(true);
  window->setHidden(true);  // already hidden
  window->setHidden(false);
  window->setHidden(true);
  EXPECT_EQ(heard, (std::vector<std::string>{"visible window", "hidden window", "visible window", "hidden window"}));
}

TEST_F(WindowTest, WindowAtPointIsTheTopmostThatTakesTheTouch) {
  auto main = makeWindow();
  auto banner = std::make_shared<Window>(Rect{0, 0, 375, 100});
  banner->setWindowLevel(WindowLevel::statusBar);
  banner->makeKeyAndVisible();
  EXPECT_EQ(Window::windowAtPoint({10, 50}), banner);
  EXPECT_EQ(Window::windowAtPoint({10, 150}), main);
  banner->setUserInteractionEnabled(false);
  EXPECT_EQ(Window::windowAtPoint({10, 50}), main);
  EXPECT_EQ(Window::windowAtPoint({10, 900}), nullptr);
}

TEST_F(WindowTest, HitTestingLaysOutFirst) {
  auto window = makeWindow();
  auto parent = std::make_shared<View>(Rect{0, 0, 375, 812});
  auto button = std::make_shared<View>();
  window->addSubview(parent);
  parent->addSubview(button);
  LayoutConstraint::activate({
      button->topAnchor().constraintEqualTo(parent->topAnchor(), 100),
      button->leftAnchor().constraintEqualTo(parent->leftAnchor(), 100),
      button->widthAnchor().constraintEqualToConstant(50),
      button->heightAnchor().constraintEqualToConstant(50),
  });
  // No run-loop turn yet: the hit test must see the constrained frame.
  EXPECT_EQ(window->hitTest({120, 120}, nullptr), button);
}

TEST_F(WindowTest, SafeAreaFollowsTheScreenAndTheWindowFrame) {
  auto window = makeWindow();
  EXPECT_EQ(window->safeAreaInsets(), (EdgeInsets{44, 0, 34, 0}));
  Screen::main()->setSafeAreaInsets({20, 0, 0, 0});
  EXPECT_EQ(window->safeAreaInsets(), (EdgeInsets{20, 0, 0, 0}));
  auto lower = std::make_shared<Window>(Rect{0, 412, 375, 400});
  EXPECT_EQ(lower->safeAreaInsets(), EdgeInsets{});
  Screen::main()->resetToDefaults();
  EXPECT_EQ(lower->safeAreaInsets(), (EdgeInsets{0, 0, 34, 0}));
}

TEST_F(WindowTest, ScreenDefaultsAndSettings) {
  auto screen = Screen::main();
  EXPECT_EQ(screen->bounds(), (Rect{0, 0, 375, 812}));
  EXPECT_EQ(screen->scale(), 3.0);
  EXPECT_EQ(screen->nativeBounds(), (Rect{0, 0, 1125, 2436}));
  screen->setSize({414, 896});
  screen->setScale(0);  // refused
  EXPECT_EQ(screen->bounds().size, (Size{414, 896}));
  EXPECT_EQ(screen->scale(), 3.0);
  screen->setScale(2);
  auto window = makeWindow();
  EXPECT_EQ(window->traitCollection().displayScale, 2.0);
}

TEST_F(WindowTest, EventsReachTheTouchedViewsOrTheDispatcher) {
  struct Sink : View {
    using View::View;
    std::vector<TouchPhase> phases;
    Point location;
    void touchesBegan(const TouchList& t, const Event*) override {
      phases.push_back(TouchPhase::began);
      location = t[0]->locationInView(this);
    }
    void touchesEnded(const TouchList&, const Event*) override { phases.push_back(TouchPhase::ended); }
  };
  auto window = makeWindow();
  auto sink = std::make_shared<Sink>(Rect{100, 100, 50, 50});
  window->addSubview(sink);
  auto touch = std::make_shared<Touch>();
  touch->setWindow(window);
  touch->setLocationInWindow({110, 120});
  touch->setView(window->hitTest(touch->locationInWindow(), nullptr));
  Event event(EventType::touches);
  event.addTouch(touch);
  window->sendEvent(event);
  touch->setPhase(TouchPhase::ended);
  window->sendEvent(event);
  EXPECT_EQ(sink->phases, (std::vector<TouchPhase>{TouchPhase::began, TouchPhase::ended}));
  EXPECT_EQ(sink->location, (Point{10, 20}));
  EXPECT_EQ(event.touchesForView(sink.get()).size(), 1u);

  int dispatched = 0;
  Window::setEventDispatcher([&dispatched](Window&, const Event&) { ++dispatched; });
  window->sendEvent(event);
  Window::setEventDispatcher(nullptr);
  EXPECT_EQ(dispatched, 1);
  EXPECT_EQ(sink->phases.size(), 2u);
}

TEST_F(WindowTest, TheApplicationIsTheLastResponder) {
  struct App : Responder {
    int began = 0;
    void touchesBegan(const TouchList&, const Event*) override { ++began; }
  };
  auto app = std::make_shared<App>();
  Window::setApplicationResponder(app);
  auto window = makeWindow();
  auto view = std::make_shared<View>();
  window->addSubview(view);
  view->touchesBegan({}, nullptr);
  EXPECT_EQ(app->began, 1);
  Window::setApplicationResponder({});
}

}  // namespace
}  // namespace vx
