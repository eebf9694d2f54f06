#include "VXLogLibrary/VXLogSettings.h"

#include <array>
#include <mutex>
#include <optional>

#include "VXLogKeyCrypto.h"
#include "vx/sys/Bundle.h"
#include "vx/sys/Sandbox.h"

namespace {

// The default log key, exclusive-or'ed with kLogKeyMask.
constexpr std::array<unsigned char, 17> kMaskedLogKey = {0x0a, 0x24, 0x6b, 0x37, 0x0d, 0x6e, 0x2c, 0x10, 0x31,
                                                         0x65, 0x0e, 0x28, 0x68, 0x06, 0x3f, 0x64, 0x00};
constexpr unsigned char kLogKeyMask = 0x5c;
constexpr std::size_t kLogKeyLength = 16;

std::mutex& keyMutex() {
  static std::mutex m;
  return m;
}
std::optional<std::string>& keyOverride() {
  static std::optional<std::string> key;
  return key;
}

}  // namespace

vx::LogFileRolling VXLogLibrarySettings::fileRolling() {
  vx::LogFileRolling rolling;
  rolling.maximumFileSize = 10 * 1024 * 1024;
  rolling.rollingFrequency = 60 * 60 * 24;
  rolling.maximumNumberOfLogFiles = 3;
  rolling.logFilesDiskQuota = 30 * 1024 * 1024;
  return rolling;
}

unsigned VXLogLibrarySettings::fileLevelMask() { return vx::kLogLevelInfo; }

std::filesystem::path VXLogLibrarySettings::logsDirectory() {
  auto caches = vx::Sandbox::caches();
  if (!caches.empty()) return caches / "Logs";
  std::error_code ec;
  return std::filesystem::temp_directory_path(ec) / "VXLogs";
}

std::string VXLogLibrarySettings::fileNamePrefix() {
  const auto identifier = vx::Bundle::main()->objectForInfoDictionaryKey("CFBundleIdentifier").asString();
  return (identifier.empty() ? std::string("vxsmart") : identifier) + " log";
}

std::string VXLogLibrarySettings::logKey() {
  {
    std::lock_guard lock(keyMutex());
    if (keyOverride()) return *keyOverride();
  }
  auto masked = kMaskedLogKey;
  return vxLogUnmaskKey(reinterpret_cast<char*>(masked.data()), kLogKeyMask);
}

bool VXLogLibrarySettings::setLogKey(std::string key) {
  if (key.size() != kLogKeyLength) return false;
  std::lock_guard lock(keyMutex());
  keyOverride() = std::move(key);
  return true;
}

void VXLogLibrarySettings::resetLogKey() {
  std::lock_guard lock(keyMutex());
  keyOverride().reset();
}
