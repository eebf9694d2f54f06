#include "VXConfigHub/VXConfigUsage.h"

#include <mutex>

namespace {
// Function-local, so entries registered from other files' static
// initialisers find it made, whatever the order of initialisation.
struct UsageTable {
  std::mutex mutex;
  std::vector<std::string> entries;
};
UsageTable& table() {
  static UsageTable usage;
  return usage;
}
}  // namespace

bool VXConfigUsageRegistry::registerUsage(std::string_view entry) {
  auto& usage = table();
  std::lock_guard lock(usage.mutex);
  usage.entries.emplace_back(entry);
  return true;
}

std::vector<std::string> VXConfigUsageRegistry::entries() {
  auto& usage = table();
  std::lock_guard lock(usage.mutex);
  return usage.entries;
}
