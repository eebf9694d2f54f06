#include "vx/ui/TestDriver.h"

#include <algorithm>
#include <cmath>

#include "tools/VisibleTree.h"
#include "vx/sys/RunLoop.h"
#include "vx/ui/Keyboard.h"
#include "vx/ui/NavigationController.h"
#include "vx/ui/PanGestureRecognizer.h"
#include "vx/ui/Responder.h"
#include "vx/ui/ScrollView.h"
#include "vx/ui/TableView.h"
#include "vx/ui/ScreenDump.h"
#include "vx/ui/TabBarController.h"
#include "vx/ui/TouchDispatcher.h"
#include "vx/ui/View.h"
#include "vx/ui/ViewController.h"
#include "vx/ui/Window.h"

namespace vx {

namespace {

// "Button [save]", or "Label \"Hello\"" for a view without an identifier:
// enough for a person reading a failure to know which view it is.
std::string describeView(const View& view) {
  DumpDescription d = view.debugDescriptionForDump();
  std::string out = d.kind.empty() ? std::string(view.className()) : d.kind;
  if (!view.accessibilityIdentifier().empty()) {
    out += " [" + view.accessibilityIdentifier() + "]";
  } else if (!d.text.empty()) {
    out += " \"" + d.text + "\"";
  }
  return out;
}

// State words are separated by spaces or commas ("selected,disabled").
bool hasWord(const std::string& words, std::string_view word) {
  auto separator = [](char c) { return c == ' ' || c == ','; };
  std::size_t pos = 0;
  while ((pos = words.find(word, pos)) != std::string::npos) {
    bool startOk = pos == 0 || separator(words[pos - 1]);
    bool endOk = pos + word.size() == words.size() || separator(words[pos + word.size()]);
    if (startOk && endOk) return true;
    pos += word.size();
  }
  return false;
}

// Controls say they are disabled through their dump state, which keeps this
// tool independent of the control classes.
const View* disabledAncestorOrSelf(const View& view) {
  for (const View* v = &view; v != nullptr; v = v->superview()) {
    if (hasWord(v->debugDescriptionForDump().state, "disabled")) return v;
  }
  return nullptr;
}

bool isKindOfNamed(const View& view, std::string_view name) {
  for (const ClassInfo* c = &view.classInfo(); c != nullptr; c = c->superclass()) {
    if (c->name() == name) return true;
  }
  return false;
}

bool matchesText(const std::string& shown, std::string_view wanted, TextMatch match) {
  if (shown.empty()) return false;
  return match == TextMatch::exact ? shown == wanted : shown.find(wanted) != std::string::npos;
}

void collectMatches(View& view, const std::function<bool(const View&)>& predicate,
                    std::vector<std::shared_ptr<View>>& out) {
  if (predicate(view)) out.push_back(view.shared());
  auto subviews = view.subviews();
  for (const auto& sub : subviews) collectMatches(*sub, predicate, out);
}

struct TextItem {
  Rect rect;
  std::string text;
  std::size_t order = 0;  // tree order, for ties
};

void collectTexts(const ui_tools::VisibleView& node, std::vector<std::string> enclosing, std::vector<TextItem>& out) {
  std::string text = node.view->visibleText();
  if (!text.empty() && node.hasVisibleArea() &&
      std::find(enclosing.begin(), enclosing.end(), text) == enclosing.end()) {
    enclosing.push_back(text);
    out.push_back({node.visible.standardized(), std::move(text), out.size()});
  }
  for (const auto& child : node.children) collectTexts(child, enclosing, out);
}

// Top to bottom; items whose vertical middles fall within the first item
// of a line belong to that line, read left to right.
std::vector<std::string> readingOrder(std::vector<TextItem> items) {
  std::stable_sort(items.begin(), items.end(), [](const TextItem& a, const TextItem& b) {
    if (a.rect.midY() != b.rect.midY()) return a.rect.midY() < b.rect.midY();
    return a.order < b.order;
  });
  std::vector<std::string> texts;
  std::size_t i = 0;
  while (i < items.size()) {
    const Rect anchor = items[i].rect;
    std::size_t end = i + 1;
    while (end < items.size() && items[end].rect.midY() < anchor.maxY()) ++end;
    std::stable_sort(items.begin() + static_cast<std::ptrdiff_t>(i), items.begin() + static_cast<std::ptrdiff_t>(end),
                     [](const TextItem& a, const TextItem& b) {
                       if (a.rect.minX() != b.rect.minX()) return a.rect.minX() < b.rect.minX();
                       return a.order < b.order;
                     });
    for (std::size_t k = i; k < end; ++k) texts.push_back(items[k].text);
    i = end;
  }
  return texts;
}

Error driverError(TestDriverError code, std::string message) {
  return Error(kTestDriverErrorDomain, static_cast<std::int64_t>(code), std::move(message));
}

// The controller on top of a window: its root, then what is presented over
// it, and over that.
std::shared_ptr<ViewController> topController(const Window& window) {
  auto top = window.rootViewController();
  while (top) {
    auto presented = top->presentedViewController();
    if (!presented || presented == top) break;
    top = presented;
  }
  return top;
}

// The navigation stack the person is looking at inside a controller.
NavigationController* visibleNavigation(ViewController* controller) {
  while (controller != nullptr) {
    if (auto* nav = dynamic_cast<NavigationController*>(controller)) return nav;
    auto* tabs = dynamic_cast<TabBarController*>(controller);
    if (tabs == nullptr) break;
    controller = tabs->selectedViewController().get();
  }
  return nullptr;
}

}  // namespace

TestDriver::TestDriver(std::shared_ptr<Window> window) : window_(window), bound_(true) {}

std::shared_ptr<Window> TestDriver::window() const { return bound_ ? window_.lock() : Window::keyWindow(); }

std::vector<std::shared_ptr<Window>> TestDriver::windows() const {
  if (bound_) {
    auto w = window_.lock();
    return w ? std::vector<std::shared_ptr<Window>>{w} : std::vector<std::shared_ptr<Window>>{};
  }
  auto list = Window::windows();
  std::reverse(list.begin(), list.end());
  return list;
}

// ---- Finding

std::vector<std::shared_ptr<View>> TestDriver::findAll(const std::function<bool(const View&)>& predicate) const {
  View::layoutPendingViews();
  std::vector<std::shared_ptr<View>> out;
  for (const auto& w : windows()) collectMatches(*w, predicate, out);
  return out;
}

std::shared_ptr<View> TestDriver::find(const std::function<bool(const View&)>& predicate) const {
  auto all = findAll(predicate);
  for (const auto& v : all) {
    if (isVisible(*v)) return v;
  }
  return all.empty() ? nullptr : all.front();
}

std::shared_ptr<View> TestDriver::findById(std::string_view identifier) const {
  return find([identifier](const View& v) { return v.accessibilityIdentifier() == identifier; });
}

std::shared_ptr<View> TestDriver::findByText(std::string_view text, TextMatch match) const {
  return find([text, match](const View& v) { return matchesText(v.visibleText(), text, match); });
}

std::shared_ptr<View> TestDriver::findByClass(std::string_view className) const {
  return find([className](const View& v) { return isKindOfNamed(v, className); });
}

// ---- What a person could do

bool TestDriver::isVisible(const View& view) const {
  if (!view.isVisibleOnScreen()) return false;
  Rect r = ui_tools::visibleRectInWindow(view);
  return !r.isNull() && r.width() > 0 && r.height() > 0;
}

Status TestDriver::refusal(TestDriverError code, const std::string& action, const View* view,
                           const std::string& why) const {
  std::string message = "cannot " + action;
  if (view != nullptr) message += " " + describeView(*view);
  return driverError(code, message + ": " + why);
}

Result<Point> TestDriver::tapPoint(const View& view) const { return reachablePoint(view, "tap"); }

Result<Point> TestDriver::reachablePoint(const View& view, const std::string& action) const {
  View::layoutPendingViews();
  auto fail = [&](TestDriverError code, const std::string& why) -> Result<Point> {
    return refusal(code, action, &view, why).error();
  };
  Window* window = view.window();
  if (window == nullptr || window->isHidden()) return fail(TestDriverError::noWindow, "not in a shown window");
  if (bound_ && window != window_.lock().get()) return fail(TestDriverError::noWindow, "in another window");

  for (const View* v = &view; v != nullptr; v = v->superview()) {
    if (ui_tools::isInvisibleItself(*v)) {
      std::string what = v->isHidden() ? "hidden" : "transparent";
      return fail(TestDriverError::notVisible, v == &view ? "not visible (" + what + ")"
                                                          : "not visible (" + describeView(*v) + " is " + what + ")");
    }
  }
  const Rect frame = view.convertRectTo(view.bounds(), nullptr);
  const Rect visible = ui_tools::visibleRectInWindow(view);
  if (visible.isNull() || visible.width() <= 0 || visible.height() <= 0) {
    if (frame.width() <= 0 || frame.height() <= 0) return fail(TestDriverError::notVisible, "not visible (zero size)");
    if (!frame.intersects(window->bounds()) || frame.intersection(window->bounds()).isEmpty()) {
      return fail(TestDriverError::outsideWindow, "outside the window");
    }
    return fail(TestDriverError::notVisible, "not visible (clipped away by an enclosing view)");
  }
  if (const View* disabled = disabledAncestorOrSelf(view)) {
    return fail(TestDriverError::disabled,
                disabled == &view ? "disabled" : "disabled (inside disabled " + describeView(*disabled) + ")");
  }
  for (const View* v = view.superview(); v != nullptr; v = v->superview()) {
    if (!v->isUserInteractionEnabled()) {
      return fail(TestDriverError::notInteractive, "user interaction is off on " + describeView(*v));
    }
  }

  const Point point{visible.midX(), visible.midY()};
  // The touch goes to the topmost window that takes it there.
  const Point onScreen = window->layer().convertPointToSuperlayer(point);
  auto top = Window::windowAtPoint(onScreen);
  if (top && top.get() != window) {
    auto hit = top->hitTest(top->layer().convertPointFromSuperlayer(onScreen), nullptr);
    return fail(TestDriverError::covered, "covered by " + (hit ? describeView(*hit) : describeView(*top)));
  }
  auto hit = window->hitTest(point, nullptr);
  if (!hit) return fail(TestDriverError::notInteractive, "nothing takes touches there");
  if (hit.get() == &view || hit->isDescendantOf(&view)) return point;
  if (view.isDescendantOf(hit.get())) {
    // The view itself takes no touches (a label), so they fall through to
    // the enclosing view that does, as when a person taps a button's title.
    for (const View* v = &view; v != hit.get(); v = v->superview()) {
      if (!v->isUserInteractionEnabled()) return point;
    }
  }
  return fail(TestDriverError::covered, "covered by " + describeView(*hit));
}

// ---- Acting

// Fingers go through the touch dispatcher: hit testing, gesture
// recognizers, then the views, as the phone delivers them. The run loop
// turns between the finger coming down and lifting, so what a control does
// on touch down (highlighting) happens before the touch up, as in a real tap.
Status TestDriver::deliverTap(const std::shared_ptr<Window>& window, Point point, int count) {
  for (int i = 0; i < count; ++i) {
    if (i > 0) wait(0.1);
    auto touch = TouchDispatcher::touchDown(window, point);
    runUntilIdle();
    TouchDispatcher::touchUp(touch);
    runUntilIdle();
  }
  return okStatus();
}

Status TestDriver::tap(const std::shared_ptr<View>& view) { return tap(view, 1); }

Status TestDriver::tap(const std::shared_ptr<View>& view, int count) {
  if (!view) return driverError(TestDriverError::notFound, "cannot tap: no view");
  auto point = tapPoint(*view);
  if (!point) return point.error();
  auto window = std::static_pointer_cast<Window>(view->window()->shared());
  return deliverTap(window, point.value(), std::max(1, count));
}

Status TestDriver::tap(std::string_view identifierOrText) {
  auto view = findById(identifierOrText);
  if (!view) view = findByText(identifierOrText);
  if (!view) {
    return driverError(TestDriverError::notFound,
                       "cannot tap \"" + std::string(identifierOrText) + "\": no view has that identifier or text");
  }
  return tap(view);
}

Status TestDriver::tapAt(Point windowPoint) {
  auto w = window();
  if (!w) return driverError(TestDriverError::noWindow, "cannot tap: no window is shown");
  if (!w->bounds().contains(windowPoint)) return refusal(TestDriverError::outsideWindow, "tap", nullptr, "outside the window");
  return deliverTap(w, windowPoint, 1);
}

Status TestDriver::longPress(const std::shared_ptr<View>& view, double seconds) {
  if (!view) return driverError(TestDriverError::notFound, "cannot long-press: no view");
  auto point = reachablePoint(*view, "long-press");
  if (!point) return point.error();
  auto window = std::static_pointer_cast<Window>(view->window()->shared());
  auto touch = TouchDispatcher::touchDown(window, point.value());
  runUntilIdle();
  wait(seconds);
  TouchDispatcher::touchUp(touch);
  runUntilIdle();
  return okStatus();
}

Status TestDriver::pan(Point from, Point to, double seconds, int steps) {
  auto w = window();
  if (!w) return driverError(TestDriverError::noWindow, "cannot drag: no window is shown");
  if (!w->bounds().contains(from)) return refusal(TestDriverError::outsideWindow, "drag", nullptr, "starts outside the window");
  steps = std::max(1, steps);
  auto touch = TouchDispatcher::touchDown(w, from);
  runUntilIdle();
  for (int i = 1; i <= steps; ++i) {
    wait(seconds / steps);
    double f = static_cast<double>(i) / steps;
    TouchDispatcher::touchMove(touch, {from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f});
    runUntilIdle();
  }
  TouchDispatcher::touchUp(touch);
  runUntilIdle();
  return okStatus();
}

Status TestDriver::swipe(Point from, Point to) { return pan(from, to, 0.1, 5); }

Status TestDriver::swipe(const std::shared_ptr<View>& view, SwipeDirection direction) {
  if (!view) return driverError(TestDriverError::notFound, "cannot swipe: no view");
  auto point = reachablePoint(*view, "swipe");
  if (!point) return point.error();
  const Rect visible = ui_tools::visibleRectInWindow(*view);
  // Across most of the visible part, from the side opposite the direction.
  const double dx = visible.width() * 0.4, dy = visible.height() * 0.4;
  const Point c = point.value();
  Point from = c, to = c;
  switch (direction) {
    case SwipeDirection::left: from.x += dx; to.x -= dx; break;
    case SwipeDirection::right: from.x -= dx; to.x += dx; break;
    case SwipeDirection::up: from.y += dy; to.y -= dy; break;
    case SwipeDirection::down: from.y -= dy; to.y += dy; break;
  }
  return swipe(from, to);
}

namespace {

// Whether the scroll view moves along the drag's main axis.
bool scrollsAlong(const ScrollView& scrollView, Point translation) {
  const Point lowest = scrollView.minimumContentOffset(), highest = scrollView.maximumContentOffset();
  if (std::fabs(translation.x) >= std::fabs(translation.y)) {
    return scrollView.alwaysBounceHorizontal() || highest.x > lowest.x;
  }
  return scrollView.alwaysBounceVertical() || highest.y > lowest.y;
}

// The scroll view's own pan for the length of one driven drag: the finger's
// moves become the scroll view's drag, as the phone's scroll pan makes
// them. Scroll views carry no pan otherwise, so touches that other code
// sends keep reaching what they reached before.
class ScrollDragPan {
 public:
  explicit ScrollDragPan(const std::shared_ptr<ScrollView>& scrollView)
      : scrollView_(scrollView), pan_(std::make_shared<PanGestureRecognizer>()) {
    pan_->setName("TestDriver.drag");
    pan_->addAction([this](GestureRecognizer&) { follow(); });
    scrollView->addGestureRecognizer(pan_);
  }
  ~ScrollDragPan() {
    pan_->removeAllActions();
    if (View* view = pan_->view()) view->removeGestureRecognizer(pan_.get());
  }
  ScrollDragPan(const ScrollDragPan&) = delete;
  ScrollDragPan& operator=(const ScrollDragPan&) = delete;

 private:
  void follow() {
    auto scrollView = scrollView_.lock();
    if (!scrollView) return;
    switch (pan_->state()) {
      case GestureRecognizerState::began:
        dragging_ = scrollView->beginDrag();
        moved_ = {};
        [[fallthrough]];
      case GestureRecognizerState::changed: {
        if (!dragging_) return;
        // In window coordinates: the scroll view's own bounds move with the
        // drag. The content follows the whole way the finger went.
        const Point t = pan_->translationInView(nullptr);
        scrollView->dragBy({t.x - moved_.x, t.y - moved_.y});
        moved_ = t;
        return;
      }
      case GestureRecognizerState::ended: {
        if (!dragging_) return;
        dragging_ = false;
        const Point v = pan_->velocityInView(nullptr);  // points per second
        scrollView->endDrag({v.x / 1000, v.y / 1000});
        return;
      }
      case GestureRecognizerState::cancelled:
      case GestureRecognizerState::failed:
        if (dragging_) scrollView->endDrag();
        dragging_ = false;
        return;
      case GestureRecognizerState::possible:
        return;
    }
  }

  std::weak_ptr<ScrollView> scrollView_;
  std::shared_ptr<PanGestureRecognizer> pan_;
  bool dragging_ = false;
  Point moved_;
};

}  // namespace

Status TestDriver::drag(const std::shared_ptr<View>& view, Point translation, double seconds, int steps) {
  if (!view) return driverError(TestDriverError::notFound, "cannot drag: no view");
  runUntilIdle();
  std::shared_ptr<ScrollView> scrollView;
  bool any = false;
  for (View* v = view.get(); v != nullptr && !scrollView; v = v->superview()) {
    auto* candidate = dynamic_cast<ScrollView*>(v);
    if (candidate == nullptr) continue;
    any = true;
    if (scrollsAlong(*candidate, translation)) scrollView = std::static_pointer_cast<ScrollView>(candidate->shared());
  }
  if (!any) return refusal(TestDriverError::unsupported, "drag", view.get(), "it is not in a scroll view");
  if (!scrollView) return refusal(TestDriverError::unsupported, "drag", view.get(), "nothing around it scrolls that way");
  if (!scrollView->isScrollEnabled()) {
    return refusal(TestDriverError::notInteractive, "drag", scrollView.get(), "scrolling is off");
  }
  auto start = reachablePoint(*view, "drag");
  if (!start) return start.error();
  auto window = std::static_pointer_cast<Window>(view->window()->shared());

  ScrollDragPan bridge(scrollView);
  steps = std::max(1, steps);
  const Point from = start.value();
  auto touch = TouchDispatcher::touchDown(window, from);
  runUntilIdle();
  for (int i = 1; i <= steps; ++i) {
    wait(seconds / steps);
    const double f = static_cast<double>(i) / steps;
    TouchDispatcher::touchMove(touch, {from.x + translation.x * f, from.y + translation.y * f});
    runUntilIdle();
  }
  // Held still past the pan's velocity window: the finger lifts at rest.
  wait(PanGestureRecognizer::kVelocityWindow * 2);
  TouchDispatcher::touchUp(touch);
  runUntilIdle();
  return okStatus();
}

Status TestDriver::typeText(const std::shared_ptr<View>& field, std::string_view text) {
  if (!field) return driverError(TestDriverError::notFound, "cannot type: no view");
  // A compound input (a search bar) types into the field inside it.
  std::vector<std::shared_ptr<View>> inputs;
  collectMatches(*field, [](const View& v) { return dynamic_cast<const TextInput*>(&v) != nullptr; }, inputs);
  if (inputs.empty()) return refusal(TestDriverError::unsupported, "type into", field.get(), "it takes no text");
  auto tapped = reachablePoint(*field, "type into");
  if (!tapped) return tapped.error();
  if (auto status = tap(field); !status.ok()) return status;
  auto* input = dynamic_cast<TextInput*>(inputs.front().get());
  if (Keyboard::shared().activeInput() != input) {
    return refusal(TestDriverError::notInteractive, "type into", field.get(), "a tap did not start editing");
  }
  if (!Keyboard::shared().typeText(text)) {
    return refusal(TestDriverError::notInteractive, "type into", field.get(), "the keyboard lost its input");
  }
  runUntilIdle();
  return okStatus();
}

namespace {

bool showsWhole(const Rect& visible, const Rect& rect) {
  auto fits = [](double min, double max, double lo, double hi) {
    // Taller than the view: it shows when it covers the view.
    return (max - min > hi - lo) ? (min <= lo + 0.5 && max >= hi - 0.5) : (min >= lo - 0.5 && max <= hi + 0.5);
  };
  return fits(rect.minY(), rect.maxY(), visible.minY(), visible.maxY()) &&
         fits(rect.minX(), rect.maxX(), visible.minX(), visible.maxX());
}

// The least movement of one axis that shows [min, max] in [lo, hi].
double shift(double min, double max, double lo, double hi) {
  if (max - min > hi - lo) return min - lo;
  if (min < lo) return min - lo;
  if (max > hi) return max - hi;
  return 0;
}

}  // namespace

// Drags as a person does, a screenful at a time at most, until the
// rectangle (content coordinates) shows; each drag ends without speed so
// the list rests where the finger left it.
Status TestDriver::dragUntilVisible(ScrollView& scrollView, const Rect& contentRect, const View* target) {
  if (auto reachable = reachablePoint(scrollView, "scroll"); !reachable) return reachable.error();
  for (int attempt = 0; attempt < 1000; ++attempt) {
    const Rect visible = scrollView.bounds().standardized().insetBy(scrollView.adjustedContentInset());
    if (visible.isNull()) break;
    if (showsWhole(visible, contentRect)) return okStatus();
    const Point offset = scrollView.contentOffset();
    const Point lowest = scrollView.minimumContentOffset(), highest = scrollView.maximumContentOffset();
    auto step = [](double wanted, double page) { return std::clamp(wanted, -page, page); };
    Point goal{offset.x + step(shift(contentRect.minX(), contentRect.maxX(), visible.minX(), visible.maxX()),
                               visible.width() * 0.8),
               offset.y + step(shift(contentRect.minY(), contentRect.maxY(), visible.minY(), visible.maxY()),
                               visible.height() * 0.8)};
    goal.x = std::clamp(goal.x, lowest.x, std::max(lowest.x, highest.x));
    goal.y = std::clamp(goal.y, lowest.y, std::max(lowest.y, highest.y));
    const Point delta{goal.x - offset.x, goal.y - offset.y};
    if (std::fabs(delta.x) < 0.5 && std::fabs(delta.y) < 0.5) break;  // at the end of the content
    if (!scrollView.scrollBy(delta)) return refusal(TestDriverError::notInteractive, "scroll", &scrollView, "scrolling is off");
    waitUntil([&scrollView] { return !scrollView.isDecelerating(); }, 5);
  }
  return refusal(TestDriverError::notVisible, "scroll to", target, "it cannot be brought into view");
}

Status TestDriver::scrollTo(const std::shared_ptr<View>& table, int row, int section) {
  auto* list = dynamic_cast<TableView*>(table.get());
  if (list == nullptr) return refusal(TestDriverError::unsupported, "scroll", table.get(), "not a table view");
  runUntilIdle();
  if (section < 0 || section >= list->numberOfSections() || row < 0 || row >= list->numberOfRowsInSection(section)) {
    return refusal(TestDriverError::notFound, "scroll", table.get(),
                   "no row " + std::to_string(row) + " in section " + std::to_string(section));
  }
  return dragUntilVisible(*list, list->rectForRowAtIndexPath(IndexPath::forRow(row, section)), table.get());
}

Status TestDriver::scrollToVisible(const std::shared_ptr<View>& view) {
  if (!view) return driverError(TestDriverError::notFound, "cannot scroll: no view");
  runUntilIdle();
  bool any = false;
  // Innermost scroll view first, so nested lists each do their part.
  for (View* v = view->superview(); v != nullptr; v = v->superview()) {
    auto* scroller = dynamic_cast<ScrollView*>(v);
    if (scroller == nullptr) continue;
    any = true;
    if (auto status = dragUntilVisible(*scroller, view->convertRectTo(view->bounds(), scroller), view.get());
        !status.ok()) {
      return status;
    }
  }
  if (!any) return refusal(TestDriverError::unsupported, "scroll to", view.get(), "it is not in a scroll view");
  return okStatus();
}

Status TestDriver::swipeBack() {
  auto w = window();
  if (!w) return driverError(TestDriverError::noWindow, "cannot swipe back: no window is shown");
  runUntilIdle();
  auto top = topController(*w);
  NavigationController* nav = visibleNavigation(top.get());
  if (nav == nullptr) return refusal(TestDriverError::unsupported, "swipe back", nullptr, "no navigation stack on top");
  if (!nav->canBeginInteractivePop()) {
    return refusal(TestDriverError::unsupported, "swipe back", nullptr,
                   nav->viewControllers().size() < 2 ? "already at the first screen" : "the screen does not allow it");
  }
  // A finger from the left edge of the navigation view to well past its
  // middle, through the view's own edge-pan gesture.
  const Rect frame = nav->view()->convertRectTo(nav->view()->bounds(), nullptr);
  const Point from{frame.minX() + 2, frame.midY()};
  const Point to{frame.minX() + frame.width() * 0.7, frame.midY()};
  if (Status moved = pan(from, to, 0.25, 8); !moved.ok()) return moved;
  runUntilIdle();
  waitUntil([nav] { return !nav->isTransitioning(); }, 2);
  return okStatus();
}

Status TestDriver::dismiss() {
  auto w = window();
  if (!w) return driverError(TestDriverError::noWindow, "cannot dismiss: no window is shown");
  runUntilIdle();
  auto top = topController(*w);
  if (!top || top == w->rootViewController()) {
    return refusal(TestDriverError::unsupported, "dismiss", nullptr, "nothing is presented");
  }
  // Shared: the completion may come after this call gave up waiting.
  auto done = std::make_shared<bool>(false);
  top->dismiss(true, [done] { *done = true; });
  waitUntil([done] { return *done; }, 2);
  return okStatus();
}

// ---- Time

void TestDriver::runUntilIdle() {
  // Layout can post work and work can mark views for layout; a bound keeps
  // a view that re-marks itself on every pass from spinning for ever.
  for (int pass = 0; pass < 100; ++pass) {
    std::size_t ran = RunLoop::main().runUntilIdle();
    std::size_t laidOut = View::layoutPendingViews();
    if (ran == 0 && laidOut == 0) break;
  }
}

void TestDriver::wait(double seconds) {
  RunLoop::main().advance(durationFromSeconds(seconds));
  runUntilIdle();
}

bool TestDriver::waitUntil(const std::function<bool()>& condition, double seconds) {
  runUntilIdle();
  bool met = RunLoop::main().runUntil(
      [&] {
        View::layoutPendingViews();
        return condition();
      },
      durationFromSeconds(seconds));
  runUntilIdle();
  return met || condition();
}

// ---- Reading

std::vector<std::string> TestDriver::visibleTexts() const {
  View::layoutPendingViews();
  std::vector<std::string> texts;
  auto list = windows();
  // Read from the bottom window up, each in reading order.
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    auto tree = ui_tools::collectVisible(**it);
    if (tree.view == nullptr) continue;
    std::vector<TextItem> items;
    collectTexts(tree, {}, items);
    for (auto& t : readingOrder(std::move(items))) texts.push_back(std::move(t));
  }
  return texts;
}

std::string TestDriver::screenText() const {
  std::string out;
  for (const auto& t : visibleTexts()) {
    if (!out.empty()) out += '\n';
    out += t;
  }
  return out;
}

bool TestDriver::isShowing(std::string_view text, TextMatch match) const {
  auto texts = visibleTexts();
  return std::any_of(texts.begin(), texts.end(), [&](const std::string& t) { return matchesText(t, text, match); });
}

std::string TestDriver::dump() const {
  auto list = windows();
  std::string out;
  for (auto it = list.rbegin(); it != list.rend(); ++it) out += dumpView(**it);
  return out;
}

}  // namespace vx
