#pragma once
// PNG and JPEG reading and writing, GIF and WebP reading (still and
// animated) for images. Every entry point returns an error value for bad
// input; none lets a library error escape as a crash, an exception or a jump
// past our own frames.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "image/PixelBuffer.h"
#include "vx/runtime/Result.h"
#include "vx/runtime/Value.h"
#include "vx/ui/Image.h"

namespace vx::ui_detail {

enum class ImageFormat { Unknown, Png, Jpeg, Gif, WebP };

ImageFormat sniffImageFormat(const std::uint8_t* data, std::size_t size) noexcept;

Error imageError(ImageErrorCode code, std::string message);

// Checks declared dimensions before any pixel memory is taken.
Status checkDimensions(std::int64_t width, std::int64_t height, const ImageDecodeLimits& limits);

Result<PixelBuffer> decodePng(const std::uint8_t* data, std::size_t size, const ImageDecodeLimits& limits);
Result<PixelBuffer> decodeJpeg(const std::uint8_t* data, std::size_t size, const ImageDecodeLimits& limits);

// The frames of a GIF or WebP file, each a whole canvas with the frames
// before it composed in. `durations` and `loopCount` describe every frame of
// the file even when only the first was decoded.
struct DecodedFrames {
  std::vector<PixelBuffer> frames;
  std::vector<double> durations;  // seconds per frame, as the file gives them
  int loopCount = 0;              // plays of the whole animation; 0 for ever
};

// How much of an animated file to decode now: the first frame (the file is
// still checked whole for its frame count, durations and size), or all.
enum class FrameDecoding { First, All };

// Both check the canvas against the limits, and the frames (count, and
// count x canvas pixels) as they are found, before pixel memory is taken
// for them.
Result<DecodedFrames> decodeGif(const std::uint8_t* data, std::size_t size, const ImageDecodeLimits& limits,
                                FrameDecoding decoding);
Result<DecodedFrames> decodeWebp(const std::uint8_t* data, std::size_t size, const ImageDecodeLimits& limits,
                                 FrameDecoding decoding);

// Checks that `frames` whole canvases of width x height fit the limits, and
// that there are no more than maxFrames.
Status checkFrameCount(std::int64_t frames, std::int64_t width, std::int64_t height, const ImageDecodeLimits& limits);

Result<Bytes> encodePng(const PixelBuffer& pixels);
// quality is 1 (smallest) to 100 (best). Transparent pixels come out as if
// composed over black, since the format has no alpha.
Result<Bytes> encodeJpeg(const PixelBuffer& pixels, int quality);

}  // namespace vx::ui_detail
