#include "image/ImageAnimation.h"

#include <cmath>
#include <utility>

namespace vx::ui_detail {

namespace {

Result<DecodedFrames> decodeFrames(ImageFormat format, const Bytes& source, const ImageDecodeLimits& limits,
                                   FrameDecoding decoding) {
  if (format == ImageFormat::Gif) return decodeGif(source.data(), source.size(), limits, decoding);
  return decodeWebp(source.data(), source.size(), limits, decoding);
}

}  // namespace

ImageAnimation::ImageAnimation(ImageFormat format, Bytes source, const ImageDecodeLimits& limits,
                               DecodedFrames decoded)
    : format_(format), source_(std::move(source)), limits_(limits), loopCount_(decoded.loopCount) {
  durations_.reserve(decoded.durations.size());
  for (double seconds : decoded.durations) {
    durations_.push_back(displayDuration(seconds));
    total_ += durations_.back();
  }
  frames_.reserve(decoded.frames.size());
  for (auto& pixels : decoded.frames) frames_.push_back(std::make_shared<const PixelBuffer>(std::move(pixels)));
}

double ImageAnimation::displayDuration(double fileSeconds) noexcept {
  return std::isfinite(fileSeconds) && fileSeconds >= 0.02 ? fileSeconds : 0.1;
}

bool ImageAnimation::isDecoded() const {
  std::lock_guard lock(lock_);
  return frames_.size() >= durations_.size();
}

void ImageAnimation::decodeAll() const {
  std::lock_guard lock(lock_);
  if (frames_.size() >= durations_.size()) return;
  // The file was checked whole when the first frame was decoded, so this
  // fails only on damage inside a later frame's pixel data, or for want of
  // memory: the first frame then stands in for every frame.
  auto all = decodeFrames(format_, source_, limits_, FrameDecoding::All);
  if (all && all.value().frames.size() == durations_.size()) {
    frames_.clear();
    for (auto& pixels : all.value().frames) frames_.push_back(std::make_shared<const PixelBuffer>(std::move(pixels)));
    return;
  }
  frames_.resize(durations_.size(), frames_.front());
}

SharedPixels ImageAnimation::frame(std::size_t index) const {
  if (index >= durations_.size()) return nullptr;
  if (index > 0) decodeAll();
  std::lock_guard lock(lock_);
  return frames_[index];
}

}  // namespace vx::ui_detail
