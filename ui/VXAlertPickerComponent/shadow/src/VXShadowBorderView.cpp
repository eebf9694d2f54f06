#include "VXAlertPickerComponent/VXShadowBorderView.h"

#include "vx/ui/Canvas.h"

VXShadowBorderView::VXShadowBorderView() { commonInit(); }

VXShadowBorderView::VXShadowBorderView(const vx::Rect& frame) : vx::View(frame) { commonInit(); }

void VXShadowBorderView::commonInit() {
  setBackgroundColor(vx::Color::clear());
  setUserInteractionEnabled(false);
}

void VXShadowBorderView::drawContent(vx::Canvas& canvas, const vx::Rect& rect) const {
  vx::View::drawContent(canvas, rect);
  if (!strokeColor_ && !shadowColor_) return;
  if (strokeWidth_ == 0 && shadowBlur_ == 0) return;
  // Without a shadow the black fill would be erased again whole; skipping
  // it also spares the faint outline its anti-aliased edge would leave.
  const bool castsShadow = shadowBlur_ != 0 && shadowColor_;
  if (!castsShadow) return;

  const vx::Rect box{shadowBlur_, shadowBlur_, rect.width() - 2 * shadowBlur_, rect.height() - 2 * shadowBlur_};
  vx::Path path = vx::Path::roundedRect(box, cornerRadius_);
  path.close();

  // The view draws into a layer of its own, so the clearing below erases
  // only what it drew itself and not what lies under the view.
  canvas.save();
  canvas.beginTransparencyLayer();
  canvas.setShadow({0, 0}, shadowBlur_, *shadowColor_);
  canvas.fill(path, vx::Color::black());
  canvas.clearShadow();
  canvas.setBlendMode(vx::BlendMode::Clear);
  canvas.fill(path, vx::Color::black());
  canvas.setBlendMode(vx::BlendMode::Normal);
  canvas.endTransparencyLayer();
  canvas.restore();
}
