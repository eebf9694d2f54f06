// PNG through libpng's simplified interface: it sets up and tears down its own
// error recovery, so a bad file comes back as a zero return with a message,
// never as a jump through our frames. It also expands palettes, grey levels,
// transparency chunks, 16-bit samples and gamma into 8-bit sRGB for us.
#include <png.h>

#include <cstring>
#include <string>

#include "image/ImageCodec.h"

namespace vx::ui_detail {

namespace {

std::string pngMessage(const png_image& image) {
  std::string text(image.message, strnlen(image.message, sizeof image.message));
  return text.empty() ? std::string("unreadable PNG data") : text;
}

}  // namespace

Result<PixelBuffer> decodePng(const std::uint8_t* data, std::size_t size, const ImageDecodeLimits& limits) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data, size)) {
    png_image_free(&image);
    return imageError(ImageErrorCode::Corrupt, "PNG: " + pngMessage(image));
  }
  if (auto ok = checkDimensions(image.width, image.height, limits); !ok) {
    png_image_free(&image);
    return ok.error();
  }
  PixelBuffer out;
  if (!out.allocate(static_cast<int>(image.width), static_cast<int>(image.height))) {
    png_image_free(&image);
    return imageError(ImageErrorCode::OutOfMemory, "PNG: no memory for the pixels");
  }
  // Straight-alpha RGBA bytes land in the pixel words first and are packed
  // in place afterwards: one byte quadruple per word, so nothing overlaps.
  image.format = PNG_FORMAT_RGBA;
  // 16-bit files without gamma information are sRGB in practice (that is
  // how every viewer shows them), not the linear light libpng assumes.
  image.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
  if (!png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr)) {
    png_image_free(&image);
    return imageError(ImageErrorCode::Corrupt, "PNG: " + pngMessage(image));
  }
  png_image_free(&image);
  for (auto& word : out.pixels) {
    std::uint8_t bytes[4];
    std::memcpy(bytes, &word, 4);
    word = packPremultiplied({bytes[0], bytes[1], bytes[2], bytes[3]});
  }
  return out;
}

Result<Bytes> encodePng(const PixelBuffer& pixels) {
  if (pixels.width <= 0 || pixels.height <= 0) {
    return imageError(ImageErrorCode::EncodeFailed, "PNG: nothing to encode");
  }
  std::vector<std::uint8_t> rgba(pixels.pixels.size() * 4);
  for (std::size_t i = 0; i < pixels.pixels.size(); ++i) {
    const Rgba8 c = unpackPremultiplied(pixels.pixels[i]);
    rgba[i * 4] = c.r;
    rgba[i * 4 + 1] = c.g;
    rgba[i * 4 + 2] = c.b;
    rgba[i * 4 + 3] = c.a;
  }
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(pixels.width);
  image.height = static_cast<png_uint_32>(pixels.height);
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t needed = 0;
  if (!png_image_write_to_memory(&image, nullptr, &needed, 0, rgba.data(), 0, nullptr)) {
    png_image_free(&image);
    return imageError(ImageErrorCode::EncodeFailed, "PNG: " + pngMessage(image));
  }
  Bytes out(needed);
  if (!png_image_write_to_memory(&image, out.data(), &needed, 0, rgba.data(), 0, nullptr)) {
    png_image_free(&image);
    return imageError(ImageErrorCode::EncodeFailed, "PNG: " + pngMessage(image));
  }
  png_image_free(&image);
  out.resize(needed);
  return out;
}

}  // namespace vx::ui_detail
