#include "VXAnimationKit/VXPresentTransition.h"

#include "VXAnimationKit/VXKeyedTransition.h"
#include "VXAnimationKit/VXViewTransitionAdditions.h"
#include "vx/sys/Clock.h"
#include "vx/sys/RunLoop.h"
#include "vx/ui/ImageView.h"
#include "vx/ui/View.h"
#include "vx/ui/ViewController.h"
#include "vx/ui/Window.h"

namespace {

// The view's ancestor (or itself) that sits directly in `root`.
std::shared_ptr<vx::View> childOf(vx::View& root, vx::View& view) {
  vx::View* v = &view;
  while (v && v->superview() != &root) v = v->superview();
  return v ? v->shared() : nullptr;
}

}  // namespace

std::shared_ptr<VXPresentTransition> VXPresentTransition::sharedInstanced() {
  static const std::shared_ptr<VXPresentTransition> instance = std::make_shared<VXPresentTransition>();
  return instance;
}

std::shared_ptr<vx::ViewControllerAnimatedTransitioning> VXPresentTransition::animationControllerForPresented(
    vx::ViewController& /*presented*/, vx::ViewController& /*presenting*/, vx::ViewController& /*source*/) {
  return std::dynamic_pointer_cast<vx::ViewControllerAnimatedTransitioning>(shared_from_this());
}

std::shared_ptr<vx::ViewControllerAnimatedTransitioning> VXPresentTransition::animationControllerForDismissed(
    vx::ViewController& /*dismissed*/) {
  return std::dynamic_pointer_cast<vx::ViewControllerAnimatedTransitioning>(shared_from_this());
}

double VXPresentTransition::transitionDuration(const vx::TransitionContext* /*context*/) const { return 0.35; }

void VXPresentTransition::animateTransition(vx::TransitionContext& context) {
  transitionContext_ = std::static_pointer_cast<vx::TransitionContext>(context.shared_from_this());
  toController_ = context.viewController(vx::TransitionKey::to);
  fromController_ = context.viewController(vx::TransitionKey::from);
  transitionContainer_ = context.containerViewRef();
  fromView_ = fromController_ ? fromController_->view() : nullptr;
  toView_ = toController_ ? toController_->view() : nullptr;
  startAnimation();
}

VXTransitionViewStateRef VXPresentTransition::getStateWith(vx::View& view) const {
  auto state = std::make_shared<VXTransitionViewState>();
  const vx::Point position = view.layer().position();
  state->setPosition(view.superview() && overlay_ ? view.superview()->convertPointTo(position, overlay_.get())
                                                  : position);
  state->setTransform(VXTransform3DFromAffine(view.layer().affineTransform()));
  state->setSize(view.bounds().size);
  state->setBackgroundColor(view.backgroundColor());
  state->setCornerRadius(view.layer().cornerRadius());
  return state;
}

void VXPresentTransition::startAnimation() {
  auto& container = transitionContainer_;
  const bool bothViews = fromView_ && toView_;
  if (bothViews) {
    toView_->setFrame(transitionContext_ && toController_ ? transitionContext_->finalFrame(toController_.get())
                                                         : fromView_->frame());
    toView_->layoutIfNeeded();
  }

  // The backdrop keeps the screen as it was behind the flying snapshots.
  backdrop_.reset();
  if (container) {
    if (vx::Window* window = container->window()) {
      auto picture = std::make_shared<vx::ImageView>(window->snapshotImage());
      picture->setFrame(window->bounds());
      // Below the transition's container, so the overlay stays visible.
      if (auto child = childOf(*window, *container)) {
        window->insertSubviewBelow(picture, child.get());
      } else {
        window->addSubview(picture);
      }
      backdrop_ = picture;
    } else if (fromView_) {
      auto picture = std::make_shared<vx::ImageView>(fromView_->snapshotImage());
      picture->setFrame(fromView_->frame());
      container->insertSubview(picture, 0);
      backdrop_ = picture;
    }
    container->setUserInteractionEnabled(false);
  }

  overlay_ = std::make_shared<vx::View>(container ? container->bounds() : vx::Rect::zero());
  if (container) container->addSubview(overlay_);
  context_ = std::make_shared<VXTransitionViewMatcher>(overlay_);

  placements_.clear();
  if (bothViews) {
    for (const auto& view : {fromView_, toView_}) {
      placements_.push_back({view, view->superviewRef(), view->indexInSuperview()});
    }
    overlay_->addSubview(fromView_);
    overlay_->addSubview(toView_);
    toView_->setNeedsLayout();
    toView_->layoutIfNeeded();
    context_->configureFromViews(recursionSubViews(*fromView_), recursionSubViews(*toView_));
  }

  animateFromViews_.clear();
  animateToViews_.clear();
  for (const auto& view : context_->fromViews()) {
    if (!vx_transitionId(*view).empty()) animateFromViews_.push_back(view);
  }
  for (const auto& view : context_->toViews()) {
    if (!vx_transitionId(*view).empty()) animateToViews_.push_back(view);
  }
  animate();
}

void VXPresentTransition::animate() {
  // Pictures of the sources as they look now, before they are hidden.
  std::vector<vx::ImageRef> pictures;
  for (const auto& view : animateFromViews_) pictures.push_back(view->snapshotImage());

  if (toView_) context_->hideView(*toView_);
  for (const auto& view : animateFromViews_) context_->hideView(*view);
  for (const auto& view : animateToViews_) context_->hideView(*view);
  if (fromView_) fromView_->layoutIfNeeded();
  snapShots_.clear();

  for (std::size_t i = 0; i < animateFromViews_.size(); ++i) {
    const auto& source = animateFromViews_[i];
    auto target = context_->toViewsHeroId().find(vx_transitionId(*source));
    // A source without a partner has nowhere to fly; it just waits hidden.
    if (target == context_->toViewsHeroId().end()) continue;
    auto keyed = std::make_shared<VXKeyedTransition>();
    keyed->setBeginState(getStateWith(*source));
    keyed->setFinalState(getStateWith(*target->second));
    auto snapshot = std::make_shared<vx::ImageView>(pictures[i]);
    snapshot->setFrame(source->bounds());
    snapShots_.push_back(snapshot);
    overlay_->addSubview(snapshot);
    keyed->setSnapShot(snapshot);
    keyed->setType(0);
    keyed->startAnimations();
  }

  // The cleanup works on what this transition made, not on the fields a
  // later transition may have replaced meanwhile.
  auto self = std::static_pointer_cast<VXPresentTransition>(shared_from_this());
  auto ctx = transitionContext_;
  auto container = transitionContainer_;
  auto overlay = overlay_;
  auto backdrop = backdrop_;
  auto placements = placements_;
  auto toView = toView_;
  auto fromViews = animateFromViews_;
  auto toViews = animateToViews_;
  auto matcher = context_;
  vx::RunLoop::main().schedule(vx::durationFromSeconds(kCleanupDelay), [=] {
    if (toView) matcher->unhideView(*toView);
    for (const auto& view : fromViews) matcher->unhideView(*view);
    for (const auto& view : toViews) matcher->unhideView(*view);
    // The screens' views go back where they were before the overlay took
    // them, so the platform finds them in place.
    for (auto it = placements.rbegin(); it != placements.rend(); ++it) {
      if (auto superview = it->superview.lock(); superview && superview != overlay) {
        superview->insertSubview(it->view, it->index);
      }
    }
    if (container && overlay && overlay->superview() == container.get()) overlay->removeFromSuperview();
    if (backdrop) backdrop->removeFromSuperview();
    if (container) container->setUserInteractionEnabled(true);
    const bool finished = ctx && !ctx->transitionWasCancelled();
    if (self->transitionContext_ == ctx) {
      // Screens are released with the transition that used them.
      self->transitionContext_.reset();
      self->toController_.reset();
      self->fromController_.reset();
      self->transitionContainer_.reset();
      self->fromView_.reset();
      self->toView_.reset();
      self->animateFromViews_.clear();
      self->animateToViews_.clear();
      self->snapShots_.clear();
      self->placements_.clear();
      self->backdrop_.reset();
      self->overlay_.reset();
      self->context_.reset();
    }
    if (ctx) ctx->completeTransition(finished);
  });
}
