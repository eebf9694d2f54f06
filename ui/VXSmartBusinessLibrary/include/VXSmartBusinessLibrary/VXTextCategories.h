#pragma once
// String helpers of the business screens: guide and statement texts set for
// easy reading, line clean-up, and grouping of separated values.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vx/runtime/Value.h"
#include "vx/ui/AttributedString.h"
#include "vx/ui/Font.h"

// How reading text is set for a font and scale type: each line is
// `lineHeight` high (the minimum and the maximum line height), glyphs sit
// `baselineOffset` above the natural baseline and characters are `kern`
// closer. Scale type 1 gives lines 1.6 times the font size, 2 gives 1.4,
// every other value 1.5.
struct VXReadingTextStyle {
  double lineHeightMultiple = 1.5;
  double lineHeight = 0;
  double baselineOffset = 0;
  double kern = -0.5;
};
VXReadingTextStyle vx_readingTextStyle(const vx::Font& font, std::int64_t scaleType);

// The receiver's lines without their empty ones (a line is empty when
// nothing is left after removeSpaceAndNewline), joined by line feeds; a
// line feed also follows the last kept line when the receiver goes on after
// it. The whole text takes the font and a paragraph style whose line
// spacing makes each line vx_readingTextStyle(...).lineHeight high (the
// text layout has no line-height, baseline or kerning attributes, so those
// are read from vx_readingTextStyle by code that draws them).
vx::AttributedString textWithfont(std::string_view receiver, const vx::Font& font, std::int64_t scaleType);

// The text with every "\r" and "\n" removed; nullopt when it is empty (or,
// for the Value form, not a string or an empty one). Spaces are kept.
std::optional<std::string> removeSpaceAndNewline(std::string_view string);
std::optional<std::string> removeSpaceAndNewline(const vx::Value& string);
inline std::optional<std::string> removeSpaceAndNewline(const std::string& string) {
  return removeSpaceAndNewline(std::string_view(string));
}
inline std::optional<std::string> removeSpaceAndNewline(const char* string) {
  return string ? removeSpaceAndNewline(std::string_view(string)) : std::nullopt;
}

// The receiver's parts between separators, `step` parts to a group, in
// order; the last group holds what is left. nullopt for an empty receiver,
// an empty separator or a step below 1. Empty parts count as parts.
std::optional<std::vector<std::vector<std::string>>> vx_getGroupedWithSplit(std::string_view receiver,
                                                                            std::string_view separator,
                                                                            std::int64_t step);
