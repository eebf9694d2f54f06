#include "vx/ui/TransitionCoordinator.h"

#include <algorithm>

#include "vx/ui/View.h"
#include "vx/ui/ViewController.h"

namespace vx {

namespace {
std::vector<std::shared_ptr<TransitionContext>>& runningList() {
  static std::vector<std::shared_ptr<TransitionContext>> list;
  return list;
}
}  // namespace

TransitionContext::~TransitionContext() = default;

std::size_t TransitionContext::runningCount() { return runningList().size(); }

void TransitionContext::resetForTesting() {
  auto list = std::move(runningList());
  runningList().clear();
}

std::shared_ptr<TransitionContext> TransitionContext::make(Setup setup) {
  auto context = std::make_shared<TransitionContext>();
  context->container_ = std::move(setup.container);
  context->from_ = std::move(setup.from);
  context->to_ = std::move(setup.to);
  context->fromView_ = std::move(setup.fromView);
  context->toView_ = std::move(setup.toView);
  context->fromInitial_ = setup.fromInitial;
  context->fromFinal_ = setup.fromFinal;
  context->toInitial_ = setup.toInitial;
  context->toFinal_ = setup.toFinal;
  context->animated_ = setup.animated;
  context->interactive_ = setup.interactive;
  context->interactionDone_ = !setup.interactive;
  context->duration_ = setup.duration;
  context->coordinator_ = std::make_shared<TransitionCoordinator>();
  context->coordinator_->context_ = context;
  context->coordinator_->initiallyInteractive_ = setup.interactive;
  runningList().push_back(context);
  return context;
}

std::shared_ptr<ViewController> TransitionContext::viewController(TransitionKey key) const {
  return key == TransitionKey::from ? from_ : to_;
}

std::shared_ptr<View> TransitionContext::view(TransitionKey key) const {
  return key == TransitionKey::from ? fromView_ : toView_;
}

Rect TransitionContext::initialFrame(const ViewController* controller) const {
  if (controller && controller == from_.get()) return fromInitial_;
  if (controller && controller == to_.get()) return toInitial_;
  return {};
}

Rect TransitionContext::finalFrame(const ViewController* controller) const {
  if (controller && controller == from_.get()) return fromFinal_;
  if (controller && controller == to_.get()) return toFinal_;
  return {};
}

void TransitionContext::completeTransition(bool didComplete) {
  if (completed_ || animatorDone_) return;
  animatorDone_ = true;
  // Without a driver the animator decides the outcome.
  if (!interactive_ && !didComplete) cancelled_ = true;
  tryFinish();
}

void TransitionContext::updateInteractiveTransition(double percentComplete) {
  if (completed_ || interactionDone_) return;
  percent_ = std::clamp(percentComplete, 0.0, 1.0);
}

void TransitionContext::finishInteractiveTransition() {
  if (completed_ || interactionDone_) return;
  interactionDone_ = true;
  interactive_ = false;
  percent_ = 1;
  auto handlers = coordinator_->interactionHandlers_;
  for (auto& handler : handlers) handler(*coordinator_);
  tryFinish();
}

void TransitionContext::cancelInteractiveTransition() {
  if (completed_ || interactionDone_) return;
  interactionDone_ = true;
  interactive_ = false;
  cancelled_ = true;
  auto handlers = coordinator_->interactionHandlers_;
  for (auto& handler : handlers) handler(*coordinator_);
  tryFinish();
}

void TransitionContext::tryFinish() {
  if (completed_ || !animatorDone_ || !interactionDone_) return;
  completed_ = true;
  // Keep this context alive through the callbacks even if the owner drops
  // its reference inside them.
  auto self = std::static_pointer_cast<TransitionContext>(shared_from_this());
  auto completions = std::move(coordinator_->completions_);
  coordinator_->completions_.clear();
  for (auto& completion : completions) completion(*coordinator_);
  auto finish = std::move(onFinish_);
  onFinish_ = nullptr;
  if (finish) finish(!cancelled_);
  std::erase(runningList(), self);
}

void TransitionContext::runAlongsideAnimations() {
  if (coordinator_->alongsideStarted_) return;
  coordinator_->alongsideStarted_ = true;
  auto animations = std::move(coordinator_->animations_);
  coordinator_->animations_.clear();
  if (animations.empty()) return;
  auto coordinator = coordinator_;
  auto body = [&animations, &coordinator] {
    for (auto& animation : animations) animation(*coordinator);
  };
  if (animated_) {
    View::animate(duration_, body);
  } else {
    View::performWithoutAnimation(body);
  }
}

// ---- Coordinator

bool TransitionCoordinator::isAnimated() const {
  auto context = context_.lock();
  return context && context->isAnimated();
}

bool TransitionCoordinator::isInteractive() const {
  auto context = context_.lock();
  return context && context->isInteractive();
}

bool TransitionCoordinator::isCancelled() const {
  auto context = context_.lock();
  return context && context->transitionWasCancelled();
}

double TransitionCoordinator::transitionDuration() const {
  auto context = context_.lock();
  return context ? context->duration() : 0;
}

double TransitionCoordinator::percentComplete() const {
  auto context = context_.lock();
  return context ? context->percentComplete() : 0;
}

std::shared_ptr<ViewController> TransitionCoordinator::viewController(TransitionKey key) const {
  auto context = context_.lock();
  return context ? context->viewController(key) : nullptr;
}

std::shared_ptr<View> TransitionCoordinator::view(TransitionKey key) const {
  auto context = context_.lock();
  return context ? context->view(key) : nullptr;
}

View* TransitionCoordinator::containerView() const {
  auto context = context_.lock();
  return context ? context->containerView() : nullptr;
}

bool TransitionCoordinator::animateAlongsideTransition(Block animation, Block completion) {
  auto context = context_.lock();
  if (!context || context->isCompleted()) return false;
  if (animation) {
    if (alongsideStarted_) {
      // The motion is under way: this one joins it now.
      if (context->isAnimated()) {
        View::animate(context->duration(), [&] { animation(*this); });
      } else {
        animation(*this);
      }
    } else {
      animations_.push_back(std::move(animation));
    }
  }
  if (completion) completions_.push_back(std::move(completion));
  return true;
}

void TransitionCoordinator::notifyWhenInteractionChanges(Block handler) {
  if (handler) interactionHandlers_.push_back(std::move(handler));
}

// ---- Percent-driven interaction

void PercentDrivenInteractiveTransition::startInteractiveTransition(TransitionContext& context) {
  context_ = std::static_pointer_cast<TransitionContext>(context.shared_from_this());
  percent_ = 0;
}

void PercentDrivenInteractiveTransition::updateInteractiveTransition(double percentComplete) {
  percent_ = std::clamp(percentComplete, 0.0, 1.0);
  if (auto context = context_.lock()) context->updateInteractiveTransition(percent_);
}

void PercentDrivenInteractiveTransition::finishInteractiveTransition() {
  if (auto context = context_.lock()) {
    context_.reset();
    context->finishInteractiveTransition();
  }
}

void PercentDrivenInteractiveTransition::cancelInteractiveTransition() {
  if (auto context = context_.lock()) {
    context_.reset();
    context->cancelInteractiveTransition();
  }
}

}  // namespace vx
