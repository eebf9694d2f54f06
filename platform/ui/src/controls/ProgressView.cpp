#include "vx/ui/ProgressView.h"

#include <algorithm>
#include <cmath>

#include "vx/ui/Canvas.h"

namespace vx {

ProgressView::ProgressView() : progressTint_(Color::rgba(0, 0.478, 1)), trackTint_(Color::fromWhite(0.9)) {
  setFrame({0, 0, 0, kHeight});
}

void ProgressView::setProgress(double progress, bool animated) {
  progress = std::isnan(progress) ? 0 : std::clamp(progress, 0.0, 1.0);
  if (progress == progress_) return;
  if (animated) {
    View::animate(0.25, [this, progress] {
      progress_ = progress;
      setNeedsDisplay();
    });
  } else {
    progress_ = progress;
    setNeedsDisplay();
  }
}

void ProgressView::setProgressTintColor(const Color& color) {
  progressTint_ = color;
  setNeedsDisplay();
}

void ProgressView::setTrackTintColor(const Color& color) {
  trackTint_ = color;
  setNeedsDisplay();
}

Size ProgressView::sizeThatFits(Size size) const {
  return {size.width > 0 ? size.width : bounds().width(), kHeight};
}

void ProgressView::drawContent(Canvas& canvas, const Rect&) const {
  Rect b = bounds();
  canvas.fill(b, trackTint_);
  canvas.fill({b.minX(), b.minY(), b.width() * progress_, b.height()}, progressTint_);
}

DumpDescription ProgressView::debugDescriptionForDump() const {
  DumpDescription d;
  d.kind = "ProgressView";
  d.state = "progress=" + std::to_string(static_cast<int>(std::lround(progress_ * 100))) + "%";
  return d;
}

}  // namespace vx
