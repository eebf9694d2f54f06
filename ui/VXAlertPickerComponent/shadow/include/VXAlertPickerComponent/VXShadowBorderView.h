#pragma once
// A transparent, non-interactive view that draws only a soft shadow around
// a rounded rectangle inset by the blur from each edge; the rectangle itself
// stays clear, so a card placed over it is not tinted. Its owner copies the
// card's corner radius, border and shadow settings into it and asks for a
// redraw after changing them.
#include <optional>

#include "vx/ui/Color.h"
#include "vx/ui/Geometry.h"
#include "vx/ui/View.h"

class VXShadowBorderView : public vx::View {
  VX_DECLARE_CLASS(VXShadowBorderView, vx::View)

 public:
  VXShadowBorderView();
  explicit VXShadowBorderView(const vx::Rect& frame);

  double cornerRadius() const { return cornerRadius_; }
  void setCornerRadius(double radius) { cornerRadius_ = radius; }
  // Only takes part in deciding whether anything is drawn.
  const std::optional<vx::Color>& strokeColor() const { return strokeColor_; }
  void setStrokeColor(std::optional<vx::Color> color) { strokeColor_ = std::move(color); }
  double strokeWidth() const { return strokeWidth_; }
  void setStrokeWidth(double width) { strokeWidth_ = width; }
  const std::optional<vx::Color>& shadowColor() const { return shadowColor_; }
  void setShadowColor(std::optional<vx::Color> color) { shadowColor_ = std::move(color); }
  // Blur radius of the shadow and inset of the rectangle from each edge.
  double shadowBlur() const { return shadowBlur_; }
  void setShadowBlur(double blur) { shadowBlur_ = blur; }
  // Kept for the owner; the shadow is always drawn centred.
  vx::Point shadowOffset() const { return shadowOffset_; }
  void setShadowOffset(vx::Point offset) { shadowOffset_ = offset; }

  // drawRect:
  void drawContent(vx::Canvas& canvas, const vx::Rect& rect) const override;

 private:
  void commonInit();

  double cornerRadius_ = 0;
  std::optional<vx::Color> strokeColor_;
  double strokeWidth_ = 0;
  std::optional<vx::Color> shadowColor_;
  double shadowBlur_ = 0;
  vx::Point shadowOffset_;
};
