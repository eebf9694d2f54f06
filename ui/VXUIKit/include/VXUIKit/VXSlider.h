#pragma once
// The platform slider with a value that jumps to a tapped point, snapping
// to a step, the two halves of the track drawn with images (the minimum
// side revealed from the left in proportion to the value) and an optional
// fixed track height. A delegate hears every change while the user drags
// and once when a drag or a tap ends.

#include <memory>

#include "vx/ui/ImageView.h"
#include "vx/ui/Slider.h"

class VXSlider;

class VXSliderDelegate {
 public:
  virtual ~VXSliderDelegate() = default;
  virtual void onSliderValueChanged(VXSlider& slider) { (void)slider; }
  virtual void onSlidingComplete(VXSlider& slider) { (void)slider; }
};

class VXSlider : public vx::Slider {
  VX_DECLARE_CLASS(VXSlider, vx::Slider)

 public:
  VXSlider();
  explicit VXSlider(const vx::Rect& frame);

  std::shared_ptr<VXSliderDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<VXSliderDelegate> delegate) { delegate_ = std::move(delegate); }

  // 0: no snapping; a step wider than the range snaps nothing either.
  float step() const { return step_; }
  void setStep(float step) { step_ = step; }
  // 0: the platform's track height.
  double trackHeight() const { return trackHeight_; }
  void setTrackHeight(double height) { trackHeight_ = height; }

  // The platform's setters, then the minimum track image follows.
  void setValue(double value, bool animated = false);
  void setMinimumValue(double value);
  void setMaximumValue(double value);

  const vx::ImageRef& minimumTrackImage() const { return minimumTrackImage_; }
  // Null removes the image and its view and brings the track colour back.
  void setMinimumTrackImage(vx::ImageRef image);
  const vx::ImageRef& maximumTrackImage() const { return maximumTrackImage_; }
  void setMaximumTrackImage(vx::ImageRef image);
  void removeAllTrackImage();
  // Centres the image views again in the current size (after a layout
  // change); widths are kept.
  void resizeTrackImageView();
  // Made on first use; null while no image is installed.
  const std::shared_ptr<vx::ImageView>& minimumTrackImageView() const { return minimumTrackImageView_; }
  const std::shared_ptr<vx::ImageView>& maximumTrackImageView() const { return maximumTrackImageView_; }

  // The platform's rectangle, `trackHeight` high when one is set.
  vx::Rect trackRectForBounds(const vx::Rect& bounds) const;

  // Snaps to the step, then tells the delegate: a change while sliding
  // (continuous) or the end of a drag or tap.
  void sendSliderEvent(bool continuous);

  // True from touch-down to the end of the touch; taps are ignored then.
  bool isSlidingLocked() const { return slidingLock_; }

 private:
  void setUp();
  void handleTap(vx::GestureRecognizer& recognizer);
  void resizeMinimumTrackImage();
  void centre(vx::ImageView& view, const vx::Size& size) const;

  std::weak_ptr<VXSliderDelegate> delegate_;
  float step_ = 0;
  double trackHeight_ = 0;
  vx::ImageRef minimumTrackImage_;
  vx::ImageRef maximumTrackImage_;
  std::shared_ptr<vx::ImageView> minimumTrackImageView_;
  std::shared_ptr<vx::ImageView> maximumTrackImageView_;
  vx::Color defaultMinimumTint_;
  vx::Color defaultMaximumTint_;
  bool slidingLock_ = false;
};
