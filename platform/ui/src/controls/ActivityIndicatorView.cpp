#include "vx/ui/ActivityIndicatorView.h"

#include <cmath>

#include "vx/ui/Canvas.h"

namespace vx {

ActivityIndicatorView::ActivityIndicatorView() : ActivityIndicatorView(ActivityIndicatorStyle::medium) {}

ActivityIndicatorView::ActivityIndicatorView(ActivityIndicatorStyle style) : style_(style) {
  bool white = style == ActivityIndicatorStyle::white || style == ActivityIndicatorStyle::whiteLarge;
  color_ = white ? Color::white() : Color::gray();
  Size s = intrinsicContentSize();
  setFrame({0, 0, s.width, s.height});
  setHidden(true);  // stopped
  setUserInteractionEnabled(false);
}

void ActivityIndicatorView::setStyle(ActivityIndicatorStyle style) {
  style_ = style;
  invalidateIntrinsicContentSize();
  setNeedsDisplay();
}

void ActivityIndicatorView::setColor(const Color& color) {
  color_ = color;
  setNeedsDisplay();
}

void ActivityIndicatorView::setHidesWhenStopped(bool value) {
  hidesWhenStopped_ = value;
  if (!animating_) setHidden(value);
}

void ActivityIndicatorView::startAnimating() {
  animating_ = true;
  setHidden(false);
}

void ActivityIndicatorView::stopAnimating() {
  animating_ = false;
  if (hidesWhenStopped_) setHidden(true);
}

Size ActivityIndicatorView::intrinsicContentSize() const {
  bool large = style_ == ActivityIndicatorStyle::large || style_ == ActivityIndicatorStyle::whiteLarge;
  return large ? Size{37, 37} : Size{20, 20};
}

void ActivityIndicatorView::drawContent(Canvas& canvas, const Rect&) const {
  // Eight spokes fading round the circle.
  Rect b = bounds();
  Point c{b.midX(), b.midY()};
  double outer = std::min(b.width(), b.height()) / 2;
  double inner = outer * 0.45;
  for (int i = 0; i < 8; ++i) {
    double angle = i * M_PI / 4;
    Path spoke;
    spoke.moveTo({c.x + inner * std::cos(angle), c.y + inner * std::sin(angle)});
    spoke.addLineTo({c.x + outer * std::cos(angle), c.y + outer * std::sin(angle)});
    canvas.stroke(spoke, color_.withAlphaComponent(0.3 + 0.7 * i / 7.0));
  }
}

DumpDescription ActivityIndicatorView::debugDescriptionForDump() const {
  DumpDescription d;
  d.kind = "ActivityIndicator";
  d.state = animating_ ? "animating" : "stopped";
  return d;
}

}  // namespace vx
