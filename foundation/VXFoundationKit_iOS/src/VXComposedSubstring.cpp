// Substrings that respect composed characters. Positions are UTF-16 units;
// the text is UTF-8, so each code point is mapped to both offsets first.

#include <vector>

#include "VXFoundationKit_iOS/VXStringHelpers.h"
#include "vx/runtime/Utf8.h"

namespace {

struct CodePoint {
  char32_t value;
  std::size_t utf8;   // byte offset
  std::size_t utf16;  // unit offset
};

bool extendsPrevious(char32_t c) {
  return (c >= 0x300 && c <= 0x36F) || (c >= 0x1AB0 && c <= 0x1AFF) || (c >= 0x1DC0 && c <= 0x1DFF) ||
         (c >= 0x20D0 && c <= 0x20FF) || (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xFE20 && c <= 0xFE2F) ||
         (c >= 0x1F3FB && c <= 0x1F3FF) || (c >= 0xE0020 && c <= 0xE007F) || c == 0x200D;
}

bool isRegionalIndicator(char32_t c) { return c >= 0x1F1E6 && c <= 0x1F1FF; }

struct Clusters {
  std::vector<CodePoint> points;
  std::vector<std::size_t> starts;  // UTF-16 offsets where a composed character starts, plus the end
  std::size_t length16 = 0;
  std::size_t byteAt(std::size_t unit) const {
    for (const auto& p : points) {
      if (p.utf16 >= unit) return p.utf8;
    }
    return points.empty() ? 0 : points.back().utf8 + 0;
  }
};

Clusters clustersOf(std::string_view text) {
  Clusters c;
  std::size_t unit = 0;
  for (std::size_t i = 0; i < text.size();) {
    vx::Utf8Char ch = vx::decodeUtf8At(text, i);
    c.points.push_back({ch.codePoint, i, unit});
    unit += ch.codePoint >= 0x10000 ? 2 : 1;
    i += ch.length ? ch.length : 1;
  }
  c.length16 = unit;
  c.points.push_back({0, text.size(), unit});  // sentinel
  bool afterJoiner = false;
  int regionalRun = 0;
  for (std::size_t k = 0; k + 1 < c.points.size(); ++k) {
    char32_t v = c.points[k].value;
    bool joins = k > 0 && (extendsPrevious(v) || afterJoiner || (isRegionalIndicator(v) && regionalRun % 2 == 1));
    if (!joins) c.starts.push_back(c.points[k].utf16);
    afterJoiner = v == 0x200D;
    regionalRun = isRegionalIndicator(v) ? regionalRun + 1 : 0;
  }
  c.starts.push_back(unit);
  return c;
}

// The composed character containing unit `at`: [start, end).
std::pair<std::size_t, std::size_t> clusterAt(const Clusters& c, std::size_t at) {
  for (std::size_t k = 0; k + 1 < c.starts.size(); ++k) {
    if (c.starts[k] <= at && at < c.starts[k + 1]) return {c.starts[k], c.starts[k + 1]};
  }
  return {at, at + 1};
}

std::string adjusted(std::string_view text, std::size_t location, std::size_t length, bool ignore, bool moveStart,
                     bool moveEnd) {
  if (length == 0 || text.empty()) return {};
  Clusters c = clustersOf(text);
  if (location >= c.length16) return {};
  std::size_t end = std::min(c.length16, location + length);
  std::size_t start = location;
  if (moveStart) {
    auto [s, e] = clusterAt(c, start);
    if (e - s >= 2 && s < start) start = ignore ? e : s;
  }
  if (moveEnd && end > 0) {
    auto [s, e] = clusterAt(c, end - 1);
    if (e - s >= 2 && e > end) end = ignore ? s : e;
  }
  if (end <= start) return {};
  std::size_t from = c.byteAt(start), to = c.byteAt(end);
  return std::string(text.substr(from, to - from));
}

}  // namespace

std::size_t vx_utf16Length(std::string_view text) { return clustersOf(text).length16; }

std::string vx_substringWithRange(std::string_view text, std::size_t location, std::size_t length, bool ignore) {
  return adjusted(text, location, length, ignore, true, true);
}

std::string vx_substringToIndex(std::string_view text, std::size_t index, bool ignore) {
  return adjusted(text, 0, index, ignore, false, true);
}

std::string vx_substringFromIndex(std::string_view text, std::size_t index, bool ignore) {
  std::size_t length = vx_utf16Length(text);
  if (index >= length) return {};
  return adjusted(text, index, length - index, ignore, true, false);
}
