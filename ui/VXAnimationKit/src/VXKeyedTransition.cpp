#include "VXAnimationKit/VXKeyedTransition.h"

#include "VXAnimationKit/VXPushScreenshotTransition.h"
#include "VXCardTransitionScene.h"
#include "vx/ui/Animation.h"
#include "vx/ui/ImageView.h"
#include "vx/ui/Label.h"
#include "vx/ui/Layer.h"
#include "vx/ui/TabBar.h"
#include "vx/ui/View.h"

namespace {

using namespace vx_card_transition;
using vx::AnimationOptions;
using vx::View;

constexpr double kCornerRadiusDuration = 0.35;
constexpr double kKeyedDuration = 0.375;

// The card rectangle of the detail area: the card's place with the
// header's top on the card's top.
vx::Rect cardRect(const CardScene& s) {
  const vx::Rect r = frameIn(s.cardBackground, s.container.get());
  const double h = s.header ? s.header->frame().origin.y : 0;
  return {r.origin.x, r.origin.y - h, r.size.width, r.size.height + h};
}

void animateKeyedPush(CardScene s) {
  auto ctx = retainContext(*s.context);
  const vx::Rect card = cardRect(s);
  if (s.detailView) s.detailView->layoutIfNeeded();
  const vx::Rect f = s.area ? s.area->frame() : vx::Rect::zero();

  auto editSnapshot = snapshotAtFrame(s.cardEditImage());
  auto actionSnapshot = snapshotAtFrame(s.cardAction());
  addTo(s.header, actionSnapshot);
  addTo(s.header, s.nameCopy);
  addTo(s.header, editSnapshot);
  for (const auto& part : {s.headerEditName(), s.headerEditImage(), std::shared_ptr<View>(s.headerName()),
                           std::shared_ptr<View>(s.headerSubName()), s.detailView}) {
    setAlpha(part, 0);
  }
  setHidden(s.tabBar, true);
  if (s.area) {
    s.area->setFrame(card);
    if (s.cardBackground) s.area->layer().setCornerRadius(s.cardBackground->layer().cornerRadius());
  }
  setHidden(s.cardBackground, true);
  addTo(s.container, s.detailView);
  addTo(s.container, s.area);
  addTo(s.container, s.tabBarImage);

  View::animateWithSpring(0.3, 0, 0.8, 0, AnimationOptions::none, [s] {
    if (s.area) s.area->setTransform(vx::AffineTransform::makeScale(0.96, 0.96));
  });
  View::animate(0.5, [s] {
    auto target = s.headerName();
    if (!s.nameCopy || !target) return;
    s.nameCopy->setFrame(target->frame());
    s.nameCopy->setFont(target->font());
  });
  View::animateWithSpring(
      0.85, 0.15, 0.68, 0.5, AnimationOptions::curveEaseOut,
      [s, f, editSnapshot, actionSnapshot] {
        setAlpha(s.tabBarImage, 0);
        setAlpha(s.detailView, 1);
        if (s.area) {
          s.area->setTransform(vx::AffineTransform::identity());
          vx::Rect frame = s.area->frame();
          frame.origin.y = f.origin.y;
          s.area->setFrame(frame);
        }
        setAlpha(editSnapshot, 0);
        setAlpha(actionSnapshot, 0);
        setAlpha(s.headerEditImage(), 1);
        setAlpha(s.headerSubName(), 1);
        rerenderItems(s.detail.get());
      },
      [s, ctx](bool) {
        removeView(s.nameCopy);
        setAlpha(s.headerName(), 1);
        setHidden(s.cardBackground, false);
        finish(ctx.get());
      });
  View::animate(0.25, 0.5, AnimationOptions::none, [s, f] {
    if (s.area) s.area->setFrame(f);
    setAlpha(s.headerEditName(), 1);
  });
}

void animateKeyedPop(CardScene s) {
  auto ctx = retainContext(*s.context);
  const vx::Rect card = cardRect(s);
  auto headerName = s.headerName();
  std::shared_ptr<vx::Label> moving;
  if (headerName) {
    moving = copyLabel(*headerName);
    headerName->setAlpha(0);
    addTo(s.header, moving);
  }
  setHidden(s.cardBackground, true);
  setAlpha(s.listView, 0);

  std::shared_ptr<View> editImage, actionImage;
  if (auto v = s.cardEditImage()) editImage = VXKeyedTransition::screenShotView(v);
  if (auto v = s.cardAction()) actionImage = VXKeyedTransition::screenShotView(v);
  setAlpha(editImage, 0);
  setAlpha(actionImage, 0);
  moveBy(s.tabBarImage, s.tabBarImage ? s.tabBarImage->frame().height() : 0);
  setHidden(s.tabBar, true);
  addTo(s.header, actionImage);
  addTo(s.header, editImage);
  addTo(s.container, s.listView);
  addTo(s.container, s.area);
  addTo(s.container, s.tabBarImage);

  View::animateWithSpring(0.2, 0, 0.8, 0.3, AnimationOptions::none, [s] { setAlpha(s.headerEditName(), 0); });
  View::animateWithSpring(
      0.85, 0.25, 0.7, 0.3, AnimationOptions::curveEaseOut,
      [s, card, editImage, actionImage] {
        if (s.area) s.area->setFrame(card);
        setAlpha(s.headerEditImage(), 0);
        moveBy(s.tabBarImage, s.tabBarImage ? -s.tabBarImage->frame().height() : 0);
        setAlpha(editImage, 1);
        setAlpha(actionImage, 1);
        setAlpha(s.headerSubName(), 0);
        rerenderItems(s.list.get());
      },
      [s, ctx, moving](bool) {
        setHidden(s.tabBar, false);
        removeView(s.tabBarImage);
        removeView(moving);
        setHidden(s.cardBackground, false);
        removeView(s.area);
        finish(ctx.get());
      });
  auto cardName = s.cardName();
  if (moving && cardName && moving->font().pointSize() > 0) {
    const double scale = cardName->font().pointSize() / moving->font().pointSize();
    View::animate(0.3, 0.2, AnimationOptions::none,
                  [moving, scale] { moving->setTransform(vx::AffineTransform::makeScale(scale, scale)); });
  }
  if (moving && cardName) {
    const vx::Rect target = cardName->frame();
    View::animate(0.3, 0.4, AnimationOptions::none, [moving, target] { moving->setFrame(target); });
  }
  View::animate(0.25, 0.5, AnimationOptions::none, [s] { setAlpha(s.listView, 1); });
}

vx::Value pointValue(vx::Point p) { return vx::Value(vx::Array{vx::Value(p.x), vx::Value(p.y)}); }
vx::Value sizeValue(vx::Size s) { return vx::Value(vx::Array{vx::Value(s.width), vx::Value(s.height)}); }
vx::Value colorValue(const vx::Color& color) {
  const auto c = color.components();
  return vx::Value(vx::Array{vx::Value(c.red), vx::Value(c.green), vx::Value(c.blue), vx::Value(c.alpha)});
}

double component(const vx::Value& value, std::size_t index) {
  const auto& items = value.asArray();
  return index < items.size() ? items[index].asDouble() : 0;
}

// Puts a value of getAnimationKeyValue on the layer under its key path.
void setLayerValue(vx::Layer& layer, const std::string& keyPath, const vx::Value& value) {
  if (keyPath == "position") {
    layer.setPosition({component(value, 0), component(value, 1)});
  } else if (keyPath == "bounds.size") {
    vx::Rect bounds = layer.bounds();
    bounds.size = {component(value, 0), component(value, 1)};
    layer.setBounds(bounds);
  } else if (keyPath == "backgroundColor") {
    if (value.asArray().size() == 4) {
      layer.setBackgroundColor(
          vx::Color::rgba(component(value, 0), component(value, 1), component(value, 2), component(value, 3)));
    }
  } else if (keyPath == "cornerRadius") {
    layer.setCornerRadius(value.asDouble());
  }
}

}  // namespace

VXTransform3D VXTransform3DIdentity() { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; }

VXTransform3D VXTransform3DFromAffine(const vx::AffineTransform& t) {
  return {t.a, t.b, 0, 0, t.c, t.d, 0, 0, 0, 0, 1, 0, t.tx, t.ty, 0, 1};
}

std::shared_ptr<VXKeyedTransition> VXKeyedTransition::shared() {
  static const std::shared_ptr<VXKeyedTransition> instance = std::make_shared<VXKeyedTransition>();
  return instance;
}

std::shared_ptr<vx::ViewControllerAnimatedTransitioning> VXKeyedTransition::animationControllerForOperation(
    vx::NavigationController& /*nav*/, vx::NavigationOperation operation, vx::ViewController& from,
    vx::ViewController& to) {
  if (bothAdoptCardProtocol(from, to)) {
    isPush_ = operation == vx::NavigationOperation::push;
    shouldAnimation_ = true;
    return std::dynamic_pointer_cast<vx::ViewControllerAnimatedTransitioning>(shared_from_this());
  }
  shouldAnimation_ = false;
  return nullptr;
}

std::shared_ptr<vx::ViewControllerInteractiveTransitioning> VXKeyedTransition::interactionControllerForAnimationController(
    vx::NavigationController& /*nav*/, vx::ViewControllerAnimatedTransitioning& /*animator*/) {
  if (isPush_) return nullptr;
  return percentDrivenTransition_;
}

double VXKeyedTransition::transitionDuration(const vx::TransitionContext* /*context*/) const { return 1.1; }

void VXKeyedTransition::animateTransition(vx::TransitionContext& context) {
  CardScene scene = prepareCardScene(context, isPush_, &VXKeyedTransition::screenShotView);
  if (isPush_) {
    animateKeyedPush(std::move(scene));
  } else {
    animateKeyedPop(std::move(scene));
  }
}

std::shared_ptr<vx::ImageView> VXKeyedTransition::screenShotView(const std::shared_ptr<vx::View>& view) {
  return VXPushScreenshotTransition::screenShotView(view);
}

vx::Dictionary VXKeyedTransition::getAnimationKeyValue(const VXTransitionViewState& state) {
  vx::Dictionary values;
  values["position"] = pointValue(state.position());
  values["bounds.size"] = sizeValue(state.size());
  // A look without a background leaves the key out rather than animating
  // to a made-up colour.
  if (state.backgroundColor()) values["backgroundColor"] = colorValue(*state.backgroundColor());
  values["cornerRadius"] = vx::Value(state.cornerRadius());
  return values;
}

void VXKeyedTransition::startAnimations() {
  if (!snapShot_ || !beginState_ || !finalState_) return;
  const vx::Dictionary begin = getAnimationKeyValue(*beginState_);
  const vx::Dictionary final = getAnimationKeyValue(*finalState_);
  vx::Layer& layer = snapShot_->layer();
  for (const auto& [keyPath, value] : begin) setLayerValue(layer, keyPath, value);
  stateDict_.clear();
  for (const auto& [keyPath, finalValue] : final) {
    auto found = begin.find(keyPath);
    // A key that only one look has cannot be animated between them.
    if (found == begin.end()) continue;
    stateDict_[keyPath] = vx::Value(vx::Array{found->second, finalValue});
  }
  // Layer time and the animations' own clock start together here.
  const double beginTime = 0;
  for (const auto& [keyPath, pair] : stateDict_) {
    animateWithKey(keyPath, beginTime, kKeyedDuration, pair.asArray()[0], pair.asArray()[1]);
  }
}

double VXKeyedTransition::animateWithKey(const std::string& keyPath, double beginTime, double /*duration*/,
                                         const vx::Value& fromValue, const vx::Value& toValue) {
  auto animation = std::make_shared<vx::LayerAnimation>(keyPath);
  if (keyPath == "cornerRadius") {
    animation->setDamping(0.3);
    animation->setDuration(kCornerRadiusDuration);
  } else {
    animation->setDuration(kKeyedDuration);
  }
  animation->setFromValue(fromValue);
  animation->setToValue(toValue);
  animation->setRemovedOnCompletion(true);
  animation->setBeginTimeOffset(beginTime);
  if (snapShot_) addAnimation(animation, std::string(kVXTransitionAnimationKeyPrefix) + keyPath, snapShot_->layer());
  return animation->duration();
}

void VXKeyedTransition::addAnimation(const std::shared_ptr<vx::LayerAnimation>& animation, const std::string& key,
                                     vx::Layer& layer) {
  layer.addAnimation(animation, key);
}
