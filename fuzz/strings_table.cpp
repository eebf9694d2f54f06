// Reads arbitrary bytes as a localized strings table. Bad input must fail
// with a strings-table error naming a line inside the input; a table that
// reads holds only valid UTF-8 texts.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "vx/sys/StringsTable.h"

namespace {

bool validUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    const std::size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    for (std::size_t k = 1; k < n; ++k) {
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    }
    i += n;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  auto table = vx::StringsTable::parse(bytes);
  if (!table.ok()) {
    const vx::Error& error = table.error();
    if (error.domain() != vx::kStringsTableErrorDomain) std::abort();
    if (auto it = error.userInfo().find("line"); it != error.userInfo().end()) {
      const auto lines = static_cast<std::int64_t>(std::count(bytes.begin(), bytes.end(), '\n')) + 1;
      if (it->second.asInt() < 0 || it->second.asInt() > lines) std::abort();
    }
    return 0;
  }
  for (const auto& [key, value] : table.value()) {
    if (!value.isString() || !validUtf8(key) || !validUtf8(value.asString())) std::abort();
  }
  return 0;
}
