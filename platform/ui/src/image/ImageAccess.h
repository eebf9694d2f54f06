#pragma once
// The module's own way into an image's pixels, for the codecs and the canvas.

#include <memory>

#include "image/PixelBuffer.h"
#include "vx/ui/Image.h"

namespace vx::ui_detail {

struct ImageAccess {
  static const PixelBuffer& pixels(const Image& image) noexcept { return *image.pixels_; }
  static const SharedPixels& sharedPixels(const Image& image) noexcept { return image.pixels_; }

  static ImageRef make(PixelBuffer&& pixels, double scale) {
    return make(std::make_shared<const PixelBuffer>(std::move(pixels)), scale);
  }
  static ImageRef make(SharedPixels pixels, double scale) {
    return std::make_shared<const Image>(Image::Key{}, std::move(pixels), scale);
  }
  // A copy of `image`'s settings over the same pixels, adjusted by `change`.
  template <class Change>
  static ImageRef variant(const Image& image, Change&& change) {
    auto copy = std::make_shared<Image>(image);
    change(*copy);
    return copy;
  }
  static void setRenderingMode(Image& image, ImageRenderingMode mode) noexcept { image.renderingMode_ = mode; }
  static void setCapInsets(Image& image, const EdgeInsets& insets) noexcept { image.capInsets_ = insets; }
  static void setScale(Image& image, double scale) noexcept { image.scale_ = scale; }
  static void setPixels(Image& image, SharedPixels pixels) noexcept { image.pixels_ = std::move(pixels); }
  static void setAnimation(Image& image, std::shared_ptr<const ImageAnimation> animation) noexcept {
    image.animation_ = std::move(animation);
  }
};

// A usable scale: positive and finite, else 1.
double sanitizeScale(double scale) noexcept;

}  // namespace vx::ui_detail
