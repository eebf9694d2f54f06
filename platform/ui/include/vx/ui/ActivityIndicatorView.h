#pragma once
// Activity indicators: a spinner. It hides itself while stopped when
// hidesWhenStopped is on (the default).

#include "vx/ui/View.h"

namespace vx {

enum class ActivityIndicatorStyle { medium, large, white, whiteLarge, gray };

class ActivityIndicatorView : public View {
  VX_DECLARE_CLASS(ActivityIndicatorView, View)

 public:
  ActivityIndicatorView();
  explicit ActivityIndicatorView(ActivityIndicatorStyle style);

  ActivityIndicatorStyle style() const { return style_; }
  void setStyle(ActivityIndicatorStyle style);
  Color color() const { return color_; }
  void setColor(const Color& color);
  bool hidesWhenStopped() const { return hidesWhenStopped_; }
  void setHidesWhenStopped(bool value);

  void startAnimating();
  void stopAnimating();
  bool isAnimating() const { return animating_; }

  // 20 x 20, 37 x 37 for the large styles.
  Size intrinsicContentSize() const override;
  Size sizeThatFits(Size) const override { return intrinsicContentSize(); }
  void drawContent(Canvas& canvas, const Rect& rect) const override;
  DumpDescription debugDescriptionForDump() const override;

 private:
  ActivityIndicatorStyle style_ = ActivityIndicatorStyle::medium;
  Color color_;
  bool hidesWhenStopped_ = true;
  bool animating_ = false;
};

using ActivityIndicatorViewRef = std::shared_ptr<ActivityIndicatorView>;

}  // namespace vx
