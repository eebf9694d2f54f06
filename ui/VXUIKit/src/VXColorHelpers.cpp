#include "VXUIKit/VXColorHelpers.h"

#include <cstdio>
#include <string>

#include "vx/runtime/Utf8.h"

namespace {

bool isSpaceOrNewline(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Length as the phone's texts count it (UTF-16 units), so a text with
// non-ASCII characters qualifies or not exactly as it would there.
std::size_t utf16Length(std::string_view text) {
  std::size_t units = 0;
  for (std::size_t i = 0; i < text.size();) {
    const vx::Utf8Char ch = vx::decodeUtf8At(text, i);
    units += ch.codePoint > 0xFFFF ? 2 : 1;
    i += ch.length == 0 ? 1 : ch.length;
  }
  return units;
}

double channel(std::uint32_t hex, int shift) { return static_cast<double>((hex >> shift) & 0xFFu) / 255.0; }

}  // namespace

vx::Color vx_colorWithHex(std::uint32_t hex) {
  const std::uint32_t alphaByte = (hex >> 24) & 0xFFu;
  const double alpha = alphaByte == 0 ? 1.0 : static_cast<double>(alphaByte) / 255.0;
  return vx_colorWithHex(hex, alpha);
}

vx::Color vx_colorWithHex(std::uint32_t hex, double alpha) {
  return vx::Color::rgba(channel(hex, 16), channel(hex, 8), channel(hex, 0), alpha);
}

vx::Color vxColorFromHex(std::uint32_t hex) { return vx_colorWithHex(hex); }

std::optional<std::uint32_t> vx_hexValueOfColorString(std::string_view text, std::size_t maxLength) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && isSpaceOrNewline(static_cast<unsigned char>(text[begin]))) ++begin;
  while (end > begin && isSpaceOrNewline(static_cast<unsigned char>(text[end - 1]))) --end;
  std::string_view trimmed = text.substr(begin, end - begin);
  // Only ASCII hex digits are read below, so upper-casing changes nothing
  // that is read and the text is scanned as it is.
  const std::size_t length = utf16Length(trimmed);
  if (length < 6 || length > maxLength) return std::nullopt;
  if (trimmed.front() == '#') trimmed.remove_prefix(1);
  if (trimmed.size() >= 2 && trimmed[0] == '0' && (trimmed[1] == 'x' || trimmed[1] == 'X') &&
      (trimmed.size() == 2 || hexDigit(trimmed[2]) >= 0)) {
    trimmed.remove_prefix(2);
  }
  std::uint64_t value = 0;
  for (char c : trimmed) {
    const int digit = hexDigit(c);
    if (digit < 0) break;
    value = value * 16 + static_cast<std::uint64_t>(digit);
    if (value > 0xFFFFFFFFull) {
      value = 0xFFFFFFFFull;
      break;
    }
  }
  return static_cast<std::uint32_t>(value);
}

std::optional<vx::Color> vx_colorWithHexString(std::string_view text) {
  auto hex = vx_hexValueOfColorString(text);
  if (!hex) return std::nullopt;
  return vx_colorWithHex(*hex);
}

std::optional<vx::Color> vx_colorWithHexString(const vx::Value& text) {
  if (!text.isString()) return std::nullopt;
  return vx_colorWithHexString(std::string_view(text.asString()));
}

std::optional<vx::Color> vx_colorWithHexString(std::string_view text, double alpha) {
  auto hex = vx_hexValueOfColorString(text, 7);
  if (!hex) return std::nullopt;
  return vx_colorWithHex(*hex, alpha);
}

std::optional<vx::Color> vx_colorWithHexString(const vx::Value& text, double alpha) {
  if (!text.isString()) return std::nullopt;
  return vx_colorWithHexString(std::string_view(text.asString()), alpha);
}

vx::Color vxColorFromHexAlpha(std::uint32_t rgb, double alpha) { return vx_colorWithHex(rgb & 0xFFFFFFu, alpha); }

vx::Color vxColorFromRGB(double red, double green, double blue) {
  auto unit = [](double v) { return (v < 0 ? 0 : (v > 255 ? 255 : v)) / 255.0; };
  return vx::Color::rgba(unit(red), unit(green), unit(blue), 1);
}

vx::Color vxColorFromRGBA(double red, double green, double blue, double alpha) {
  const double a = alpha < 0 ? 0 : (alpha > 1 ? 1 : alpha);
  return vxColorFromRGB(red, green, blue).withAlphaComponent(a);
}

namespace {
// Truncated, as the components were multiplied out before; clamped so a
// wide-gamut component cannot spill into the neighbouring byte.
std::uint32_t byteOf(double component) {
  const double scaled = component * 255.0;
  if (!(scaled > 0)) return 0;
  return scaled >= 255 ? 255u : static_cast<std::uint32_t>(scaled);
}

std::string hexText(std::uint32_t value, int digits) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "#%0*x", digits, value);
  return buffer;
}
}  // namespace

std::string vx_RGBHexString(const vx::Color& color) {
  const auto c = color.components();
  return hexText(byteOf(c.red) << 16 | byteOf(c.green) << 8 | byteOf(c.blue), 6);
}

std::string vx_ARGBHexString(const vx::Color& color) {
  const auto c = color.components();
  return hexText(byteOf(c.alpha) << 24 | byteOf(c.red) << 16 | byteOf(c.green) << 8 | byteOf(c.blue), 8);
}
