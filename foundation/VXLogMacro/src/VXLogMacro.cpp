#include "VXLogMacro/VXLogMacro.h"

#include <algorithm>
#include <atomic>
#include <cstdio>

#include "vx/log/LogMessage.h"
#include "vx/runtime/Class.h"
#include "vx/runtime/Value.h"
#include "vx/sys/NotificationCenter.h"

namespace {

// Whether the log library is part of the program: its class VXLoggerService
// is registered. Classes are registered explicitly at start-up, so a miss is
// asked again (a lookup under a shared lock, cheaper than the record); once
// found, the answer stays for the process.
std::atomic<bool> gLibraryFound{false};

bool logLibraryPresent() {
  if (gLibraryFound.load(std::memory_order_relaxed)) return true;
  if (!vx::ClassRegistry::shared().classNamed("VXLoggerService")) return false;
  gLibraryFound.store(true, std::memory_order_relaxed);
  return true;
}

}  // namespace

void vxLogResetLibraryCheckForTesting() { gLibraryFound.store(false, std::memory_order_relaxed); }

// Only what a record keeps is ever built: the measuring pass writes nothing,
// and a message past the log system's bound (a whole server answer, a dump)
// is formatted up to the bound and cut as the log system cuts, with the note
// of its full length.
std::string vxFormatLogMessage(const char* format, va_list args) {
  if (!format) return {};
  va_list measure;
  va_copy(measure, args);
  const int length = std::vsnprintf(nullptr, 0, format, measure);
  va_end(measure);
  if (length <= 0) return {};
  const auto fullLength = static_cast<std::size_t>(length);
  std::string text(std::min(fullLength, vx::kLogMessageMaxBytes) + 1, '\0');  // room for the ending 0
  va_list fill;
  va_copy(fill, args);
  std::vsnprintf(text.data(), text.size(), format, fill);
  va_end(fill);
  text.pop_back();
  if (fullLength > text.size()) return vx::boundedLogMessage(text, fullLength);
  return text;
}

void vxLogv(unsigned level, const char* module, const char* file, const char* func, unsigned line, const char* format,
            va_list args) {
  if (!format || !logLibraryPresent()) return;
  vx::Dictionary info;
  info["level"] = vx::Value(static_cast<int64_t>(level));
  info["module"] = vx::Value(std::string(module ? module : ""));
  info["file"] = vx::Value(std::string(file ? file : ""));
  info["func"] = vx::Value(std::string(func ? func : ""));
  info["line"] = vx::Value(static_cast<int64_t>(line));
  info["isSDK"] = vx::Value(false);
  info["message"] = vx::Value(vxFormatLogMessage(format, args));
  vx::NotificationCenter::defaultCenter().post(std::string(kKavoSmartLogNotification), vx::Value(), std::move(info));
}

void vxLog(unsigned level, const char* module, const char* file, const char* func, unsigned line, const char* format,
           ...) {
  va_list args;
  va_start(args, format);
  vxLogv(level, module, file, func, line, format, args);
  va_end(args);
}
