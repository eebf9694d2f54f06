#pragma once
// Detects launches that follow a foreground out-of-memory termination: the
// previous run ended in the foreground without a crash, without the user
// ending it and without an application or system update. Markers in the
// key-value store carry the facts from one run to the next; the last memory
// state recorded at a memory warning is reported to analytics at the next
// launch that follows such an end.
//
// Optional allocation-logging components are found by class name at run
// time ("VXMallocLogger", "VXSystemData"); without them detection and the
// report work all the same.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "vx/runtime/Class.h"
#include "vx/runtime/Object.h"
#include "vx/runtime/Result.h"
#include "vx/runtime/Value.h"
#include "vx/sys/NotificationCenter.h"

inline constexpr const char* kVXOOMMonitorLogTag = "VXOOMMonitor";

inline constexpr const char* kVXOOMAppTerminatedKey = "vx_oom_app_terminated";
inline constexpr const char* kVXOOMDidEnterBackgroundKey = "vx_oom_app_did_enter_background";
inline constexpr const char* kVXOOMAppVersionKey = "vx_oom_app_version";
inline constexpr const char* kVXOOMSystemVersionKey = "vx_oom_system_version";
inline constexpr const char* kVXOOMMemoryStateKey = "vx_oom_memory_state";
inline constexpr const char* kVXOOMLastUUIDKey = "vx_oom_last_uuid";

inline constexpr const char* kVXOOMEventId = "f844c01f4bd1a3cfcd91947aed5f554e";
inline constexpr const char* kVXOOMMemoryLoggerClassName = "VXMallocLogger";
inline constexpr const char* kVXOOMSystemDataClassName = "VXSystemData";
inline constexpr std::int64_t kVXOOMStackMonitorThreshold = 3072;
// Seconds between the report and the prompt to share the allocation record.
inline constexpr double kVXOOMShareDelaySeconds = 15.0;

// The allocation logger a build may provide (its shared instance is used).
class VXMemoryLoggerProtocol {
 public:
  static constexpr std::string_view kProtocolName = "VXMemoryLoggerProtocol";
  virtual ~VXMemoryLoggerProtocol() = default;
  virtual void startMallocStackMonitor(std::int64_t threshold, const std::string& logUUID) = 0;
  virtual void startVMStackMonitor(std::int64_t threshold, const std::string& logUUID) = 0;
  virtual vx::Array getMallocDataByUUID(const std::string& logUUID, std::int64_t countLimit) = 0;
};

// System facts a build may provide with the allocation logger.
class VXSystemDataProtocol {
 public:
  static constexpr std::string_view kProtocolName = "VXSystemDataProtocol";
  virtual ~VXSystemDataProtocol() = default;
  virtual bool isSimulator() = 0;
  virtual bool isBeingTraced() = 0;
  virtual std::string createUUID() = 0;
  virtual std::string getOSVersion() = 0;
  virtual std::string getCPUArchitecture() = 0;
};

// Facts of the host the tracker reads, replaceable in tests.
struct VXOOMEnvironment {
  // The task's physical footprint in bytes, or an error when the query fails.
  std::function<vx::Result<std::uint64_t>()> footprintBytes;
  std::function<std::string()> systemName;
  std::function<std::string()> systemVersion;
  // Opens the share sheet for the file; `completed` reports whether the
  // person shared it. Unset: there is nothing to share with on this host,
  // and the file stays.
  std::function<void(const std::string& path, std::function<void(bool completed)> done)> share;
  // Fills every unset fact with the host's own.
  static VXOOMEnvironment host();
};

class VXOOMTracker : public vx::Object {
  VX_DECLARE_CLASS(VXOOMTracker, vx::Object)

 public:
  VXOOMTracker() = default;
  ~VXOOMTracker() override;

  // Created once, with its observers and optional components.
  static std::shared_ptr<VXOOMTracker> sharedInstance();
  // Drops the shared instance (its observers go with it).
  static void resetForTesting();
  // Used by instances created after the call; unset fields take the host's.
  static void setEnvironment(VXOOMEnvironment environment);

  // The launch check, once per launch.
  void start();
  // Runs the five checks, all of them in order; YES when none is true.
  bool didHappenFOOM();
  bool appVersionChanged();
  bool osVersionChanged();
  bool didTerminated();
  bool didInBackgroundLastLanch();

  void startMallocMonitor();
  void shareMallocDataWithMemoryState(const std::optional<vx::Dictionary>& memoryState);
  void shareMemoryRecordLog(const std::string& recordId);
  void shareAction(const std::string& path);

  // MiB, or -1 when the query fails.
  double usedMemory() const;
  vx::Dictionary systemInfoData() const;
  std::string allocStacksLogPathWithUUID(const std::string& recordId) const;
  // The state recorded at a memory warning.
  vx::Dictionary currentMemoryState() const;

  bool didEnterbackground() const { return didEnterbackground_; }
  void setDidEnterbackground(bool value);
  const std::shared_ptr<VXMemoryLoggerProtocol>& memoryLogger() const { return memoryLogger_; }
  const std::shared_ptr<VXSystemDataProtocol>& systemData() const { return systemData_; }

 private:
  static void defineClass(vx::ClassBuilder<VXOOMTracker>& c);
  void setUp();
  bool versionChanged(const char* key, const std::string& current);
  void applicationWillTerminate();
  void applicationDidReceiveMemoryWarning();

  VXOOMEnvironment environment_;
  bool didEnterbackground_ = false;
  std::shared_ptr<VXMemoryLoggerProtocol> memoryLogger_;
  std::shared_ptr<VXSystemDataProtocol> systemData_;
  vx::ObserverToken terminateToken_;
  vx::ObserverToken memoryToken_;
  vx::ObserverToken backgroundToken_;
  vx::ObserverToken foregroundToken_;
};
