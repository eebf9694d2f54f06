#include "VXModuleManager/VXLaunchTaskService.h"

#include <algorithm>
#include <chrono>

#include "vx/sys/DispatchQueue.h"
#include "vx/sys/UserDefaults.h"

vx::Value vxClassValue(const vx::ClassInfo& cls) { return vx::Value(cls.name()); }

const vx::ClassInfo* vxClassFromValue(const vx::Value& value) {
  if (!value.isString() || value.asString().empty()) return nullptr;
  return vx::ClassRegistry::shared().classNamed(value.asString());
}

VXLaunchTaskService::VXLaunchTaskService() {
  useDebugMode_ = vx::UserDefaults::standard()->boolForKey(kVXModuleManagerDebugEnable);
}

std::uint64_t VXLaunchTaskService::runModeOf(const vx::ClassInfo& cls) {
  auto value = cls.classValue("runMode");
  // Without a run mode a task goes to the background group.
  return value ? static_cast<std::uint64_t>(value->asInt(0)) : 0;
}

std::uint64_t VXLaunchTaskService::priorityOf(const vx::ClassInfo& cls) {
  auto value = cls.classValue("priority");
  return value ? static_cast<std::uint64_t>(value->asInt(0)) : kVXLaunchTaskDefaultPriority;
}

void VXLaunchTaskService::registLaunchTask(const vx::Value& taskClass) {
  const vx::ClassInfo* cls = vxClassFromValue(taskClass);
  if (!cls) return;
  std::lock_guard lock(mutex_);
  switch (runModeOf(*cls)) {
    case kVXLaunchTaskRunModeSerialMain: serialMainTaskArr_.push_back(cls); break;
    case kVXLaunchTaskRunModeAsyncMain: asyncMainTaskArr_.push_back(cls); break;
    default: asyncGlobalTaskArr_.push_back(cls); break;
  }
}

void VXLaunchTaskService::registLaunchTaskFromArray(const vx::Array& classes) {
  for (const auto& cls : classes) registLaunchTask(cls);
}

void VXLaunchTaskService::executeLaunchTasks() {
  std::vector<const vx::ClassInfo*> serial, asyncMain, asyncGlobal;
  {
    std::lock_guard lock(mutex_);
    taskInstanceCache_.clear();
    taskTimeLogDic_.clear();
    serial = serialMainTaskArr_;
    asyncMain = asyncMainTaskArr_;
    asyncGlobal = asyncGlobalTaskArr_;
  }
  auto defaults = vx::UserDefaults::standard();
  defaults->removeObjectForKey(kVXDebugModuleTaskTime);
  defaults->synchronize();

  executeTasksWithArray(std::move(serial));

  std::weak_ptr<VXLaunchTaskService> weakSelf =
      std::static_pointer_cast<VXLaunchTaskService>(shared_from_this());
  vx::DispatchQueue::main()->async([weakSelf, asyncMain = std::move(asyncMain)]() mutable {
    if (auto self = weakSelf.lock()) self->executeTasksWithArray(std::move(asyncMain));
  });
  auto self = std::static_pointer_cast<VXLaunchTaskService>(shared_from_this());
  vx::DispatchQueue::global(vx::DispatchQueue::Priority::Default)
      ->async([self, asyncGlobal = std::move(asyncGlobal)]() mutable {
        self->executeTasksWithArray(std::move(asyncGlobal));
        vx::Dictionary log = self->taskTimeLogDic();
        if (self->useDebugMode_ && !log.empty()) {
          auto defaults = vx::UserDefaults::standard();
          defaults->setObject(vx::Value(std::move(log)), kVXDebugModuleTaskTime);
          defaults->synchronize();
        }
      });
}

void VXLaunchTaskService::executeTasksWithArray(std::vector<const vx::ClassInfo*> classes) {
  std::stable_sort(classes.begin(), classes.end(), [](const vx::ClassInfo* a, const vx::ClassInfo* b) {
    return priorityOf(*a) > priorityOf(*b);
  });
  std::vector<vx::ObjectRef> instances;
  instances.reserve(classes.size());
  for (const auto* cls : classes) instances.push_back(taskInstanceWithClass(cls));
  for (const auto& task : instances) {
    if (!task) continue;
    const auto began = std::chrono::steady_clock::now();
    startLaunchTask(task);
    if (useDebugMode_) {
      const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
      std::lock_guard lock(mutex_);
      taskTimeLogDic_[std::string(task->className())] = vx::Value(seconds);
    }
  }
}

void VXLaunchTaskService::startLaunchTask(const vx::ObjectRef& task) {
  static const vx::Selector start("start");
  if (task && task->respondsTo(start)) vx::send(task, start);
}

vx::ObjectRef VXLaunchTaskService::taskInstanceWithClass(const vx::ClassInfo* cls) {
  if (!cls) return nullptr;
  {
    std::lock_guard lock(mutex_);
    auto it = taskInstanceCache_.find(cls->name());
    if (it != taskInstanceCache_.end()) return it->second;
  }
  vx::ObjectRef task = cls->createInstance();
  std::lock_guard lock(mutex_);
  auto [it, inserted] = taskInstanceCache_.try_emplace(cls->name(), task);
  return it->second;
}

std::vector<const vx::ClassInfo*> VXLaunchTaskService::serialMainTaskArr() const {
  std::lock_guard lock(mutex_);
  return serialMainTaskArr_;
}
std::vector<const vx::ClassInfo*> VXLaunchTaskService::asyncMainTaskArr() const {
  std::lock_guard lock(mutex_);
  return asyncMainTaskArr_;
}
std::vector<const vx::ClassInfo*> VXLaunchTaskService::asyncGlobalTaskArr() const {
  std::lock_guard lock(mutex_);
  return asyncGlobalTaskArr_;
}
vx::Dictionary VXLaunchTaskService::taskTimeLogDic() const {
  std::lock_guard lock(mutex_);
  return taskTimeLogDic_;
}
