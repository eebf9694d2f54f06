#include "VXLogLibrary/VXLogLibraryImpl.h"

#include "VXLogLibrary/VXLogFormatters.h"
#include "VXLogLibrary/VXLogSettings.h"
#include "VXLogLibrary/VXLoggerImpl.h"
#include "VXLogLibrary/VXLoggerUploadService.h"
#include "VXLogNeighbours.h"
#include "VXModuleManager/VXLaunchTaskService.h"
#include "VXModuleManager/VXModuleLoader.h"
#include "vx/sys/FileUtil.h"
#include "vx/sys/UserDefaults.h"

namespace {

constexpr std::int64_t kLogLibraryTaskPriority = 1001;

}  // namespace

void VXLogLibraryImpl::defineClass(vx::ClassBuilder<VXLogLibraryImpl>& c) {
  c.adopts(VXModuleLaunchTasksProtocol::kProtocolName).adopts(VXModuleServicesProtocol::kProtocolName);
  c.method("registLaunchTasks", [](VXLogLibraryImpl&, const vx::Array&) {
    return vx::Value::array({vxClassValue(VXLogLibraryTask::staticClass())});
  });
  c.method("registModuleServices", [](VXLogLibraryImpl&, const vx::Array&) {
    return vx::Value::array({vx::Value(vxServiceInfo<VXLogLibraryProtocol, VXLogLibraryProtocolImpl>())});
  });
}

void VXLogLibraryTask::defineClass(vx::ClassBuilder<VXLogLibraryTask>& c) {
  c.adopts(VXLaunchTaskProtocol::kProtocolName);
  c.classValue("runMode", vx::Value(static_cast<std::int64_t>(kVXLaunchTaskRunModeSerialMain)));
  c.classValue("priority", vx::Value(kLogLibraryTaskPriority));
  c.method("start", &VXLogLibraryTask::start);
}

void VXLogLibraryTask::start() { VXLoggerImpl::startLog(); }

void VXLogLibraryProtocolImpl::defineClass(vx::ClassBuilder<VXLogLibraryProtocolImpl>& c) {
  c.adopts<VXLogLibraryProtocol>();
  c.method("getAlertContent", &VXLogLibraryProtocolImpl::getAlertContent);
  c.method("changeAndSaveConsoleLogLevel:", &VXLogLibraryProtocolImpl::changeAndSaveConsoleLogLevel);
  c.method("getAllLogString", &VXLogLibraryProtocolImpl::getAllLogString);
}

std::string VXLogLibraryProtocolImpl::getAlertContent() { return vxLogAlertContent(vxLogGatherAlertFacts()); }

void VXLogLibraryProtocolImpl::uploadLogFileWithSuccess(VXLogUploadSuccess success, VXLogUploadFailure failure) {
  std::make_shared<VXLoggerUploadService>()->uploadLogWithSuccess(std::move(success), std::move(failure));
}

void VXLogLibraryProtocolImpl::changeAndSaveConsoleLogLevel(std::int64_t level) {
  if (auto console = VXLoggerImpl::getKavoConsoleLog()) {
    if (auto formatter = std::dynamic_pointer_cast<VXConsoleLogFormatter>(console->logFormatter())) {
      formatter->setConsoleVXLoggerLevel(level);
    }
  }
  vx::UserDefaults::standard()->setInteger(level, kVXLogCustomLevel);
}

std::string VXLogLibraryProtocolImpl::getAllLogString() {
  auto logger = VXLoggerImpl::getDebugFileLog();
  if (!logger) return {};
  const auto files = logger->sortedLogFilePaths();
  std::string all;
  for (auto it = files.rbegin(); it != files.rend(); ++it) {
    if (auto text = vx::readTextFile(*it); text.ok()) all += text.value();
  }
  return all;
}

std::optional<std::vector<std::string>> VXLogLibraryProtocolImpl::getDebugLogPaths() {
  auto logger = VXLoggerImpl::getDebugFileLog();
  if (!logger) return std::nullopt;
  std::vector<std::string> paths;
  for (const auto& path : logger->sortedLogFilePaths()) paths.push_back(path.string());
  return paths;
}
