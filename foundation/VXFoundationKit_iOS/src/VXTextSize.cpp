#include "VXFoundationKit_iOS/VXTextSize.h"

#include <limits>

#include "vx/ui/TextLayout.h"

vx::Size vx_boundingSizeWithFont(std::string_view text, const vx::Font* font, vx::Size constrained,
                                 const vx::ParagraphStyle* style) {
  if (!font) return {};
  vx::TextContainer container;
  container.size = constrained;
  return vx::TextLayout::make(text, *font, container, style ? *style : vx::ParagraphStyle{}).size();
}

vx::Size vx_boundingSizeWithFont(std::string_view text, const vx::Font* font, vx::Size constrained,
                                 vx::LineBreakMode mode) {
  if (mode == vx::LineBreakMode::byWordWrapping) return vx_boundingSizeWithFont(text, font, constrained, nullptr);
  vx::ParagraphStyle style;
  style.lineBreakMode = mode;
  return vx_boundingSizeWithFont(text, font, constrained, &style);
}

double vx_boundingWidthWithFont(std::string_view text, const vx::Font* font) {
  constexpr double kMax = std::numeric_limits<double>::max();
  return vx_boundingSizeWithFont(text, font, vx::Size{kMax, kMax}, nullptr).width;
}

double vx_boundingHeightWithFont(std::string_view text, const vx::Font* font, double width) {
  return vx_boundingSizeWithFont(text, font, vx::Size{width, std::numeric_limits<double>::max()}, nullptr).height;
}
