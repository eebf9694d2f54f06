#include "VXImageCodec.h"

#include <algorithm>
#include <cstring>

namespace vx_image {

namespace {
bool startsWith(const vx::Bytes& data, std::size_t offset, const char* magic, std::size_t length) {
  return data.size() >= offset + length && std::memcmp(data.data() + offset, magic, length) == 0;
}

bool hasTransparency(const vx::Image& image) {
  const int width = image.pixelWidth();
  const int height = image.pixelHeight();
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (image.pixelAt(x, y).a != 255) return true;
  return false;
}
}  // namespace

ImageType detectImageType(const vx::Bytes& data) {
  if (startsWith(data, 0, "\xFF\xD8\xFF", 3)) return ImageType::JPEG;
  if (startsWith(data, 0, "\x89PNG\r\n\x1A\n", 8)) return ImageType::PNG;
  if (startsWith(data, 0, "GIF87a", 6) || startsWith(data, 0, "GIF89a", 6)) return ImageType::GIF;
  if (startsWith(data, 0, "RIFF", 4) && startsWith(data, 8, "WEBP", 4)) return ImageType::WebP;
  return ImageType::Unknown;
}

vx::ImageRef decodeImage(const vx::Bytes& data, double scale, vx::ImageFrames frames) {
  if (data.empty()) return nullptr;
  auto image = vx::Image::decode(data, scale > 0 ? scale : 1, {}, frames);
  return image.ok() ? image.value() : nullptr;
}

vx::Result<vx::Bytes> encodeImage(const vx::Image& image) {
  if (!image.animatedData().empty()) return image.animatedData();
  return hasTransparency(image) ? image.pngData() : image.jpegData(0.9);
}

}  // namespace vx_image
