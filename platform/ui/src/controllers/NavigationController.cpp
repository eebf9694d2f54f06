#include "vx/ui/NavigationController.h"

#include <algorithm>
#include <cstdio>

#include "ControllerInternal.h"
#include "vx/ui/NavigationItem.h"
#include "vx/ui/Screen.h"
#include "vx/ui/Window.h"

namespace vx {

namespace {

NavigationController::PopGestureFactory& popGestureFactory() {
  static NavigationController::PopGestureFactory factory;
  return factory;
}

// Holds the screens' views under the bar.
class NavigationTransitionView : public View {
 public:
  DumpDescription debugDescriptionForDump() const override { return {"NavigationTransitionView", {}, {}}; }
};

constexpr double kParallax = 0.3;
constexpr double kFlingVelocity = 300;

Rect offsetRect(Rect r, double dx) {
  r.origin.x += dx;
  return r;
}

bool contains(const std::vector<std::shared_ptr<ViewController>>& list, const ViewController* vc) {
  return std::any_of(list.begin(), list.end(), [vc](const auto& c) { return c.get() == vc; });
}

}  // namespace

NavigationController::NavigationController() : bar_(std::make_shared<NavigationBar>()) { commonInit(); }

NavigationController::NavigationController(const std::shared_ptr<ViewController>& root)
    : bar_(std::make_shared<NavigationBar>()) {
  commonInit();
  // Not through setViewControllers: the controller is not yet owned by a
  // shared pointer while it is being made.
  if (root && !root->parent()) {
    stack_.push_back(root);
    addChild(root);
    root->didMoveToParent(this);
    bar_->setItems({root->navigationItemRef()}, false);
  }
}

NavigationController::NavigationController(std::shared_ptr<NavigationBar> bar)
    : bar_(bar ? std::move(bar) : std::make_shared<NavigationBar>()) {
  commonInit();
}

NavigationController::~NavigationController() = default;

void NavigationController::commonInit() {
  toolbar_ = std::make_shared<Toolbar>();
  toolbar_->setHidden(true);
  container_ = std::make_shared<NavigationTransitionView>();
}

void NavigationController::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  auto top = topViewController();
  if (!top || announcedTop_.lock() == top) return;
  announcedTop_ = top;
  didShowDue_ = top;
  if (auto delegate = this->delegate()) delegate->willShowViewController(*this, *top, animated);
}

void NavigationController::viewDidAppear(bool animated) {
  ViewController::viewDidAppear(animated);
  auto due = didShowDue_.lock();
  didShowDue_.reset();
  if (!due || due != topViewController()) return;
  if (auto delegate = this->delegate()) delegate->didShowViewController(*this, *due, animated);
}

void NavigationController::loadView() {
  auto view = std::make_shared<View>(Screen::main()->bounds());
  view->setBackgroundColor(Color::white());
  container_->setFrame(view->bounds());
  container_->setAutoresizingMask(kAutoresizingFlexibleWidth | kAutoresizingFlexibleHeight);
  view->addSubview(container_);
  view->addSubview(toolbar_);
  view->addSubview(bar_);
  bar_->setHidden(barHidden_);
  std::weak_ptr<Object> weak = weak_from_this();
  bar_->setBackButtonHandler([weak] {
    if (auto self = std::static_pointer_cast<NavigationController>(weak.lock())) self->popViewController(true);
  });
  setView(std::move(view));
  showTopViewWithoutTransition();
  // The swipe-back gesture lives on the navigation view from the start.
  if (auto gesture = interactivePopGestureRecognizer()) this->view()->addGestureRecognizer(gesture);
}

std::shared_ptr<ViewController> NavigationController::visibleViewController() const {
  if (auto presented = presentedViewController()) {
    // The top of the presented chain.
    while (auto next = presented->presentedViewController()) {
      if (next == presented) break;
      presented = next;
    }
    return presented;
  }
  return topViewController();
}

bool NavigationController::isOnScreen() const {
  auto view = viewIfLoaded();
  return view && view->window() && appearanceState() == AppearanceState::appeared;
}

// ---- Stack operations

bool NavigationController::pushViewController(const std::shared_ptr<ViewController>& controller, bool animated) {
  if (!controller || controller->parent() || contains(stack_, controller.get()) || isTransitioning()) {
    std::fprintf(stderr, "vx::NavigationController: push refused\n");
    return false;
  }
  auto stack = stack_;
  stack.push_back(controller);
  transition(std::move(stack), NavigationOperation::push, animated, false);
  return true;
}

std::shared_ptr<ViewController> NavigationController::popViewController(bool animated) {
  if (stack_.size() < 2 || isTransitioning()) return nullptr;
  auto popped = stack_.back();
  auto stack = stack_;
  stack.pop_back();
  transition(std::move(stack), NavigationOperation::pop, animated, false);
  return popped;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToViewController(const ViewController* controller,
                                                                                       bool animated) {
  auto it = std::find_if(stack_.begin(), stack_.end(), [controller](const auto& c) { return c.get() == controller; });
  if (it == stack_.end() || it + 1 == stack_.end() || isTransitioning()) return {};
  std::vector<std::shared_ptr<ViewController>> popped(it + 1, stack_.end());
  std::vector<std::shared_ptr<ViewController>> stack(stack_.begin(), it + 1);
  transition(std::move(stack), NavigationOperation::pop, animated, false);
  return popped;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToRootViewController(bool animated) {
  if (stack_.empty()) return {};
  return popToViewController(stack_.front().get(), animated);
}

void NavigationController::setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers,
                                              bool animated) {
  if (isTransitioning()) return;
  std::vector<std::shared_ptr<ViewController>> unique;
  for (auto& c : controllers) {
    if (!c || contains(unique, c.get())) continue;
    // A controller in another container is not taken from it.
    if (c->parent() && c->parent() != this) continue;
    unique.push_back(c);
  }
  NavigationOperation op = NavigationOperation::none;
  if (!unique.empty() && !stack_.empty() && unique.back() != stack_.back()) {
    op = contains(stack_, unique.back().get()) ? NavigationOperation::pop : NavigationOperation::push;
  }
  transition(std::move(unique), op, animated && op != NavigationOperation::none, false);
}

// ---- The transition engine

void NavigationController::transition(std::vector<std::shared_ptr<ViewController>> newStack,
                                      NavigationOperation operation, bool animated, bool interactive) {
  auto from = topViewController();
  auto oldStack = stack_;
  stack_ = std::move(newStack);
  auto to = topViewController();

  std::vector<std::shared_ptr<ViewController>> added, removed;
  for (auto& c : stack_) {
    if (!contains(oldStack, c.get())) added.push_back(c);
  }
  for (auto& c : oldStack) {
    if (!contains(stack_, c.get())) removed.push_back(c);
  }
  for (auto& c : added) {
    addChild(c);
    Internal::setMovingToParent(*c, true);
  }
  for (auto& c : removed) {
    c->willMoveToParent(nullptr);
    Internal::setMovingFromParent(*c, true);
  }
  std::vector<NavigationItemRef> items;
  for (auto& c : stack_) items.push_back(c->navigationItemRef());
  bar_->setItems(items, animated);

  auto self = std::static_pointer_cast<NavigationController>(sharedController());
  auto settle = [self, added, removed, oldStack](bool completed) {
    if (completed) {
      for (auto& c : removed) {
        Internal::setMovingFromParent(*c, false);
        if (auto view = c->viewIfLoaded(); view && view->superview() == self->container_.get()) {
          view->removeFromSuperview();
        }
        c->removeFromParent();
      }
      for (auto& c : added) {
        Internal::setMovingToParent(*c, false);
        c->didMoveToParent(self.get());
      }
    } else {
      // A cancelled swipe: the stack stays as it was.
      self->stack_ = oldStack;
      std::vector<NavigationItemRef> restored;
      for (auto& c : oldStack) restored.push_back(c->navigationItemRef());
      self->bar_->setItems(restored, false);
      for (auto& c : removed) {
        Internal::setMovingFromParent(*c, false);
        c->didMoveToParent(self.get());
      }
      for (auto& c : added) {
        Internal::setMovingToParent(*c, false);
        c->removeFromParent();
      }
    }
  };

  if (!isViewLoaded() || !from || !to || from == to || !isOnScreen()) {
    // Nothing on screen moves: the views are swapped without life cycle
    // (the screens appear with the navigation controller).
    if (isViewLoaded()) showTopViewWithoutTransition();
    settle(true);
    if (isViewLoaded()) viewIfLoaded()->setNeedsLayout();
    return;
  }

  auto delegate = this->delegate();
  announcedTop_ = to;
  if (delegate) delegate->willShowViewController(*this, *to, animated);

  std::shared_ptr<ViewControllerAnimatedTransitioning> animator;
  std::shared_ptr<ViewControllerInteractiveTransitioning> interaction;
  if (animated || interactive) {
    if (delegate) animator = delegate->animationControllerForOperation(*this, operation, *from, *to);
    if (animator && interactive && delegate) {
      interaction = delegate->interactionControllerForAnimationController(*this, *animator);
    }
    if (!animator) animator = std::make_shared<SlideAnimator>();
    if (interactive && !interaction) interaction = interactive_;
  }
  interactive_ = std::dynamic_pointer_cast<PercentDrivenInteractiveTransition>(interaction);

  const auto& fromView = from->view();
  const auto& toView = to->view();
  Rect fromFrame = contentFrameFor(*from);
  Rect toFrame = contentFrameFor(*to);
  double width = container_->bounds().width();
  bool push = operation != NavigationOperation::pop;
  TransitionContext::Setup setup;
  setup.container = container_;
  setup.from = from;
  setup.to = to;
  setup.fromView = fromView;
  setup.toView = toView;
  setup.fromInitial = fromFrame;
  setup.fromFinal = push ? offsetRect(fromFrame, -width * kParallax) : offsetRect(fromFrame, width);
  setup.toInitial = push ? offsetRect(toFrame, width) : offsetRect(toFrame, -width * kParallax);
  setup.toFinal = toFrame;
  setup.animated = animated || interactive;
  setup.interactive = interaction != nullptr;
  setup.duration = animator ? animator->transitionDuration(nullptr) : 0;
  auto context = TransitionContext::make(std::move(setup));
  setActiveTransition(context);
  Internal::setTransition(*from, context);
  Internal::setTransition(*to, context);

  toView->setAutoresizingMask(kAutoresizingFlexibleWidth | kAutoresizingFlexibleHeight);
  toView->setFrame(animator ? context->initialFrame(to.get()) : toFrame);
  if (push) {
    container_->insertSubviewAbove(toView, fromView.get());
  } else {
    container_->insertSubviewBelow(toView, fromView.get());
  }
  from->beginAppearanceTransition(false, context->isAnimated());
  to->beginAppearanceTransition(true, context->isAnimated());
  context->runAlongsideAnimations();

  bool wasAnimated = context->isAnimated();
  context->setOnFinish([self, from, to, fromFrame, toFrame, settle, animator, wasAnimated](bool completed) {
    self->setActiveTransition(nullptr);
    Internal::setTransition(*from, nullptr);
    Internal::setTransition(*to, nullptr);
    self->interactive_.reset();
    auto fromView = from->viewIfLoaded();
    auto toView = to->viewIfLoaded();
    if (completed) {
      if (toView) toView->setFrame(toFrame);
      if (fromView && fromView->superview() == self->container_.get()) fromView->removeFromSuperview();
      if (fromView) fromView->setFrame(fromFrame);
      from->endAppearanceTransition();
      to->endAppearanceTransition();
      settle(true);
      if (auto delegate = self->delegate()) delegate->didShowViewController(*self, *to, wasAnimated);
    } else {
      if (toView && toView->superview() == self->container_.get()) toView->removeFromSuperview();
      if (toView) toView->setFrame(toFrame);
      if (fromView) fromView->setFrame(fromFrame);
      to->beginAppearanceTransition(false, true);
      to->endAppearanceTransition();
      from->beginAppearanceTransition(true, true);
      from->endAppearanceTransition();
      settle(false);
    }
    if (animator) animator->animationEnded(completed);
    if (auto view = self->viewIfLoaded()) view->setNeedsLayout();
  });

  if (interaction) {
    interaction->startInteractiveTransition(*context);
    animator->animateTransition(*context);
  } else if (animator) {
    animator->animateTransition(*context);
  } else {
    context->completeTransition(true);
  }
}

void NavigationController::showTopViewWithoutTransition() {
  auto top = topViewController();
  for (auto& sub : std::vector<std::shared_ptr<View>>(container_->subviews())) {
    if (!top || sub != top->viewIfLoaded()) sub->removeFromSuperview();
  }
  if (!top) return;
  const auto& view = top->view();
  view->setAutoresizingMask(kAutoresizingFlexibleWidth | kAutoresizingFlexibleHeight);
  view->setFrame(contentFrameFor(*top));
  if (view->superview() != container_.get()) container_->addSubview(view);
}

// ---- Layout

Rect NavigationController::contentFrameFor(const ViewController& controller) const {
  auto view = viewIfLoaded();
  Rect bounds = view ? view->bounds() : Screen::main()->bounds();
  double top = bounds.origin.y;
  double bottom = bounds.maxY();
  bool barShown = !barHidden_;
  if (barShown && ((!bar_->isTranslucent() && !controller.extendedLayoutIncludesOpaqueBars()) ||
                   !(controller.edgesForExtendedLayout() & kRectEdgeTop))) {
    top = bar_->frame().maxY();
  }
  if (!toolbarHidden_ && !(controller.edgesForExtendedLayout() & kRectEdgeBottom)) bottom = toolbar_->frame().origin.y;
  return {bounds.origin.x, top, bounds.width(), std::max(0.0, bottom - top)};
}

void NavigationController::layoutChildViews() {
  auto view = viewIfLoaded();
  if (!view) return;
  Rect bounds = view->bounds();
  // The bar sits under the status bar area: the top of the safe area the
  // window gives (without what containers above add).
  double statusArea = 0;
  if (Window* window = view->window()) {
    Rect inWindow = view->convertRectTo(bounds, nullptr);
    statusArea = std::max(0.0, window->windowSafeAreaInsets().top - inWindow.origin.y);
  }
  bar_->setFrame({bounds.origin.x, bounds.origin.y + statusArea, bounds.width(), NavigationBar::kDefaultHeight});
  bar_->setHidden(barHidden_);
  double safeBottom = view->safeAreaInsets().bottom;
  toolbar_->setFrame({bounds.origin.x, bounds.maxY() - safeBottom - Toolbar::kDefaultHeight, bounds.width(),
                      Toolbar::kDefaultHeight + safeBottom});
  toolbar_->setHidden(toolbarHidden_);
  container_->setFrame(bounds);
  updateContainerSafeArea();
  if (!isTransitioning()) {
    if (auto top = topViewController(); top && top->isViewLoaded()) top->viewIfLoaded()->setFrame(contentFrameFor(*top));
  }
}

void NavigationController::updateContainerSafeArea() {
  for (auto& c : stack_) {
    Rect frame = contentFrameFor(*c);
    EdgeInsets insets;
    if (!barHidden_) insets.top = std::max(0.0, bar_->frame().maxY() - std::max(frame.origin.y, bar_->frame().origin.y));
    if (!barHidden_ && frame.origin.y >= bar_->frame().maxY()) insets.top = 0;
    if (!toolbarHidden_ && frame.maxY() > toolbar_->frame().origin.y) insets.bottom = Toolbar::kDefaultHeight;
    Internal::setBarInsets(*c, insets);
  }
}

void NavigationController::setNavigationBarHidden(bool hidden, bool animated) {
  if (hidden == barHidden_) return;
  barHidden_ = hidden;
  auto view = viewIfLoaded();
  if (!view) return;
  if (animated) {
    View::animate(kHideShowBarDuration, [&] {
      view->setNeedsLayout();
      view->layoutIfNeeded();
    });
  } else {
    view->setNeedsLayout();
    view->layoutIfNeeded();
  }
}

void NavigationController::setToolbarHidden(bool hidden, bool /*animated*/) {
  if (hidden == toolbarHidden_) return;
  toolbarHidden_ = hidden;
  if (auto view = viewIfLoaded()) {
    view->setNeedsLayout();
    view->layoutIfNeeded();
  }
}

// ---- Swipe back

bool NavigationController::canBeginInteractivePop() const {
  if (!interactivePopEnabled_ || stack_.size() < 2 || isTransitioning() || !isOnScreen()) return false;
  if (topViewController()->navigationItem().hidesBackButton()) return false;
  if (popShouldBegin_ && !popShouldBegin_(const_cast<NavigationController&>(*this))) return false;
  return true;
}

bool NavigationController::handleInteractivePop(InteractivePopPhase phase, double translationX, double velocityX) {
  double width = std::max(1.0, container_->bounds().width());
  double percent = std::clamp(translationX / width, 0.0, 1.0);
  switch (phase) {
    case InteractivePopPhase::began: {
      if (!canBeginInteractivePop()) return false;
      interactive_ = std::make_shared<PercentDrivenInteractiveTransition>();
      auto stack = stack_;
      stack.pop_back();
      transition(std::move(stack), NavigationOperation::pop, true, true);
      if (!interactive_) {
        // A custom animator that offers no driver: the pop ran on its own.
        return true;
      }
      interactive_->updateInteractiveTransition(percent);
      return true;
    }
    case InteractivePopPhase::changed:
      if (!interactive_) return false;
      interactive_->updateInteractiveTransition(percent);
      if (auto context = activeTransition()) {
        // The built-in motion follows the finger.
        if (auto fromView = context->view(TransitionKey::from)) {
          Rect frame = context->initialFrame(context->viewController(TransitionKey::from).get());
          fromView->setFrame(offsetRect(frame, percent * width));
        }
      }
      return true;
    case InteractivePopPhase::ended:
    case InteractivePopPhase::cancelled: {
      auto driver = interactive_;
      if (!driver) return false;
      // The finger is gone: what follows is the motion settling.
      interactive_.reset();
      bool finish = phase == InteractivePopPhase::ended && (percent > 0.5 || velocityX > kFlingVelocity);
      if (finish) {
        driver->finishInteractiveTransition();
      } else {
        driver->cancelInteractiveTransition();
      }
      return true;
    }
  }
  return false;
}

std::shared_ptr<GestureRecognizer> NavigationController::interactivePopGestureRecognizer() {
  if (!popGesture_ && popGestureFactory()) popGesture_ = popGestureFactory()(*this);
  return popGesture_;
}

void NavigationController::setInteractivePopGestureFactory(PopGestureFactory factory) {
  popGestureFactory() = std::move(factory);
}

// ---- Status bar, orientation, style

ViewController* NavigationController::childViewControllerForStatusBarStyle() const {
  return topViewController().get();
}

ViewController* NavigationController::childViewControllerForStatusBarHidden() const {
  return topViewController().get();
}

bool NavigationController::shouldAutorotate() const {
  auto top = topViewController();
  return top ? top->shouldAutorotate() : true;
}

unsigned NavigationController::supportedInterfaceOrientations() const {
  if (auto delegate = this->delegate()) {
    return delegate->supportedInterfaceOrientations(const_cast<NavigationController&>(*this));
  }
  auto top = topViewController();
  return top ? top->supportedInterfaceOrientations() : kOrientationMaskAllButUpsideDown;
}

ModalPresentationStyle NavigationController::modalPresentationStyle() const {
  if (styleSet_) return ViewController::modalPresentationStyle();
  auto top = topViewController();
  return top ? top->modalPresentationStyle() : ViewController::modalPresentationStyle();
}

void NavigationController::setModalPresentationStyle(ModalPresentationStyle style) {
  styleSet_ = true;
  ViewController::setModalPresentationStyle(style);
}

}  // namespace vx
