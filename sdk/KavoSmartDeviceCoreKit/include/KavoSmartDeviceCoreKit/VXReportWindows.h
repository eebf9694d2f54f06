#pragma once
// The per-device windows of recently seen report sequence numbers that both
// report guards keep: the numbers, in the order they came, and the time of
// the last one that refreshed the window. Not locked; its owner locks.
//
// A window holds at most kVXReportWindowLimit numbers; beyond that the
// oldest is forgotten, so a device reporting faster than the window expires
// cannot make it grow without end.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <unordered_set>

#include "vx/sys/Clock.h"

// Our choice: far above what a device reports within one window.
inline constexpr std::size_t kVXReportWindowLimit = 512;
// A window is forgotten when its time is more than this before now.
inline constexpr double kVXReportWindowSeconds = 10.0;
// How often windows are checked.
inline constexpr double kVXReportWindowCheckSeconds = 5.0;

class VXReportWindows {
 public:
  bool hasWindow(const std::string& devId) const;
  bool contains(const std::string& devId, std::int64_t s) const;
  // Adds s to the device's window, opening one without a time when missing.
  void add(const std::string& devId, std::int64_t s);
  void touch(const std::string& devId, vx::Clock::TimePoint now);
  // Forgets every window whose time is more than kVXReportWindowSeconds
  // before now; a window without a time stays.
  void expire(vx::Clock::TimePoint now);
  std::size_t size(const std::string& devId) const;
  void clear();

 private:
  struct Window {
    std::deque<std::int64_t> order;
    std::unordered_set<std::int64_t> members;
    std::optional<vx::Clock::TimePoint> time;
  };
  std::map<std::string, Window, std::less<>> windows_;
};
