#pragma once
// The one log call of every module. A caller never links the log library:
// vxLog posts each record as the notification "KavoSmartLogNotification" and
// the library, once started, writes what it receives. Without the library the
// record is dropped.
#include <cstdarg>
#include <string>
#include <string_view>

// Name of the notification that carries one log record; its user info holds
// "level", "module", "file", "func", "line", "isSDK", "message" and optionally
// "consoleLog".
inline constexpr std::string_view kKavoSmartLogNotification = "KavoSmartLogNotification";

// Levels: 0 debug, 1 info, 2 warning, 3 error; any other value counts as debug.
enum VXLogLevel : unsigned { VXLogLevelDebug = 0, VXLogLevelInfo = 1, VXLogLevelWarning = 2, VXLogLevelError = 3 };

// module may be null or empty; file and func are the caller's source path and
// function name. format is a printf format; a null format logs nothing. When
// the log library is not part of the program (no class VXLoggerService is
// registered) the record is dropped.
void vxLog(unsigned level, const char* module, const char* file, const char* func, unsigned line, const char* format, ...)
    __attribute__((format(printf, 6, 7)));
void vxLogv(unsigned level, const char* module, const char* file, const char* func, unsigned line, const char* format,
            va_list args) __attribute__((format(printf, 6, 0)));

// Forgets that the log library was found (tests that register and reset
// classes).
void vxLogResetLibraryCheckForTesting();

// Formats a printf format with its arguments into a string (empty on a null
// format).
std::string vxFormatLogMessage(const char* format, va_list args) __attribute__((format(printf, 1, 0)));

#define VXLogDebug(module, ...) vxLog(VXLogLevelDebug, module, __FILE__, __func__, __LINE__, __VA_ARGS__)
#define VXLogInfo(module, ...) vxLog(VXLogLevelInfo, module, __FILE__, __func__, __LINE__, __VA_ARGS__)
#define VXLogWarn(module, ...) vxLog(VXLogLevelWarning, module, __FILE__, __func__, __LINE__, __VA_ARGS__)
#define VXLogError(module, ...) vxLog(VXLogLevelError, module, __FILE__, __func__, __LINE__, __VA_ARGS__)
