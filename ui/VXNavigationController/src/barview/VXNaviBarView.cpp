#include "VXNavigationController/VXNaviBarView.h"

#include "VXUIKit/VXScreenMetrics.h"
#include "VXUIKit/VXViewGeometry.h"
#include "vx/ui/Layer.h"
#include "vx/ui/NavigationItem.h"

namespace {

bool takesTouches(const vx::View& view) {
  return view.isUserInteractionEnabled() && view.alpha() > 0 && !view.isHidden();
}

}  // namespace

VXNavigationBar::VXNavigationBar() { initial(); }

void VXNavigationBar::initial() {
  naviHitThrough_ = true;
  naviAlpha_ = 1.0;
  // Through the platform's own setters: the overrides ignore these calls.
  vx::NavigationBar::setTranslucent(true);
  vx::NavigationBar::setShadowImage(nullptr);
  vx::NavigationBar::setBackgroundImage(nullptr);
}

// ---- Look

void VXNavigationBar::setNaviBackgroundColor(std::optional<vx::Color> color) {
  naviBackgroundColor_ = std::move(color);
  backgroundColorView()->setBackgroundColor(naviBackgroundColor_.value_or(vx::Color::clear()));
  // Kept in step so that readers of the platform bar see the same colour.
  vx::NavigationBar::setBarTintColor(naviBackgroundColor_);
}

void VXNavigationBar::setNaviBackgroundAlpha(double alpha) {
  naviBackgroundAlpha_ = alpha;
  backgroundColorView()->setAlpha(alpha);
}

void VXNavigationBar::setNaviBlurAlpha(double alpha) {
  naviBlurAlpha_ = alpha;
  blurView()->setAlpha(alpha);
}

void VXNavigationBar::setNaviSeparatorColor(std::optional<vx::Color> color) {
  naviSeparatorColor_ = std::move(color);
  separatorView()->setBackgroundColor(naviSeparatorColor_.value_or(vx::Color::clear()));
}

void VXNavigationBar::setNaviSeparatorImage(vx::ImageRef image) {
  naviSeparatorImage_ = std::move(image);
  separatorView()->setImage(naviSeparatorImage_);
}

void VXNavigationBar::setNaviSeparatorAlpha(double alpha) {
  naviSeparatorAlpha_ = alpha;
  separatorView()->setAlpha(alpha);
}

void VXNavigationBar::setNaviAlpha(double alpha) {
  naviAlpha_ = alpha;
  vx::View::setAlpha(alpha);
}

// ---- Own views

const std::shared_ptr<vx::View>& VXNavigationBar::backgroundColorView() {
  if (!backgroundColorView_) {
    backgroundColorView_ = std::make_shared<vx::View>();
    backgroundColorView_->setUserInteractionEnabled(false);
    backgroundColorView_->setTag(kBackgroundColorTag);
  }
  return backgroundColorView_;
}

const std::shared_ptr<vx::View>& VXNavigationBar::blurView() {
  if (!blurView_) {
    // The platform offers no blur: a light frosted layer stands in for it.
    blurView_ = std::make_shared<vx::View>();
    blurView_->setBackgroundColor(vx::Color::fromWhite(0.97, 0.8));
    blurView_->setUserInteractionEnabled(false);
    blurView_->setTag(kBlurTag);
  }
  return blurView_;
}

const std::shared_ptr<vx::ImageView>& VXNavigationBar::separatorView() {
  if (!separatorView_) {
    separatorView_ = std::make_shared<vx::ImageView>();
    separatorView_->setContentMode(vx::ContentMode::ScaleToFill);
    separatorView_->setUserInteractionEnabled(false);
    separatorView_->setTag(kSeparatorTag);
  }
  return separatorView_;
}

const std::shared_ptr<vx::ImageView>& VXNavigationBar::fromImageView() {
  if (!fromImageView_) {
    fromImageView_ = std::make_shared<vx::ImageView>();
    fromImageView_->setContentMode(vx::ContentMode::ScaleAspectFill);
    fromImageView_->setClipsToBounds(true);
    fromImageView_->setUserInteractionEnabled(false);
    fromImageView_->setTag(kFromImageTag);
    auto& holder = *backgroundColorView();
    if (toImageView_) {
      holder.insertSubviewBelow(fromImageView_, toImageView_.get());
    } else {
      holder.addSubview(fromImageView_);
    }
    if (holder.superview() == this) fromImageView_->setFrame(holder.bounds());
  }
  return fromImageView_;
}

const std::shared_ptr<vx::ImageView>& VXNavigationBar::toImageView() {
  if (!toImageView_) {
    toImageView_ = std::make_shared<vx::ImageView>();
    toImageView_->setContentMode(vx::ContentMode::ScaleAspectFill);
    toImageView_->setClipsToBounds(true);
    toImageView_->setUserInteractionEnabled(false);
    toImageView_->setTag(kToImageTag);
    auto& holder = *backgroundColorView();
    if (fromImageView_) {
      holder.insertSubviewAbove(toImageView_, fromImageView_.get());
    } else {
      holder.addSubview(toImageView_);
    }
    if (holder.superview() == this) toImageView_->setFrame(holder.bounds());
  }
  return toImageView_;
}

// ---- Background swap

void VXNavigationBar::updateBackgroundWith(vx::ImageRef image, std::shared_ptr<vx::Layer> layer) {
  if (!image && !layer && !naviBackgroundImage_ && !naviBackgroundLayer_) return;
  if (image == naviBackgroundImage_ && layer == naviBackgroundLayer_) return;
  if (layer && layer->frame() == vx::Rect()) layer->setFrame({0, 0, vxScreenWidth(), vxStatusBarHeight() + 44});
  naviBackgroundImage_ = image;
  naviBackgroundLayer_ = layer;

  auto from = fromImageView();
  auto to = toImageView();
  from->layer().removeAllAnimations();
  to->layer().removeAllAnimations();
  vx::View::performWithoutAnimation([&] {
    from->vx::View::setAlpha(1);
    to->vx::View::setAlpha(0);
    // The current background moves back to fromImageView...
    auto fromSublayers = from->layer().sublayers();
    for (auto& sub : fromSublayers) sub->removeFromSuperlayer();
    from->setImage(to->image());
    if (!to->layer().sublayers().empty()) from->layer().addSublayer(to->layer().sublayers().front());
    // ...and the new one takes its place in toImageView.
    auto toSublayers = to->layer().sublayers();
    for (auto& sub : toSublayers) sub->removeFromSuperlayer();
    to->setImage(image);
    if (layer) to->layer().addSublayer(layer);
    layoutNaviBackgroundLayer();
  });
  // Outside the transaction: inside a push or pop this is the cross-fade.
  from->setAlpha(0);
  to->setAlpha(1);
}

void VXNavigationBar::layoutNaviBackgroundLayer() {
  if (!naviBackgroundLayer_ || !toImageView_ || naviBackgroundLayer_->superlayer() != &toImageView_->layer()) return;
  const auto holder = toImageView_->bounds().size;
  auto frame = naviBackgroundLayer_->frame();
  frame.origin.x = (holder.width - frame.size.width) / 2;
  frame.origin.y = holder.height - frame.size.height;
  naviBackgroundLayer_->setFrame(frame);
}

// ---- Layout

void VXNavigationBar::geometryDidChange(const vx::Rect& oldBounds) {
  vx::NavigationBar::geometryDidChange(oldBounds);
  _setupViewsFrame();
}

void VXNavigationBar::_setupViewsFrame() {
  const double y = frame().origin.y;
  const auto size = bounds().size;
  vx::View::performWithoutAnimation([&] {
    backgroundColorView()->setFrame({0, -y, size.width, y + size.height});
    fromImageView()->setFrame(backgroundColorView_->bounds());
    toImageView()->setFrame(backgroundColorView_->bounds());
    blurView()->setFrame({0, -y, size.width, y + size.height});
    separatorView()->setFrame({0, size.height - 0.5, size.width, 0.5});
  });
  layoutNaviBackgroundLayer();
}

void VXNavigationBar::layoutSubviews() {
  vx::NavigationBar::layoutSubviews();
  const auto& internal = backgroundView();
  if (!internal) return;
  internal->setTag(kInternalBackgroundTag);
  // The platform bar draws its background and hairline unless told not to;
  // the bar's own views draw them instead.
  internal->setHidden(true);
  if (shadowView()) shadowView()->setHidden(true);
  if (subviews().empty() || internal->superview() != this) return;
  auto& bar = *internal->superview();
  if (!backgroundColorView()->superview()) bar.insertSubview(backgroundColorView_, 0);
  if (!blurView()->superview()) bar.insertSubviewAbove(blurView_, backgroundColorView_.get());
  if (internal->indexInSuperview() < backgroundColorView_->indexInSuperview()) {
    bar.sendSubviewToBack(backgroundColorView_.get());
    bar.sendSubviewToBack(blurView_.get());
  }
  if (!separatorView()->superview()) bar.addSubview(separatorView_);
  if (separatorView_->indexInSuperview() < internal->indexInSuperview()) bar.bringSubviewToFront(separatorView_.get());
  _setupViewsFrame();
}

// ---- Touches

bool VXNavigationBar::_hitTestOfItemCustomView(const std::shared_ptr<vx::View>& view, vx::Point p,
                                               const vx::Event* event) const {
  if (!view || !takesTouches(*view)) return false;
  if (vx_hitExtend(*view) == vx::EdgeInsets::zero()) return false;
  return view->pointInside(convertPointTo(p, view.get()), event);
}

std::shared_ptr<vx::View> VXNavigationBar::hitTest(vx::Point p, const vx::Event* event) {
  auto hit = vx::NavigationBar::hitTest(p, event);
  if (!hit) return nullptr;
  auto finish = [&](std::shared_ptr<vx::View> view) -> std::shared_ptr<vx::View> {
    if (naviHitThrough_ && view.get() == this) return nullptr;
    return view;
  };
  auto top = topItem();
  if (!top) return finish(hit);

  std::vector<std::shared_ptr<vx::View>> candidates;
  for (const auto* items : {&top->leftBarButtonItems(), &top->rightBarButtonItems()}) {
    for (const auto& item : *items) {
      auto view = item->customView() ? item->customView() : item->view();
      if (!view) continue;
      if (view == hit) return hit;
      if (takesTouches(*view)) candidates.push_back(view);
    }
  }
  if (const auto& title = top->titleView()) {
    if (title == hit) return hit;
    candidates.push_back(title);
  }
  for (const auto& candidate : candidates) {
    if (candidate == hit) break;
    if (_hitTestOfItemCustomView(candidate, p, event)) {
      hit = candidate->hitTest(convertPointTo(p, candidate.get()), event);
      break;
    }
  }
  return finish(hit);
}
