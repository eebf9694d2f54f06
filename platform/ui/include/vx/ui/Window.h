#pragma once
// Windows: the roots of view trees on the screen. Windows start hidden; a
// window shown (makeKeyAndVisible, or setHidden(false)) joins the list of
// the screen's windows, ordered by level (normal < status bar < alert) and,
// within a level, by the order they were shown; the list keeps the shown
// windows alive until they are hidden. One of them is the key window, which
// receives the keyboard and is what presenters start from; when the key
// window is hidden, the most recent earlier key window that is still shown
// becomes key again.
//
// The root view controller belongs to the controller module: the window
// only keeps it and hands the change to a hook that the controller module
// installs (to put the controller's view into the window and run its
// appearance).

#include <functional>
#include <memory>
#include <vector>

#include "vx/ui/View.h"

namespace vx {

class ViewController;
class Screen;

// Posted (object: the window) each time a window is shown, so that code
// styling every window, such as a theme, can reach windows made later.
inline constexpr const char* kWindowDidBecomeVisibleNotification = "VXWindowDidBecomeVisibleNotification";
// Posted (object: the window) each time a shown window is hidden, so that
// code keeping windows stacked can bring back the one it covered.
inline constexpr const char* kWindowDidBecomeHiddenNotification = "VXWindowDidBecomeHiddenNotification";

// Levels are numbers, so that code can place a window just above another.
namespace WindowLevel {
inline constexpr double normal = 0;
inline constexpr double statusBar = 1000;
inline constexpr double alert = 2000;
}  // namespace WindowLevel

class Window : public View {
  VX_DECLARE_CLASS(Window, View)

 public:
  // The main screen's bounds.
  Window();
  explicit Window(const Rect& frame);
  ~Window() override;

  double windowLevel() const { return level_; }
  void setWindowLevel(double level);

  // Shows the window and makes it key.
  void makeKeyAndVisible();
  void makeKeyWindow();
  bool isKeyWindow() const;
  virtual void becomeKeyWindow() {}
  virtual void resignKeyWindow() {}

  std::shared_ptr<ViewController> rootViewController() const { return rootViewController_; }
  // Stores the controller and calls the hook with the old and the new one.
  void setRootViewController(std::shared_ptr<ViewController> controller);
  using RootViewControllerHook = std::function<void(Window& window, const std::shared_ptr<ViewController>& previous,
                                                    const std::shared_ptr<ViewController>& controller)>;
  // Answers the hook installed before, so a test can put it back.
  static RootViewControllerHook setRootViewControllerHook(RootViewControllerHook hook);

  std::shared_ptr<Screen> screen() const;

  // ---- The screen's windows
  static std::shared_ptr<Window> keyWindow();
  // Shown windows, lowest level first.
  static std::vector<std::shared_ptr<Window>> windows();
  // The window on top at a screen point that would take a touch there.
  static std::shared_ptr<Window> windowAtPoint(Point screenPoint);

  // ---- Events
  // Delivers an event: through the installed dispatcher (gesture module)
  // when there is one, else straight to the touches' views.
  virtual void sendEvent(const Event& event);
  using EventDispatcher = std::function<void(Window& window, const Event& event)>;
  static void setEventDispatcher(EventDispatcher dispatcher);
  // The next responder of every window (the application object).
  static void setApplicationResponder(std::weak_ptr<Responder> responder);

  // Forces layout first.
  std::shared_ptr<View> hitTest(Point p, const Event* event) override;
  Responder* nextResponder() const override;
  EdgeInsets windowSafeAreaInsets() const;

  // Hides and forgets every window and the key window; installed hooks stay
  // (between tests).
  static void resetForTesting();

 protected:
  void didChangeHidden();

 private:
  friend class View;
  void registerShown();
  void unregisterShown();

  double level_ = WindowLevel::normal;
  std::shared_ptr<ViewController> rootViewController_;
  std::uint64_t shownOrder_ = 0;
};

using WindowRef = std::shared_ptr<Window>;

}  // namespace vx
