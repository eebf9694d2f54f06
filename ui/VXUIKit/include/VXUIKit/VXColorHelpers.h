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
#include "VXUIKit/VXImageHelpers.h"

// The colour of an AARRGGBB value (alpha byte 0: opaque).
vx::Color vx_colorWithHex(std::uint32_t hex);
vx::Color vxColorFromHex(std::uint32_t hex);
// Red, green and blue of the value with the given alpha (bits 24-31 ignored).
vx::Color vx_colorWithHex(std::uint32_t hex, double alpha);

// The number a colour text stands for, or nullopt when the text does not
// qualify. Rules: white space and line breaks at both ends are removed and
// the rest upper-cased; its length must then be 6 to `maxLength` characters
// (a leading "#" counted); one leading "#" is dropped; the hex digits are
// read up to the first character that is not one (an optional 0x prefix
// accepted; none read gives 0, opaque black), saturating at 0xFFFFFFFF.
// This is the one reader of colour texts: the theme's readers use it too.
std::optional<std::uint32_t> vx_hexValueOfColorString(std::string_view text, std::size_t maxLength = 9);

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
// The same with the given alpha in place of the text's alpha byte. Only
// RRGGBB and #RRGGBB qualify (6 or 7 characters): an eight-digit text would
// carry an alpha of its own, which this form would silently drop.
std::optional<vx::Color> vx_colorWithHexString(std::string_view text, double alpha);
std::optional<vx::Color> vx_colorWithHexString(const vx::Value& text, double alpha);
inline std::optional<vx::Color> vx_colorWithHexString(const std::string& text, double alpha) {
  return vx_colorWithHexString(std::string_view(text), alpha);
}
inline std::optional<vx::Color> vx_colorWithHexString(const char* text, double alpha) {
  return text ? vx_colorWithHexString(std::string_view(text), alpha) : std::nullopt;
}

// The colour of a 24-bit 0xRRGGBB value with the given alpha (not clamped).
vx::Color vxColorFromHexAlpha(std::uint32_t rgb, double alpha);
// An opaque colour of red, green and blue 0-255 (values outside clamped).
vx::Color vxColorFromRGB(double red, double green, double blue);
// The same with an alpha, clamped to 0...1.
vx::Color vxColorFromRGBA(double red, double green, double blue, double alpha);

// "#rrggbb" of the colour's red, green and blue (each times 255, truncated).
std::string vx_RGBHexString(const vx::Color& color);
// "#aarrggbb": alpha in the highest byte, each component times 255,
// truncated.
std::string vx_ARGBHexString(const vx::Color& color);
