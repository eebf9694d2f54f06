#include "VXLogLibrary/VXLoggerImpl.h"

#include <mutex>

#include "KavoSmartBaseKit/KavoSmartSDK.h"
#include "VXLogLibrary/VXLogFormatters.h"
#include "VXLogLibrary/VXLogLibraryImpl.h"
#include "VXLogLibrary/VXLogSettings.h"
#include "VXLogMacro/VXLogMacro.h"
#include "vx/log/Log.h"
#include "vx/sys/Clock.h"

namespace {

std::mutex& startMutex() {
  static std::mutex m;
  return m;
}
// The observer stays for the life of the process once the log has started.
vx::ObserverToken& notificationObserver() {
  static auto* token = new vx::ObserverToken();
  return *token;
}

vx::Value makeTag(std::string module, bool isSDK, bool consoleLog) {
  vx::Dictionary tag;
  tag["module"] = vx::Value(std::move(module));
  tag["isSDK"] = vx::Value(isSDK);
  tag["consoleLog"] = vx::Value(consoleLog);
  return vx::Value(std::move(tag));
}

template <class LoggerType, class FormatterType>
std::shared_ptr<LoggerType> firstLoggerWith() {
  for (const auto& attached : vx::Log::shared().allLoggers()) {
    auto logger = std::dynamic_pointer_cast<LoggerType>(attached.logger);
    if (logger && std::dynamic_pointer_cast<FormatterType>(logger->logFormatter())) return logger;
  }
  return nullptr;
}

}  // namespace

void VXLoggerImpl::load() { (void)VXLogLibraryRegisterClasses(); }

vx::Status VXLogLibraryRegisterClasses() {
  vx::Status result = vx::Ok{};
  auto& registry = vx::ClassRegistry::shared();
  for (const auto* cls : {&VXLoggerService::staticClass(), &VXLogLibraryImpl::staticClass(),
                          &VXLogLibraryTask::staticClass(), &VXLogLibraryProtocolImpl::staticClass()}) {
    if (auto status = registry.registerClass(*cls); !status.ok() && result.ok()) result = status;
  }
  KavoSmartSDK::sharedInstance()->setValue(vx::Value(true), kVXLogToVXLogLibraryOption);
  return result;
}

void VXLoggerImpl::startLog() {
  std::shared_ptr<vx::FileLogger> fileLogger;
  {
    std::lock_guard lock(startMutex());
    // Started once: a second start would write every record twice.
    if (notificationObserver().isRegistered()) return;
    fileLogger = std::make_shared<vx::FileLogger>(VXLogLibrarySettings::logsDirectory(),
                                                  VXLogLibrarySettings::fileNamePrefix());
    fileLogger->setLogFormatter(std::make_shared<VXEncryptedLogFormatter>());
    fileLogger->setRolling(VXLogLibrarySettings::fileRolling());
    vx::Log::shared().addLogger(fileLogger, VXLogLibrarySettings::fileLevelMask());
    notificationObserver() = vx::NotificationCenter::defaultCenter().addObserver(
        std::string(kKavoSmartLogNotification), &VXLoggerImpl::_logFromNotification);
  }
  VXLogDebug(kVXLogLibraryModuleName, "logsDirectory: %s", fileLogger->logsDirectory().c_str());
}

void VXLoggerImpl::logWithFlag(unsigned flag, const char* file, const char* function, unsigned line,
                               const vx::Value& params, const char* format, va_list* args) {
  vx::LogMessage record;
  record.message = args ? vxFormatLogMessage(format, *args) : std::string(format ? format : "");
  record.flag = flag;
  record.file = file ? file : "";
  record.function = function ? function : "";
  record.line = line;
  record.context = 0;
  record.tag = params;
  record.timestamp = vx::Clock::shared()->wallTime();
  vx::Log::shared().log(std::move(record));
}

std::shared_ptr<vx::FileLogger> VXLoggerImpl::getKavoFileLog() {
  return firstLoggerWith<vx::FileLogger, VXEncryptedLogFormatter>();
}

std::shared_ptr<vx::ConsoleLogger> VXLoggerImpl::getKavoConsoleLog() {
  return firstLoggerWith<vx::ConsoleLogger, VXConsoleLogFormatter>();
}

std::shared_ptr<vx::FileLogger> VXLoggerImpl::getDebugFileLog() {
  return firstLoggerWith<vx::FileLogger, VXPlainLogFormatter>();
}

void VXLoggerImpl::_logFromNotification(const vx::Notification& notification) {
  const auto& info = notification.userInfo;
  auto field = [&info](std::string_view key) -> const vx::Value& {
    auto it = info.find(key);
    return it == info.end() ? vx::Value::null() : it->second;
  };
  // Debug records are posted by every module and written by none of the
  // loggers attached at start: drop them before building the record.
  const unsigned flag = vxLogFlagForLevel(field("level").asInt(0));
  if (!vx::Log::shared().admits(flag)) return;
  const vx::Value& console = field("consoleLog");
  auto tag = makeTag(field("module").asString(), field("isSDK").asBool(), console.isNull() || console.asBool(true));
  // The message was formatted by the sender: pass it as the format with no
  // arguments, so a "%" in it is written as it is.
  logWithFlag(flag, field("file").asString().c_str(),
              field("func").asString().c_str(), static_cast<unsigned>(field("line").asInt(0)), tag,
              field("message").asString().c_str(), nullptr);
}

void VXLoggerImpl::resetForTesting() {
  std::lock_guard lock(startMutex());
  notificationObserver().remove();
  vx::Log::shared().flush();
  vx::Log::shared().removeAllLoggers();
}

void VXLoggerService::logWithLevel(unsigned level, const char* module, const char* file, const char* function,
                                   unsigned line, const char* format, ...) {
  if (!format) return;
  va_list args;
  va_start(args, format);
  VXLoggerImpl::logWithFlag(vxLogFlagForLevel(level), file, function, line, makeTag(module ? module : "", false, true),
                            format, &args);
  va_end(args);
}

void VXLoggerService::uploadLogWithSuccess(VXLogUploadSuccess success, VXLogUploadFailure failure) {
  VXLogLibraryProtocolImpl().uploadLogFileWithSuccess(std::move(success), std::move(failure));
}
