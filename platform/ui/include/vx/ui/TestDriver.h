#pragma once
// The test driver: uses the screens as a person would. It finds what is on
// screen by accessibility identifier, visible text or class, acts only
// where a person could (a tap on a hidden, disabled, covered or off-window
// view is refused with the reason), sends every touch through the real
// delivery (Window::sendEvent, so controls' target-actions and gesture
// recognizers fire), and reads back what the screen shows.
//
// Time is the main run loop's: actions drain it after each touch, holds and
// drags move its clock (a ManualClock in tests, so nothing ever sleeps).
//
//   TestDriver driver;
//   ASSERT_TRUE(driver.tap("login").ok());
//   driver.runUntilIdle();
//   EXPECT_THAT(driver.visibleTexts(), Contains("Welcome"));
//
// A driver made without a window acts in the screen's shown windows,
// topmost first (the key window is normally the topmost); one made with a
// window acts in that window only. Main thread only.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "vx/runtime/Result.h"
#include "vx/ui/Geometry.h"

namespace vx {

class ScrollView;
class View;
class Window;

inline constexpr const char kTestDriverErrorDomain[] = "vx.ui.testdriver";

// Why the driver refused or failed; the error's message says it in words
// ("cannot tap Button [save] \"Save\": disabled").
enum class TestDriverError : int {
  noWindow = 1,    // no shown window to act in, or the view is in none
  notFound,        // nothing on screen matches
  notVisible,      // hidden, transparent, of zero size or clipped away
  outsideWindow,   // wholly outside its window's bounds
  notInteractive,  // user interaction is off on an ancestor
  disabled,        // a disabled control, or inside one
  covered,         // another view takes the touch at its visible centre
  unsupported,     // the view cannot do this (typing into a label)
};

enum class TextMatch { exact, contains };
enum class SwipeDirection { left, right, up, down };

class TestDriver {
 public:
  TestDriver() = default;
  explicit TestDriver(std::shared_ptr<Window> window);

  // The bound window, else the key window (null when none is shown).
  std::shared_ptr<Window> window() const;
  // The windows searched, topmost first.
  std::vector<std::shared_ptr<Window>> windows() const;

  // ---- Finding. Depth-first in each window, topmost window first; a view
  // a person can see wins over an earlier one that is hidden or clipped
  // away (which is still found, so that a tap can say why it is refused).
  std::shared_ptr<View> findById(std::string_view identifier) const;
  std::shared_ptr<View> findByText(std::string_view text, TextMatch match = TextMatch::exact) const;
  // The class or a subclass, by registered class name ("Button").
  std::shared_ptr<View> findByClass(std::string_view className) const;
  // Every view passing the test, in search order, visible or not.
  std::vector<std::shared_ptr<View>> findAll(const std::function<bool(const View&)>& predicate) const;
  // The first view passing the test, by the same preference as above.
  std::shared_ptr<View> find(const std::function<bool(const View&)>& predicate) const;
  template <class T>
  std::shared_ptr<T> findKind() const {
    return std::dynamic_pointer_cast<T>(find([](const View& v) { return dynamic_cast<const T*>(&v) != nullptr; }));
  }

  // ---- What a person could do
  // Whether a person could tap the view, and where (window coordinates):
  // the centre of its visible part, when the view is shown, inside its
  // window, interactive, enabled and not covered there.
  Result<Point> tapPoint(const View& view) const;
  bool isTappable(const View& view) const { return tapPoint(view).ok(); }
  // Shown and some of it inside its window and its clipping ancestors.
  bool isVisible(const View& view) const;

  // ---- Acting (each drains the run loop afterwards)
  Status tap(const std::shared_ptr<View>& view);
  // By accessibility identifier, else by exact visible text.
  Status tap(std::string_view identifierOrText);
  // `count` quick taps at one place.
  Status tap(const std::shared_ptr<View>& view, int count);
  // A tap at a point of the driver's window, whatever is there.
  Status tapAt(Point windowPoint);
  // Holds the finger on the view for `seconds` of run-loop time.
  Status longPress(const std::shared_ptr<View>& view, double seconds = 1.0);
  // A finger drawn from one window point to another over `seconds`, in
  // `steps` moves; swipe() is a quick flick.
  Status pan(Point from, Point to, double seconds = 0.3, int steps = 10);
  Status swipe(Point from, Point to);
  // A flick across the view's visible part in a direction.
  Status swipe(const std::shared_ptr<View>& view, SwipeDirection direction);
  // A finger that goes down on the view and drags the scroll view under it
  // by `translation` (screen direction: moving up, negative y, scrolls to
  // larger offsets) over `seconds`, holds still and lifts, so the content
  // stays where the finger left it (a paging or overscrolled view still
  // settles). The innermost scroll view around the view (or the view
  // itself) that scrolls along the drag's main axis follows the finger as
  // the phone's scroll pan makes it: tracking and dragging while the finger
  // moves, with the delegate's will begin dragging, did scroll and did end
  // dragging calls, and the touches of the content under the finger
  // cancelled once the drag begins.
  Status drag(const std::shared_ptr<View>& view, Point translation, double seconds = 0.3, int steps = 10);
  // Taps the field (which begins editing and brings the keyboard up) and
  // types the text key by key.
  Status typeText(const std::shared_ptr<View>& field, std::string_view text);
  // Drags a table view until the row shows whole (or fills the view).
  Status scrollTo(const std::shared_ptr<View>& table, int row, int section = 0);
  // Drags the scroll views around the view until it shows.
  Status scrollToVisible(const std::shared_ptr<View>& view);
  // The edge swipe that goes back one screen in the navigation stack on
  // top (through the navigation controller's interactive pop, so the
  // screen on top may refuse it). Fails when there is nothing to go back to.
  Status swipeBack();
  // Dismisses the controller presented on top (what a person's close
  // gesture does), animations run to their end.
  Status dismiss();

  // ---- Time
  // Runs the main loop's due work and the layout pass until neither has
  // anything left.
  void runUntilIdle();
  // Lets `seconds` of run-loop time pass (timers and stepped animations).
  void wait(double seconds);
  // Runs the loop until the condition holds, for at most `seconds` of
  // run-loop time; answers the condition.
  bool waitUntil(const std::function<bool()>& condition, double seconds = 5);

  // ---- Reading
  // The texts the visible views show, in reading order (top to bottom,
  // then left to right within a line); text that repeats an enclosing
  // view's (a button and its title label) is given once.
  std::vector<std::string> visibleTexts() const;
  // visibleTexts() joined by new lines.
  std::string screenText() const;
  // Some visible text contains / equals `text`.
  bool isShowing(std::string_view text, TextMatch match = TextMatch::contains) const;
  // The screen dump of the driver's windows (ScreenDump.h).
  std::string dump() const;

 private:
  Result<Point> reachablePoint(const View& view, const std::string& action) const;
  Status dragUntilVisible(ScrollView& scrollView, const Rect& contentRect, const View* target);
  Status deliverTap(const std::shared_ptr<Window>& window, Point point, int count);
  Status refusal(TestDriverError code, const std::string& action, const View* view, const std::string& why) const;

  std::weak_ptr<Window> window_;
  bool bound_ = false;
};

}  // namespace vx
