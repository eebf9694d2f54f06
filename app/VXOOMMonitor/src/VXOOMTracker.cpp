#include "VXOOMMonitor/VXOOMTracker.h"

#include <chrono>
#include <ctime>
#include <filesystem>
#include <mutex>

#include "KavoSmartUtil/VXSDKUtil.h"
#include "VXAPMLibrary/VXAPMServices.h"
#include "VXKVStorageLibrary/VXKVStorage.h"
#include "VXLogMacro/VXLogMacro.h"
#include "VXUIKit/VXViewControllerHelpers.h"
#include "vx/runtime/Json.h"
#include "vx/runtime/Message.h"
#include "vx/sys/ApplicationState.h"
#include "vx/sys/Bundle.h"
#include "vx/sys/Clock.h"
#include "vx/sys/DispatchQueue.h"
#include "vx/sys/FileUtil.h"
#include "vx/sys/ProcessInfo.h"
#include "vx/sys/Sandbox.h"
#include "vx/ui/AlertController.h"
#include "vx/ui/ViewController.h"

namespace {

std::mutex& sharedMutex() {
  static std::mutex mutex;
  return mutex;
}
std::shared_ptr<VXOOMTracker>& sharedSlot() {
  static std::shared_ptr<VXOOMTracker> slot;
  return slot;
}
VXOOMEnvironment& configuredEnvironment() {
  static VXOOMEnvironment environment;
  return environment;
}

std::string infoString(std::string_view key) {
  const auto value = vx::Bundle::main()->objectForInfoDictionaryKey(key);
  return value.isString() ? value.asString() : std::string();
}

// The shared instance of a class found by name, when it speaks the protocol.
template <class P>
std::shared_ptr<P> componentNamed(const char* className, bool shared) {
  const auto* cls = vx::ClassRegistry::shared().classNamed(className);
  if (!cls) return nullptr;
  vx::ObjectRef object =
      shared ? vx::sendClass(*cls, "sharedInstance").asObject() : vx::ClassRegistry::shared().createInstance(className);
  return std::dynamic_pointer_cast<P>(object);
}

}  // namespace

VXOOMEnvironment VXOOMEnvironment::host() {
  VXOOMEnvironment environment;
  environment.footprintBytes = [] { return vx::ProcessInfo::residentMemoryBytes(); };
  // The running system's own name and version (the same the SDK reports),
  // so an update of the system between two runs is seen as one.
  environment.systemName = [] { return vxsdk_systemName(); };
  environment.systemVersion = [] { return vxsdk_systemVersion(); };
  return environment;
}

void VXOOMTracker::defineClass(vx::ClassBuilder<VXOOMTracker>& c) {
  c.classMethod("sharedInstance", [](const vx::ClassInfo&, const vx::Array&) { return vx::Value(VXOOMTracker::sharedInstance()); });
  c.method("start", [](VXOOMTracker& self, const vx::Array&) {
    self.start();
    return vx::Value();
  });
}

std::shared_ptr<VXOOMTracker> VXOOMTracker::sharedInstance() {
  std::lock_guard lock(sharedMutex());
  auto& slot = sharedSlot();
  if (!slot) {
    slot = std::make_shared<VXOOMTracker>();
    slot->setUp();
  }
  return slot;
}

void VXOOMTracker::resetForTesting() {
  std::shared_ptr<VXOOMTracker> old;
  {
    std::lock_guard lock(sharedMutex());
    old.swap(sharedSlot());
  }
}

void VXOOMTracker::setEnvironment(VXOOMEnvironment environment) {
  std::lock_guard lock(sharedMutex());
  configuredEnvironment() = std::move(environment);
}

VXOOMTracker::~VXOOMTracker() = default;

void VXOOMTracker::setUp() {
  environment_ = configuredEnvironment();
  const auto host = VXOOMEnvironment::host();
  if (!environment_.footprintBytes) environment_.footprintBytes = host.footprintBytes;
  if (!environment_.systemName) environment_.systemName = host.systemName;
  if (!environment_.systemVersion) environment_.systemVersion = host.systemVersion;

  auto& center = vx::NotificationCenter::defaultCenter();
  std::weak_ptr<VXOOMTracker> weak = std::static_pointer_cast<VXOOMTracker>(shared_from_this());
  terminateToken_ = center.addObserver(vx::kApplicationWillTerminateNotification, [weak](const vx::Notification&) {
    if (auto self = weak.lock()) self->applicationWillTerminate();
  });
  memoryToken_ =
      center.addObserver(vx::kApplicationDidReceiveMemoryWarningNotification, [weak](const vx::Notification&) {
        if (auto self = weak.lock()) self->applicationDidReceiveMemoryWarning();
      });
  backgroundToken_ =
      center.addObserver(vx::kApplicationDidEnterBackgroundNotification, [weak](const vx::Notification&) {
        if (auto self = weak.lock()) {
          self->setDidEnterbackground(true);
          VXLogInfo(kVXOOMMonitorLogTag, "&&& did enter background");
        }
      });
  foregroundToken_ =
      center.addObserver(vx::kApplicationWillEnterForegroundNotification, [weak](const vx::Notification&) {
        if (auto self = weak.lock()) {
          self->setDidEnterbackground(false);
          VXLogInfo(kVXOOMMonitorLogTag, "&&& will enter foreground");
        }
      });

  memoryLogger_ = componentNamed<VXMemoryLoggerProtocol>(kVXOOMMemoryLoggerClassName, true);
  systemData_ = componentNamed<VXSystemDataProtocol>(kVXOOMSystemDataClassName, false);
}

void VXOOMTracker::setDidEnterbackground(bool value) {
  didEnterbackground_ = value;
  VXKVStorage::setNumberValue(vx::Value(value), kVXOOMDidEnterBackgroundKey);
}

void VXOOMTracker::applicationWillTerminate() {
  VXKVStorage::setNumberValue(vx::Value(true), kVXOOMAppTerminatedKey);
  VXLogInfo(kVXOOMMonitorLogTag, "&&& teminate by user");
}

void VXOOMTracker::applicationDidReceiveMemoryWarning() {
  const auto state = currentMemoryState();
  VXKVStorage::setObjectValue(vx::Value(state), kVXOOMMemoryStateKey);
  VXLogInfo(kVXOOMMonitorLogTag, "&&& revice memory warning: %s", vx::toJson(vx::Value(state)).c_str());
}

double VXOOMTracker::usedMemory() const {
  const auto bytes = environment_.footprintBytes ? environment_.footprintBytes()
                                                 : vx::Result<std::uint64_t>(vx::Error("VXOOMMonitor", -1, "no query"));
  if (!bytes.ok()) return -1;
  return static_cast<double>(bytes.value()) / 1024.0 / 1024.0;
}

vx::Dictionary VXOOMTracker::currentMemoryState() const {
  const auto seconds = static_cast<std::int64_t>(vx::Clock::shared()->wallTime().secondsSince1970);
  std::string topName;
  std::string devId;
  if (auto top = vxTopViewController()) {
    topName = top->classInfo().name();
    if (top->respondsTo(vx::Selector("devId"))) {
      const auto value = vx::send(*top, "devId");
      if (value.isString()) devId = value.asString();
    }
  }
  // Single precision, as the analytics records keep it.
  return vx::Dictionary{{"used_mem", vx::Value(static_cast<double>(static_cast<float>(usedMemory())))},
                        {"utc", vx::Value(static_cast<std::int64_t>(seconds))},
                        {"topVC", vx::Value(topName)},
                        {"devId", vx::Value(devId)}};
}

bool VXOOMTracker::versionChanged(const char* key, const std::string& current) {
  const auto stored = VXKVStorage::stringValueForKey(key);
  VXKVStorage::setStringValue(current, key);
  return !stored.isString() || stored.asString() != current;
}

bool VXOOMTracker::appVersionChanged() { return versionChanged(kVXOOMAppVersionKey, infoString("CFBundleVersion")); }

bool VXOOMTracker::osVersionChanged() { return versionChanged(kVXOOMSystemVersionKey, environment_.systemVersion()); }

bool VXOOMTracker::didTerminated() {
  const bool terminated = VXKVStorage::boolValueForKey(kVXOOMAppTerminatedKey, vx::Value(false)).asBool();
  VXKVStorage::setNumberValue(vx::Value(false), kVXOOMAppTerminatedKey);
  return terminated;
}

bool VXOOMTracker::didInBackgroundLastLanch() {
  const bool background = VXKVStorage::boolValueForKey(kVXOOMDidEnterBackgroundKey, vx::Value(false)).asBool();
  if (!didEnterbackground_) VXKVStorage::setNumberValue(vx::Value(false), kVXOOMDidEnterBackgroundKey);
  return background;
}

bool VXOOMTracker::didHappenFOOM() {
  // Every check runs, since each one moves its marker on to this run.
  bool other = false;
  if (appVersionChanged()) {
    VXLogInfo(kVXOOMMonitorLogTag, "&&& [start]-> app version upgrade");
    other = true;
  }
  if (vxAPMCrashedLastLaunch()) {
    VXLogInfo(kVXOOMMonitorLogTag, "&&& [start]-> crashed last lanch");
    other = true;
  }
  if (didTerminated()) {
    VXLogInfo(kVXOOMMonitorLogTag, "&&& [start]-> terminated by user");
    other = true;
  }
  if (osVersionChanged()) {
    VXLogInfo(kVXOOMMonitorLogTag, "&&& [start]-> os system upgrade");
    other = true;
  }
  if (didInBackgroundLastLanch()) {
    VXLogInfo(kVXOOMMonitorLogTag, "&&& [start]-> killed in background");
    other = true;
  }
  return !other;
}

void VXOOMTracker::start() {
  const auto stored = VXKVStorage::objectValueForKey(kVXOOMMemoryStateKey, VXKVObjectClass::Dictionary);
  std::optional<vx::Dictionary> state;
  if (stored.isDictionary()) state = stored.asDictionary();

  if (didHappenFOOM()) {
    if (state) {
      vxAPMEvent(kVXOOMEventId, *state);
      VXKVStorage::removeValueForKey(kVXOOMMemoryStateKey);
      VXLogInfo(kVXOOMMonitorLogTag, "&&& FOOM: %s", vx::toJson(vx::Value(*state)).c_str());
      shareMallocDataWithMemoryState(state);
    } else {
      VXLogInfo(kVXOOMMonitorLogTag, "&&& FOOM but no memstate.(mistake)");
    }
  }
  startMallocMonitor();
}

void VXOOMTracker::startMallocMonitor() {
  if (!memoryLogger_ || !systemData_) return;
  if (systemData_->isSimulator() || systemData_->isBeingTraced()) return;
  const auto recordId = systemData_->createUUID();
  memoryLogger_->startMallocStackMonitor(kVXOOMStackMonitorThreshold, recordId);
  memoryLogger_->startVMStackMonitor(kVXOOMStackMonitorThreshold, recordId);
  VXKVStorage::setStringValue(recordId, kVXOOMLastUUIDKey);
  VXLogInfo(kVXOOMMonitorLogTag, "&&& start malloc monitor: %s", recordId.c_str());
}

vx::Dictionary VXOOMTracker::systemInfoData() const {
  vx::Dictionary info{{"systemName", vx::Value(environment_.systemName())},
                      {"systemVersion", vx::Value(environment_.systemVersion())},
                      {"executableName", vx::Value(infoString("CFBundleExecutable"))},
                      {"bundleId", vx::Value(infoString("CFBundleIdentifier"))},
                      {"bundleName", vx::Value(infoString("CFBundleName"))},
                      {"bundleVersion", vx::Value(infoString("CFBundleVersion"))},
                      {"bundleShortVersion", vx::Value(infoString("CFBundleShortVersionString"))}};
  if (systemData_) {
    info["osVersion"] = vx::Value(systemData_->getOSVersion());
    info["cpuArch"] = vx::Value(systemData_->getCPUArchitecture());
  }
  return info;
}

std::string VXOOMTracker::allocStacksLogPathWithUUID(const std::string& recordId) const {
  const auto folder = vx::Sandbox::library() / "VXMallocStacks";
  // The records show what the app held in memory: for the user's eyes only.
  (void)vx::createPrivateFolders(folder);
  return (folder / ("alloc_" + recordId + ".log")).string();
}

void VXOOMTracker::shareMallocDataWithMemoryState(const std::optional<vx::Dictionary>& memoryState) {
  if (!memoryLogger_ || !systemData_) return;
  const auto stored = VXKVStorage::stringValueForKey(kVXOOMLastUUIDKey);
  if (!stored.isString() || stored.asString().empty()) return;
  const auto recordId = stored.asString();
  const auto records = memoryLogger_->getMallocDataByUUID(recordId, 1);
  if (records.empty()) return;

  vx::Dictionary file{{"SystemData", vx::Value(systemInfoData())}, {"MemoryRecord", vx::Value(records)}};
  if (memoryState) file["AppState"] = vx::Value(*memoryState);
  // Best effort: a record that cannot be written is simply not offered intact.
  (void)vx::writeFileAtomically(allocStacksLogPathWithUUID(recordId),
                                vx::toJson(vx::Value(file), vx::JsonStyle::Pretty));

  std::weak_ptr<VXOOMTracker> weak = std::static_pointer_cast<VXOOMTracker>(shared_from_this());
  vx::DispatchQueue::main()->after(
      std::chrono::duration_cast<vx::Clock::Duration>(std::chrono::duration<double>(kVXOOMShareDelaySeconds)),
      [weak, recordId] {
        if (auto self = weak.lock()) self->shareMemoryRecordLog(recordId);
      });
}

void VXOOMTracker::shareMemoryRecordLog(const std::string& recordId) {
  auto top = vxTopViewController();
  if (!top) return;
  auto alert = vx::AlertController::alertControllerWithTitle(
      "FOOM Warning", "please share the memory record log to developer", vx::AlertControllerStyle::alert);
  std::weak_ptr<VXOOMTracker> weak = std::static_pointer_cast<VXOOMTracker>(shared_from_this());
  const auto path = allocStacksLogPathWithUUID(recordId);
  alert->addAction(vx::AlertAction::actionWithTitle("OK", vx::AlertActionStyle::defaultStyle,
                                                    [weak, path](vx::AlertAction&) {
                                                      if (auto self = weak.lock()) self->shareAction(path);
                                                    }));
  top->present(alert, true);
}

void VXOOMTracker::shareAction(const std::string& path) {
  if (!environment_.share) {
    VXLogInfo(kVXOOMMonitorLogTag, "no share sheet on this host; record kept at %s", path.c_str());
    return;
  }
  environment_.share(path, [path](bool completed) {
    if (!completed) return;
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
  });
}
