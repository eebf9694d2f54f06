#pragma once
// Softening of shadow masks: a box blur run three times over, which comes
// within a few percent of a Gaussian at a fraction of its cost.

#include <cstdint>

namespace vx::ui_detail {

// Blurs an 8-bit coverage plane in place. `sigma` is the Gaussian spread to
// imitate, in pixels; values below half a pixel leave the plane as it is.
// Pixels beyond the edges count as empty.
void blurAlpha(std::uint8_t* data, int width, int height, int stride, double sigma);

}  // namespace vx::ui_detail
