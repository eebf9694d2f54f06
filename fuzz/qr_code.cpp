// Feeds arbitrary bytes to the QR code image maker as text, with a width
// taken from the first bytes. Special widths (0, negative, NaN, infinities,
// beyond the image limits) and text no symbol holds must give null; any
// other text of up to 2331 bytes must give an opaque image of the width
// rounded down, made of pure black and white pixels, with white corners
// where the quiet zone is wide enough to reach them.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string_view>

#include "VXUIKit/VXImageHelpers.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

// Bytes that fit the largest symbol at level M.
constexpr std::size_t kMaxBytes = 2331;
// Modules across the largest symbol with its quiet zone.
constexpr int kMaxExtent = 181;

// The first byte picks the kind of width, the second its size; widths
// stay small so that each run checks every pixel quickly.
double widthFrom(std::uint8_t kind, std::uint8_t size) {
  switch (kind % 16) {
    case 0: return 0;
    case 1: return -static_cast<double>(size);
    case 2: return std::numeric_limits<double>::quiet_NaN();
    case 3: return std::numeric_limits<double>::infinity();
    case 4: return -std::numeric_limits<double>::infinity();
    case 5: return 1e12;
    case 6: return static_cast<double>(size) / 256;  // below one pixel
    case 7: return static_cast<double>(size) + static_cast<double>(kind) / 256;  // fractional
    default: return static_cast<double>(size) + 1;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::uint8_t kind = size > 0 ? data[0] : 0;
  const std::uint8_t side = size > 1 ? data[1] : 0;
  const std::string_view text(size > 2 ? reinterpret_cast<const char*>(data + 2) : "", size > 2 ? size - 2 : 0);
  const double width = widthFrom(kind, side);

  auto image = vx_qrCodeWithString(text, width);
  const bool usable = std::isfinite(width) && width >= 1 && width <= 4096 && text.size() <= kMaxBytes;
  check(static_cast<bool>(image) == usable);
  if (!image) return 0;

  const int pixels = static_cast<int>(std::floor(width));
  check(image->pixelWidth() == pixels && image->pixelHeight() == pixels && image->scale() == 1);
  for (int y = 0; y < pixels; ++y) {
    for (int x = 0; x < pixels; ++x) {
      const auto px = image->pixelAt(x, y);
      check(px.a == 255 && px.r == px.g && px.g == px.b && (px.r == 0 || px.r == 255));
    }
  }
  // Once a pixel is less than a quarter of the widest extent, the outer
  // pixels' centres fall in the two-module quiet zone.
  if (pixels * 4 > kMaxExtent) {
    for (int p : {0, pixels - 1}) {
      check(image->pixelAt(p, 0).r == 255 && image->pixelAt(0, p).r == 255 &&
            image->pixelAt(p, pixels - 1).r == 255 && image->pixelAt(pixels - 1, p).r == 255);
    }
  }
  return 0;
}
