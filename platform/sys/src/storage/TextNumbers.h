#pragma once
// The phone's reading of numbers out of text, used where a stored string is
// read as a number: leading white space is skipped and the longest leading
// number is taken; text without one reads as 0 (or false).

#include <cstdint>
#include <string>
#include <string_view>

namespace vx::storage {

// True when the text starts (after white space, an optional sign and
// leading zeros) with 'Y', 'y', 'T', 't' or a digit 1 to 9.
bool textBoolValue(std::string_view text) noexcept;
// A leading decimal integer; saturates at the 64-bit limits.
std::int64_t textIntegerValue(std::string_view text) noexcept;
// A leading decimal number with optional fraction and exponent.
double textDoubleValue(std::string_view text) noexcept;

// A double in its shortest text that reads back as the same value
// ("3.5", "3", "0.1").
std::string numberText(double value);

}  // namespace vx::storage
