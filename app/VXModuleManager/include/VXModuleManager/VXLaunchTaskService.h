#pragma once
// Launch tasks: classes declared by modules, run once at launch. A task class
// answers the instance message "start" and may carry the class values
// "runMode" (666 serial on the main thread, 1 on the main queue, anything
// else a global queue) and "priority" (default 750, higher first).
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>
#include "VXModuleManager/VXModuleCenter.h"

inline constexpr std::uint64_t kVXLaunchTaskRunModeSerialMain = 666;
inline constexpr std::uint64_t kVXLaunchTaskRunModeAsyncMain = 1;
inline constexpr std::uint64_t kVXLaunchTaskDefaultPriority = 750;
inline constexpr const char* kVXModuleManagerDebugEnable = "VXModuleManager_Debug_Enable";
inline constexpr const char* kVXDebugModuleTaskTime = "DEBUG_MODULE_TASK_TIME";

class VXLaunchTaskProtocol {
 public:
  static constexpr std::string_view kProtocolName = "VXLaunchTaskProtocol";
  virtual ~VXLaunchTaskProtocol() = default;
};

class VXLaunchTaskServiceProtocol {
 public:
  static constexpr std::string_view kProtocolName = "VXLaunchTaskServiceProtocol";
  using ParentProtocols = vx::ProtocolList<VXModuleSingletonProtocol>;
  virtual ~VXLaunchTaskServiceProtocol() = default;
  virtual void registLaunchTask(const vx::Value& taskClass) = 0;
  virtual void registLaunchTaskFromArray(const vx::Array& classes) = 0;
  virtual void executeLaunchTasks() = 0;
  virtual bool enableCircleCheck() const = 0;
  virtual void setEnableCircleCheck(bool enable) = 0;
};

// A class as a value: the class name as text (how declarations name classes).
vx::Value vxClassValue(const vx::ClassInfo& cls);
const vx::ClassInfo* vxClassFromValue(const vx::Value& value);

class VXLaunchTaskService : public vx::Object, public VXLaunchTaskServiceProtocol {
  VX_DECLARE_CLASS(VXLaunchTaskService, vx::Object)
 public:
  VXLaunchTaskService();
  // Anything that is not a registered class (or its name) is ignored.
  void registLaunchTask(const vx::Value& taskClass) override;
  void registLaunchTaskFromArray(const vx::Array& classes) override;
  void executeLaunchTasks() override;
  bool enableCircleCheck() const override { return enableCircleCheck_; }
  void setEnableCircleCheck(bool enable) override { enableCircleCheck_ = enable; }

  void executeTasksWithArray(std::vector<const vx::ClassInfo*> classes);
  static void startLaunchTask(const vx::ObjectRef& task);
  vx::ObjectRef taskInstanceWithClass(const vx::ClassInfo* cls);
  static std::uint64_t runModeOf(const vx::ClassInfo& cls);
  static std::uint64_t priorityOf(const vx::ClassInfo& cls);

  std::vector<const vx::ClassInfo*> serialMainTaskArr() const;
  std::vector<const vx::ClassInfo*> asyncMainTaskArr() const;
  std::vector<const vx::ClassInfo*> asyncGlobalTaskArr() const;
  vx::Dictionary taskTimeLogDic() const;

 private:
  // The main-queue group and the global group fill the cache and the time
  // log at overlapping times.
  mutable std::mutex mutex_;
  std::vector<const vx::ClassInfo*> serialMainTaskArr_, asyncMainTaskArr_, asyncGlobalTaskArr_;
  std::map<std::string, vx::ObjectRef, std::less<>> taskInstanceCache_;
  vx::Dictionary taskTimeLogDic_;
  bool useDebugMode_ = false;
  bool enableCircleCheck_ = false;
};
