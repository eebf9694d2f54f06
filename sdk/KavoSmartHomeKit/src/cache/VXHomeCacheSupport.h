#pragma once
// Small helpers shared by the home cache, its topics, its files and the
// loader: id keys, lenient reads of cloud JSON and list edits.

#include <algorithm>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "vx/runtime/Value.h"

namespace vxhome {

inline constexpr const char* kLogModule = "KavoSmartHomeKit";

// The key of a home, room or group id: its decimal text ("%lld").
inline std::string idKey(std::int64_t id) {
  char text[24];
  std::snprintf(text, sizeof text, "%" PRId64, id);
  return text;
}

// An id from cloud JSON in its text form: a text as it is, a number as its
// decimal text (an integral real too); anything else is empty.
std::string idText(const vx::Value& value);
// An integer from cloud JSON: a number, or a text of decimal digits (with an
// optional sign; leading digits of a longer text); 0 otherwise.
std::int64_t intValue(const vx::Value& value);
// The elements of a list; empty for anything else.
const vx::Array& listOf(const vx::Value& value);
// The entries of a dictionary; empty for anything else.
const vx::Dictionary& dictOf(const vx::Value& value);

inline void appendOnce(std::vector<std::string>& list, const std::string& id) {
  if (std::find(list.begin(), list.end(), id) == list.end()) list.push_back(id);
}

inline void eraseAll(std::vector<std::string>& list, const std::string& id) {
  list.erase(std::remove(list.begin(), list.end(), id), list.end());
}

}  // namespace vxhome
