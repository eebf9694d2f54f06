// Feeds arbitrary bytes to the PNG and JPEG decoders. Whatever they accept
// must have sane dimensions within the limits and survive a PNG round trip
// unchanged; whatever they refuse must come back as an image error. Bytes
// without either signature are tried once more behind each signature, so
// both decoders see every input.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "vx/ui/Image.h"

namespace {

// Small limits keep each run fast; the checks are the same at any size.
const vx::ImageDecodeLimits kLimits{1024, 1 << 18};

void check(const std::vector<std::uint8_t>& data) {
  auto image = vx::Image::decode(data.data(), data.size(), 1, kLimits);
  if (!image.ok()) {
    if (image.error().domain() != vx::kImageErrorDomain) std::abort();
    return;
  }
  const auto& decoded = *image.value();
  if (decoded.pixelWidth() <= 0 || decoded.pixelHeight() <= 0 || decoded.pixelWidth() > kLimits.maxSide ||
      decoded.pixelHeight() > kLimits.maxSide) {
    std::abort();
  }
  auto png = decoded.pngData();
  if (!png.ok()) std::abort();
  auto again = vx::Image::decode(png.value(), 1, kLimits);
  if (!again.ok()) std::abort();
  const auto& copy = *again.value();
  if (copy.pixelWidth() != decoded.pixelWidth() || copy.pixelHeight() != decoded.pixelHeight()) std::abort();
  for (int y = 0; y < decoded.pixelHeight(); ++y) {
    for (int x = 0; x < decoded.pixelWidth(); ++x) {
      if (!(copy.pixelAt(x, y) == decoded.pixelAt(x, y))) std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint8_t> input(data, data + size);
  check(input);
  const bool png = size >= 8 && data[0] == 0x89 && data[1] == 'P';
  const bool jpeg = size >= 2 && data[0] == 0xFF && data[1] == 0xD8;
  if (!png && !jpeg) {
    std::vector<std::uint8_t> asPng = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    asPng.insert(asPng.end(), data, data + size);
    check(asPng);
    std::vector<std::uint8_t> asJpeg = {0xFF, 0xD8, 0xFF};
    asJpeg.insert(asJpeg.end(), data, data + size);
    check(asJpeg);
  }
  return 0;
}
