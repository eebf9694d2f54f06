#include "VXPopupViewController/VXPopupViewController.h"

#include "VXOEMConfig_iOS/VXTheme.h"
#include "VXOEMConfig_iOS/VXThemeHelpers.h"
#include "VXUIKit/VXScreenMetrics.h"
#include "vx/ui/Animation.h"
#include "vx/ui/Window.h"

namespace {

// The view coming in: at its final frame, in the container, then moved to
// where the animation starts.
std::shared_ptr<vx::View> placeIncomingView(vx::TransitionContext& context, const vx::AffineTransform& start) {
  auto view = context.view(vx::TransitionKey::to);
  auto controller = context.viewController(vx::TransitionKey::to);
  if (!view) return nullptr;
  view->setFrame(context.finalFrame(controller.get()));
  if (auto* container = context.containerView()) container->addSubview(view);
  view->setTransform(start);
  return view;
}

// Completes the transition after the animation, keeping the context alive
// until then (the list of running transitions owns it).
vx::AnimationCompletion completeWith(vx::TransitionContext& context, std::function<void()> before = nullptr) {
  auto keep = std::static_pointer_cast<vx::TransitionContext>(context.shared_from_this());
  return [keep, before = std::move(before)](bool finished) {
    if (before) before();
    keep->completeTransition(finished);
  };
}

void springIn(vx::TransitionContext& context, const VXPopupSpringAnimatorBase& animator,
              const vx::AffineTransform& start) {
  auto view = placeIncomingView(context, start);
  if (!view) {
    context.completeTransition(true);
    return;
  }
  vx::View::animateWithSpring(
      animator.duration(), animator.delay(), animator.springWithDamping(), animator.springVelocity(),
      vx::AnimationOptions::none, [view] { view->setTransform(vx::AffineTransform::identity()); },
      completeWith(context));
}

void fadeOut(vx::TransitionContext& context, const VXPopupAnimatorBase& animator, const vx::AffineTransform& end) {
  auto view = context.view(vx::TransitionKey::from);
  if (!view) {
    context.completeTransition(true);
    return;
  }
  vx::View::animate(
      animator.duration(), animator.delay(), vx::AnimationOptions::curveEaseOut,
      [view, end] {
        view->setTransform(end);
        view->setAlpha(0);
      },
      // Put back, so the same popup can be presented again.
      completeWith(context, [view] {
        view->setTransform(vx::AffineTransform::identity());
        view->setAlpha(1);
      }));
}

}  // namespace

// ---- Animators

double VXPopupAnimatorBase::transitionDuration(const vx::TransitionContext*) const { return duration_; }

void VXPopupSpringAnimator::animateTransition(vx::TransitionContext& context) {
  springIn(context, *this, vx::AffineTransform::makeTranslation(0, vxScreenHeight()));
}

void VXPopupZoomSpringAnimator::animateTransition(vx::TransitionContext& context) {
  springIn(context, *this, vx::AffineTransform::makeScale(0.01, 0.01));
}

void VXPopupFadeAnimator::animateTransition(vx::TransitionContext& context) {
  fadeOut(context, *this, vx::AffineTransform::makeTranslation(0, vxScreenHeight()));
}

void VXPopupZoomFadeAnimator::animateTransition(vx::TransitionContext& context) {
  fadeOut(context, *this, vx::AffineTransform::makeScale(0.01, 0.01));
}

// ---- Presentation controller

void VXPopupPresentationController::presentationTransitionWillBegin() {
  auto* container = containerView();
  if (!container || !backgroundView_) return;
  backgroundView_->setFrame(container->bounds());
  container->insertSubview(backgroundView_, 0);
  backgroundView_->setAlpha(0);
  auto background = backgroundView_;
  auto presented = presentedViewController();
  auto coordinator = presented ? presented->transitionCoordinator() : nullptr;
  if (!coordinator || !coordinator->animateAlongsideTransition(
                           [background](const vx::TransitionCoordinator&) { background->setAlpha(1); }, nullptr)) {
    background->setAlpha(1);
  }
}

void VXPopupPresentationController::dismissalTransitionWillBegin() {
  if (!backgroundView_) return;
  auto background = backgroundView_;
  auto presented = presentedViewController();
  auto coordinator = presented ? presented->transitionCoordinator() : nullptr;
  if (!coordinator || !coordinator->animateAlongsideTransition(
                           [background](const vx::TransitionCoordinator&) { background->setAlpha(0); }, nullptr)) {
    background->setAlpha(0);
  }
}

// ---- Popup controller

VXPopupViewController::VXPopupViewController()
    : showAnimation_(std::make_shared<VXPopupSpringAnimator>()),
      dismissAnimation_(std::make_shared<VXPopupFadeAnimator>()) {
  setModalPresentationStyle(vx::ModalPresentationStyle::custom);
  // Its own transitioning delegate: set once a shared owner exists (a
  // constructor cannot hand out a weak reference to itself), at the latest
  // when it is presented.
}

const std::shared_ptr<vx::View>& VXPopupViewController::backgroundView() {
  if (!backgroundView_) {
    backgroundView_ = std::make_shared<vx::View>(vx::Rect{});
    backgroundView_->setBackgroundColor(N8(VXTheme::theme()->B1()));
  }
  return backgroundView_;
}

void VXPopupViewController::presentPopupViewController(std::shared_ptr<vx::ViewController> presenting,
                                                       Block completion) {
  if (!presenting) {
    if (auto window = vx::Window::keyWindow()) presenting = window->rootViewController();
  }
  if (!presenting) return;  // nowhere to present from: no request, no blocks
  setTransitioningDelegate(std::weak_ptr<vx::ViewControllerTransitioningDelegate>(
      std::static_pointer_cast<VXPopupViewController>(sharedController())));
  if (willPresentBlock_) willPresentBlock_();
  presenting->present(sharedController(), true, std::move(completion));
  if (didPresentBlock_) didPresentBlock_();
}

void VXPopupViewController::dismissPopupViewControllerAnimated(bool animated, Block completion) {
  auto keep = sharedController();  // the presenter may hold the last reference
  if (willDismissBlock_) willDismissBlock_();
  dismiss(animated, std::move(completion));
  if (didDismissBlock_) didDismissBlock_();
}

void VXPopupViewController::touchesBegan(const vx::TouchList& touches, const vx::Event* event) {
  vx::ViewController::touchesBegan(touches, event);
  auto view = viewIfLoaded();
  if (!view || !view->window() || !touchAutoDismiss_) return;
  std::weak_ptr<VXPopupViewController> weak = std::static_pointer_cast<VXPopupViewController>(sharedController());
  dismissPopupViewControllerAnimated(true, [weak] {
    auto self = weak.lock();
    if (self && self->touchBlock_) {
      auto block = self->touchBlock_;
      block();
    }
  });
}

std::shared_ptr<vx::ViewControllerAnimatedTransitioning> VXPopupViewController::animationControllerForPresented(
    vx::ViewController&, vx::ViewController&, vx::ViewController&) {
  return showAnimation_;
}

std::shared_ptr<vx::ViewControllerAnimatedTransitioning> VXPopupViewController::animationControllerForDismissed(
    vx::ViewController&) {
  return dismissAnimation_;
}

std::shared_ptr<vx::PresentationController> VXPopupViewController::presentationController(
    const std::shared_ptr<vx::ViewController>& presented, const std::shared_ptr<vx::ViewController>& presenting,
    vx::ViewController*) {
  auto controller = std::make_shared<VXPopupPresentationController>(presented, presenting);
  controller->setBackgroundView(backgroundView());
  return controller;
}

// ---- Shape layer view

VXShapeLayerView::VXShapeLayerView() : VXShapeLayerView(vx::Rect{}) {}

VXShapeLayerView::VXShapeLayerView(const vx::Rect& frame) : vx::View(std::make_shared<vx::ShapeLayer>(), frame) {
  shapeLayer().setFillColor(vx::Color::white());
}

vx::ShapeLayer& VXShapeLayerView::shapeLayer() const { return static_cast<vx::ShapeLayer&>(layer()); }

void VXShapeLayerView::setBackgroundColor(const vx::Color& color) {
  std::weak_ptr<vx::View> weak = shared();
  addThemeUIAction(
      *this,
      [weak, color] {
        if (auto view = std::static_pointer_cast<VXShapeLayerView>(weak.lock())) view->shapeLayer().setFillColor(color);
      },
      "backgroundColor");
}

void VXShapeLayerView::touchesBegan(const vx::TouchList&, const vx::Event*) {}
