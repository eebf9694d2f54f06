#include "vx/ui/ImageView.h"

#include <chrono>
#include <cmath>

#include "vx/sys/Clock.h"
#include "vx/ui/Canvas.h"
#include "vx/ui/DisplayLink.h"

namespace vx {

namespace {
double nowSeconds() {
  return std::chrono::duration<double>(Clock::shared()->now().time_since_epoch()).count();
}
}  // namespace

ImageView::ImageView() { setUserInteractionEnabled(false); }
ImageView::ImageView(const Rect& frame) : ImageView() { setFrame(frame); }
ImageView::ImageView(ImageRef image) : ImageView() {
  setImage(std::move(image));
  if (image_) setFrame({0, 0, image_->size().width, image_->size().height});
}

ImageView::~ImageView() {
  if (frameLink_) frameLink_->invalidate();
}

void ImageView::setImage(ImageRef image) {
  if (image == image_) return;
  bool sizeChanged = !image || !image_ || image->size() != image_->size();
  image_ = std::move(image);
  frameIndex_ = 0;
  playsDone_ = 0;
  if (frameLink_) frameLink_->invalidate();
  frameLink_.reset();
  updateFrameLink();
  if (sizeChanged) invalidateIntrinsicContentSize();
  setNeedsDisplay();
}

void ImageView::didMoveToWindow() {
  View::didMoveToWindow();
  updateFrameLink();
}

// Runs the link only while there is something to play and a screen to play
// it on: a view out of its window costs no timer.
void ImageView::updateFrameLink() {
  const bool finished = image_ && image_->animationLoopCount() > 0 && playsDone_ >= image_->animationLoopCount();
  const bool wanted = image_ && image_->isAnimated() && window() != nullptr && !finished;
  if (!wanted) {
    if (frameLink_) frameLink_->invalidate();
    frameLink_.reset();
    return;
  }
  auto owner = weak_from_this().lock();
  if (frameLink_ || !owner) return;
  frameShownSince_ = nowSeconds();
  std::weak_ptr<ImageView> weak = std::static_pointer_cast<ImageView>(owner);
  frameLink_ = DisplayLink::create([weak](DisplayLink& link) {
    if (auto self = weak.lock()) {
      self->advanceFrames(link.timestamp());
    } else {
      link.invalidate();
    }
  });
  frameLink_->addToMainRunLoop();
}

void ImageView::advanceFrames(double now) {
  const std::size_t count = image_ ? image_->frameCount() : 0;
  if (count <= 1) return;
  const std::size_t before = frameIndex_;
  // Several frames may fall within one display frame (or a late one):
  // skip through them so the animation keeps to the clock.
  while (image_->frameDuration(frameIndex_) > 0 && now - frameShownSince_ >= image_->frameDuration(frameIndex_)) {
    frameShownSince_ += image_->frameDuration(frameIndex_);
    if (frameIndex_ + 1 < count) {
      ++frameIndex_;
      continue;
    }
    ++playsDone_;
    const int loops = image_->animationLoopCount();
    if (loops > 0 && playsDone_ >= loops) {
      // A counted animation rests on its last frame.
      updateFrameLink();
      break;
    }
    frameIndex_ = 0;
  }
  if (frameIndex_ != before) setNeedsDisplay();
}

void ImageView::setHighlightedImage(ImageRef image) {
  highlightedImage_ = std::move(image);
  setNeedsDisplay();
}

void ImageView::setHighlighted(bool highlighted) {
  highlighted_ = highlighted;
  setNeedsDisplay();
}

void ImageView::setAnimationImages(std::vector<ImageRef> images) {
  animationImages_ = std::move(images);
  if (animationImages_.empty()) animating_ = false;
  setNeedsDisplay();
}

double ImageView::animationDuration() const {
  if (animationDuration_ > 0) return animationDuration_;
  return static_cast<double>(animationImages_.size()) / 30.0;
}

void ImageView::startAnimating() {
  if (animationImages_.empty() || animating_) return;
  animating_ = true;
  animationStart_ = nowSeconds();
}

void ImageView::stopAnimating() { animating_ = false; }

bool ImageView::isAnimating() const {
  return (frameLink_ && frameLink_->isScheduled()) || isCyclingImages();
}

bool ImageView::isCyclingImages() const {
  if (!animating_) return false;
  if (repeatCount_ <= 0) return true;
  // A counted animation ends by itself.
  return nowSeconds() - animationStart_ < animationDuration() * repeatCount_;
}

ImageRef ImageView::displayedImage() const {
  if (isCyclingImages()) {
    double duration = animationDuration();
    double elapsed = nowSeconds() - animationStart_;
    double phase = duration > 0 ? std::fmod(elapsed, duration) / duration : 0;
    auto index = static_cast<std::size_t>(phase * static_cast<double>(animationImages_.size()));
    if (index >= animationImages_.size()) index = animationImages_.size() - 1;
    return animationImages_[index];
  }
  if (highlighted_ && highlightedImage_) return highlightedImage_;
  if (image_ && image_->isAnimated()) return image_->frameAt(frameIndex_);
  return image_;
}

Size ImageView::intrinsicContentSize() const {
  auto shown = highlighted_ && highlightedImage_ ? highlightedImage_ : image_;
  if (!shown) return {kNoIntrinsicMetric, kNoIntrinsicMetric};
  return shown->size();
}

Size ImageView::sizeThatFits(Size) const {
  if (!image_) return bounds().size;
  return image_->size();
}

void ImageView::drawContent(Canvas& canvas, const Rect&) const {
  auto shown = displayedImage();
  if (!shown) return;
  Rect placed = contentModeRect(contentMode(), shown->size(), bounds());
  if (shown->renderingMode() == ImageRenderingMode::AlwaysTemplate) {
    canvas.save();
    if (clipsToBounds()) canvas.clip(Path::rect(bounds()));
    canvas.drawImage(*shown, placed, tintColor());
    canvas.restore();
  } else {
    canvas.drawImage(*shown, bounds(), contentMode(), clipsToBounds());
  }
}

DumpDescription ImageView::debugDescriptionForDump() const {
  DumpDescription d;
  d.kind = "ImageView";
  d.text = imageName_;
  if (!image_) d.state = "empty";
  if (isAnimating()) d.state = "animating";
  return d;
}

}  // namespace vx
