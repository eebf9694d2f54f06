#include "vx/ui/Switch.h"

#include "vx/ui/Canvas.h"

namespace vx {

Switch::Switch()
    : onTint_(Color::rgba(0.204, 0.78, 0.349)), offTint_(Color::fromWhite(0.9)), thumbTint_(Color::white()) {
  setFrame({0, 0, kSize.width, kSize.height});
}

Switch::Switch(const Rect& frame) : Switch() {
  // The size is the switch's own; only the origin is taken.
  setFrame({frame.origin, kSize});
}

void Switch::setOn(bool on, bool animated) {
  if (on_ == on) return;
  if (animated) {
    View::animate(0.25, [this, on] {
      on_ = on;
      setNeedsDisplay();
    });
  } else {
    on_ = on;
    setNeedsDisplay();
  }
}

void Switch::setOnTintColor(const Color& color) {
  onTint_ = color;
  setNeedsDisplay();
}

void Switch::setOffTintColor(const Color& color) {
  offTint_ = color;
  setNeedsDisplay();
}

void Switch::setThumbTintColor(const Color& color) {
  thumbTint_ = color;
  setNeedsDisplay();
}

void Switch::geometryDidChange(const Rect& oldBounds) {
  View::geometryDidChange(oldBounds);
  if (resizing_ || bounds().size == kSize) return;
  resizing_ = true;
  if (transform().isIdentity()) {
    setFrame({frame().origin, kSize});
  } else {
    // Under a transform the frame is derived; size the bounds instead.
    setBounds({bounds().origin, kSize});
  }
  resizing_ = false;
}

void Switch::endTracking(const Touch* touch, const Event* event) {
  if (!touch || !isInsideWithTolerance(touch->locationInView(this))) return;
  setOn(!on_, true);
  sendActions(ControlEvent::valueChanged, event);
  sendActions(ControlEvent::primaryActionTriggered, event);
}

void Switch::drawContent(Canvas& canvas, const Rect&) const {
  Rect b = bounds();
  double radius = b.height() / 2;
  canvas.fill(Path::roundedRect(b, radius), on_ ? onTint_ : offTint_);
  double inset = 2;
  double side = b.height() - 2 * inset;
  double x = on_ ? b.maxX() - inset - side : b.minX() + inset;
  canvas.fillEllipse({x, b.minY() + inset, side, side}, thumbTint_);
  if (!isEnabled()) canvas.fill(Path::roundedRect(b, radius), Color::white().withAlphaComponent(0.5));
}

DumpDescription Switch::debugDescriptionForDump() const {
  DumpDescription d;
  d.kind = "Switch";
  d.text = accessibilityLabel();
  d.state = on_ ? "on" : "off";
  if (!isEnabled()) d.state += ",disabled";
  return d;
}

}  // namespace vx
