#include "vx/ui/TabBarController.h"

#include <algorithm>

#include "ControllerInternal.h"
#include "vx/ui/NavigationController.h"
#include "vx/ui/Screen.h"
#include "vx/ui/TabBarItem.h"
#include "vx/ui/Window.h"

namespace vx {

namespace {
class TabContentView : public View {
 public:
  DumpDescription debugDescriptionForDump() const override { return {"TabContentView", {}, {}}; }
};
}  // namespace

TabBarController::TabBarController() : bar_(std::make_shared<TabBar>()) { commonInit(); }

TabBarController::TabBarController(std::shared_ptr<TabBar> bar) : bar_(bar ? std::move(bar) : std::make_shared<TabBar>()) {
  commonInit();
}

TabBarController::~TabBarController() = default;

void TabBarController::commonInit() {
  container_ = std::make_shared<TabContentView>();
}

void TabBarController::loadView() {
  auto view = std::make_shared<View>(Screen::main()->bounds());
  view->setBackgroundColor(Color::white());
  container_->setFrame(view->bounds());
  container_->setAutoresizingMask(kAutoresizingFlexibleWidth | kAutoresizingFlexibleHeight);
  view->addSubview(container_);
  view->addSubview(bar_);
  std::weak_ptr<Object> weak = weak_from_this();
  bar_->setItemTapHandler([weak](TabBar&, const TabBarItemRef& item) {
    auto self = std::static_pointer_cast<TabBarController>(weak.lock());
    if (!self) return;
    const auto& list = self->viewControllers();
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (list[i]->tabBarItemRef() == item) {
        self->selectTabAsUser(i);
        return;
      }
    }
  });
  setView(std::move(view));
  if (auto selected = selectedViewController()) {
    const auto& childView = selected->view();
    childView->setAutoresizingMask(kAutoresizingFlexibleWidth | kAutoresizingFlexibleHeight);
    childView->setFrame(container_->bounds());
    container_->addSubview(childView);
  }
}

void TabBarController::setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers,
                                          bool /*animated*/) {
  std::vector<std::shared_ptr<ViewController>> unique;
  for (auto& c : controllers) {
    if (!c || std::find(unique.begin(), unique.end(), c) != unique.end()) continue;
    if (c->parent() && c->parent() != this) continue;
    unique.push_back(c);
  }
  auto previous = selectedViewController();
  std::size_t previousIndex = selected_;
  bool onScreen = isViewLoaded() && viewIfLoaded()->window() && appearanceState() == AppearanceState::appeared;

  // The selection: the same controller if it stays, else the same index
  // clamped to the new list.
  std::size_t next = kNoSelection;
  if (!unique.empty()) {
    auto it = std::find(unique.begin(), unique.end(), previous);
    if (it != unique.end()) {
      next = static_cast<std::size_t>(it - unique.begin());
    } else if (previousIndex != kNoSelection) {
      next = std::min(previousIndex, unique.size() - 1);
    } else {
      next = 0;
    }
  }
  auto nextController = next == kNoSelection ? nullptr : unique[next];
  bool switching = previous != nextController;

  if (switching && onScreen && previous) previous->beginAppearanceTransition(false, false);
  // Children that leave.
  for (auto& old : std::vector<std::shared_ptr<ViewController>>(children())) {
    if (std::find(unique.begin(), unique.end(), old) != unique.end()) continue;
    old->willMoveToParent(nullptr);
    if (auto v = old->viewIfLoaded(); v && v->superview() == container_.get()) v->removeFromSuperview();
    old->removeFromParent();
  }
  for (auto& c : unique) {
    if (c->parent() != this) {
      addChild(c);
      c->didMoveToParent(this);
    }
  }
  // Keep the children in the given order (addChild appends; moving them
  // through remove and add would run the containment calls again).
  Internal::children(*this) = unique;
  selected_ = next;
  syncItems();
  if (switching && isViewLoaded()) {
    if (previous) {
      if (auto v = previous->viewIfLoaded(); v && v->superview() == container_.get()) v->removeFromSuperview();
    }
    if (nextController) {
      if (onScreen) nextController->beginAppearanceTransition(true, false);
      const auto& v = nextController->view();
      v->setAutoresizingMask(kAutoresizingFlexibleWidth | kAutoresizingFlexibleHeight);
      v->setFrame(container_->bounds());
      container_->addSubview(v);
    }
    if (onScreen && previous) previous->endAppearanceTransition();
    if (onScreen && nextController) nextController->endAppearanceTransition();
    viewIfLoaded()->setNeedsLayout();
  } else if (switching && onScreen && previous) {
    previous->endAppearanceTransition();
  }
}

std::shared_ptr<ViewController> TabBarController::selectedViewController() const {
  const auto& list = viewControllers();
  return selected_ < list.size() ? list[selected_] : nullptr;
}

void TabBarController::setSelectedIndex(std::size_t index) {
  if (index >= viewControllers().size() || index == selected_) return;
  switchTo(index);
}

void TabBarController::setSelectedViewController(const std::shared_ptr<ViewController>& controller) {
  const auto& list = viewControllers();
  auto it = std::find(list.begin(), list.end(), controller);
  if (it != list.end()) setSelectedIndex(static_cast<std::size_t>(it - list.begin()));
}

bool TabBarController::selectTabAsUser(std::size_t index) {
  const auto& list = viewControllers();
  if (index >= list.size()) return false;
  auto target = list[index];
  auto delegate = this->delegate();
  if (delegate && !delegate->shouldSelectViewController(*this, *target)) return false;
  if (index != selected_) {
    switchTo(index);
  } else if (auto* nav = dynamic_cast<NavigationController*>(target.get())) {
    // Tapping the selected tab again takes its stack back to the root.
    nav->popToRootViewController(true);
  }
  if (delegate) delegate->didSelectViewController(*this, *target);
  return true;
}

void TabBarController::switchTo(std::size_t index) {
  auto previous = selectedViewController();
  selected_ = index;
  auto next = selectedViewController();
  bar_->setSelectedItem(next ? next->tabBarItemRef() : nullptr);
  if (!isViewLoaded()) return;
  bool onScreen = viewIfLoaded()->window() && appearanceState() == AppearanceState::appeared;
  if (onScreen && previous) previous->beginAppearanceTransition(false, false);
  if (onScreen && next) next->beginAppearanceTransition(true, false);
  if (previous) {
    if (auto v = previous->viewIfLoaded(); v && v->superview() == container_.get()) v->removeFromSuperview();
  }
  if (next) {
    const auto& v = next->view();
    v->setAutoresizingMask(kAutoresizingFlexibleWidth | kAutoresizingFlexibleHeight);
    v->setFrame(container_->bounds());
    container_->addSubview(v);
  }
  if (onScreen && previous) previous->endAppearanceTransition();
  if (onScreen && next) next->endAppearanceTransition();
  viewIfLoaded()->setNeedsLayout();
}

void TabBarController::syncItems() {
  std::vector<TabBarItemRef> items;
  for (auto& c : viewControllers()) items.push_back(c->tabBarItemRef());
  bar_->setItems(items);
  auto selected = selectedViewController();
  bar_->setSelectedItem(selected ? selected->tabBarItemRef() : nullptr);
}

void TabBarController::setTabBarHeight(double height) {
  barHeight_ = height;
  if (auto view = viewIfLoaded()) view->setNeedsLayout();
}

bool TabBarController::barHiddenByTop() const {
  auto selected = selectedViewController();
  auto* nav = dynamic_cast<NavigationController*>(selected.get());
  if (!nav) return false;
  const auto& stack = nav->viewControllers();
  // Any screen above the root that asks hides the bar.
  for (std::size_t i = 1; i < stack.size(); ++i) {
    if (stack[i]->hidesBottomBarWhenPushed()) return true;
  }
  return false;
}

void TabBarController::layoutChildViews() {
  auto view = viewIfLoaded();
  if (!view) return;
  Rect bounds = view->bounds();
  double safeBottom = Screen::main()->safeAreaInsets().bottom;
  if (Window* window = view->window()) {
    Rect inWindow = view->convertRectTo(bounds, nullptr);
    safeBottom = std::max(0.0, window->windowSafeAreaInsets().bottom - (window->bounds().maxY() - inWindow.maxY()));
  }
  bool hidden = barHiddenByTop() || viewControllers().empty();
  double barTotal = barHeight_ + safeBottom;
  bar_->setFrame({bounds.origin.x, bounds.maxY() - barTotal, bounds.width(), barTotal});
  bar_->setHidden(hidden);
  container_->setFrame(bounds);
  for (auto& c : viewControllers()) {
    bool underBar = !hidden && (bar_->isTranslucent() || c->extendedLayoutIncludesOpaqueBars()) &&
                    (c->edgesForExtendedLayout() & kRectEdgeBottom);
    Rect frame = bounds;
    if (!hidden && !underBar) frame.size.height = std::max(0.0, frame.size.height - barTotal);
    if (auto v = c->viewIfLoaded(); v && v->superview() == container_.get()) v->setFrame(frame);
    EdgeInsets insets;
    if (underBar) insets.bottom = barHeight_;
    Internal::setBarInsets(*c, insets);
  }
}

ViewController* TabBarController::childViewControllerForStatusBarStyle() const {
  return selectedViewController().get();
}

ViewController* TabBarController::childViewControllerForStatusBarHidden() const {
  return selectedViewController().get();
}

bool TabBarController::shouldAutorotate() const {
  auto selected = selectedViewController();
  return selected ? selected->shouldAutorotate() : true;
}

unsigned TabBarController::supportedInterfaceOrientations() const {
  auto selected = selectedViewController();
  return selected ? selected->supportedInterfaceOrientations() : kOrientationMaskAllButUpsideDown;
}

}  // namespace vx
