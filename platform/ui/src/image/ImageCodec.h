#pragma once
// PNG and JPEG reading and writing for images. Every entry point returns an
// error value for bad input; none lets a library error escape as a crash, an
// exception or a jump past our own frames.

#include <cstddef>
#include <cstdint>

#include "image/PixelBuffer.h"
#include "vx/runtime/Result.h"
#include "vx/runtime/Value.h"
#include "vx/ui/Image.h"

namespace vx::ui_detail {

enum class ImageFormat { Unknown, Png, Jpeg };

ImageFormat sniffImageFormat(const std::uint8_t* data, std::size_t size) noexcept;

Error imageError(ImageErrorCode code, std::string message);

// Checks declared dimensions before any pixel memory is taken.
Status checkDimensions(std::int64_t width, std::int64_t height, const ImageDecodeLimits& limits);

Result<PixelBuffer> decodePng(const std::uint8_t* data, std::size_t size, const ImageDecodeLimits& limits);
Result<PixelBuffer> decodeJpeg(const std::uint8_t* data, std::size_t size, const ImageDecodeLimits& limits);

Result<Bytes> encodePng(const PixelBuffer& pixels);
// quality is 1 (smallest) to 100 (best). Transparent pixels come out as if
// composed over black, since the format has no alpha.
Result<Bytes> encodeJpeg(const PixelBuffer& pixels, int quality);

}  // namespace vx::ui_detail
