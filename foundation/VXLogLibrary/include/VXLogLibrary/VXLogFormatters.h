#pragma once
// The three record formatters of the log library: a console line for the
// console and plain-text files, and one encrypted JSON record per line for
// the log files that are uploaded.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "vx/log/LogMessage.h"

// Application level (vxLog's first argument) to logger flag: 1 info, 2
// warning, 3 error; 0 and every other value debug.
unsigned vxLogFlagForLevel(std::int64_t level);

// Keeps records at or above the chosen level; drops those whose tag says
// "consoleLog" NO.
class VXConsoleLogFormatter : public vx::LogFormatter {
 public:
  // Takes the level stored under kVXLogCustomLevel (0 when absent).
  VXConsoleLogFormatter();

  // A logger flag value.
  std::int64_t consoleLevel() const { return consoleLevel_.load(std::memory_order_relaxed); }
  // Takes an application level.
  void setConsoleVXLoggerLevel(std::int64_t level);

  std::optional<std::string> formatLogMessage(const vx::LogMessage& message) override;

  // "<local time> [<FLAG>] <<module>> <message>" and its parts.
  static std::string getFormatLogMessage(const vx::LogMessage& message);
  static std::string getDateStringWithMessage(const vx::LogMessage& message);
  static std::string_view getFlagStringWithMessage(const vx::LogMessage& message);
  static std::string getModuleStringWithMessage(const vx::LogMessage& message);

 private:
  // Read while records are formatted on the logging queue, changed from the
  // settings screen: atomic, no lock.
  std::atomic<std::int64_t> consoleLevel_{8};
};

// The console line for every record.
class VXPlainLogFormatter : public vx::LogFormatter {
 public:
  std::optional<std::string> formatLogMessage(const vx::LogMessage& message) override;
};

// One record as compact JSON, AES-128-ECB encrypted with the log key and
// written as lower-case hex.
class VXEncryptedLogFormatter : public vx::LogFormatter {
 public:
  std::optional<std::string> formatLogMessage(const vx::LogMessage& message) override;

  // The log key, taken from the settings on first use and kept.
  std::string aesKey();

  // {"payload":[{"func":...},{"log":...}],"timestamp":<s>,"level":...,"module":...}
  static std::string _formatLog(const vx::LogMessage& message);
  std::string _encryptString(std::string_view text);

 private:
  std::once_flag keyOnce_;
  std::string aesKey_;
};
