#pragma once
// The logging system: a list of loggers, each attached with a level mask,
// and one serial queue on which records are formatted and written, so a
// caller never waits for a formatter or a file. A record whose flag no
// attached logger admits is dropped at once, before anything is queued.

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "vx/log/Logger.h"

namespace vx {

class DispatchQueue;

struct AttachedLogger {
  std::shared_ptr<Logger> logger;
  unsigned levelMask = kLogLevelAll;
};

class Log {
 public:
  static Log& shared();

  Log();
  ~Log();
  Log(const Log&) = delete;
  Log& operator=(const Log&) = delete;

  // Adding a logger that is already attached changes its mask.
  void addLogger(std::shared_ptr<Logger> logger, unsigned levelMask = kLogLevelAll);
  void removeLogger(const std::shared_ptr<Logger>& logger);
  void removeAllLoggers();
  std::vector<AttachedLogger> allLoggers() const;

  // Whether any attached logger takes records of this flag; lets a caller
  // skip building a record nobody writes.
  bool admits(unsigned flag) const noexcept { return (combinedMask_.load(std::memory_order_relaxed) & flag) != 0; }

  // Queues the record for every logger whose mask admits its flag, its
  // message cut to kLogMessageMaxBytes.
  void log(LogMessage message);
  // Waits until every record queued so far has been written, then flushes
  // the loggers.
  void flush();

 private:
  std::shared_ptr<DispatchQueue> queue_;
  mutable std::mutex mutex_;
  std::shared_ptr<const std::vector<AttachedLogger>> loggers_;
  std::atomic<unsigned> combinedMask_{0};
};

}  // namespace vx
