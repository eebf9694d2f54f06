// Modal presentation and dismissal, and the built-in animators.

#include <cstdio>

#include "ControllerInternal.h"
#include "vx/ui/PresentationController.h"
#include "vx/ui/Window.h"

namespace vx {

namespace {

// Holds a presented controller's view in the window (the dump shows it as
// the presentation's layer).
class PresentationContainerView : public View {
 public:
  DumpDescription debugDescriptionForDump() const override { return {"PresentationContainer", {}, {}}; }
};

ModalPresentationStyle resolvedStyle(ModalPresentationStyle style) {
  switch (style) {
    case ModalPresentationStyle::automatic:
    case ModalPresentationStyle::popover: return ModalPresentationStyle::pageSheet;
    case ModalPresentationStyle::none: return ModalPresentationStyle::fullScreen;
    default: return style;
  }
}

bool isContextStyle(ModalPresentationStyle style) {
  return style == ModalPresentationStyle::currentContext || style == ModalPresentationStyle::overCurrentContext;
}

void refuse(const char* what, const ViewController& vc) {
  std::fprintf(stderr, "vx::ViewController: %s refused for %s\n", what, vc.description().c_str());
}

Rect movedRect(Rect r, double dx, double dy) {
  r.origin.x += dx;
  r.origin.y += dy;
  return r;
}

// Puts a view back where it was taken from (when that place still exists).
void restoreView(const std::shared_ptr<View>& view, const std::weak_ptr<View>& superview, std::size_t index) {
  if (!view || view->superview()) return;
  if (auto parent = superview.lock()) parent->insertSubview(view, index);
}

}  // namespace

void ViewController::Internal::present(ViewController& source, const std::shared_ptr<ViewController>& controller,
                                       bool animated, std::function<void()> completion) {
  if (!controller || controller.get() == &source || controller->parent_ || controller->presenting_.lock() ||
      (controller->view_ && controller->view_->window())) {
    refuse("presenting a controller that is already shown", source);
    return;
  }
  ModalPresentationStyle style = resolvedStyle(controller->modalPresentationStyle());
  ViewController* presenter = nullptr;
  if (isContextStyle(style)) {
    for (ViewController* p = &source; p; p = p->parent_) {
      if (p->definesContext_) {
        presenter = p;
        break;
      }
    }
  }
  if (!presenter) {
    presenter = &source;
    while (presenter->parent_) presenter = presenter->parent_;
  }
  if (presenter->presented_ || !presenter->activeTransition_.expired()) {
    refuse("presenting while already presenting", *presenter);
    return;
  }
  auto presenterView = presenter->view_;
  Window* window = presenterView ? presenterView->window() : nullptr;
  if (!window) {
    refuse("presenting from a controller whose view is not in a window", *presenter);
    return;
  }
  auto presenterRef = presenter->sharedController();

  auto delegate = controller->transitioningDelegate();
  std::shared_ptr<PresentationController> presentation;
  if (style == ModalPresentationStyle::custom && delegate) {
    presentation = delegate->presentationController(controller, presenterRef, &source);
  }
  if (!presentation) presentation = std::make_shared<PresentationController>();
  presentation->attach(controller, presenterRef, style);

  auto container = std::make_shared<PresentationContainerView>();
  container->setFrame(isContextStyle(style) ? presenterView->convertRectTo(presenterView->bounds(), nullptr)
                                            : window->bounds());
  container->setAutoresizingMask(kAutoresizingFlexibleWidth | kAutoresizingFlexibleHeight);
  window->addSubview(container);
  presentation->setContainerView(container);

  presenter->presented_ = controller;
  controller->presenting_ = presenterRef;
  controller->presentation_ = presentation;

  const auto& toView = controller->view();
  Rect finalFrame = presentation->frameOfPresentedViewInContainerView();
  toView->setFrame(finalFrame);
  toView->setAutoresizingMask(kAutoresizingFlexibleWidth | kAutoresizingFlexibleHeight);
  bool removes = presentation->shouldRemovePresentersView();

  std::shared_ptr<ViewControllerAnimatedTransitioning> animator;
  if (animated) {
    if (delegate) animator = delegate->animationControllerForPresented(*controller, *presenter, source);
    if (!animator) animator = std::make_shared<CoverAnimator>(true, controller->modalTransitionStyle());
  }
  TransitionContext::Setup setup;
  setup.container = container;
  setup.from = presenterRef;
  setup.to = controller;
  setup.fromView = removes ? presenterView : nullptr;
  setup.toView = toView;
  setup.fromInitial = setup.fromFinal = presenterView->frame();
  setup.toFinal = finalFrame;
  setup.toInitial = movedRect(finalFrame, 0, container->bounds().height());
  setup.animated = animated;
  setup.duration = animator ? animator->transitionDuration(nullptr) : 0;
  auto context = TransitionContext::make(std::move(setup));

  controller->beingPresented_ = true;
  presenter->activeTransition_ = context;
  controller->activeTransition_ = context;
  presentation->presentationTransitionWillBegin();
  if (removes) presenter->beginAppearanceTransition(false, animated);
  controller->beginAppearanceTransition(true, animated);
  container->addSubview(toView);
  context->runAlongsideAnimations();

  std::weak_ptr<View> presenterViewWeak = presenterView;
  context->setOnFinish([presenterRef, controller, presentation, container, removes, animator, presenterViewWeak,
                        completion = std::move(completion)](bool completed) {
    presenterRef->activeTransition_.reset();
    controller->activeTransition_.reset();
    controller->beingPresented_ = false;
    presentation->presentationTransitionDidEnd(completed);
    if (completed) {
      if (auto view = presenterViewWeak.lock(); removes && view && view->superview()) {
        // The covered screen leaves the screen until the dismissal.
        presenterRef->removedViewSuperview_ = view->superviewRef();
        presenterRef->removedViewIndex_ = view->indexInSuperview();
        view->removeFromSuperview();
      }
      if (removes) presenterRef->endAppearanceTransition();
      controller->endAppearanceTransition();
    } else {
      controller->beginAppearanceTransition(false, false);
      if (removes) presenterRef->beginAppearanceTransition(true, false);
      container->removeFromSuperview();
      presenterRef->presented_.reset();
      controller->presenting_.reset();
      controller->presentation_.reset();
      controller->endAppearanceTransition();
      if (removes) presenterRef->endAppearanceTransition();
    }
    if (animator) animator->animationEnded(completed);
    if (completed && completion) completion();
  });

  if (animator) {
    animator->animateTransition(*context);
  } else {
    context->completeTransition(true);
  }
}

void ViewController::Internal::dismissChainImmediately(ViewController& vc) {
  auto presented = vc.presented_;
  if (!presented) return;
  dismissChainImmediately(*presented);
  presented->beginAppearanceTransition(false, false);
  if (auto presentation = presented->presentation_) {
    if (const auto& container = presentation->containerViewRef()) container->removeFromSuperview();
  }
  restoreView(vc.view_, vc.removedViewSuperview_, vc.removedViewIndex_);
  vc.presented_.reset();
  presented->presenting_.reset();
  presented->presentation_.reset();
  presented->activeTransition_.reset();
  presented->endAppearanceTransition();
}

void ViewController::Internal::dismiss(ViewController& source, bool animated, std::function<void()> completion) {
  ViewController* presenter = nullptr;
  std::shared_ptr<ViewController> target;
  for (ViewController* p = &source; p; p = p->parent_) {
    if (p->presented_) {
      presenter = p;
      target = p->presented_;
      break;
    }
  }
  if (!target) {
    for (ViewController* p = &source; p; p = p->parent_) {
      if (auto presenting = p->presenting_.lock()) {
        presenter = presenting.get();
        target = p->sharedController();
        break;
      }
    }
  }
  if (!target) {
    if (completion) completion();
    return;
  }
  if (!target->activeTransition_.expired() || !presenter->activeTransition_.expired()) {
    refuse("dismissing during a transition", *target);
    return;
  }
  // Everything presented above the target goes at once, without motion.
  dismissChainImmediately(*target);

  auto presentation = target->presentation_;
  auto container = presentation ? presentation->containerViewRef() : nullptr;
  bool removes = presentation && presentation->shouldRemovePresentersView();
  auto presenterRef = presenter->sharedController();
  if (removes) restoreView(presenter->view_, presenter->removedViewSuperview_, presenter->removedViewIndex_);

  auto delegate = target->transitioningDelegate();
  std::shared_ptr<ViewControllerAnimatedTransitioning> animator;
  std::shared_ptr<ViewControllerInteractiveTransitioning> interaction;
  if (animated) {
    if (delegate) animator = delegate->animationControllerForDismissed(*target);
    if (animator && delegate) interaction = delegate->interactionControllerForDismissal(*animator);
    if (!animator) animator = std::make_shared<CoverAnimator>(false, target->modalTransitionStyle());
  }
  const auto& fromView = target->view();
  Rect fromFrame = fromView->frame();
  TransitionContext::Setup setup;
  setup.container = container;
  setup.from = target;
  setup.to = presenterRef;
  setup.fromView = fromView;
  setup.toView = removes ? presenter->view_ : nullptr;
  setup.fromInitial = fromFrame;
  setup.fromFinal = movedRect(fromFrame, 0, container ? container->bounds().height() : fromFrame.height());
  if (presenter->view_) setup.toInitial = setup.toFinal = presenter->view_->frame();
  setup.animated = animated;
  setup.interactive = interaction != nullptr;
  setup.duration = animator ? animator->transitionDuration(nullptr) : 0;
  auto context = TransitionContext::make(std::move(setup));

  target->beingDismissed_ = true;
  target->activeTransition_ = context;
  presenter->activeTransition_ = context;
  if (presentation) presentation->dismissalTransitionWillBegin();
  target->beginAppearanceTransition(false, animated);
  if (removes) presenter->beginAppearanceTransition(true, animated);
  context->runAlongsideAnimations();

  context->setOnFinish([presenterRef, target, presentation, container, removes, animator, fromFrame,
                        completion = std::move(completion)](bool completed) {
    presenterRef->activeTransition_.reset();
    target->activeTransition_.reset();
    target->beingDismissed_ = false;
    if (presentation) presentation->dismissalTransitionDidEnd(completed);
    if (completed) {
      if (container) container->removeFromSuperview();
      if (auto view = target->view_) {
        // Ready to be shown again as it was.
        view->removeFromSuperview();
        view->setAlpha(1);
        view->setFrame(fromFrame);
      }
      target->endAppearanceTransition();
      if (removes) presenterRef->endAppearanceTransition();
      presenterRef->presented_.reset();
      target->presenting_.reset();
      target->presentation_.reset();
    } else {
      // The person let go: the presented screen stays.
      if (auto view = target->view_) {
        view->setAlpha(1);
        view->setFrame(fromFrame);
      }
      target->beginAppearanceTransition(true, false);
      if (removes) presenterRef->beginAppearanceTransition(false, false);
      target->endAppearanceTransition();
      if (removes) {
        if (auto view = presenterRef->view_; view && view->superview()) {
          presenterRef->removedViewSuperview_ = view->superviewRef();
          presenterRef->removedViewIndex_ = view->indexInSuperview();
          view->removeFromSuperview();
        }
        presenterRef->endAppearanceTransition();
      }
    }
    if (animator) animator->animationEnded(completed);
    if (completed && completion) completion();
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

// ---- Built-in animators

void SlideAnimator::animateTransition(TransitionContext& context) {
  auto from = context.viewController(TransitionKey::from);
  auto to = context.viewController(TransitionKey::to);
  auto fromView = context.view(TransitionKey::from);
  auto toView = context.view(TransitionKey::to);
  if (toView) toView->setFrame(context.initialFrame(to.get()));
  auto self = std::static_pointer_cast<TransitionContext>(context.shared_from_this());
  View::animate(
      kDuration,
      [&] {
        if (toView) toView->setFrame(context.finalFrame(to.get()));
        if (fromView) fromView->setFrame(context.finalFrame(from.get()));
      },
      [self](bool) { self->completeTransition(!self->transitionWasCancelled()); });
}

void CoverAnimator::animateTransition(TransitionContext& context) {
  auto moving = presenting_ ? context.viewController(TransitionKey::to) : context.viewController(TransitionKey::from);
  auto view = presenting_ ? context.view(TransitionKey::to) : context.view(TransitionKey::from);
  bool fade = style_ == ModalTransitionStyle::crossDissolve;
  if (view && presenting_) {
    if (fade) {
      view->setAlpha(0);
    } else {
      view->setFrame(context.initialFrame(moving.get()));
    }
  }
  Rect target = context.finalFrame(moving.get());
  auto self = std::static_pointer_cast<TransitionContext>(context.shared_from_this());
  bool presenting = presenting_;
  View::animate(
      kDuration,
      [&] {
        if (!view) return;
        if (fade) {
          view->setAlpha(presenting ? 1 : 0);
        } else {
          view->setFrame(target);
        }
      },
      [self](bool) { self->completeTransition(!self->transitionWasCancelled()); });
}

}  // namespace vx
