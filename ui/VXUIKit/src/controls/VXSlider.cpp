#include "VXUIKit/VXSlider.h"

#include <cmath>

#include "vx/ui/TapGestureRecognizer.h"

VXSlider::VXSlider() { setUp(); }

VXSlider::VXSlider(const vx::Rect& frame) : vx::Slider(frame) { setUp(); }

void VXSlider::setUp() {
  defaultMinimumTint_ = minimumTrackTintColor();
  defaultMaximumTint_ = maximumTrackTintColor();
  // The recognizer and the actions belong to the slider, so `this` outlives
  // them.
  addGestureRecognizer(std::make_shared<vx::TapGestureRecognizer>([this](vx::GestureRecognizer& r) { handleTap(r); }));
  addAction([this](vx::Control&) { slidingLock_ = true; }, vx::ControlEvent::touchDown);
  addAction(
      [this](vx::Control&) {
        sendSliderEvent(false);
        slidingLock_ = false;
      },
      vx::ControlEvent::touchUpInside | vx::ControlEvent::touchUpOutside | vx::ControlEvent::touchCancel);
  addAction([this](vx::Control&) { sendSliderEvent(true); }, vx::ControlEvent::valueChanged);
}

void VXSlider::handleTap(vx::GestureRecognizer& recognizer) {
  if (slidingLock_ || !isEnabled()) return;
  const double width = frame().size.width;
  if (width <= 0) return;
  // The whole width of the slider counts, not only the track.
  const double x = recognizer.locationInView(this).x;
  setValue(minimumValue() + x / width * (maximumValue() - minimumValue()));
  sendSliderEvent(false);
}

void VXSlider::setValue(double value, bool animated) {
  vx::Slider::setValue(value, animated);
  resizeMinimumTrackImage();
}

void VXSlider::setMinimumValue(double value) {
  vx::Slider::setMinimumValue(value);
  resizeMinimumTrackImage();
}

void VXSlider::setMaximumValue(double value) {
  vx::Slider::setMaximumValue(value);
  resizeMinimumTrackImage();
}

void VXSlider::sendSliderEvent(bool continuous) {
  const float minimum = static_cast<float>(minimumValue());
  const float maximum = static_cast<float>(maximumValue());
  if (step_ > 0 && step_ <= maximum - minimum) {
    // std::round takes halves away from zero; single precision as the
    // stored step is.
    float snapped = minimum + step_ * std::round((static_cast<float>(value()) - minimum) / step_);
    if (snapped > maximum) snapped = maximum;
    if (!(snapped > minimum)) snapped = minimum;
    setValue(snapped);
  } else {
    resizeMinimumTrackImage();
  }
  auto delegate = delegate_.lock();
  if (!delegate) return;
  if (continuous) {
    delegate->onSliderValueChanged(*this);
  } else {
    delegate->onSlidingComplete(*this);
  }
}

void VXSlider::resizeMinimumTrackImage() {
  if (!minimumTrackImage_ || !minimumTrackImageView_) return;
  const double range = maximumValue() - minimumValue();
  const double width = range > 0 ? (value() - minimumValue()) / range * minimumTrackImage_->size().width : 0;
  auto frame = minimumTrackImageView_->frame();
  frame.size.width = width;
  minimumTrackImageView_->setFrame(frame);
}

void VXSlider::centre(vx::ImageView& view, const vx::Size& size) const {
  const auto slider = frame().size;
  view.setFrame({(slider.width - size.width) / 2, (slider.height - size.height) / 2, size.width, size.height});
}

void VXSlider::setMinimumTrackImage(vx::ImageRef image) {
  if (!image) {
    setMinimumTrackTintColor(defaultMinimumTint_);
    if (minimumTrackImageView_) minimumTrackImageView_->removeFromSuperview();
    minimumTrackImageView_.reset();
    minimumTrackImage_.reset();
    return;
  }
  minimumTrackImage_ = std::move(image);
  setMinimumTrackTintColor(vx::Color::clear());
  if (!minimumTrackImageView_) {
    minimumTrackImageView_ = std::make_shared<vx::ImageView>();
    minimumTrackImageView_->setClipsToBounds(true);
    minimumTrackImageView_->setContentMode(vx::ContentMode::Left);
  }
  minimumTrackImageView_->setImage(minimumTrackImage_);
  centre(*minimumTrackImageView_, minimumTrackImage_->size());
  minimumTrackImageView_->removeFromSuperview();
  if (maximumTrackImageView_ && maximumTrackImageView_->superview() == this) {
    insertSubviewAbove(minimumTrackImageView_, maximumTrackImageView_.get());
  } else {
    insertSubview(minimumTrackImageView_, 0);
  }
  resizeMinimumTrackImage();
}

void VXSlider::setMaximumTrackImage(vx::ImageRef image) {
  if (!image) {
    setMaximumTrackTintColor(defaultMaximumTint_);
    if (maximumTrackImageView_) maximumTrackImageView_->removeFromSuperview();
    maximumTrackImageView_.reset();
    maximumTrackImage_.reset();
    return;
  }
  maximumTrackImage_ = std::move(image);
  setMaximumTrackTintColor(vx::Color::clear());
  if (!maximumTrackImageView_) {
    maximumTrackImageView_ = std::make_shared<vx::ImageView>();
    maximumTrackImageView_->setContentMode(vx::ContentMode::Left);
  }
  maximumTrackImageView_->setImage(maximumTrackImage_);
  centre(*maximumTrackImageView_, maximumTrackImage_->size());
  maximumTrackImageView_->removeFromSuperview();
  insertSubview(maximumTrackImageView_, 0);
}

void VXSlider::removeAllTrackImage() {
  setMinimumTrackImage(nullptr);
  setMaximumTrackImage(nullptr);
}

void VXSlider::resizeTrackImageView() {
  for (const auto* view : {&minimumTrackImageView_, &maximumTrackImageView_}) {
    if (*view) centre(**view, (*view)->frame().size);
  }
}

vx::Rect VXSlider::trackRectForBounds(const vx::Rect& bounds) const {
  auto rect = trackRect(bounds);
  if (trackHeight_ > 0) rect.size.height = trackHeight_;
  return rect;
}
