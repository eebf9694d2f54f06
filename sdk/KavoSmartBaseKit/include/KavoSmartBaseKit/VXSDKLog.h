#pragma once
// The SDK's own log call. Once the SDK option "logToVXLogLibrary" is YES,
// each record is posted as the notification "KavoSmartLogNotification"
// (marked "isSDK" YES) for the application's log library; otherwise the
// message goes to standard error, and only in the SDK's debug mode.
// Secrets (app key and secret, tokens, session ids) are never logged.

#include <cstdarg>

#include "VXLogMacro/VXLogMacro.h"

void vxSDKLog(unsigned level, const char* module, const char* file, const char* func, unsigned line,
              const char* format, ...) __attribute__((format(printf, 6, 7)));

#define VXSDKLogDebug(module, ...) vxSDKLog(VXLogLevelDebug, module, __FILE__, __func__, __LINE__, __VA_ARGS__)
#define VXSDKLogInfo(module, ...) vxSDKLog(VXLogLevelInfo, module, __FILE__, __func__, __LINE__, __VA_ARGS__)
#define VXSDKLogWarn(module, ...) vxSDKLog(VXLogLevelWarning, module, __FILE__, __func__, __LINE__, __VA_ARGS__)
#define VXSDKLogError(module, ...) vxSDKLog(VXLogLevelError, module, __FILE__, __func__, __LINE__, __VA_ARGS__)
