#include "VXFoundationKit_iOS/VXVersion.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "VXFoundationKit_iOS/VXSafeCollections.h"

namespace {

std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  while (true) {
    std::size_t at = text.find(separator, start);
    if (at == std::string_view::npos) {
      pieces.push_back(text.substr(start));
      return pieces;
    }
    pieces.push_back(text.substr(start, at - start));
    start = at + 1;
  }
}

std::string removeAll(std::string text, std::string_view what) {
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at)) text.erase(at, what.size());
  return text;
}

std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

VXVersionString VXVersionString::initWithCharacters(const char16_t* units, std::size_t length) {
  std::string text;
  for (std::size_t i = 0; units && i < length; ++i) {
    char32_t c = units[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < length && units[i + 1] >= 0xDC00 && units[i + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (units[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c < 0xE000) {
      c = 0xFFFD;  // a lone surrogate has no UTF-8 form
    }
    if (c < 0x80) {
      text += static_cast<char>(c);
    } else if (c < 0x800) {
      text += static_cast<char>(0xC0 | (c >> 6));
      text += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      text += static_cast<char>(0xE0 | (c >> 12));
      text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      text += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      text += static_cast<char>(0xF0 | (c >> 18));
      text += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      text += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return VXVersionString(std::move(text));
}

int VXVersionString::compareVersions(std::string_view a, std::string_view b) {
  if (a == b) return 0;
  auto partsA = split(a, '-');
  auto partsB = split(b, '-');
  // A suffix only with exactly one "-": "1.0.0-rc.1-x" has none.
  bool suffixA = partsA.size() == 2, suffixB = partsB.size() == 2;
  auto numbersA = split(partsA[0], '.');
  auto numbersB = split(partsB[0], '.');
  std::size_t count = std::max(numbersA.size(), numbersB.size());
  for (std::size_t i = 0; i < count; ++i) {
    // Each number reads with the platform's integer rules ("x1" is 0, "01" is 1).
    std::int64_t na = i < numbersA.size() ? vx_integerValue(numbersA[i]) : 0;
    std::int64_t nb = i < numbersB.size() ? vx_integerValue(numbersB[i]) : 0;
    if (na != nb) return na > nb ? 1 : -1;
  }
  if (!suffixA && !suffixB) return 0;
  if (suffixA && !suffixB) return -1;  // a pre-release is below its release
  if (!suffixA && suffixB) return 1;
  // Only what follows the labels is ranked, not the labels themselves.
  std::string restA = removeAll(removeAll(lower(partsA[1]), "rc."), "beta.");
  std::string restB = removeAll(removeAll(lower(partsB[1]), "rc."), "beta.");
  return compareVersions(restA, restB);
}
