#pragma once
// Switches: an on/off control. A tap toggles it (animated) and sends
// valueChanged and primaryActionTriggered; setOn in code sends nothing.
// Its size is fixed at 51 x 31: a frame of another size keeps only its
// origin.

#include "vx/ui/Control.h"

namespace vx {

class Switch : public Control {
  VX_DECLARE_CLASS(Switch, Control)

 public:
  static constexpr Size kSize{51, 31};

  Switch();
  explicit Switch(const Rect& frame);

  bool isOn() const { return on_; }
  void setOn(bool on, bool animated = false);

  // Track colour when on (green by default) and when off, thumb colour.
  Color onTintColor() const { return onTint_; }
  void setOnTintColor(const Color& color);
  Color offTintColor() const { return offTint_; }
  void setOffTintColor(const Color& color);
  Color thumbTintColor() const { return thumbTint_; }
  void setThumbTintColor(const Color& color);

  Size intrinsicContentSize() const override { return kSize; }
  Size sizeThatFits(Size) const override { return kSize; }

  void drawContent(Canvas& canvas, const Rect& rect) const override;
  DumpDescription debugDescriptionForDump() const override;
  bool ownsPlainTaps() const override { return true; }

 protected:
  // The size stays the switch's own whatever frame is set.
  void geometryDidChange(const Rect& oldBounds) override;
  void endTracking(const Touch* touch, const Event* event) override;

 private:
  bool on_ = false;
  bool resizing_ = false;
  Color onTint_;
  Color offTint_;
  Color thumbTint_;
};

using SwitchRef = std::shared_ptr<Switch>;

}  // namespace vx
