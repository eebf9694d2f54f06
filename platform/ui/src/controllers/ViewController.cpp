#include "vx/ui/ViewController.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "ControllerInternal.h"
#include "vx/sys/RunLoop.h"
#include "vx/ui/Application.h"
#include "vx/ui/NavigationController.h"
#include "vx/ui/NavigationItem.h"
#include "vx/ui/Screen.h"
#include "vx/ui/TabBarController.h"
#include "vx/ui/TabBarItem.h"
#include "vx/ui/Window.h"

namespace vx {

namespace {

// How often a root waiting for its window to be shown looks again.
constexpr double kPendingAppearanceRetry = 0.1;

EdgeInsets addInsets(const EdgeInsets& a, const EdgeInsets& b) {
  return {a.top + b.top, a.left + b.left, a.bottom + b.bottom, a.right + b.right};
}

}  // namespace

ViewController::ViewController() { installWindowRootHook(); }

ViewController::~ViewController() {
  for (auto& child : children_) child->parent_ = nullptr;
  if (presented_) presented_->presenting_.reset();
}

// ---- View

const std::shared_ptr<View>& ViewController::view() {
  if (!view_ && !loadingView_) {
    loadingView_ = true;
    loadView();
    loadingView_ = false;
    if (!view_) setView(std::make_shared<View>(Screen::main()->bounds()));
    view_->setAdditionalSafeAreaInsets(addInsets(additionalSafeArea_, barInsets_));
    viewDidLoad();
  }
  return view_;
}

void ViewController::loadViewIfNeeded() { (void)view(); }

void ViewController::setView(std::shared_ptr<View> view) {
  if (view_ == view) return;
  if (view_ && view_->owningController().get() == this) view_->setOwningController(nullptr);
  view_ = std::move(view);
  if (view_) {
    auto self = weak_from_this().lock();
    view_->setOwningController(std::static_pointer_cast<Responder>(self));
  }
}

void ViewController::loadView() {
  auto view = std::make_shared<View>(Screen::main()->bounds());
  view->setBackgroundColor(Color::white());
  setView(std::move(view));
}

TraitCollection ViewController::traitCollection() const {
  return view_ ? view_->traitCollection() : TraitCollection::current();
}

// ---- Appearance

void ViewController::beginAppearanceTransition(bool isAppearing, bool animated) {
  if (isAppearing) {
    if (appearance_ == AppearanceState::appearing || appearance_ == AppearanceState::appeared) return;
    appearance_ = AppearanceState::appearing;
    appearanceAnimated_ = animated;
    loadViewIfNeeded();
    viewWillAppear(animated);
  } else {
    if (appearance_ == AppearanceState::disappearing || appearance_ == AppearanceState::disappeared) return;
    appearance_ = AppearanceState::disappearing;
    appearanceAnimated_ = animated;
    viewWillDisappear(animated);
  }
  forwardAppearanceBegin(isAppearing, animated);
}

void ViewController::endAppearanceTransition() {
  if (appearance_ == AppearanceState::appearing) {
    appearance_ = AppearanceState::appeared;
    viewDidAppear(appearanceAnimated_);
  } else if (appearance_ == AppearanceState::disappearing) {
    appearance_ = AppearanceState::disappeared;
    viewDidDisappear(appearanceAnimated_);
  } else {
    return;
  }
  auto forwarded = std::move(forwarded_);
  forwarded_.clear();
  for (auto& weak : forwarded) {
    if (auto child = weak.lock()) child->endAppearanceTransition();
  }
}

void ViewController::forwardAppearanceBegin(bool appearing, bool animated) {
  forwarded_.clear();
  if (!shouldAutomaticallyForwardAppearanceMethods() || !view_) return;
  for (auto& child : std::vector<std::shared_ptr<ViewController>>(children_)) {
    if (child->view_ && child->view_->isDescendantOf(view_.get())) {
      child->beginAppearanceTransition(appearing, animated);
      forwarded_.push_back(child);
    }
  }
}

// ---- Title and items

namespace {
ViewController::TitleObserver& titleObserver() {
  static ViewController::TitleObserver observer;
  return observer;
}
}  // namespace

ViewController::TitleObserver ViewController::setTitleObserver(TitleObserver observer) {
  return std::exchange(titleObserver(), std::move(observer));
}

void ViewController::setTitle(std::string title) {
  const bool changed = title != title_;
  title_ = std::move(title);
  navigationItem().setTitle(title_);
  tabBarItem().setTitle(title_);
  if (!changed) return;
  // A copy: the observer may replace itself while it runs.
  if (auto observer = titleObserver()) observer(*this);
}

NavigationItem& ViewController::navigationItem() { return *navigationItemRef(); }

const std::shared_ptr<NavigationItem>& ViewController::navigationItemRef() {
  if (!navigationItem_) navigationItem_ = std::make_shared<NavigationItem>(title_);
  return navigationItem_;
}

TabBarItem& ViewController::tabBarItem() { return *tabBarItemRef(); }

const std::shared_ptr<TabBarItem>& ViewController::tabBarItemRef() {
  if (!tabBarItem_) {
    tabBarItem_ = std::make_shared<TabBarItem>();
    tabBarItem_->setTitle(title_);
  }
  return tabBarItem_;
}

void ViewController::setTabBarItem(std::shared_ptr<TabBarItem> item) {
  tabBarItem_ = std::move(item);
  if (auto* tabs = dynamic_cast<TabBarController*>(parent_)) {
    if (tabs->isViewLoaded()) tabs->viewIfLoaded()->setNeedsLayout();
  }
}

void ViewController::setEdgesForExtendedLayout(unsigned edges) {
  extendedEdges_ = edges;
  if (parent_ && parent_->view_) parent_->view_->setNeedsLayout();
}

void ViewController::setExtendedLayoutIncludesOpaqueBars(bool value) {
  includesOpaqueBars_ = value;
  if (parent_ && parent_->view_) parent_->view_->setNeedsLayout();
}

// ---- Containment

std::shared_ptr<ViewController> ViewController::parentRef() const {
  return parent_ ? parent_->sharedController() : nullptr;
}

void ViewController::addChild(const std::shared_ptr<ViewController>& child) {
  if (!child || child.get() == this) return;
  if (child->parent_ == this) return;
  // An ancestor cannot become a child of its descendant.
  for (ViewController* p = parent_; p; p = p->parent_) {
    if (p == child.get()) return;
  }
  if (child->parent_) child->removeFromParent();
  child->willMoveToParent(this);
  child->parent_ = this;
  children_.push_back(child);
}

void ViewController::removeFromParent() {
  ViewController* parent = parent_;
  if (!parent) return;
  auto keep = sharedController();
  auto& siblings = parent->children_;
  siblings.erase(std::remove_if(siblings.begin(), siblings.end(), [this](const auto& c) { return c.get() == this; }),
                 siblings.end());
  parent_ = nullptr;
  didMoveToParent(nullptr);
}

NavigationController* ViewController::navigationController() const {
  for (ViewController* p = parent_; p; p = p->parent_) {
    if (auto* nav = dynamic_cast<NavigationController*>(p)) return nav;
  }
  return nullptr;
}

TabBarController* ViewController::tabBarController() const {
  for (ViewController* p = parent_; p; p = p->parent_) {
    if (auto* tabs = dynamic_cast<TabBarController*>(p)) return tabs;
  }
  return nullptr;
}

// ---- Presentation

void ViewController::present(const std::shared_ptr<ViewController>& controller, bool animated,
                             std::function<void()> completion) {
  Internal::present(*this, controller, animated, std::move(completion));
}

void ViewController::dismiss(bool animated, std::function<void()> completion) {
  Internal::dismiss(*this, animated, std::move(completion));
}

std::shared_ptr<ViewController> ViewController::presentedViewController() const {
  for (const ViewController* p = this; p; p = p->parent_) {
    if (p->presented_) return p->presented_;
  }
  return nullptr;
}

std::shared_ptr<ViewController> ViewController::presentingViewController() const {
  for (const ViewController* p = this; p; p = p->parent_) {
    if (auto presenter = p->presenting_.lock()) return presenter;
  }
  return nullptr;
}

std::shared_ptr<TransitionCoordinator> ViewController::transitionCoordinator() const {
  for (const ViewController* p = this; p; p = p->parent_) {
    auto transition = p->activeTransition_.lock();
    if (transition && !transition->isCompleted()) return transition->coordinator();
  }
  return nullptr;
}

// ---- Status bar and safe area

void ViewController::setNeedsStatusBarAppearanceUpdate() { Application::shared()->noteStatusBarAppearanceUpdate(); }

void ViewController::setAdditionalSafeAreaInsets(const EdgeInsets& insets) {
  additionalSafeArea_ = insets;
  if (view_) view_->setAdditionalSafeAreaInsets(addInsets(additionalSafeArea_, barInsets_));
}

void ViewController::Internal::setBarInsets(ViewController& vc, const EdgeInsets& insets) {
  if (vc.barInsets_ == insets) return;
  vc.barInsets_ = insets;
  if (vc.view_) vc.view_->setAdditionalSafeAreaInsets(addInsets(vc.additionalSafeArea_, vc.barInsets_));
}

// ---- Responder

Responder* ViewController::nextResponder() const {
  if (view_ && view_->superview()) return view_->superview();
  if (parent_) return parent_;
  if (auto presenter = presenting_.lock()) return presenter.get();
  return nullptr;
}

std::string ViewController::description() const {
  std::string text = "<" + classInfo().name();
  if (!title_.empty()) text += " \"" + title_ + "\"";
  return text + ">";
}

// ---- Hooks from the view

void ViewController::ownedViewWillLayoutSubviews() {
  if (windowAppearancePending_) Internal::runPendingWindowAppearance(*this);
  viewWillLayoutSubviews();
  layoutChildViews();
}

void ViewController::ownedViewDidLayoutSubviews() { viewDidLayoutSubviews(); }

void ViewController::ownedViewDidMoveToWindow(Window* window) {
  // A child whose view a container added or removed by hand follows its
  // parent: it appears with the view entering the window of an appeared
  // parent and disappears with the view leaving the window. Containers of
  // this module run the calls themselves before moving views.
  if (!parent_) return;
  if (window && appearance_ == AppearanceState::disappeared &&
      parent_->appearance_ == AppearanceState::appeared && activeTransition_.expired()) {
    beginAppearanceTransition(true, false);
    endAppearanceTransition();
  } else if (!window && appearance_ == AppearanceState::appeared && activeTransition_.expired()) {
    beginAppearanceTransition(false, false);
    endAppearanceTransition();
  }
}

void ViewController::ownedViewSafeAreaInsetsDidChange() { viewSafeAreaInsetsDidChange(); }

void ViewController::ownedViewTraitCollectionDidChange(const TraitCollection& previous) {
  traitCollectionDidChange(previous);
}

// ---- Window roots

void ViewController::Internal::installRoot(Window& window, const std::shared_ptr<ViewController>& controller) {
  const auto& view = controller->view();
  view->setFrame(window.bounds());
  view->setAutoresizingMask(kAutoresizingFlexibleWidth | kAutoresizingFlexibleHeight);
  window.insertSubview(view, 0);
  if (!window.isHidden()) {
    controller->beginAppearanceTransition(true, false);
    controller->endAppearanceTransition();
    return;
  }
  // The window is not shown yet (the usual order is root first, then
  // makeKeyAndVisible): appear when it is, at the next layout or turn.
  controller->windowAppearancePending_ = true;
  std::weak_ptr<ViewController> weak = controller;
  RunLoop::main().post([weak] {
    if (auto vc = weak.lock()) runPendingWindowAppearance(*vc);
  });
}

void ViewController::Internal::runPendingWindowAppearance(ViewController& controller) {
  if (!controller.windowAppearancePending_) return;
  Window* window = controller.view_ ? controller.view_->window() : nullptr;
  if (!window || window->rootViewController().get() != &controller) {
    controller.windowAppearancePending_ = false;
    return;
  }
  if (window->isHidden()) {
    // Still hidden: look again at the root view's next layout, and every
    // so often on the clock (the window tells no one when it is shown).
    std::weak_ptr<ViewController> weak = controller.sharedController();
    RunLoop::main().schedule(durationFromSeconds(kPendingAppearanceRetry), [weak] {
      if (auto vc = weak.lock()) runPendingWindowAppearance(*vc);
    });
    return;
  }
  controller.windowAppearancePending_ = false;
  controller.beginAppearanceTransition(true, false);
  controller.endAppearanceTransition();
}

void ViewController::Internal::uninstallRoot(Window& window, ViewController& controller) {
  dismissChainImmediately(controller);
  controller.windowAppearancePending_ = false;
  bool visible = controller.isVisible();
  if (visible) controller.beginAppearanceTransition(false, false);
  if (controller.view_ && controller.view_->superview() == &window) controller.view_->removeFromSuperview();
  if (visible) controller.endAppearanceTransition();
}

void installWindowRootHook() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  Window::setRootViewControllerHook([](Window& window, const std::shared_ptr<ViewController>& previous,
                                       const std::shared_ptr<ViewController>& controller) {
    if (previous) ViewController::Internal::uninstallRoot(window, *previous);
    if (controller) ViewController::Internal::installRoot(window, controller);
  });
}

}  // namespace vx
