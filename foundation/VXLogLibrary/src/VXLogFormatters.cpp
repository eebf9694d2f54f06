#include "VXLogLibrary/VXLogFormatters.h"

#include <cmath>
#include <cstdio>

#include "VXLogKeyCrypto.h"
#include "VXLogLibrary/VXLogSettings.h"
#include "vx/log/CivilTime.h"
#include "vx/runtime/Json.h"
#include "vx/sys/TimeZone.h"
#include "vx/sys/UserDefaults.h"

unsigned vxLogFlagForLevel(std::int64_t level) {
  switch (level) {
    case 1:
      return vx::kLogFlagInfo;
    case 2:
      return vx::kLogFlagWarning;
    case 3:
      return vx::kLogFlagError;
    default:
      return vx::kLogFlagDebug;
  }
}

// ---- console line

VXConsoleLogFormatter::VXConsoleLogFormatter() {
  setConsoleVXLoggerLevel(vx::UserDefaults::standard()->integerForKey(kVXLogCustomLevel));
}

void VXConsoleLogFormatter::setConsoleVXLoggerLevel(std::int64_t level) {
  consoleLevel_.store(vxLogFlagForLevel(level), std::memory_order_relaxed);
}

std::optional<std::string> VXConsoleLogFormatter::formatLogMessage(const vx::LogMessage& message) {
  if (const auto* console = message.tag.find("consoleLog"); console && !console->asBool(true)) return std::nullopt;
  if (static_cast<std::int64_t>(message.flag) > consoleLevel()) return std::nullopt;
  return getFormatLogMessage(message);
}

std::string VXConsoleLogFormatter::getFormatLogMessage(const vx::LogMessage& message) {
  std::string line = getDateStringWithMessage(message);
  line += " [";
  line += getFlagStringWithMessage(message);
  line += "] <";
  line += getModuleStringWithMessage(message);
  line += "> ";
  line += message.message;
  return line;
}

std::string VXConsoleLogFormatter::getDateStringWithMessage(const vx::LogMessage& message) {
  const auto offset = vx::TimeZone::local().secondsFromGMT(message.timestamp);
  const auto t = vx::civilTimeFromDate(message.timestamp, offset);
  char text[48];
  std::snprintf(text, sizeof text, "%d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                t.second);
  return text;
}

std::string_view VXConsoleLogFormatter::getFlagStringWithMessage(const vx::LogMessage& message) {
  switch (message.flag) {
    case vx::kLogFlagDebug:
      return "DEBUG";
    case vx::kLogFlagInfo:
      return "INFO";
    case vx::kLogFlagWarning:
      return "WARN";
    case vx::kLogFlagError:
      return "ERROR";
    default:
      return "OTHER";
  }
}

std::string VXConsoleLogFormatter::getModuleStringWithMessage(const vx::LogMessage& message) {
  if (message.tag.isDictionary()) {
    if (const auto* module = message.tag.find("module"); module && module->isString() && !module->asString().empty()) {
      return module->asString();
    }
  }
  return "OtherModule";
}

std::optional<std::string> VXPlainLogFormatter::formatLogMessage(const vx::LogMessage& message) {
  return VXConsoleLogFormatter::getFormatLogMessage(message);
}

// ---- encrypted record

std::optional<std::string> VXEncryptedLogFormatter::formatLogMessage(const vx::LogMessage& message) {
  return _encryptString(_formatLog(message));
}

std::string VXEncryptedLogFormatter::aesKey() {
  std::call_once(keyOnce_, [this] { aesKey_ = VXLogLibrarySettings::logKey(); });
  return aesKey_;
}

std::string VXEncryptedLogFormatter::_formatLog(const vx::LogMessage& message) {
  vx::Dictionary record;
  record["payload"] = vx::Value::array({vx::Value::dict({{"func", vx::Value(message.function)}}),
                                        vx::Value::dict({{"log", vx::Value(message.message)}})});
  record["timestamp"] = vx::Value(static_cast<std::int64_t>(std::floor(message.timestamp.secondsSince1970)));
  record["level"] = vx::Value(VXConsoleLogFormatter::getFlagStringWithMessage(message));
  record["module"] = vx::Value(VXConsoleLogFormatter::getModuleStringWithMessage(message));
  return vx::toJson(vx::Value(std::move(record)));
}

std::string VXEncryptedLogFormatter::_encryptString(std::string_view text) {
  return vxLogAES128EncryptToHex(text, aesKey());
}
