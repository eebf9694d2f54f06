#include "vx/sys/TextNumbers.h"

#include <charconv>
#include <limits>

namespace vx {
namespace {

bool isSpace(char c) noexcept { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
bool isDigit(char c) noexcept { return c >= '0' && c <= '9'; }

std::string_view skipSpace(std::string_view text) noexcept {
  std::size_t i = 0;
  while (i < text.size() && isSpace(text[i])) ++i;
  return text.substr(i);
}

// Optional sign and the longest run of digits, saturating at T's limits.
template <class T>
T scanInteger(std::string_view text) noexcept {
  text = skipSpace(text);
  bool negative = false;
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // Accumulate as a negative number so the lowest value fits.
  constexpr T lo = std::numeric_limits<T>::min();
  constexpr T hi = std::numeric_limits<T>::max();
  T acc = 0;
  for (; i < text.size() && isDigit(text[i]); ++i) {
    const T digit = static_cast<T>(text[i] - '0');
    if (acc < (lo + digit) / 10) return negative ? lo : hi;
    acc = static_cast<T>(acc * 10 - digit);
  }
  if (negative) return acc;
  return acc == lo ? hi : static_cast<T>(-acc);
}

template <class F>
F scanFloating(std::string_view text) noexcept {
  text = skipSpace(text);
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  const std::size_t start = i;
  std::size_t digits = 0;
  while (i < text.size() && isDigit(text[i])) ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && isDigit(text[i])) ++i, ++digits;
  }
  if (digits == 0) return 0;
  std::size_t end = i;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    if (j < text.size() && isDigit(text[j])) {
      while (j < text.size() && isDigit(text[j])) ++j;
      end = j;
    }
  }
  F value = 0;
  const auto result = std::from_chars(text.data() + start, text.data() + end, value, std::chars_format::general);
  if (result.ec == std::errc::result_out_of_range) {
    // from_chars leaves the value alone on overflow and underflow; tell them
    // apart by the exponent's sign, as strtod's answers do.
    const std::string_view numeral = text.substr(start, end - start);
    const std::size_t e = numeral.find_first_of("eE");
    const bool tiny = e != std::string_view::npos && e + 1 < numeral.size() && numeral[e + 1] == '-';
    value = tiny ? F(0) : std::numeric_limits<F>::infinity();
  }
  return negative ? -value : value;
}

}  // namespace

bool textBoolValue(std::string_view text) noexcept {
  text = skipSpace(text);
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  while (i < text.size() && text[i] == '0') ++i;
  if (i >= text.size()) return false;
  const char c = text[i];
  return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}

std::int32_t textInt32Value(std::string_view text) noexcept { return scanInteger<std::int32_t>(text); }
std::int64_t textIntegerValue(std::string_view text) noexcept { return scanInteger<std::int64_t>(text); }
float textFloatValue(std::string_view text) noexcept { return scanFloating<float>(text); }
double textDoubleValue(std::string_view text) noexcept { return scanFloating<double>(text); }

std::string numberText(double value) {
  char buffer[64];
  const auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  if (ec != std::errc()) return "0";
  return std::string(buffer, ptr);
}

}  // namespace vx
