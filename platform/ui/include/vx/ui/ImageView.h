#pragma once
// Image views: show an image placed by the view's content mode. Template
// images are drawn in the view's tint colour. A list of animation images
// cycles on the clock while animating (the frame shown is computed from the
// time elapsed, so nothing runs between frames). Image views take no
// touches by default.

#include <string>
#include <vector>

#include "vx/ui/Image.h"
#include "vx/ui/View.h"

namespace vx {

class ImageView : public View {
  VX_DECLARE_CLASS(ImageView, View)

 public:
  ImageView();
  explicit ImageView(const Rect& frame);
  explicit ImageView(ImageRef image);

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
  bool isAnimating() const;

  Size intrinsicContentSize() const override;
  Size sizeThatFits(Size size) const override;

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
};

using ImageViewRef = std::shared_ptr<ImageView>;

}  // namespace vx
