#pragma once
// A label with padding: the text sits inside its bounds shrunk by the
// insets, and the sizes it reports include them (badges, tags).

#include "vx/ui/Geometry.h"
#include "vx/ui/Label.h"

class VXSpacingLabel : public vx::Label {
  VX_DECLARE_CLASS(VXSpacingLabel, vx::Label)

 public:
  using vx::Label::Label;

  const vx::EdgeInsets& vx_edgeInsets() const { return edgeInsets_; }
  void setVx_edgeInsets(const vx::EdgeInsets& insets);

  // The label's measuring goes through textRectForBounds, so sizeThatFits
  // and the intrinsic size include the insets too.
  vx::Rect textRectForBounds(const vx::Rect& bounds, int numberOfLines) const override;
  void drawTextInRect(vx::Canvas& canvas, const vx::Rect& rect) const override;

 private:
  vx::EdgeInsets edgeInsets_;
};
