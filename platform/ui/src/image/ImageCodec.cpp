#include "image/ImageCodec.h"

#include <cstring>
#include <string>

namespace vx::ui_detail {

ImageFormat sniffImageFormat(const std::uint8_t* data, std::size_t size) noexcept {
  static constexpr std::uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (size >= sizeof kPng && std::memcmp(data, kPng, sizeof kPng) == 0) return ImageFormat::Png;
  if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) return ImageFormat::Jpeg;
  if (size >= 6 && (std::memcmp(data, "GIF87a", 6) == 0 || std::memcmp(data, "GIF89a", 6) == 0)) {
    return ImageFormat::Gif;
  }
  if (size >= 12 && std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "WEBP", 4) == 0) {
    return ImageFormat::WebP;
  }
  return ImageFormat::Unknown;
}

Error imageError(ImageErrorCode code, std::string message) {
  return Error(kImageErrorDomain, static_cast<std::int64_t>(code), std::move(message));
}

Status checkDimensions(std::int64_t width, std::int64_t height, const ImageDecodeLimits& limits) {
  if (width <= 0 || height <= 0) {
    return imageError(ImageErrorCode::Corrupt,
                      "image has no pixels (" + std::to_string(width) + "x" + std::to_string(height) + ")");
  }
  if (width > limits.maxSide || height > limits.maxSide || width * height > limits.maxPixels) {
    return imageError(ImageErrorCode::TooLarge,
                      "image of " + std::to_string(width) + "x" + std::to_string(height) + " pixels is too large");
  }
  return okStatus();
}

Status checkFrameCount(std::int64_t frames, std::int64_t width, std::int64_t height, const ImageDecodeLimits& limits) {
  // Each factor is already bounded (sides by maxSide, frames by the file's
  // size), so the product cannot overflow before the division guards it.
  if (frames > limits.maxFrames || (frames > 0 && width * height > limits.maxAnimationPixels / frames)) {
    return imageError(ImageErrorCode::TooLarge, std::to_string(frames) + " frames of " + std::to_string(width) + "x" +
                                                    std::to_string(height) + " pixels are too many");
  }
  return okStatus();
}

}  // namespace vx::ui_detail
