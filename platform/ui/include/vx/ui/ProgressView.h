#pragma once
// Progress views: a bar filled to a fraction between 0 and 1.

#include "vx/ui/View.h"

namespace vx {

class ProgressView : public View {
  VX_DECLARE_CLASS(ProgressView, View)

 public:
  static constexpr double kHeight = 4;

  ProgressView();

  double progress() const { return progress_; }
  // Limited to 0 ... 1.
  void setProgress(double progress, bool animated = false);
  Color progressTintColor() const { return progressTint_; }
  void setProgressTintColor(const Color& color);
  Color trackTintColor() const { return trackTint_; }
  void setTrackTintColor(const Color& color);

  Size intrinsicContentSize() const override { return {kNoIntrinsicMetric, kHeight}; }
  Size sizeThatFits(Size size) const override;
  void drawContent(Canvas& canvas, const Rect& rect) const override;
  DumpDescription debugDescriptionForDump() const override;

 private:
  double progress_ = 0;
  Color progressTint_;
  Color trackTint_;
};

using ProgressViewRef = std::shared_ptr<ProgressView>;

}  // namespace vx
