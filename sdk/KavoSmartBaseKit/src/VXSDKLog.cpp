#include "KavoSmartBaseKit/VXSDKLog.h"

#include <cstdio>

#include "KavoSmartBaseKit/KavoSmartSDK.h"
#include "vx/runtime/Value.h"
#include "vx/sys/NotificationCenter.h"
#include "vx/sys/TextNumbers.h"

namespace {

// The option the application's log library sets to take the SDK's records.
constexpr std::string_view kLogToLibraryOption = "logToVXLogLibrary";

// Read as the other options are: texts such as "YES" or "1" count as on.
bool optionIsOn(const vx::Value& value) {
  return value.isString() ? vx::textBoolValue(value.asString()) : value.asBool();
}

}  // namespace

void vxSDKLog(unsigned level, const char* module, const char* file, const char* func, unsigned line,
              const char* format, ...) {
  if (!format) return;
  // Formatted before the route is chosen, so a record costs the same whether
  // it is kept or dropped.
  va_list args;
  va_start(args, format);
  std::string message = vxFormatLogMessage(format, args);
  va_end(args);

  const auto& sdk = KavoSmartSDK::sharedInstance();
  if (optionIsOn(sdk->valueForKey(kLogToLibraryOption))) {
    vx::Dictionary info;
    info["level"] = vx::Value(static_cast<std::int64_t>(level));
    info["module"] = vx::Value(std::string(module ? module : ""));
    info["file"] = vx::Value(std::string(file ? file : ""));
    info["func"] = vx::Value(std::string(func ? func : ""));
    info["line"] = vx::Value(static_cast<std::int64_t>(line));
    info["isSDK"] = vx::Value(true);
    info["message"] = vx::Value(std::move(message));
    vx::NotificationCenter::defaultCenter().post(std::string(kKavoSmartLogNotification), vx::Value(), std::move(info));
    return;
  }
  if (sdk->debugMode()) std::fprintf(stderr, "%s\n", message.c_str());
}

std::string vxSDKLogMasked(std::string_view secret) {
  if (secret.empty()) return "<empty>";
  return "<secret:" + std::to_string(secret.size()) + ">";
}
