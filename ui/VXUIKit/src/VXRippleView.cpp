#include "VXUIKit/VXRippleView.h"

#include "vx/sys/Clock.h"
#include "vx/sys/RunLoop.h"
#include "vx/ui/Animation.h"
#include "vx/ui/Layer.h"

// ---- Proxies

std::shared_ptr<VXRippleAnimationProxy> VXRippleAnimationProxy::proxyWithTarget(std::weak_ptr<VXRippleView> target,
                                                                                std::weak_ptr<vx::Layer> layer) {
  auto proxy = std::make_shared<VXRippleAnimationProxy>();
  proxy->target_ = std::move(target);
  proxy->layer_ = std::move(layer);
  return proxy;
}

void VXRippleAnimationProxy::animationDidStop(bool) const {
  auto view = target();
  auto ripple = layer();
  if (view && ripple) view->rippleAnimationDidStop(ripple);
}

std::shared_ptr<VXRippleTimerProxy> VXRippleTimerProxy::proxyWithTarget(std::weak_ptr<VXRippleView> target) {
  auto proxy = std::make_shared<VXRippleTimerProxy>();
  proxy->target_ = std::move(target);
  return proxy;
}

void VXRippleTimerProxy::launchTimerAction() const {
  if (auto view = target()) view->launchTimerAction();
}

// ---- VXRippleView

VXRippleView::~VXRippleView() {
  // The timer reaches the view only through its proxy; ending it here as
  // well keeps a forgotten stop from leaving a timer ticking for ever.
  launchTimer_.cancel();
}

std::weak_ptr<VXRippleView> VXRippleView::weakSelf() {
  return std::dynamic_pointer_cast<VXRippleView>(weak_from_this().lock());
}

void VXRippleView::setEmitterLocation(vx::Point location) {
  if (location == emitterLocation_) return;
  emitterLocation_ = location;
  setNeedsLayout();
}

void VXRippleView::setEmitterView(std::shared_ptr<vx::View> view) {
  if (view == emitterView_) return;
  if (emitterView_) emitterView_->removeFromSuperview();
  emitterView_ = std::move(view);
  if (emitterView_) addSubview(emitterView_);
  setNeedsLayout();
}

void VXRippleView::setGroupCount(std::int64_t count) {
  if (!isWorking_) groupCount_ = count;
}

void VXRippleView::setGroupDuration(double seconds) {
  if (!isWorking_) groupDuration_ = seconds;
}

void VXRippleView::start() {
  if (!rippleLayerClass_) return;
  if (launchTimer_.isActive()) return;
  isWorking_ = true;
  launchTimerAction();
  if (!launchTimer_.isActive()) {
    const double interval = groupCount_ <= 0 ? birthRate_ : groupDuration_;
    auto proxy = VXRippleTimerProxy::proxyWithTarget(weakSelf());
    launchTimer_ = vx::RunLoop::main().scheduleRepeating(vx::durationFromSeconds(interval),
                                                         [proxy] { proxy->launchTimerAction(); });
  }
}

void VXRippleView::stop() {
  launchTimer_.cancel();
  launchTimer_ = vx::TimerHandle{};
  isWorking_ = false;
}

void VXRippleView::layoutSubviews() {
  vx::View::layoutSubviews();
  if (emitterView_) {
    const auto size = bounds().size;
    emitterView_->setCenter({size.width * emitterLocation_.x, size.height * emitterLocation_.y});
  }
}

void VXRippleView::launchTimerAction() {
  if (groupCount_ == 0) {
    birthRippleLayer();
  } else if (groupCount_ > 0) {
    auto weak = weakSelf();
    for (std::int64_t i = 0; i < groupCount_; ++i) {
      vx::RunLoop::main().schedule(vx::durationFromSeconds(static_cast<double>(i) * birthRate_), [weak] {
        if (auto self = weak.lock()) self->birthRippleLayer();
      });
    }
  }
}

void VXRippleView::birthRippleLayer() {
  std::shared_ptr<vx::Layer> layer;
  if (!idleLayerArray_.empty()) {
    layer = idleLayerArray_.front();
    idleLayerArray_.erase(idleLayerArray_.begin());
  } else if (rippleLayerClass_) {
    layer = rippleLayerClass_();
  }
  if (!layer) return;
  const auto size = bounds().size;
  layer->setPosition({size.width * emitterLocation_.x, size.height * emitterLocation_.y});
  if (auto d = delegate()) d->rippleView(*this, *layer);
  // In the view's layer before its life begins: a life that ends at once
  // (animations off) then takes it back out and into the idle list.
  this->layer().addSublayer(layer);
  if (auto* animated = dynamic_cast<VXRippleLayerProtocol*>(layer.get())) {
    if (auto animation = animated->lifeAnimationForLayer(lifeTime_, *this)) {
      auto proxy = VXRippleAnimationProxy::proxyWithTarget(weakSelf(), layer);
      animation->setCompletion([proxy](bool finished) { proxy->animationDidStop(finished); });
      layer->addAnimation(animation, kLifeAnimationKey);
    }
  }
}

void VXRippleView::rippleAnimationDidStop(const std::shared_ptr<vx::Layer>& layer) {
  if (!layer) return;
  layer->removeFromSuperlayer();
  layer->removeAllAnimations();
  idleLayerArray_.push_back(layer);
}
