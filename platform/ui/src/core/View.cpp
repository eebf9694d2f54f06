#include "vx/ui/View.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <utility>

#include "vx/sys/RunLoop.h"

#include "vx/ui/Window.h"

namespace vx {

namespace {

View::GestureAttachHook& gestureHook() {
  static View::GestureAttachHook hook;
  return hook;
}

View::SnapshotRenderer& snapshotRenderer() {
  static View::SnapshotRenderer renderer;
  return renderer;
}

View::AccessibilityIdentifierResolver& identifierResolver() {
  static View::AccessibilityIdentifierResolver resolver;
  return resolver;
}

View::SubviewAddedObserver& subviewAddedObserver() {
  static View::SubviewAddedObserver observer;
  return observer;
}

bool isZero(const EdgeInsets& e) { return e == EdgeInsets{}; }

}  // namespace

// ---- Construction

View::View() : View(std::make_shared<Layer>(), Rect{}) {}

View::View(const Rect& frame) : View(std::make_shared<Layer>(), frame) {}

View::View(std::shared_ptr<Layer> layer, const Rect& frame) : layer_(layer ? std::move(layer) : std::make_shared<Layer>()) {
  layer_->view_ = this;
  layer_->setFrame(frame);
}

View::~View() {
  for (auto& constraint : std::vector<std::shared_ptr<LayoutConstraint>>(constraints_)) constraint->itemWillGoAway();
  constraints_.clear();
  if (safeAreaGuide_) safeAreaGuide_->ownerWillGoAway();
  if (marginsGuide_) marginsGuide_->ownerWillGoAway();
  for (auto& sub : subviews_) {
    sub->superview_ = nullptr;
    sub->layer_->detachFromSuperlayer();
  }
  if (gestureHook()) {
    for (auto& recognizer : gestures_) gestureHook()(*recognizer, nullptr);
  }
  layer_->view_ = nullptr;
}

// ---- Geometry

Rect View::frame() const { return layer_->frame(); }

void View::setFrame(const Rect& frame) {
  Animation::noteChange(*this, "frame");
  layer_->setFrame(frame);
}

Rect View::bounds() const { return layer_->bounds(); }

void View::setBounds(const Rect& bounds) {
  Animation::noteChange(*this, "bounds");
  layer_->setBounds(bounds);
}

Point View::center() const { return layer_->position(); }

void View::setCenter(Point center) {
  Animation::noteChange(*this, "center");
  layer_->setPosition(center);
}

AffineTransform View::transform() const { return layer_->affineTransform(); }

void View::setTransform(const AffineTransform& transform) {
  Animation::noteChange(*this, "transform");
  layer_->setAffineTransform(transform);
}

void View::geometryDidChange(const Rect& oldBounds) {
  Size newSize = layer_->bounds().size;
  if (newSize != oldBounds.size) {
    setNeedsLayout();
    if (autoresizesSubviews_) autoresizeSubviews(oldBounds.size);
  } else if (layer_->bounds().origin != oldBounds.origin) {
    // Scrolling moves the subviews against the safe area.
    setNeedsLayout();
  }
  // Siblings may be placed against this view.
  if (superview_ != nullptr && !constraints_.empty() && !superview_->inLayout_) superview_->setNeedsLayout();
}

// ---- Look

double View::alpha() const { return layer_->opacity(); }

void View::setAlpha(double alpha) {
  Animation::noteChange(*this, "alpha");
  layer_->setOpacity(alpha);
}

bool View::isHidden() const { return layer_->isHidden(); }

void View::setHidden(bool hidden) {
  if (hidden == layer_->isHidden()) return;
  Animation::noteChange(*this, "hidden");
  layer_->setHidden(hidden);
  if (auto* window = dynamic_cast<Window*>(this)) window->didChangeHidden();
  if (superview_ != nullptr) superview_->setNeedsLayout();  // stack views skip hidden views
}

bool View::clipsToBounds() const { return layer_->masksToBounds(); }
void View::setClipsToBounds(bool clips) { layer_->setMasksToBounds(clips); }

Color View::backgroundColor() const { return layer_->backgroundColor(); }

void View::setBackgroundColor(const Color& color) {
  Animation::noteChange(*this, "backgroundColor");
  layer_->setBackgroundColor(color);
}

bool View::isOpaque() const { return layer_->isOpaque(); }
void View::setOpaque(bool opaque) { layer_->setOpaque(opaque); }

void View::setContentMode(ContentMode mode) {
  if (mode == contentMode_) return;
  contentMode_ = mode;
  setNeedsDisplay();
}

Color View::tintColor() const {
  for (const View* v = this; v != nullptr; v = v->superview_) {
    if (v->tintColor_) return *v->tintColor_;
  }
  return Color::rgba(0, 122.0 / 255, 1);  // the system's default blue
}

void View::setTintColor(std::optional<Color> color) {
  tintColor_ = std::move(color);
  propagateTintChange();
}

void View::propagateTintChange() {
  tintColorDidChange();
  setNeedsDisplay();
  for (auto& sub : std::vector<std::shared_ptr<View>>(subviews_)) {
    if (!sub->tintColor_) sub->propagateTintChange();
  }
}

// ---- Tree

std::shared_ptr<View> View::superviewRef() const {
  return superview_ ? superview_->shared() : nullptr;
}

Window* View::window() const {
  for (const View* v = this; v != nullptr; v = v->superview_) {
    if (v->superview_ == nullptr) {
      // Only the root can be a window.
      return dynamic_cast<Window*>(const_cast<View*>(v));
    }
  }
  return nullptr;
}

bool View::isDescendantOf(const View* ancestor) const {
  if (ancestor == nullptr) return false;
  for (const View* v = this; v != nullptr; v = v->superview_) {
    if (v == ancestor) return true;
  }
  return false;
}

std::size_t View::indexInSuperview() const {
  if (superview_ == nullptr) return static_cast<std::size_t>(-1);
  const auto& list = superview_->subviews_;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i].get() == this) return i;
  }
  return static_cast<std::size_t>(-1);
}

void View::addSubview(const std::shared_ptr<View>& view) { insertSubviewAt(view, subviews_.size()); }

void View::insertSubview(const std::shared_ptr<View>& view, std::size_t index) { insertSubviewAt(view, index); }

void View::insertSubviewAbove(const std::shared_ptr<View>& view, const View* sibling) {
  if (!view) return;
  std::size_t index = subviews_.size();
  if (sibling != nullptr && sibling->superview_ == this && sibling != view.get()) {
    index = sibling->indexInSuperview() + 1;
    // The view's own slot disappears when it moves within this list.
    if (view->superview_ == this && view->indexInSuperview() < index) --index;
  }
  insertSubviewAt(view, index);
}

void View::insertSubviewBelow(const std::shared_ptr<View>& view, const View* sibling) {
  if (!view) return;
  std::size_t index = 0;
  if (sibling != nullptr && sibling->superview_ == this && sibling != view.get()) {
    index = sibling->indexInSuperview();
    if (view->superview_ == this && view->indexInSuperview() < index) --index;
  }
  insertSubviewAt(view, index);
}

void View::insertSubviewAt(const std::shared_ptr<View>& view, std::size_t index) {
  assert(RunLoop::isMainThread() && "views are changed on the main thread only");
  if (!view || view.get() == this || isDescendantOf(view.get())) return;

  if (view->superview_ == this) {
    // A move within the list: no hooks, as nothing changes for the view.
    if (auto it = std::find(subviews_.begin(), subviews_.end(), view); it != subviews_.end()) subviews_.erase(it);
    index = std::min(index, subviews_.size());
    subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(index), view);
  } else {
    auto keep = view;
    Window* oldWindow = view->window();
    Window* newWindow = window();
    view->willMoveToSuperview(this);
    if (oldWindow != newWindow) view->notifyWillMoveToWindow(newWindow);
    if (View* old = view->superview_) {
      old->willRemoveSubview(view.get());
      auto& list = old->subviews_;
      if (auto it = std::find(list.begin(), list.end(), view); it != list.end()) list.erase(it);
      old->setNeedsLayout();
    }
    index = std::min(index, subviews_.size());
    subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(index), view);
    view->superview_ = this;
    if (oldWindow != newWindow) view->notifyDidMoveToWindow();
    view->didMoveToSuperview();
    didAddSubview(view.get());
    if (auto& observer = subviewAddedObserver()) observer(*this, *view);
    view->updateTraitsIfNeeded();
    if (!view->tintColor_) view->propagateTintChange();
  }

  // The layer goes below the layer of the next subview, so free sublayers
  // keep their place relative to the views around them.
  std::size_t position = view->indexInSuperview();
  if (position + 1 < subviews_.size()) {
    layer_->insertSublayerBelow(view->layer_, subviews_[position + 1]->layer_.get());
  } else {
    layer_->addSublayer(view->layer_);
  }
  setNeedsLayout();
  view->setNeedsLayout();
}

void View::bringSubviewToFront(const View* view) {
  if (view == nullptr || view->superview_ != this) return;
  insertSubviewAt(const_cast<View*>(view)->shared(), subviews_.size());
}

void View::sendSubviewToBack(const View* view) {
  if (view == nullptr || view->superview_ != this) return;
  insertSubviewAt(const_cast<View*>(view)->shared(), 0);
}

void View::exchangeSubviews(std::size_t index1, std::size_t index2) {
  if (index1 >= subviews_.size() || index2 >= subviews_.size() || index1 == index2) return;
  std::swap(subviews_[index1], subviews_[index2]);
  // Rebuild the order of the subviews' layers among the sublayers.
  for (std::size_t i = subviews_.size(); i-- > 0;) {
    if (i + 1 < subviews_.size()) {
      layer_->insertSublayerBelow(subviews_[i]->layer_, subviews_[i + 1]->layer_.get());
    } else {
      layer_->addSublayer(subviews_[i]->layer_);
    }
  }
  setNeedsLayout();
}

void View::removeFromSuperview() {
  assert(RunLoop::isMainThread() && "views are changed on the main thread only");
  View* parent = superview_;
  if (parent == nullptr) return;
  auto keep = shared();
  Window* oldWindow = window();
  parent->willRemoveSubview(this);
  willMoveToSuperview(nullptr);
  if (oldWindow != nullptr) notifyWillMoveToWindow(nullptr);
  if (superview_ != parent) return;  // a hook moved it elsewhere
  auto& list = parent->subviews_;
  if (auto it = std::find(list.begin(), list.end(), keep); it != list.end()) list.erase(it);
  layer_->detachFromSuperlayer();
  superview_ = nullptr;
  parent->setNeedsLayout();
  if (oldWindow != nullptr) notifyDidMoveToWindow();
  didMoveToSuperview();
  // A view off screen cannot keep the keyboard.
  if (oldWindow != nullptr) {
    auto focus = std::dynamic_pointer_cast<View>(Responder::currentFirstResponder());
    if (focus && focus->isDescendantOf(this)) focus->resignFirstResponder();
  }
  updateTraitsIfNeeded();
}

void View::notifyWillMoveToWindow(Window* newWindow) {
  willMoveToWindow(newWindow);
  for (auto& sub : std::vector<std::shared_ptr<View>>(subviews_)) sub->notifyWillMoveToWindow(newWindow);
}

void View::notifyDidMoveToWindow() {
  didMoveToWindow();
  if (auto* hooks = ownerHooks()) hooks->ownedViewDidMoveToWindow(window());
  for (auto& sub : std::vector<std::shared_ptr<View>>(subviews_)) sub->notifyDidMoveToWindow();
}

void View::notifyWindowVisibility(bool visible) {
  if (auto* hooks = ownerHooks()) hooks->ownedViewWindowVisibilityDidChange(visible);
  for (auto& sub : std::vector<std::shared_ptr<View>>(subviews_)) {
    if (sub->superview_ == this) sub->notifyWindowVisibility(visible);
  }
}

std::shared_ptr<View> View::viewWithTag(int tag) {
  if (tag_ == tag) return shared();
  for (auto& sub : subviews_) {
    if (auto found = sub->viewWithTag(tag)) return found;
  }
  return nullptr;
}

std::shared_ptr<View> View::viewWithAccessibilityIdentifier(const std::string& id) {
  if (!id.empty() && accessibilityIdentifier_ == id) return shared();
  for (auto& sub : subviews_) {
    if (auto found = sub->viewWithAccessibilityIdentifier(id)) return found;
  }
  return nullptr;
}

// ---- Coordinates

AffineTransform View::transformToSuperview() const { return layer_->transformToSuperlayer(); }

AffineTransform View::transformToRoot(const View** root) const {
  AffineTransform total;
  const View* v = this;
  while (v->superview_ != nullptr) {
    total = total.concat(v->transformToSuperview());
    v = v->superview_;
  }
  if (root != nullptr) *root = v;
  return total;
}

namespace {
// Views of different trees meet on the screen: a window's coordinates map
// to the screen through its frame; other roots are taken as at the origin.
AffineTransform rootToScreen(const View* root) {
  if (dynamic_cast<const Window*>(root) != nullptr) return root->layer().transformToSuperlayer();
  return {};
}

AffineTransform conversion(const View* from, const View* to) {
  const View* fromRoot = nullptr;
  AffineTransform t = from->transformToRoot(&fromRoot);
  if (to == nullptr) return t;
  const View* toRoot = nullptr;
  AffineTransform back = to->transformToRoot(&toRoot);
  if (fromRoot != toRoot) {
    t = t.concat(rootToScreen(fromRoot));
    back = back.concat(rootToScreen(toRoot));
  }
  auto inverse = back.inverted();
  return inverse ? t.concat(*inverse) : t;
}
}  // namespace

Point View::convertPointTo(Point p, const View* view) const { return conversion(this, view).apply(p); }

Point View::convertPointFrom(Point p, const View* view) const {
  if (view == nullptr) {
    auto inverse = transformToRoot(nullptr).inverted();
    return inverse ? inverse->apply(p) : p;
  }
  return conversion(view, this).apply(p);
}

Rect View::convertRectTo(const Rect& r, const View* view) const { return conversion(this, view).apply(r); }

Rect View::convertRectFrom(const Rect& r, const View* view) const {
  if (view == nullptr) {
    auto inverse = transformToRoot(nullptr).inverted();
    return inverse ? inverse->apply(r) : r;
  }
  return conversion(view, this).apply(r);
}

// ---- Hit testing

std::shared_ptr<View> View::hitTest(Point p, const Event* event) {
  if (isHidden() || !userInteractionEnabled_ || alpha() < 0.01) return nullptr;
  if (!pointInside(p, event)) return nullptr;
  auto children = subviews_;
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    auto& child = *it;
    if (child->superview_ != this) continue;
    if (auto hit = child->hitTest(child->layer_->convertPointFromSuperlayer(p), event)) return hit;
  }
  return shared();
}

bool View::pointInside(Point p, const Event* /*event*/) const {
  Rect b = bounds();
  if (b.contains(p)) return true;
  const EdgeInsets& e = hitTestExtension_;
  if (isZero(e)) return false;
  // Measured from the view's own origin, whatever the bounds origin.
  Rect extended{-e.left, -e.top, b.width() + e.left + e.right, b.height() + e.top + e.bottom};
  return extended.contains(p);
}

// ---- Responder

Responder* View::nextResponder() const {
  if (auto owner = owner_.lock()) return owner.get();  // the owner outlives this call: it owns the view
  return superview_;
}

void View::setOwningController(const std::shared_ptr<Responder>& controller) { owner_ = controller; }

ViewOwnerHooks* View::ownerHooks() const {
  auto owner = owner_.lock();
  return owner ? dynamic_cast<ViewOwnerHooks*>(owner.get()) : nullptr;
}

bool View::endEditing(bool force) {
  auto focus = Responder::currentFirstResponder();
  auto view = std::dynamic_pointer_cast<View>(focus);
  if (!view || !view->isDescendantOf(this)) return true;
  if (view->resignFirstResponder()) return true;
  if (!force) return false;
  Responder::resetFirstResponderForTesting();
  view->didResignFirstResponder();
  return true;
}

// ---- Gestures

void View::addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer) {
  if (!recognizer) return;
  if (std::find(gestures_.begin(), gestures_.end(), recognizer) != gestures_.end()) return;
  gestures_.push_back(recognizer);
  if (gestureHook()) gestureHook()(*recognizer, this);
}

void View::removeGestureRecognizer(const GestureRecognizer* recognizer) {
  auto it = std::find_if(gestures_.begin(), gestures_.end(), [recognizer](const auto& g) { return g.get() == recognizer; });
  if (it == gestures_.end()) return;
  auto keep = *it;
  gestures_.erase(it);
  if (gestureHook()) gestureHook()(*keep, nullptr);
}

const std::string& View::accessibilityIdentifier() const {
  auto& resolver = identifierResolver();
  if (!resolver) return accessibilityIdentifier_;
  // Views are never created const, so handing the resolver a mutable view
  // (it may store what it computed) is sound.
  resolvedAccessibilityIdentifier_ = resolver(const_cast<View&>(*this), accessibilityIdentifier_);
  return resolvedAccessibilityIdentifier_;
}

View::AccessibilityIdentifierResolver View::setAccessibilityIdentifierResolver(
    AccessibilityIdentifierResolver resolver) {
  return std::exchange(identifierResolver(), std::move(resolver));
}

View::SubviewAddedObserver View::setSubviewAddedObserver(SubviewAddedObserver observer) {
  return std::exchange(subviewAddedObserver(), std::move(observer));
}

void View::setGestureAttachHook(GestureAttachHook hook) { gestureHook() = std::move(hook); }

// ---- Drawing, dump

ImageRef View::snapshotImage() {
  layoutIfNeeded();
  auto& renderer = snapshotRenderer();
  return renderer ? renderer(*this) : nullptr;
}

void View::setSnapshotRenderer(SnapshotRenderer renderer) { snapshotRenderer() = std::move(renderer); }

DumpDescription View::debugDescriptionForDump() const {
  return {std::string(className()), visibleText(), {}};
}

bool View::isVisibleOnScreen() const {
  for (const View* v = this; v != nullptr; v = v->superview_) {
    if (v->isHidden() || v->alpha() < 0.01) return false;
  }
  return window() != nullptr;
}

std::string View::description() const {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%p", static_cast<const void*>(this));
  std::string text = "<" + std::string(className()) + ": " + buffer + "; frame = " + toString(frame());
  if (tag_ != 0) text += "; tag = " + std::to_string(tag_);
  if (!accessibilityIdentifier_.empty()) text += "; id = " + accessibilityIdentifier_;
  if (isHidden()) text += "; hidden";
  return text + ">";
}

// ---- Animation

void View::animate(double duration, double delay, AnimationOptions options, const std::function<void()>& animations,
                   AnimationCompletion completion) {
  Animation::Params params;
  params.duration = duration;
  params.delay = delay;
  params.options = options;
  Animation::run(params, animations, std::move(completion));
}

void View::animate(double duration, const std::function<void()>& animations, AnimationCompletion completion) {
  animate(duration, 0, AnimationOptions::none, animations, std::move(completion));
}

void View::animateWithSpring(double duration, double delay, double damping, double initialVelocity,
                             AnimationOptions options, const std::function<void()>& animations,
                             AnimationCompletion completion) {
  Animation::Params params;
  params.kind = AnimationKind::spring;
  params.duration = duration;
  params.delay = delay;
  params.options = options;
  params.springDamping = damping;
  params.springVelocity = initialVelocity;
  Animation::run(params, animations, std::move(completion));
}

void View::animateKeyframes(double duration, double delay, AnimationOptions options,
                            const std::function<void()>& animations, AnimationCompletion completion) {
  Animation::Params params;
  params.kind = AnimationKind::keyframes;
  params.duration = duration;
  params.delay = delay;
  params.options = options;
  Animation::run(params, animations, std::move(completion));
}

void View::addKeyframe(double /*relativeStart*/, double /*relativeDuration*/, const std::function<void()>& animations) {
  // Key frames share the enclosing animation: their changes are its changes.
  if (animations) animations();
}

void View::transition(View& view, double duration, AnimationOptions options, const std::function<void()>& animations,
                      AnimationCompletion completion) {
  Animation::Params params;
  params.kind = AnimationKind::transition;
  params.duration = duration;
  params.options = options;
  Animation::run(
      params,
      [&] {
        Animation::noteChange(view, "contents");
        if (animations) animations();
      },
      std::move(completion));
}

void View::transition(const std::shared_ptr<View>& from, const std::shared_ptr<View>& to, double duration,
                      AnimationOptions options, AnimationCompletion completion) {
  Animation::Params params;
  params.kind = AnimationKind::transition;
  params.duration = duration;
  params.options = options;
  Animation::run(
      params,
      [&] {
        if (!from || !to) return;
        if (hasOption(options, AnimationOptions::showHideTransitionViews)) {
          from->setHidden(true);
          to->setHidden(false);
          return;
        }
        if (View* parent = from->superview()) {
          parent->insertSubviewAbove(to, from.get());
          from->removeFromSuperview();
        }
      },
      std::move(completion));
}

void View::performWithoutAnimation(const std::function<void()>& body) { Animation::performWithoutAnimation(body); }

bool View::areAnimationsEnabled() { return Animation::isEnabled(); }

void View::setAnimationsEnabled(bool enabled) { Animation::setEnabled(enabled); }

}  // namespace vx
