#pragma once
// Controller transitions: the context an animator works in, the animator
// and interaction interfaces, the percent-driven interaction and the
// coordinator that screens use to run their own changes alongside.
//
// Every push, pop, presentation and dismissal runs through one context. A
// non-animated transition completes inside the call that started it; an
// animated one completes when its animator calls completeTransition (the
// built-in animators do so when their view animation ends, i.e. on the next
// run-loop turn, or on the clock when animations are stepped). An
// interactive transition waits for its driver to finish or cancel it; a
// cancelled one leaves the stacks as they were and puts the views back.

#include <functional>
#include <memory>
#include <vector>

#include "vx/runtime/Class.h"
#include "vx/runtime/Object.h"
#include "vx/ui/Geometry.h"

namespace vx {

class View;
class ViewController;
class TransitionContext;
class TransitionCoordinator;

enum class TransitionKey { from, to };

// Makes the motion of a transition. Must call completeTransition on the
// context exactly once when done (with !transitionWasCancelled()).
class ViewControllerAnimatedTransitioning {
 public:
  virtual ~ViewControllerAnimatedTransitioning() = default;
  virtual double transitionDuration(const TransitionContext* context) const = 0;
  virtual void animateTransition(TransitionContext& context) = 0;
  virtual void animationEnded(bool transitionCompleted) { (void)transitionCompleted; }
};

// Drives a transition by hand (a finger). startInteractiveTransition hands
// it the context; the driver then reports progress and the outcome on it.
class ViewControllerInteractiveTransitioning {
 public:
  virtual ~ViewControllerInteractiveTransitioning() = default;
  virtual void startInteractiveTransition(TransitionContext& context) = 0;
  virtual double completionSpeed() const { return 1; }
};

class TransitionContext : public Object {
  VX_DECLARE_CLASS(TransitionContext, Object)

 public:
  TransitionContext() = default;
  ~TransitionContext() override;

  View* containerView() const { return container_.get(); }
  std::shared_ptr<View> containerViewRef() const { return container_; }
  std::shared_ptr<ViewController> viewController(TransitionKey key) const;
  // The view that moves in or out; null when the transition keeps it where
  // it is (the presenter under a sheet).
  std::shared_ptr<View> view(TransitionKey key) const;
  Rect initialFrame(const ViewController* controller) const;
  Rect finalFrame(const ViewController* controller) const;

  bool isAnimated() const { return animated_; }
  bool isInteractive() const { return interactive_; }
  bool transitionWasCancelled() const { return cancelled_; }
  double percentComplete() const { return percent_; }
  double duration() const { return duration_; }
  bool isCompleted() const { return completed_; }

  // The animator's report. An interactive transition ends when both the
  // animator and the driver have spoken; the driver's outcome wins.
  void completeTransition(bool didComplete);

  // The driver's reports.
  void updateInteractiveTransition(double percentComplete);
  void finishInteractiveTransition();
  void cancelInteractiveTransition();

  std::shared_ptr<TransitionCoordinator> coordinator() const { return coordinator_; }

  // ---- Set up by the containers that run transitions
  struct Setup {
    std::shared_ptr<View> container;
    std::shared_ptr<ViewController> from, to;
    std::shared_ptr<View> fromView, toView;
    Rect fromInitial, fromFinal, toInitial, toFinal;
    bool animated = false;
    bool interactive = false;
    double duration = 0;
  };
  static std::shared_ptr<TransitionContext> make(Setup setup);
  // Called once with the outcome (true: completed, false: cancelled).
  void setOnFinish(std::function<void(bool completed)> onFinish) { onFinish_ = std::move(onFinish); }
  // Runs the alongside animations of the coordinator (after the
  // appearance-start calls, when the screens have registered theirs).
  void runAlongsideAnimations();

  // Transitions made and not yet finished; the list owns them (controllers
  // and drivers hold them weakly).
  static std::size_t runningCount();
  // Forgets the running transitions without finishing them (between tests).
  static void resetForTesting();

 private:
  void tryFinish();

  std::shared_ptr<View> container_;
  std::shared_ptr<ViewController> from_, to_;
  std::shared_ptr<View> fromView_, toView_;
  Rect fromInitial_, fromFinal_, toInitial_, toFinal_;
  bool animated_ = false;
  bool interactive_ = false;
  bool cancelled_ = false;
  bool animatorDone_ = false;
  bool interactionDone_ = true;
  bool completed_ = false;
  double percent_ = 0;
  double duration_ = 0;
  std::function<void(bool)> onFinish_;
  std::shared_ptr<TransitionCoordinator> coordinator_;
};

// What a screen sees of a transition in progress
// (ViewController::transitionCoordinator()).
class TransitionCoordinator : public Object {
  VX_DECLARE_CLASS(TransitionCoordinator, Object)

 public:
  using Block = std::function<void(const TransitionCoordinator& context)>;

  TransitionCoordinator() = default;

  bool isAnimated() const;
  bool isInteractive() const;
  bool initiallyInteractive() const { return initiallyInteractive_; }
  bool isCancelled() const;
  double transitionDuration() const;
  double percentComplete() const;
  std::shared_ptr<ViewController> viewController(TransitionKey key) const;
  std::shared_ptr<View> view(TransitionKey key) const;
  View* containerView() const;

  // `animation` runs inside the transition's animation block (at once when
  // the motion has already started); `completion` runs when the transition
  // ends, before the did-appear calls, with isCancelled() telling how.
  bool animateAlongsideTransition(Block animation, Block completion);
  // Called when an interactive transition stops being driven (finished or
  // cancelled), with isCancelled() telling which.
  void notifyWhenInteractionChanges(Block handler);

 private:
  friend class TransitionContext;
  std::weak_ptr<TransitionContext> context_;
  bool initiallyInteractive_ = false;
  bool alongsideStarted_ = false;
  std::vector<Block> animations_;
  std::vector<Block> completions_;
  std::vector<Block> interactionHandlers_;
};

// The usual driver: progress in 0...1 reported by a gesture; finish and
// cancel end the transition.
class PercentDrivenInteractiveTransition : public Object, public ViewControllerInteractiveTransitioning {
  VX_DECLARE_CLASS(PercentDrivenInteractiveTransition, Object)

 public:
  PercentDrivenInteractiveTransition() = default;

  void startInteractiveTransition(TransitionContext& context) override;
  void updateInteractiveTransition(double percentComplete);
  void finishInteractiveTransition();
  void cancelInteractiveTransition();
  double percentComplete() const { return percent_; }
  bool isDriving() const { return context_.lock() != nullptr; }

 private:
  std::weak_ptr<TransitionContext> context_;
  double percent_ = 0;
};

// Source of custom presentation objects for a presented controller.
class PresentationController;
class ViewControllerTransitioningDelegate {
 public:
  virtual ~ViewControllerTransitioningDelegate() = default;
  virtual std::shared_ptr<ViewControllerAnimatedTransitioning> animationControllerForPresented(
      ViewController& presented, ViewController& presenting, ViewController& source) {
    (void)presented, (void)presenting, (void)source;
    return nullptr;
  }
  virtual std::shared_ptr<ViewControllerAnimatedTransitioning> animationControllerForDismissed(
      ViewController& dismissed) {
    (void)dismissed;
    return nullptr;
  }
  virtual std::shared_ptr<ViewControllerInteractiveTransitioning> interactionControllerForDismissal(
      ViewControllerAnimatedTransitioning& animator) {
    (void)animator;
    return nullptr;
  }
  // Used for the custom presentation style only.
  virtual std::shared_ptr<PresentationController> presentationController(
      const std::shared_ptr<ViewController>& presented, const std::shared_ptr<ViewController>& presenting,
      ViewController* source) {
    (void)presented, (void)presenting, (void)source;
    return nullptr;
  }
};

}  // namespace vx
