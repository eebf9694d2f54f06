#include "vx/log/Log.h"

#include <algorithm>

#include "vx/sys/DispatchQueue.h"

namespace vx {

Log& Log::shared() {
  // Never destroyed: records may still arrive from threads that outlive
  // static destruction.
  static Log* log = new Log();
  return *log;
}

Log::Log()
    : queue_(DispatchQueue::serial("vx.log")), loggers_(std::make_shared<const std::vector<AttachedLogger>>()) {}

Log::~Log() { flush(); }

void Log::addLogger(std::shared_ptr<Logger> logger, unsigned levelMask) {
  if (!logger) return;
  std::lock_guard lock(mutex_);
  auto next = std::make_shared<std::vector<AttachedLogger>>(*loggers_);
  auto it = std::find_if(next->begin(), next->end(), [&](const AttachedLogger& a) { return a.logger == logger; });
  if (it != next->end()) {
    it->levelMask = levelMask;
  } else {
    next->push_back({std::move(logger), levelMask});
  }
  unsigned mask = 0;
  for (const auto& a : *next) mask |= a.levelMask;
  combinedMask_.store(mask, std::memory_order_relaxed);
  loggers_ = std::move(next);
}

void Log::removeLogger(const std::shared_ptr<Logger>& logger) {
  std::lock_guard lock(mutex_);
  auto next = std::make_shared<std::vector<AttachedLogger>>(*loggers_);
  std::erase_if(*next, [&](const AttachedLogger& a) { return a.logger == logger; });
  unsigned mask = 0;
  for (const auto& a : *next) mask |= a.levelMask;
  combinedMask_.store(mask, std::memory_order_relaxed);
  loggers_ = std::move(next);
}

void Log::removeAllLoggers() {
  std::lock_guard lock(mutex_);
  loggers_ = std::make_shared<const std::vector<AttachedLogger>>();
  combinedMask_.store(0, std::memory_order_relaxed);
}

std::vector<AttachedLogger> Log::allLoggers() const {
  std::lock_guard lock(mutex_);
  return *loggers_;
}

void Log::log(LogMessage message) {
  std::shared_ptr<const std::vector<AttachedLogger>> loggers;
  {
    std::lock_guard lock(mutex_);
    if (!admits(message.flag)) return;
    loggers = loggers_;
  }
  // The cut text is a new string, so the long one's memory goes at once
  // rather than travelling through the queue.
  if (message.message.size() > kLogMessageMaxBytes) {
    message.message = boundedLogMessage(message.message, message.message.size());
  }
  // The loggers attached when the record was made get it, even if the list
  // changes before the queue reaches it.
  queue_->async([loggers = std::move(loggers), message = std::move(message)] {
    for (const auto& attached : *loggers) {
      if (attached.levelMask & message.flag) attached.logger->logMessage(message);
    }
  });
}

void Log::flush() {
  queue_->sync([this] {
    for (const auto& attached : allLoggers()) attached.logger->flush();
  });
}

}  // namespace vx
