#pragma once
// Colours and images from hex colour values: the one reading of hex colour
// texts every module uses (tab style files, theme data, screen settings).
//
// A hex value is AARRGGBB: red bits 16-23, green 8-15, blue 0-7, each over
// 255. The alpha byte (bits 24-31) over 255 is the alpha, except that 0
// means fully opaque, so plain 0xRRGGBB values are opaque.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "vx/runtime/Value.h"
#include "vx/ui/Color.h"
#include "vx/ui/Geometry.h"
#include "vx/ui/Image.h"

// The colour of an AARRGGBB value (alpha byte 0: opaque).
vx::Color vx_colorWithHex(std::uint32_t hex);
// Red, green and blue of the value with the given alpha (bits 24-31 ignored).
vx::Color vx_colorWithHex(std::uint32_t hex, double alpha);

// The number a colour text stands for, or nullopt when the text does not
// qualify. Rules: white space and line breaks at both ends are removed and
// the rest upper-cased; its length must then be 6 to 9 characters; one
// leading "#" is dropped; the hex digits are read up to the first character
// that is not one (none read gives 0, opaque black), saturating at
// 0xFFFFFFFF.
std::optional<std::uint32_t> vx_hexValueOfColorString(std::string_view text);

// The colour of a colour text by the rules above; nullopt when it does not
// qualify or (for the Value form) is not a string.
std::optional<vx::Color> vx_colorWithHexString(std::string_view text);
std::optional<vx::Color> vx_colorWithHexString(const vx::Value& text);
// Texts of either kind read as text (not as a Value).
inline std::optional<vx::Color> vx_colorWithHexString(const std::string& text) {
  return vx_colorWithHexString(std::string_view(text));
}
inline std::optional<vx::Color> vx_colorWithHexString(const char* text) {
  return text ? vx_colorWithHexString(std::string_view(text)) : std::nullopt;
}
// The same with the given alpha in place of the text's alpha byte.
std::optional<vx::Color> vx_colorWithHexString(std::string_view text, double alpha);

// An image of `size` points filled with the colour (1 x 1 by default); null
// for an empty size.
vx::ImageRef vx_imageWithColor(const vx::Color& color, vx::Size size = {1, 1});

// A copy of the image with all four corners rounded by `radius` points;
// null for a null image.
vx::ImageRef vx_imageApplyingCornerRadius(const vx::ImageRef& image, double radius);

// The colour of a 24-bit 0xRRGGBB value with the given alpha.
vx::Color vxColorFromHexAlpha(std::uint32_t rgb, double alpha);
// An opaque colour of red, green and blue 0-255 (values outside clamped).
vx::Color vxColorFromRGB(double red, double green, double blue);

// "#rrggbb" of the colour's red, green and blue (each times 255, truncated).
std::string vx_RGBHexString(const vx::Color& color);
// "#aarrggbb": alpha in the highest byte, each component times 255,
// truncated.
std::string vx_ARGBHexString(const vx::Color& color);
