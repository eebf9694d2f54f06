#pragma once
// A destination of log records. The logging system (Log.h) calls
// logMessage() on its own queue; the formatter, when set, decides the text
// and may drop a record.

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "vx/log/LogMessage.h"

namespace vx {

class Logger {
 public:
  virtual ~Logger() = default;

  std::shared_ptr<LogFormatter> logFormatter() const;
  void setLogFormatter(std::shared_ptr<LogFormatter> formatter);

  virtual void logMessage(const LogMessage& message) = 0;
  // Pushes buffered output to its destination.
  virtual void flush() {}

 protected:
  // The formatter's text, or the bare message without a formatter; nullopt
  // when the formatter drops the record.
  std::optional<std::string> format(const LogMessage& message) const;

 private:
  mutable std::mutex mutex_;
  std::shared_ptr<LogFormatter> formatter_;
};

// Writes each formatted record as one line to a sink: standard error unless
// another is given (tests capture the lines).
class ConsoleLogger : public Logger {
 public:
  using Sink = std::function<void(std::string_view line)>;
  explicit ConsoleLogger(Sink sink = {});
  void logMessage(const LogMessage& message) override;

 private:
  Sink sink_;
};

}  // namespace vx
