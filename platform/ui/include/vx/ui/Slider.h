#pragma once
// Sliders: a value between a minimum and a maximum picked by dragging the
// thumb along a track. A touch must begin on the thumb (with a little
// tolerance) to move it; the value follows the finger. Continuous sliders
// send valueChanged on every move that changes the value, others once when
// the finger lifts. setValue in code sends nothing.

#include "vx/ui/Control.h"
#include "vx/ui/Image.h"

namespace vx {

class Slider : public Control {
  VX_DECLARE_CLASS(Slider, Control)

 public:
  static constexpr double kThumbSide = 28;
  static constexpr double kHeight = 31;

  Slider();
  explicit Slider(const Rect& frame);

  double value() const { return value_; }
  // Limited to the range.
  void setValue(double value, bool animated = false);
  double minimumValue() const { return min_; }
  // The maximum follows when it would be below; the value is limited.
  void setMinimumValue(double value);
  double maximumValue() const { return max_; }
  void setMaximumValue(double value);
  bool isContinuous() const { return continuous_; }
  void setContinuous(bool continuous) { continuous_ = continuous; }

  Color minimumTrackTintColor() const { return minTint_; }
  void setMinimumTrackTintColor(const Color& color);
  Color maximumTrackTintColor() const { return maxTint_; }
  void setMaximumTrackTintColor(const Color& color);
  Color thumbTintColor() const { return thumbTint_; }
  void setThumbTintColor(const Color& color);
  const ImageRef& thumbImage() const { return thumbImage_; }
  void setThumbImage(ImageRef image);

  Rect trackRect(const Rect& bounds) const;
  Rect thumbRect(const Rect& bounds, const Rect& track, double value) const;
  // The value for an x position of the thumb's centre.
  double valueForThumbCenter(double x) const;

  Size intrinsicContentSize() const override { return {kNoIntrinsicMetric, kHeight}; }
  Size sizeThatFits(Size size) const override;

  bool beginTracking(const Touch& touch, const Event* event) override;
  bool continueTracking(const Touch& touch, const Event* event) override;
  void endTracking(const Touch* touch, const Event* event) override;

  void drawContent(Canvas& canvas, const Rect& rect) const override;
  DumpDescription debugDescriptionForDump() const override;

 private:
  Size thumbSize() const;
  void moveThumbTo(double x, const Event* event);

  double value_ = 0;
  double min_ = 0;
  double max_ = 1;
  bool continuous_ = true;
  Color minTint_;
  Color maxTint_;
  Color thumbTint_;
  ImageRef thumbImage_;
  double grabOffset_ = 0;
  double valueAtStart_ = 0;
};

using SliderRef = std::shared_ptr<Slider>;

}  // namespace vx
