#pragma once
// MD5 of the UTF-8 bytes of a text, in the hex forms the store key is made of.

#include <string>
#include <string_view>

// 32 lower-case or upper-case hex digits.
std::string md5VXHNHashToLower32Bit(std::string_view text);
std::string md5VXHNHashToUpper32Bit(std::string_view text);
// Characters 9 to 24 (the middle 16 digits) of the 32-digit forms.
std::string md5VXHNHashToLower16Bit(std::string_view text);
std::string md5VXHNHashToUpper16Bit(std::string_view text);
