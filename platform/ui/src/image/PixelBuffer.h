#pragma once
// The pixels behind an image: one 32-bit word per pixel, alpha in the top
// byte, then red, green and blue, with colour premultiplied by alpha. This
// is the drawing library's native ARGB32 layout, so a buffer can be handed to
// it as a source without conversion; rows are packed (stride = width * 4).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

namespace vx::ui_detail {

struct Rgba8 {
  std::uint8_t r = 0, g = 0, b = 0, a = 0;
};

inline std::uint8_t mulDiv255(unsigned c, unsigned a) noexcept {
  return static_cast<std::uint8_t>((c * a + 127) / 255);
}

inline std::uint32_t packPremultiplied(Rgba8 c) noexcept {
  return (std::uint32_t{c.a} << 24) | (std::uint32_t{mulDiv255(c.r, c.a)} << 16) |
         (std::uint32_t{mulDiv255(c.g, c.a)} << 8) | mulDiv255(c.b, c.a);
}

inline Rgba8 unpackPremultiplied(std::uint32_t p) noexcept {
  const unsigned a = p >> 24;
  if (a == 0) return {};
  auto un = [a](unsigned c) {
    const unsigned v = (c * 255 + a / 2) / a;
    return static_cast<std::uint8_t>(v > 255 ? 255 : v);
  };
  return {un((p >> 16) & 0xFF), un((p >> 8) & 0xFF), un(p & 0xFF), static_cast<std::uint8_t>(a)};
}

struct PixelBuffer {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;  // row-major, width * height words

  int strideBytes() const noexcept { return width * 4; }
  std::uint32_t at(int x, int y) const noexcept {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
  }
  std::uint32_t* row(int y) noexcept { return pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width); }
  const std::uint32_t* row(int y) const noexcept {
    return pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
  }

  // Sizes the buffer for width x height, all pixels transparent. False when
  // the memory is not there; never throws, so it is safe to call from code
  // that a C library may longjmp through.
  bool allocate(int w, int h) noexcept {
    try {
      pixels.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0u);
    } catch (const std::bad_alloc&) {
      pixels.clear();
      return false;
    } catch (const std::length_error&) {
      pixels.clear();
      return false;
    }
    width = w;
    height = h;
    return true;
  }
};

using SharedPixels = std::shared_ptr<const PixelBuffer>;

}  // namespace vx::ui_detail
