#pragma once
// The SDK's own log call, shared by every SDK kit. Once the SDK option
// "logToVXLogLibrary" is YES, each record is posted synchronously, on the
// caller's thread, as the notification "KavoSmartLogNotification" (marked
// "isSDK" YES) for the application's log library; otherwise the bare message
// goes to standard error, and only in the SDK's debug mode.
//
// Levels: 0 debug, 1 info, 2 warning, 3 error (other values pass through).
// Secrets (app key and secret, passwords, tokens, session ids, ecodes) are
// never logged in the clear: log vxSDKLogMasked(secret) instead.

#include <cstdarg>
#include <string>
#include <string_view>

#include "VXLogMacro/VXLogMacro.h"

// A record without a format is no record.
void vxSDKLog(unsigned level, const char* module, const char* file, const char* func, unsigned line,
              const char* format, ...) __attribute__((format(printf, 6, 7)));

// What a log line may show of a secret: its length only ("<secret:12>", or
// "<empty>"), so that a reader can tell set from unset and nothing more.
std::string vxSDKLogMasked(std::string_view secret);

#define VXSDKLogDebug(module, ...) vxSDKLog(VXLogLevelDebug, module, __FILE__, __func__, __LINE__, __VA_ARGS__)
#define VXSDKLogInfo(module, ...) vxSDKLog(VXLogLevelInfo, module, __FILE__, __func__, __LINE__, __VA_ARGS__)
#define VXSDKLogWarn(module, ...) vxSDKLog(VXLogLevelWarning, module, __FILE__, __func__, __LINE__, __VA_ARGS__)
#define VXSDKLogError(module, ...) vxSDKLog(VXLogLevelError, module, __FILE__, __func__, __LINE__, __VA_ARGS__)
