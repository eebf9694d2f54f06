#include "VXSmartBusinessLibrary/VXTextCategories.h"

#include <algorithm>

namespace {

// Splits at every occurrence of the separator, keeping empty parts (as the
// platform's string splitting does); the separator must not be empty.
std::vector<std::string_view> splitKeepingEmpty(std::string_view text, std::string_view separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    const auto at = text.find(separator, start);
    if (at == std::string_view::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, at - start));
    start = at + separator.size();
  }
}

}  // namespace

VXReadingTextStyle vx_readingTextStyle(const vx::Font& font, std::int64_t scaleType) {
  VXReadingTextStyle style;
  style.lineHeightMultiple = scaleType == 1 ? 1.6 : (scaleType == 2 ? 1.4 : 1.5);
  style.lineHeight = style.lineHeightMultiple * font.pointSize();
  style.baselineOffset = (style.lineHeight - font.lineHeight()) / 4;
  style.kern = -0.5;
  return style;
}

vx::AttributedString textWithfont(std::string_view receiver, const vx::Font& font, std::int64_t scaleType) {
  const auto parts = splitKeepingEmpty(receiver, "\n");
  std::string text;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const auto cleaned = removeSpaceAndNewline(parts[i]);
    if (!cleaned || cleaned->empty()) continue;
    text += *cleaned;
    if (i + 1 < parts.size()) text += '\n';
  }
  const auto style = vx_readingTextStyle(font, scaleType);
  vx::ParagraphStyle paragraph;
  paragraph.lineSpacing = std::max(0.0, style.lineHeight - font.lineHeight());
  vx::TextAttributes attributes;
  attributes.font = font;
  attributes.paragraphStyle = paragraph;
  return vx::AttributedString(std::move(text), attributes);
}

std::optional<std::string> removeSpaceAndNewline(std::string_view string) {
  std::string out;
  out.reserve(string.size());
  for (char c : string) {
    if (c != '\r' && c != '\n') out += c;
  }
  // Only an empty argument answers nothing; a text of line breaks alone
  // answers the empty text, which callers skip as well.
  if (string.empty()) return std::nullopt;
  return out;
}

std::optional<std::string> removeSpaceAndNewline(const vx::Value& string) {
  if (!string.isString()) return std::nullopt;
  return removeSpaceAndNewline(std::string_view(string.asString()));
}

std::optional<std::vector<std::vector<std::string>>> vx_getGroupedWithSplit(std::string_view receiver,
                                                                            std::string_view separator,
                                                                            std::int64_t step) {
  if (receiver.empty() || separator.empty() || step < 1) return std::nullopt;
  const auto parts = splitKeepingEmpty(receiver, separator);
  const auto groupSize = static_cast<std::size_t>(step);
  std::vector<std::vector<std::string>> groups;
  for (std::size_t first = 0; first < parts.size(); first += groupSize) {
    const auto last = std::min(parts.size(), first + groupSize);
    groups.emplace_back(parts.begin() + static_cast<std::ptrdiff_t>(first),
                        parts.begin() + static_cast<std::ptrdiff_t>(last));
  }
  return groups;
}
