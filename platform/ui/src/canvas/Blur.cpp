#include "canvas/Blur.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace vx::ui_detail {

namespace {

// One pass of a box of 2 * radius + 1 samples along a line of `count`
// values spaced `step` apart, through a scratch copy of the line.
void boxLine(std::uint8_t* line, int count, std::ptrdiff_t step, int radius, std::vector<std::uint32_t>& scratch) {
  scratch.resize(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) scratch[static_cast<std::size_t>(i)] = line[i * step];
  const std::uint32_t window = static_cast<std::uint32_t>(2 * radius + 1);
  std::uint32_t sum = 0;
  for (int i = 0; i <= std::min(radius, count - 1); ++i) sum += scratch[static_cast<std::size_t>(i)];
  for (int i = 0; i < count; ++i) {
    line[i * step] = static_cast<std::uint8_t>((sum + window / 2) / window);
    const int enter = i + radius + 1, leave = i - radius;
    if (enter < count) sum += scratch[static_cast<std::size_t>(enter)];
    if (leave >= 0) sum -= scratch[static_cast<std::size_t>(leave)];
  }
}

}  // namespace

void blurAlpha(std::uint8_t* data, int width, int height, int stride, double sigma) {
  if (!(sigma >= 0.5) || width <= 0 || height <= 0) return;
  // Three boxes of width w have the variance of a Gaussian with
  // sigma^2 = (w^2 - 1) / 4.
  const int boxWidth = std::max(3, static_cast<int>(std::lround(std::sqrt(4 * sigma * sigma + 1))) | 1);
  const int radius = boxWidth / 2;
  std::vector<std::uint32_t> scratch;
  for (int pass = 0; pass < 3; ++pass) {
    for (int y = 0; y < height; ++y) boxLine(data + static_cast<std::ptrdiff_t>(y) * stride, width, 1, radius, scratch);
    for (int x = 0; x < width; ++x) boxLine(data + x, height, stride, radius, scratch);
  }
}

}  // namespace vx::ui_detail
