#pragma once
// The report guard of devices below protocol version 2.2: a DP report whose
// sequence number s was already seen from that device within the current
// window is a duplicate. A window is refreshed by every new s (a duplicate
// does not refresh it) and forgotten after more than 10 s without a new one
// (checked every 5 s on the main run loop). Thread-safe, like VXReplayChecker.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "KavoSmartDeviceCoreKit/VXReportWindows.h"
#include "vx/sys/Timer.h"

class VXDuplicateReportChecker : public std::enable_shared_from_this<VXDuplicateReportChecker> {
 public:
  static const std::shared_ptr<VXDuplicateReportChecker>& sharedInstance();
  // Empties both tables and stops the timer.
  ~VXDuplicateReportChecker();

  // True when the report repeats an s of the device's window; false for an
  // empty device id.
  bool isDuplicate(std::int64_t s, const std::string& devId);
  void checkHeartbeat();

  // ---- Test support
  std::size_t windowSize(const std::string& devId) const;
  void resetForTesting();

 private:
  VXDuplicateReportChecker() = default;
  void armTimer();

  mutable std::mutex mutex_;
  VXReportWindows windows_;
  vx::TimerHandle timer_;
};
