#pragma once
// Facts about the running process: launch arguments, environment, start
// time, name and memory.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vx/runtime/Result.h"
#include "vx/runtime/Value.h"

namespace vx {

class ProcessInfo {
 public:
  // Called once from main(); tests may set their own.
  static void setArguments(int argc, const char* const* argv);
  static void setArguments(std::vector<std::string> arguments);
  // argv as given, program path first; empty until set.
  static std::vector<std::string> arguments();
  // True when one of the arguments after the program path equals `argument`.
  static bool hasArgument(std::string_view argument);

  static std::optional<std::string> environmentValue(const std::string& name);

  // Wall-clock time at which the process started, read once from the
  // system; the same value for the whole run.
  static Date processStartTime();
  // The program's file name (without folders).
  static std::string processName();
  static int processIdentifier();

  // Resident memory of the process (pages in RAM), in bytes.
  static Result<std::uint64_t> residentMemoryBytes();
  // Physical memory of the machine, in bytes.
  static std::uint64_t physicalMemoryBytes();
};

}  // namespace vx
