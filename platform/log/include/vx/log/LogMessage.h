#pragma once
// One record of the leveled logger and the formatter that turns it into the
// text a logger writes.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "vx/runtime/Value.h"

namespace vx {

// Severity flags are bits, so a logger's level mask admits any set of them.
inline constexpr unsigned kLogFlagError = 1;
inline constexpr unsigned kLogFlagWarning = 2;
inline constexpr unsigned kLogFlagInfo = 4;
inline constexpr unsigned kLogFlagDebug = 8;
// Error, warning and info: everything but debug.
inline constexpr unsigned kLogLevelInfo = kLogFlagError | kLogFlagWarning | kLogFlagInfo;
inline constexpr unsigned kLogLevelAll = kLogLevelInfo | kLogFlagDebug;

// The longest message a record keeps, in bytes. The logging system cuts a
// longer one (a whole server answer, a dump) on a character boundary and ends
// it with a note of its full length, within this bound, so a record stays
// small in the logging queue, in the log files and in their uploads.
inline constexpr std::size_t kLogMessageMaxBytes = 16 * 1024;

// What a record keeps of a message of `fullLength` bytes that begins with
// `start`: the message itself when it is within kLogMessageMaxBytes; else
// its start, cut on a character boundary, and a note of the full length,
// "<start>… [cut: 104857600 bytes]", together within the bound. `start`
// needs at least the first kLogMessageMaxBytes bytes (or all of a shorter
// message), so a long message can be cut without ever being built whole.
std::string boundedLogMessage(std::string_view start, std::size_t fullLength);

struct LogMessage {
  std::string message;
  unsigned flag = kLogFlagDebug;
  std::string file;
  std::string function;
  unsigned line = 0;
  int context = 0;
  // Free-form annotation of the record (the application tags records with a
  // dictionary); loggers pass it through to their formatter.
  Value tag;
  Date timestamp;
};

// Turns a record into the text to write; nullopt drops the record for the
// logger that asked. Called on the logging queue, one record at a time per
// logger.
class LogFormatter {
 public:
  virtual ~LogFormatter() = default;
  virtual std::optional<std::string> formatLogMessage(const LogMessage& message) = 0;
};

}  // namespace vx
