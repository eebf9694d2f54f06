#pragma once
// Image views: show an image placed by the view's content mode. Template
// images are drawn in the view's tint colour. A list of animation images
// cycles on the clock while animating (the frame shown is computed from the
// time elapsed, so nothing runs between frames). An animated image (a GIF
// or WebP with several frames) plays by itself while the view is in a
// window: a display link moves it on frame by frame, each frame shown for its
// own duration, as many times as the image's loop count says. Image views
// take no touches by default.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "vx/ui/Image.h"
#include "vx/ui/View.h"

namespace vx {

class DisplayLink;

class ImageView : public View {
  VX_DECLARE_CLASS(ImageView, View)

 public:
  ImageView();
  explicit ImageView(const Rect& frame);
  explicit ImageView(ImageRef image);
  ~ImageView() override;

  const ImageRef& image() const { return image_; }
  void setImage(ImageRef image);
  const ImageRef& highlightedImage() const { return highlightedImage_; }
  void setHighlightedImage(ImageRef image);
  bool isHighlighted() const { return highlighted_; }
  void setHighlighted(bool highlighted);
  // The image shown now: highlighted, animation frame or plain.
  ImageRef displayedImage() const;

  // A name for the screen dump (the resource name the image came from).
  const std::string& imageName() const { return imageName_; }
  void setImageName(std::string name) { imageName_ = std::move(name); }

  // ---- Frame animation
  const std::vector<ImageRef>& animationImages() const { return animationImages_; }
  void setAnimationImages(std::vector<ImageRef> images);
  // 0: one thirtieth of a second per image.
  double animationDuration() const;
  void setAnimationDuration(double seconds) { animationDuration_ = seconds; }
  // 0: for ever.
  int animationRepeatCount() const { return repeatCount_; }
  void setAnimationRepeatCount(int count) { repeatCount_ = count; }
  void startAnimating();
  void stopAnimating();
  // Also true while an animated image plays.
  bool isAnimating() const;

  // ---- Animated image
  // The frame of an animated image now shown (0 for a still image).
  std::size_t currentFrameIndex() const { return frameIndex_; }

  Size intrinsicContentSize() const override;
  Size sizeThatFits(Size size) const override;

  void didMoveToWindow() override;
  void drawContent(Canvas& canvas, const Rect& rect) const override;
  DumpDescription debugDescriptionForDump() const override;

 private:
  ImageRef image_;
  ImageRef highlightedImage_;
  bool highlighted_ = false;
  std::string imageName_;
  std::vector<ImageRef> animationImages_;
  double animationDuration_ = 0;
  int repeatCount_ = 0;
  bool animating_ = false;
  double animationStart_ = 0;

  bool isCyclingImages() const;  // through the animation images
  void updateFrameLink();
  void advanceFrames(double now);
  std::shared_ptr<DisplayLink> frameLink_;
  std::size_t frameIndex_ = 0;
  double frameShownSince_ = 0;  // clock time the current frame began
  int playsDone_ = 0;
};

using ImageViewRef = std::shared_ptr<ImageView>;

}  // namespace vx
