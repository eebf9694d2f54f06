#pragma once
// Bounding sizes of text for layout code (cell heights, label widths),
// measured with the UI layer's text layout so they match what is drawn.

#include <string_view>

#include "vx/ui/AttributedString.h"
#include "vx/ui/Font.h"
#include "vx/ui/Geometry.h"

// The size (not rounded) of the text laid out with the font, and the
// paragraph style when given, within `constrained`; zero without a font.
vx::Size vx_boundingSizeWithFont(std::string_view text, const vx::Font* font, vx::Size constrained,
                                 const vx::ParagraphStyle* style);
// The same with a paragraph style of that line break mode (word wrapping
// adds none).
vx::Size vx_boundingSizeWithFont(std::string_view text, const vx::Font* font, vx::Size constrained,
                                 vx::LineBreakMode mode);
// Width without limits; height within a width.
double vx_boundingWidthWithFont(std::string_view text, const vx::Font* font);
double vx_boundingHeightWithFont(std::string_view text, const vx::Font* font, double width);
