#include "KavoSmartDeviceCoreKit/VXReportWindows.h"

bool VXReportWindows::hasWindow(const std::string& devId) const { return windows_.count(devId) != 0; }

bool VXReportWindows::contains(const std::string& devId, std::int64_t s) const {
  auto it = windows_.find(devId);
  return it != windows_.end() && it->second.members.count(s) != 0;
}

void VXReportWindows::add(const std::string& devId, std::int64_t s) {
  Window& w = windows_[devId];
  if (!w.members.insert(s).second) return;
  w.order.push_back(s);
  if (w.order.size() > kVXReportWindowLimit) {
    w.members.erase(w.order.front());
    w.order.pop_front();
  }
}

void VXReportWindows::touch(const std::string& devId, vx::Clock::TimePoint now) {
  auto it = windows_.find(devId);
  if (it != windows_.end()) it->second.time = now;
}

void VXReportWindows::expire(vx::Clock::TimePoint now) {
  const auto maxAge = vx::durationFromSeconds(kVXReportWindowSeconds);
  std::erase_if(windows_, [&](const auto& entry) {
    const auto& time = entry.second.time;
    return time && now - *time > maxAge;
  });
}

std::size_t VXReportWindows::size(const std::string& devId) const {
  auto it = windows_.find(devId);
  return it == windows_.end() ? 0 : it->second.order.size();
}

void VXReportWindows::clear() { windows_.clear(); }
