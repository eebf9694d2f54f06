#pragma once
// The entry into the logging system: start-up of the file logger, the
// observer of the log notification, and the class-level logger API.

#include <cstdarg>
#include <memory>

#include "VXLogLibrary/VXLogLibraryProtocol.h"
#include "vx/log/FileLogger.h"
#include "vx/log/Logger.h"
#include "vx/runtime/Class.h"
#include "vx/sys/NotificationCenter.h"

class VXLoggerImpl {
 public:
  VXLoggerImpl() = delete;

  // What the library does when the program is loaded, before the
  // application starts: registers its classes (so vxLog finds the library)
  // and asks the SDK to post its records here.
  static void load();

  // Attaches the encrypted file logger (mask 7), observes the log
  // notification and logs the logs directory.
  static void startLog();

  // Makes one record and hands it to the logging system. The message is the
  // format filled with `args` when given, else the format itself (so text
  // that was formatted once is never formatted again).
  static void logWithFlag(unsigned flag, const char* file, const char* function, unsigned line,
                          const vx::Value& params, const char* format, va_list* args);

  static std::shared_ptr<vx::FileLogger> getKavoFileLog();
  static std::shared_ptr<vx::ConsoleLogger> getKavoConsoleLog();
  static std::shared_ptr<vx::FileLogger> getDebugFileLog();

  // The observer of "KavoSmartLogNotification".
  static void _logFromNotification(const vx::Notification& notification);

  // Detaches every logger and the observer.
  static void resetForTesting();
};

// The library's start-up work, as the application's list of module
// registrations expects it: registers the classes and sets the SDK option
// (what VXLoggerImpl::load does), answering the first registration error.
vx::Status VXLogLibraryRegisterClasses();

// A small class-level logger API; its class being registered is also how
// vxLog knows the library is part of the build.
class VXLoggerService : public vx::Object {
  VX_DECLARE_CLASS(VXLoggerService, vx::Object)
 public:
  // One record straight to the logging system (no notification): module tag
  // (empty when null), "isSDK" NO, "consoleLog" YES. A null format writes
  // nothing.
  static void logWithLevel(unsigned level, const char* module, const char* file, const char* function,
                           unsigned line, const char* format, ...) __attribute__((format(printf, 6, 7)));
  // The same upload as the service's uploadLogFileWithSuccess.
  static void uploadLogWithSuccess(VXLogUploadSuccess success, VXLogUploadFailure failure);
};
