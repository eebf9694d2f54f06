#pragma once
// The phone's reading of numbers out of text, used wherever a string is read
// as a number: leading white space is skipped, then an optional sign, and
// the longest leading decimal numeral is taken (no hexadecimal, infinity or
// NaN); text without one reads as 0 (or false). Integers saturate at their
// type's limits.

#include <cstdint>
#include <string>
#include <string_view>

namespace vx {

// True when the text starts (after white space, an optional sign and
// leading zeros) with 'Y', 'y', 'T', 't' or a digit 1 to 9.
bool textBoolValue(std::string_view text) noexcept;
std::int32_t textInt32Value(std::string_view text) noexcept;
std::int64_t textIntegerValue(std::string_view text) noexcept;
// Optional fraction and exponent; too large is infinity, too small zero.
float textFloatValue(std::string_view text) noexcept;
double textDoubleValue(std::string_view text) noexcept;

// A double in its shortest text that reads back as the same value
// ("3.5", "3", "0.1").
std::string numberText(double value);

}  // namespace vx
