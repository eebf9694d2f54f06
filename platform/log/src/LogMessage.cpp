#include "vx/log/LogMessage.h"

#include <algorithm>

namespace vx {

std::string boundedLogMessage(std::string_view start, std::size_t fullLength) {
  if (fullLength <= kLogMessageMaxBytes) return std::string(start.substr(0, fullLength));
  const std::string note = "\u2026 [cut: " + std::to_string(fullLength) + " bytes]";
  std::size_t keep = std::min(kLogMessageMaxBytes - note.size(), start.size());
  // Not inside a character: back to the first byte of the one the cut meets.
  while (keep > 0 && keep < start.size() && (static_cast<unsigned char>(start[keep]) & 0xC0) == 0x80) --keep;
  std::string cut;
  cut.reserve(keep + note.size());
  cut.append(start.substr(0, keep)).append(note);
  return cut;
}

}  // namespace vx
