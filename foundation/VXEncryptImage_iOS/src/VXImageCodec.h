#pragma once
// The picture codec shared by the coder, the cache and the downloader: type
// detection by signature, decoding and re-encoding over platform/ui's Image.

#include <cstdint>

#include "vx/runtime/Result.h"
#include "vx/runtime/Value.h"
#include "vx/ui/Image.h"

namespace vx_image {

enum class ImageType { Unknown, JPEG, PNG, GIF, WebP };

ImageType detectImageType(const vx::Bytes& data);

// Null when the bytes are no picture the platform decodes.
vx::ImageRef decodeImage(const vx::Bytes& data, double scale,
                         vx::ImageFrames frames = vx::ImageFrames::DecodeAhead);

// The GIF or WebP an animated image was decoded from; else PNG when the
// image has any pixel that is not opaque, else JPEG at 0.9.
vx::Result<vx::Bytes> encodeImage(const vx::Image& image);

}  // namespace vx_image
