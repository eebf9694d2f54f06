#pragma once
// The phone's screen: bounds in points, pixels per point, and the insets
// that its rounded corners, notch and home indicator take. The defaults are
// those of a notched phone in portrait (375 x 812, scale 3, 44 top, 34
// bottom); tests set others to see how screens adapt. Changing the safe area
// or the bounds re-lays out every window.

#include <memory>

#include "vx/runtime/Class.h"
#include "vx/runtime/Object.h"
#include "vx/ui/Geometry.h"

namespace vx {

class Screen : public Object {
  VX_DECLARE_CLASS(Screen, Object)

 public:
  static constexpr Size kDefaultSize{375, 812};
  static constexpr double kDefaultScale = 3;
  static constexpr EdgeInsets kDefaultSafeAreaInsets{44, 0, 34, 0};

  Screen() = default;

  static std::shared_ptr<Screen> main();

  // Origin (0, 0).
  Rect bounds() const { return {{0, 0}, size_}; }
  Rect nativeBounds() const { return {0, 0, size_.width * scale_, size_.height * scale_}; }
  double scale() const { return scale_; }
  EdgeInsets safeAreaInsets() const { return safeAreaInsets_; }
  double brightness() const { return brightness_; }
  void setBrightness(double value) { brightness_ = value < 0 ? 0 : (value > 1 ? 1 : value); }

  void setSize(Size size);
  void setScale(double scale);
  void setSafeAreaInsets(const EdgeInsets& insets);
  // Back to the defaults above (between tests).
  void resetToDefaults();

 private:
  void didChangeMetrics();

  Size size_ = kDefaultSize;
  double scale_ = kDefaultScale;
  EdgeInsets safeAreaInsets_ = kDefaultSafeAreaInsets;
  double brightness_ = 0.5;
};

}  // namespace vx
