#pragma once
// The frames of an animated image. An image is shared across threads, so the
// frames a DecodeWhenShown image decodes later are filled in under a lock;
// everything else is fixed when the file is decoded.

#include <cstddef>
#include <mutex>
#include <vector>

#include "image/ImageCodec.h"
#include "image/PixelBuffer.h"

namespace vx::ui_detail {

class ImageAnimation {
 public:
  // `decoded` holds the first frame, or all of them.
  ImageAnimation(ImageFormat format, Bytes source, const ImageDecodeLimits& limits, DecodedFrames decoded);

  std::size_t frameCount() const noexcept { return durations_.size(); }
  double duration(std::size_t index) const noexcept { return index < durations_.size() ? durations_[index] : 0; }
  double totalDuration() const noexcept { return total_; }
  int loopCount() const noexcept { return loopCount_; }
  const Bytes& source() const noexcept { return source_; }

  bool isDecoded() const;
  void decodeAll() const;
  // Null past the end.
  SharedPixels frame(std::size_t index) const;

  // What a file's frame duration means on screen: files made for the web
  // say 0 or 10 ms and mean "as fast as a browser goes", which all of them
  // show as 100 ms.
  static double displayDuration(double fileSeconds) noexcept;

 private:
  const ImageFormat format_;
  const Bytes source_;
  const ImageDecodeLimits limits_;
  std::vector<double> durations_;
  double total_ = 0;
  int loopCount_ = 0;
  mutable std::mutex lock_;
  mutable std::vector<SharedPixels> frames_;  // the first only until decodeAll()
};

}  // namespace vx::ui_detail
