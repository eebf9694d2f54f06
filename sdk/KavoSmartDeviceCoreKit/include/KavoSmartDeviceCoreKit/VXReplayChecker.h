#pragma once
// The report guard of devices of protocol version 2.2 and above: a DP report
// whose sequence number s was already accepted from that device within the
// current window is a replay and is dropped. It also owns each device's
// outgoing counters, stamped on every publish over MQTT and the LAN.
//
// A device's window is refreshed by every accepted s and forgotten after more
// than 10 s without one (checked every 5 s on the main run loop), so a
// replay older than that is accepted again: the guard stops bursts of
// repeated messages, it is no defence against a recorded message sent later.
//
// Thread-safe: reports arrive on the MQTT delivery thread and on the main
// thread, the window check runs on the main thread; one lock serialises them.

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "KavoSmartDeviceCoreKit/VXReportWindows.h"
#include "vx/sys/Timer.h"

// One device's sequence record, kept for the life of the process.
class VXReplaySequenceModel {
 public:
  VXReplaySequenceModel(std::int64_t reportS, std::int64_t reportR, std::int64_t publishR)
      : reportS_(reportS), reportR_(reportR), publishR_(publishR) {}

  // s and r of the report that created the record (0 when a publish did).
  std::int64_t reportS() const { return reportS_; }
  std::int64_t reportR() const { return reportR_; }
  // The outgoing sequence number: starts at 0; publishers of any thread take
  // the next one with increasePublishS(), which never hands one out twice.
  std::int64_t publishS() const { return publishS_.load(); }
  std::int64_t increasePublishS() { return publishS_.fetch_add(1) + 1; }
  // The outgoing r (sent as "o" over the LAN), random, fixed for the record.
  std::int64_t publishR() const { return publishR_; }

 private:
  const std::int64_t reportS_;
  const std::int64_t reportR_;
  std::atomic<std::int64_t> publishS_{0};
  const std::int64_t publishR_;
};

class VXReplayChecker : public std::enable_shared_from_this<VXReplayChecker> {
 public:
  // The protocol version of a cached device (0 when none is cached).
  using ProtocolVersionLookup = std::function<double(const std::string& devId)>;

  static const std::shared_ptr<VXReplayChecker>& sharedInstance();
  ~VXReplayChecker();

  // The device's record, created when missing (publishS 0, random publishR).
  std::shared_ptr<VXReplaySequenceModel> getReplayPublishModel(const std::string& devId);
  // True when the report may be applied. r takes no part in the decision.
  bool isNormalReplayReport(std::int64_t s, std::int64_t r, const std::string& devId);
  // Forgets every window idle for more than 10 s (the 5 s timer runs it).
  void checkHeartbeat();
  // A random integer in [1000, 100000000].
  static std::int64_t getRandom();

  // ---- Test support
  // Where the device's protocol version comes from (the device cache unless
  // replaced; an empty lookup restores it).
  void setProtocolVersionLookup(ProtocolVersionLookup lookup);
  std::size_t windowSize(const std::string& devId) const;
  // Empties the tables and arms the timer again on the main loop.
  void resetForTesting();

 private:
  VXReplayChecker() = default;
  void armTimer();
  double protocolVersionOf(const std::string& devId) const;

  mutable std::mutex mutex_;
  std::map<std::string, std::shared_ptr<VXReplaySequenceModel>, std::less<>> item_;
  VXReportWindows windows_;
  ProtocolVersionLookup lookup_;
  vx::TimerHandle timer_;
};
