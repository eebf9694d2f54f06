#include "vx/ui/Slider.h"

#include <algorithm>
#include <cstdio>

#include "vx/ui/Canvas.h"

namespace vx {

Slider::Slider()
    : minTint_(Color::rgba(0, 0.478, 1)), maxTint_(Color::fromWhite(0.87)), thumbTint_(Color::white()) {}

Slider::Slider(const Rect& frame) : Slider() { setFrame(frame); }

void Slider::setValue(double value, bool) {
  value = std::clamp(value, min_, max_);
  if (value == value_) return;
  value_ = value;
  setNeedsDisplay();
}

void Slider::setMinimumValue(double value) {
  min_ = value;
  if (max_ < min_) max_ = min_;
  value_ = std::clamp(value_, min_, max_);
  setNeedsDisplay();
}

void Slider::setMaximumValue(double value) {
  max_ = value;
  if (min_ > max_) min_ = max_;
  value_ = std::clamp(value_, min_, max_);
  setNeedsDisplay();
}

void Slider::setMinimumTrackTintColor(const Color& color) {
  minTint_ = color;
  setNeedsDisplay();
}
void Slider::setMaximumTrackTintColor(const Color& color) {
  maxTint_ = color;
  setNeedsDisplay();
}
void Slider::setThumbTintColor(const Color& color) {
  thumbTint_ = color;
  setNeedsDisplay();
}
void Slider::setThumbImage(ImageRef image) {
  thumbImage_ = std::move(image);
  setNeedsDisplay();
}

Size Slider::thumbSize() const { return thumbImage_ ? thumbImage_->size() : Size{kThumbSide, kThumbSide}; }

Rect Slider::trackRect(const Rect& b) const { return {b.minX(), b.midY() - 1, b.width(), 2}; }

Rect Slider::thumbRect(const Rect& b, const Rect& track, double value) const {
  Size t = thumbSize();
  double span = std::max(0.0, track.width() - t.width);
  double fraction = max_ > min_ ? (value - min_) / (max_ - min_) : 0;
  double x = track.minX() + span * fraction;
  return {x, b.midY() - t.height / 2, t.width, t.height};
}

double Slider::valueForThumbCenter(double x) const {
  Rect track = trackRect(bounds());
  Size t = thumbSize();
  double span = track.width() - t.width;
  if (span <= 0) return min_;
  double fraction = std::clamp((x - track.minX() - t.width / 2) / span, 0.0, 1.0);
  return min_ + fraction * (max_ - min_);
}

Size Slider::sizeThatFits(Size size) const { return {size.width > 0 ? size.width : bounds().width(), kHeight}; }

bool Slider::beginTracking(const Touch& touch, const Event*) {
  Rect b = bounds();
  Rect thumb = thumbRect(b, trackRect(b), value_);
  Point p = touch.locationInView(this);
  // A finger is wider than the thumb drawn.
  if (!thumb.insetBy(-10, -10).contains(p)) return false;
  grabOffset_ = p.x - thumb.midX();
  valueAtStart_ = value_;
  return true;
}

void Slider::moveThumbTo(double x, const Event* event) {
  double old = value_;
  setValue(valueForThumbCenter(x - grabOffset_));
  if (continuous_ && value_ != old) sendActions(ControlEvent::valueChanged, event);
}

bool Slider::continueTracking(const Touch& touch, const Event* event) {
  moveThumbTo(touch.locationInView(this).x, event);
  return true;
}

void Slider::endTracking(const Touch* touch, const Event* event) {
  if (touch) moveThumbTo(touch->locationInView(this).x, event);
  if (!continuous_ && value_ != valueAtStart_) sendActions(ControlEvent::valueChanged, event);
}

void Slider::drawContent(Canvas& canvas, const Rect&) const {
  Rect b = bounds();
  Rect track = trackRect(b);
  Rect thumb = thumbRect(b, track, value_);
  canvas.fill(Path::roundedRect(track, 1), maxTint_);
  canvas.fill(Path::roundedRect({track.minX(), track.minY(), thumb.midX() - track.minX(), track.height()}, 1),
              minTint_);
  if (thumbImage_) {
    canvas.drawImage(*thumbImage_, thumb);
  } else {
    canvas.fillEllipse(thumb, thumbTint_);
    canvas.stroke(Path::ellipse(thumb.insetBy(0.25, 0.25)), Color::fromWhite(0, 0.15));
  }
}

DumpDescription Slider::debugDescriptionForDump() const {
  DumpDescription d;
  d.kind = "Slider";
  d.text = accessibilityLabel();
  char buf[64];
  std::snprintf(buf, sizeof buf, "value=%g", value_);
  d.state = buf;
  if (!isEnabled()) d.state += ",disabled";
  return d;
}

}  // namespace vx
