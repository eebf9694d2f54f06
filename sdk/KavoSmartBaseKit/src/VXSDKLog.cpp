#include "KavoSmartBaseKit/VXSDKLog.h"

#include <cstdio>

#include "KavoSmartBaseKit/KavoSmartSDK.h"
#include "vx/runtime/Value.h"
#include "vx/sys/NotificationCenter.h"

void vxSDKLog(unsigned level, const char* module, const char* file, const char* func, unsigned line,
              const char* format, ...) {
  const auto& sdk = KavoSmartSDK::sharedInstance();
  const bool toLibrary = sdk->valueForKey("logToVXLogLibrary").asBool();
  if (!toLibrary && !sdk->debugMode()) return;

  va_list args;
  va_start(args, format);
  std::string message = vxFormatLogMessage(format, args);
  va_end(args);

  if (!toLibrary) {
    std::fprintf(stderr, "[%s] %s\n", module ? module : "", message.c_str());
    return;
  }
  vx::Dictionary info;
  info["level"] = vx::Value(static_cast<std::int64_t>(level));
  info["module"] = vx::Value(std::string(module ? module : ""));
  info["file"] = vx::Value(std::string(file ? file : ""));
  info["func"] = vx::Value(std::string(func ? func : ""));
  info["line"] = vx::Value(static_cast<std::int64_t>(line));
  info["isSDK"] = vx::Value(true);
  info["message"] = vx::Value(std::move(message));
  vx::NotificationCenter::defaultCenter().post(std::string(kKavoSmartLogNotification), vx::Value(), std::move(info));
}
