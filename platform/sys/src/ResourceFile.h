#pragma once
// Reading a whole resource file into memory, for the resource readers of
// this library (property lists, strings tables, bundle lookups).

#include <cstdio>
#include <string>

namespace vx::resourcefile {

// Resource files are small; anything larger is refused rather than read.
inline constexpr long long kMaxResourceFileSize = 256LL * 1024 * 1024;

// True and the file's bytes in `out`, or false when it cannot be read (it is
// missing, a directory, or too large).
inline bool readAll(const std::string& path, std::string& out) {
  out.clear();
  if (path.empty()) return false;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  bool ok = true;
  char buffer[64 * 1024];
  for (;;) {
    const std::size_t n = std::fread(buffer, 1, sizeof buffer, f);
    out.append(buffer, n);
    if (static_cast<long long>(out.size()) > kMaxResourceFileSize) {
      ok = false;
      break;
    }
    if (n < sizeof buffer) {
      ok = std::ferror(f) == 0;
      break;
    }
  }
  std::fclose(f);
  if (!ok) out.clear();
  return ok;
}

}  // namespace vx::resourcefile
