#include "vx/log/Log.h"

#include <algorithm>

#include "vx/sys/DispatchQueue.h"

namespace vx {

namespace {

// Cuts a message over kLogMessageMaxBytes, keeping whole UTF-8 characters,
// and notes its full length: "<start>… [cut: 104857600 bytes]". The cut text
// is a new string, so the long one's memory goes at once rather than
// travelling through the queue.
void boundLogMessage(std::string& message) {
  if (message.size() <= kLogMessageMaxBytes) return;
  const std::string note = "\u2026 [cut: " + std::to_string(message.size()) + " bytes]";
  std::size_t keep = kLogMessageMaxBytes - note.size();
  while (keep > 0 && (static_cast<unsigned char>(message[keep]) & 0xC0) == 0x80) --keep;  // not inside a character
  std::string cut;
  cut.reserve(keep + note.size());
  cut.append(message, 0, keep).append(note);
  message = std::move(cut);
}

}  // namespace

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
  boundLogMessage(message.message);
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
