#include "vx/sys/ProcessInfo.h"

#include <errno.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "vx/sys/FileUtil.h"

namespace vx {
namespace {

Date now() {
  using namespace std::chrono;
  return Date{duration<double>(system_clock::now().time_since_epoch()).count()};
}

// Taken while the program's static objects are set up, before main().
const Date kProcessStart = now();

struct Arguments {
  std::mutex mutex;
  std::vector<std::string> values;
};

Arguments& launchArguments() {
  static Arguments args;
  return args;
}

}  // namespace

void ProcessInfo::setArguments(int argc, const char* const* argv) {
  std::vector<std::string> values;
  for (int i = 0; i < argc && argv; ++i) values.emplace_back(argv[i] ? argv[i] : "");
  setArguments(std::move(values));
}

void ProcessInfo::setArguments(std::vector<std::string> arguments) {
  std::lock_guard lock(launchArguments().mutex);
  launchArguments().values = std::move(arguments);
}

std::vector<std::string> ProcessInfo::arguments() {
  std::lock_guard lock(launchArguments().mutex);
  return launchArguments().values;
}

bool ProcessInfo::hasArgument(std::string_view argument) {
  std::lock_guard lock(launchArguments().mutex);
  const auto& values = launchArguments().values;
  return values.size() > 1 && std::find(values.begin() + 1, values.end(), argument) != values.end();
}

std::optional<std::string> ProcessInfo::environmentValue(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  if (!value) return std::nullopt;
  return std::string(value);
}

Date ProcessInfo::processStartTime() { return kProcessStart; }

std::string ProcessInfo::processName() {
  {
    std::lock_guard lock(launchArguments().mutex);
    const auto& values = launchArguments().values;
    if (!values.empty() && !values.front().empty()) return std::filesystem::path(values.front()).filename().string();
  }
  return program_invocation_short_name;
}

int ProcessInfo::processIdentifier() { return static_cast<int>(::getpid()); }

Result<std::uint64_t> ProcessInfo::residentMemoryBytes() {
  // statm: total program size, then resident pages.
  std::ifstream statm("/proc/self/statm");
  std::uint64_t sizePages = 0;
  std::uint64_t residentPages = 0;
  if (!(statm >> sizePages >> residentPages)) return posixError(ENOENT, "read", "/proc/self/statm");
  return residentPages * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
}

std::uint64_t ProcessInfo::physicalMemoryBytes() {
  long pages = ::sysconf(_SC_PHYS_PAGES);
  long pageSize = ::sysconf(_SC_PAGESIZE);
  if (pages <= 0 || pageSize <= 0) return 0;
  return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
}

}  // namespace vx
