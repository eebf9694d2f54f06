#include "vx/ui/Layer.h"

#include <algorithm>
#include <cmath>

#include "vx/ui/Animation.h"
#include "vx/ui/View.h"

namespace vx {

namespace {
double clamp01(double v) {
  if (!(v >= 0)) return 0;  // also NaN
  return v > 1 ? 1 : v;
}
}  // namespace

Layer::~Layer() {
  // Sublayers outlive us only through other owners; they must not point back.
  for (auto& sub : sublayers_) sub->superlayer_ = nullptr;
  if (mask_) mask_->superlayer_ = nullptr;
  // Completions are not called from a destructor: they could reach the
  // dying layer.
  for (auto& [key, animation] : animations_) {
    animation->timer_.cancel();
    animation->running_ = false;
  }
}

// ---- Geometry

void Layer::setBounds(const Rect& bounds) {
  Rect old = bounds_;
  Point oldPosition = position_;
  Rect standard = bounds.isNull() ? Rect::zero() : bounds.standardized();
  if (standard == bounds_) return;
  bounds_ = standard;
  geometryDidChange(old, oldPosition);
}

void Layer::setPosition(Point position) {
  if (position == position_) return;
  Rect old = bounds_;
  Point oldPosition = position_;
  position_ = position;
  geometryDidChange(old, oldPosition);
}

void Layer::setAnchorPoint(Point anchor) {
  if (anchor == anchorPoint_) return;
  anchorPoint_ = anchor;
  geometryDidChange(bounds_, position_);
}

void Layer::setAffineTransform(const AffineTransform& transform) {
  if (transform == transform_) return;
  transform_ = transform;
  geometryDidChange(bounds_, position_);
}

Rect Layer::frame() const {
  Rect local{-anchorPoint_.x * bounds_.size.width, -anchorPoint_.y * bounds_.size.height, bounds_.size.width,
             bounds_.size.height};
  Rect moved = transform_.isIdentity() ? local : transform_.apply(local);
  return moved.offsetBy(position_.x, position_.y);
}

void Layer::setFrame(const Rect& frame) {
  if (frame.isNull()) return;
  Rect f = frame.standardized();
  Rect old = bounds_;
  Point oldPosition = position_;
  if (transform_.isIdentity()) {
    bounds_.size = f.size;
    position_ = {f.origin.x + anchorPoint_.x * f.size.width, f.origin.y + anchorPoint_.y * f.size.height};
  } else {
    // Undefined on the phone; keep the size and follow the frame's centre.
    Rect current = this->frame();
    position_ = {position_.x + f.midX() - current.midX(), position_.y + f.midY() - current.midY()};
  }
  if (old != bounds_ || oldPosition != position_) geometryDidChange(old, oldPosition);
}

void Layer::geometryDidChange(const Rect& oldBounds, Point /*oldPosition*/) {
  if (view_ != nullptr) view_->geometryDidChange(oldBounds);
}

AffineTransform Layer::transformToSuperlayer() const {
  auto t = AffineTransform::makeTranslation(-bounds_.origin.x - anchorPoint_.x * bounds_.size.width,
                                            -bounds_.origin.y - anchorPoint_.y * bounds_.size.height);
  return t.concat(transform_).concat(AffineTransform::makeTranslation(position_.x, position_.y));
}

Point Layer::convertPointToSuperlayer(Point p) const { return transformToSuperlayer().apply(p); }

Point Layer::convertPointFromSuperlayer(Point p) const {
  auto inverse = transformToSuperlayer().inverted();
  return inverse ? inverse->apply(p) : p;
}

namespace {
AffineTransform toRoot(const Layer* layer, const Layer** root) {
  AffineTransform total;
  const Layer* current = layer;
  while (current->superlayer() != nullptr) {
    total = total.concat(current->transformToSuperlayer());
    current = current->superlayer();
  }
  *root = current;
  return total;
}
}  // namespace

Point Layer::convertPoint(Point p, const Layer* to) const {
  const Layer* rootA = nullptr;
  AffineTransform a = toRoot(this, &rootA);
  Point inRoot = a.apply(p);
  if (to == nullptr) return inRoot;
  const Layer* rootB = nullptr;
  AffineTransform b = toRoot(to, &rootB);
  auto inverse = b.inverted();
  return inverse ? inverse->apply(inRoot) : inRoot;
}

Rect Layer::convertRect(const Rect& r, const Layer* to) const {
  const Layer* rootA = nullptr;
  AffineTransform t = toRoot(this, &rootA);
  if (to != nullptr) {
    const Layer* rootB = nullptr;
    auto inverse = toRoot(to, &rootB).inverted();
    if (inverse) t = t.concat(*inverse);
  }
  return t.apply(r);
}

// ---- Look

void Layer::setOpacity(double opacity) { opacity_ = clamp01(opacity); }

void Layer::setHidden(bool hidden) { hidden_ = hidden; }

void Layer::setShadowOpacity(double opacity) { shadowOpacity_ = clamp01(opacity); }

bool Layer::hasVisibleShadow() const {
  return shadowOpacity_ > 0 && shadowColor_.components().alpha > 0;
}

CornerRadii Layer::effectiveCornerRadii() const {
  double limit = std::min(bounds_.width(), bounds_.height()) / 2;
  double r = std::min(cornerRadius_, limit);
  if (r <= 0) return {};
  return CornerRadii::forCorners(r, maskedCorners_);
}

void Layer::setMask(std::shared_ptr<Layer> mask) {
  if (mask_ == mask) return;
  if (mask_) mask_->superlayer_ = nullptr;
  if (mask) {
    mask->removeFromSuperlayer();
    mask->superlayer_ = this;
  }
  mask_ = std::move(mask);
}

// ---- Tree

void Layer::detachFromSuperlayer() {
  Layer* parent = superlayer_;
  if (parent == nullptr) return;
  superlayer_ = nullptr;
  if (parent->mask_.get() == this) {
    parent->mask_.reset();
    return;
  }
  auto& list = parent->sublayers_;
  auto it = std::find_if(list.begin(), list.end(), [this](const auto& l) { return l.get() == this; });
  if (it != list.end()) list.erase(it);  // may destroy *this: nothing after
}

void Layer::removeFromSuperlayer() {
  if (superlayer_ == nullptr) return;
  auto keep = weak_from_this().lock();  // the superlayer may hold the last reference
  detachFromSuperlayer();
}

bool Layer::isDescendantOf(const Layer* ancestor) const {
  for (const Layer* l = this; l != nullptr; l = l->superlayer_) {
    if (l == ancestor) return true;
  }
  return false;
}

void Layer::addSublayer(std::shared_ptr<Layer> layer) { insertSublayer(std::move(layer), sublayers_.size()); }

void Layer::insertSublayer(std::shared_ptr<Layer> layer, std::size_t index) {
  if (!layer || layer.get() == this || isDescendantOf(layer.get())) return;
  layer->detachFromSuperlayer();
  index = std::min(index, sublayers_.size());
  layer->superlayer_ = this;
  sublayers_.insert(sublayers_.begin() + static_cast<std::ptrdiff_t>(index), std::move(layer));
}

void Layer::insertSublayerAbove(std::shared_ptr<Layer> layer, const Layer* sibling) {
  if (!layer) return;
  if (layer.get() == sibling) return;
  layer->detachFromSuperlayer();
  auto it = std::find_if(sublayers_.begin(), sublayers_.end(), [sibling](const auto& l) { return l.get() == sibling; });
  std::size_t index = it == sublayers_.end() ? sublayers_.size() : static_cast<std::size_t>(it - sublayers_.begin()) + 1;
  insertSublayer(std::move(layer), index);
}

void Layer::insertSublayerBelow(std::shared_ptr<Layer> layer, const Layer* sibling) {
  if (!layer) return;
  if (layer.get() == sibling) return;
  layer->detachFromSuperlayer();
  auto it = std::find_if(sublayers_.begin(), sublayers_.end(), [sibling](const auto& l) { return l.get() == sibling; });
  std::size_t index = it == sublayers_.end() ? 0 : static_cast<std::size_t>(it - sublayers_.begin());
  insertSublayer(std::move(layer), index);
}

void Layer::replaceSublayer(const Layer* old, std::shared_ptr<Layer> replacement) {
  auto it = std::find_if(sublayers_.begin(), sublayers_.end(), [old](const auto& l) { return l.get() == old; });
  if (it == sublayers_.end() || !replacement) return;
  std::size_t index = static_cast<std::size_t>(it - sublayers_.begin());
  auto keep = *it;
  keep->detachFromSuperlayer();
  insertSublayer(std::move(replacement), index);
}

void Layer::drawContent(Canvas& /*canvas*/) const {}

// ---- Explicit animations

void Layer::addAnimation(std::shared_ptr<LayerAnimation> animation, const std::string& key) {
  if (!animation) return;
  removeAnimation(key);
  // The phone copies the animation when it is added; a running object is
  // not shared between layers.
  animations_.emplace_back(key, animation);
  animation->start(*this, key);
}

std::shared_ptr<LayerAnimation> Layer::animationForKey(const std::string& key) const {
  for (const auto& [k, animation] : animations_) {
    if (k == key) return animation;
  }
  return nullptr;
}

std::vector<std::string> Layer::animationKeys() const {
  std::vector<std::string> keys;
  for (const auto& entry : animations_) keys.push_back(entry.first);
  return keys;
}

void Layer::removeAnimation(const std::string& key) {
  auto it = std::find_if(animations_.begin(), animations_.end(), [&key](const auto& e) { return e.first == key; });
  if (it == animations_.end()) return;
  auto animation = it->second;
  animations_.erase(it);
  animation->stop(false);
}

void Layer::removeAllAnimations() {
  auto all = std::move(animations_);
  animations_.clear();
  for (auto& [key, animation] : all) animation->stop(false);
  if (view_ != nullptr) Animation::cancelAnimations(view_);
  Animation::cancelAnimations(this);
}

// ---- ShapeLayer

void ShapeLayer::setStrokeStart(double value) {
  strokeStart_ = clamp01(value);
  Animation::noteChange(*this, "strokeStart");
}

void ShapeLayer::setStrokeEnd(double value) {
  strokeEnd_ = clamp01(value);
  Animation::noteChange(*this, "strokeEnd");
}

namespace {
Path styledPath(const Path& source, const ShapeLayer& layer) {
  Path path = source;
  path.setLineWidth(layer.lineWidth());
  switch (layer.lineCap()) {
    case ShapeLineCap::butt: path.setLineCap(LineCap::Butt); break;
    case ShapeLineCap::round: path.setLineCap(LineCap::Round); break;
    case ShapeLineCap::square: path.setLineCap(LineCap::Square); break;
  }
  switch (layer.lineJoin()) {
    case ShapeLineJoin::miter: path.setLineJoin(LineJoin::Miter); break;
    case ShapeLineJoin::round: path.setLineJoin(LineJoin::Round); break;
    case ShapeLineJoin::bevel: path.setLineJoin(LineJoin::Bevel); break;
  }
  path.setFillRule(layer.fillRule() == ShapeFillRule::evenOdd ? FillRule::EvenOdd : FillRule::NonZero);
  if (!layer.lineDashPattern().empty()) path.setLineDash(layer.lineDashPattern(), layer.lineDashPhase());
  return path;
}
}  // namespace

void ShapeLayer::drawContent(Canvas& canvas) const {
  if (!path_ || path_->isEmpty()) return;
  Path path = styledPath(*path_, *this);
  if (fillColor_ && fillColor_->components().alpha > 0) canvas.fill(path, *fillColor_);
  if (strokeColor_ && lineWidth_ > 0 && strokeEnd_ > strokeStart_ && strokeColor_->components().alpha > 0) {
    canvas.stroke(path, *strokeColor_, strokeStart_, strokeEnd_);
  }
}

bool ShapeLayer::pathContains(Point p) const {
  if (!path_ || path_->isEmpty()) return false;
  // Rasterise the path at one pixel per point around the point: exact
  // enough for touch decisions and shares the fill rules of the drawing.
  Rect box = path_->bounds();
  if (!box.contains(p)) return false;
  Canvas probe(Size{1, 1}, 1, false);
  probe.translate(-std::floor(p.x), -std::floor(p.y));
  probe.fill(styledPath(*path_, *this), Color::black());
  auto image = probe.makeImage();
  if (!image) return false;
  return image->pixelAt(0, 0).a > 0;
}

// ---- GradientLayer

std::vector<GradientStop> GradientLayer::stops() const {
  std::vector<GradientStop> result;
  std::size_t n = colors_.size();
  if (n == 0) return result;
  bool useLocations = locations_.size() == n;
  for (std::size_t i = 0; i < n; ++i) {
    double location = useLocations ? locations_[i] : (n == 1 ? 0.0 : static_cast<double>(i) / static_cast<double>(n - 1));
    result.push_back({colors_[i], location});
  }
  return result;
}

void GradientLayer::drawContent(Canvas& canvas) const {
  auto list = stops();
  if (list.empty()) return;
  Rect b = bounds();
  Point start{b.minX() + startPoint_.x * b.width(), b.minY() + startPoint_.y * b.height()};
  Point end{b.minX() + endPoint_.x * b.width(), b.minY() + endPoint_.y * b.height()};
  canvas.save();
  canvas.clip(b);
  if (type_ == GradientType::radial) {
    double radius = std::hypot(end.x - start.x, end.y - start.y);
    canvas.drawRadialGradient(list, start, 0, start, radius);
  } else {
    canvas.drawLinearGradient(list, start, end);
  }
  canvas.restore();
}

}  // namespace vx
