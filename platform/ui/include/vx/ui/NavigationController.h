#pragma once
// A stack of screens with a navigation bar. Pushing puts a screen on top,
// popping takes it off; the bar shows the top screen's navigation item.
//
// Life cycle of a push from A to B while the stack is on screen:
//   A.viewWillDisappear, B.viewWillAppear, A.viewDidDisappear, B.viewDidAppear
// (a pop is the same with the roles swapped). The stack (viewControllers,
// topViewController) changes as soon as the call is made; the did-calls
// come when the motion ends (at once when not animated). One transition
// runs at a time: a push or pop asked for while one runs is refused.
//
// The swipe back from the left edge is driven by the gesture module (or a
// test) through handleInteractivePop; it follows the finger and either
// completes the pop or cancels it, leaving the stack unchanged and calling
//   top.viewWillDisappear, below.viewWillAppear,   (start)
//   below.viewWillDisappear, below.viewDidDisappear, top.viewWillAppear, top.viewDidAppear  (cancelled)

#include <functional>
#include <memory>
#include <vector>

#include "vx/ui/NavigationBar.h"
#include "vx/ui/TransitionCoordinator.h"
#include "vx/ui/ViewController.h"

namespace vx {

class GestureRecognizer;
class NavigationController;

enum class NavigationOperation { none = 0, push = 1, pop = 2 };

class NavigationControllerDelegate {
 public:
  virtual ~NavigationControllerDelegate() = default;
  virtual void willShowViewController(NavigationController& nav, ViewController& controller, bool animated) {
    (void)nav, (void)controller, (void)animated;
  }
  virtual void didShowViewController(NavigationController& nav, ViewController& controller, bool animated) {
    (void)nav, (void)controller, (void)animated;
  }
  // A custom animator for this push or pop; null: the built-in slide.
  virtual std::shared_ptr<ViewControllerAnimatedTransitioning> animationControllerForOperation(
      NavigationController& nav, NavigationOperation operation, ViewController& from, ViewController& to) {
    (void)nav, (void)operation, (void)from, (void)to;
    return nullptr;
  }
  // A driver for a custom animator's transition; null: not interactive
  // (asked only when an animator was given).
  virtual std::shared_ptr<ViewControllerInteractiveTransitioning> interactionControllerForAnimationController(
      NavigationController& nav, ViewControllerAnimatedTransitioning& animator) {
    (void)nav, (void)animator;
    return nullptr;
  }
  virtual unsigned supportedInterfaceOrientations(NavigationController& nav) {
    (void)nav;
    return kOrientationMaskAllButUpsideDown;
  }
};

// Phases of the edge swipe as the gesture reports them.
enum class InteractivePopPhase { began, changed, ended, cancelled };

class NavigationController : public ViewController {
  VX_DECLARE_CLASS(NavigationController, ViewController)

 public:
  NavigationController();
  explicit NavigationController(const std::shared_ptr<ViewController>& root);
  // A navigation bar of the application's own kind.
  explicit NavigationController(std::shared_ptr<NavigationBar> bar);
  ~NavigationController() override;

  // ---- Stack
  const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return stack_; }
  void setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool animated = false);
  std::shared_ptr<ViewController> topViewController() const { return stack_.empty() ? nullptr : stack_.back(); }
  // The top screen, or what is presented over the navigation controller.
  std::shared_ptr<ViewController> visibleViewController() const;
  // Refused (false) for a controller already in a tree, for an empty
  // pointer, and while a transition runs.
  virtual bool pushViewController(const std::shared_ptr<ViewController>& controller, bool animated);
  // Null when only the root is left or a transition runs.
  virtual std::shared_ptr<ViewController> popViewController(bool animated);
  virtual std::vector<std::shared_ptr<ViewController>> popToViewController(const ViewController* controller,
                                                                           bool animated);
  virtual std::vector<std::shared_ptr<ViewController>> popToRootViewController(bool animated);
  bool isTransitioning() const { return activeTransition() != nullptr; }

  // ---- Bars
  NavigationBar& navigationBar() const { return *bar_; }
  const std::shared_ptr<NavigationBar>& navigationBarRef() const { return bar_; }
  bool isNavigationBarHidden() const { return barHidden_; }
  // Animated hiding and showing of the bar take this long (seconds).
  static constexpr double kHideShowBarDuration = 0.2;
  void setNavigationBarHidden(bool hidden, bool animated = false);
  Toolbar& toolbar() const { return *toolbar_; }
  bool isToolbarHidden() const { return toolbarHidden_; }
  void setToolbarHidden(bool hidden, bool animated = false);

  // ---- Delegate (weak)
  std::shared_ptr<NavigationControllerDelegate> delegate() const { return delegate_.lock(); }
  virtual void setDelegate(std::weak_ptr<NavigationControllerDelegate> delegate) { delegate_ = std::move(delegate); }

  // ---- Swipe back
  bool isInteractivePopEnabled() const { return interactivePopEnabled_; }
  void setInteractivePopEnabled(bool enabled) { interactivePopEnabled_ = enabled; }
  // Asked before a swipe starts (the screen on top may veto it).
  void setInteractivePopShouldBegin(std::function<bool(NavigationController&)> predicate) {
    popShouldBegin_ = std::move(predicate);
  }
  // Whether an edge swipe could start a pop now.
  bool canBeginInteractivePop() const;
  // The gesture's report: `translationX` is how far the finger moved
  // right, `velocityX` its speed (points per second). On end the pop
  // completes past half the width or when flung right faster than 300 pt/s,
  // else it is cancelled. Returns false when a began was refused.
  bool handleInteractivePop(InteractivePopPhase phase, double translationX, double velocityX = 0);
  bool isInteractivelyPopping() const { return interactive_ != nullptr; }
  // The edge-pan recognizer made by the factory the gesture module installs
  // (null without one); it reports through handleInteractivePop.
  std::shared_ptr<GestureRecognizer> interactivePopGestureRecognizer();
  using PopGestureFactory = std::function<std::shared_ptr<GestureRecognizer>(NavigationController& nav)>;
  static void setInteractivePopGestureFactory(PopGestureFactory factory);

  // ---- Overrides
  void loadView() override;
  // The screen on top when the navigation controller first appears (or a
  // new top set while it was off screen) is announced to the delegate with
  // will show and did show, as a pushed or popped one is.
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  ViewController* childViewControllerForStatusBarStyle() const override;
  ViewController* childViewControllerForStatusBarHidden() const override;
  bool shouldAutorotate() const override;
  unsigned supportedInterfaceOrientations() const override;
  // The top screen's, when nothing was set on the navigation controller.
  ModalPresentationStyle modalPresentationStyle() const override;
  void setModalPresentationStyle(ModalPresentationStyle style) override;

 protected:
  void layoutChildViews() override;

 private:
  struct Run;
  void commonInit();
  // Moves from the current top to `to`: operation push or pop; `removed`
  // leave the stack when it completes. Sets stack_ to `newStack` at once.
  void transition(std::vector<std::shared_ptr<ViewController>> newStack, NavigationOperation operation,
                  bool animated, bool interactive);
  bool isOnScreen() const;
  Rect contentFrameFor(const ViewController& controller) const;
  void updateContainerSafeArea();
  void showTopViewWithoutTransition();

  std::vector<std::shared_ptr<ViewController>> stack_;
  std::shared_ptr<NavigationBar> bar_;
  std::shared_ptr<Toolbar> toolbar_;
  std::shared_ptr<View> container_;
  bool barHidden_ = false;
  bool toolbarHidden_ = true;
  std::weak_ptr<NavigationControllerDelegate> delegate_;
  bool interactivePopEnabled_ = true;
  std::function<bool(NavigationController&)> popShouldBegin_;
  std::shared_ptr<PercentDrivenInteractiveTransition> interactive_;
  std::shared_ptr<GestureRecognizer> popGesture_;
  // The last top screen the delegate was told of, and the one whose did
  // show is still due after the appearance.
  std::weak_ptr<ViewController> announcedTop_;
  std::weak_ptr<ViewController> didShowDue_;
  bool styleSet_ = false;
};

using NavigationControllerRef = std::shared_ptr<NavigationController>;

}  // namespace vx
