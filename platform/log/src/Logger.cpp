#include "vx/log/Logger.h"

#include <cstdio>

namespace vx {

std::shared_ptr<LogFormatter> Logger::logFormatter() const {
  std::lock_guard lock(mutex_);
  return formatter_;
}

void Logger::setLogFormatter(std::shared_ptr<LogFormatter> formatter) {
  std::lock_guard lock(mutex_);
  formatter_ = std::move(formatter);
}

std::optional<std::string> Logger::format(const LogMessage& message) const {
  auto formatter = logFormatter();
  if (!formatter) return message.message;
  return formatter->formatLogMessage(message);
}

ConsoleLogger::ConsoleLogger(Sink sink) : sink_(std::move(sink)) {
  if (!sink_) {
    sink_ = [](std::string_view line) {
      std::fwrite(line.data(), 1, line.size(), stderr);
      std::fputc('\n', stderr);
    };
  }
}

void ConsoleLogger::logMessage(const LogMessage& message) {
  if (auto text = format(message)) sink_(*text);
}

}  // namespace vx
