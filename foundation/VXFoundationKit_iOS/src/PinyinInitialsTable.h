#pragma once
// Table of first letters of Mandarin readings, U+4E00 ... U+9FA5.

#include <cstddef>

namespace vxfoundation {

inline constexpr char32_t kPinyinInitialsFirst = 0x4E00;
inline constexpr std::size_t kPinyinInitialsCount = 20902;
extern const char kPinyinInitials[kPinyinInitialsCount + 1];

}  // namespace vxfoundation
