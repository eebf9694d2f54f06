#include "KavoSmartUtil/VXSDKUtil.h"

#include <sys/utsname.h>

#include <atomic>
#include <charconv>
#include <cstdio>
#include <mutex>

#include "vx/crypto/Random.h"
#include "vx/sys/Bundle.h"
#include "vx/sys/Clock.h"
#include "vx/sys/DispatchQueue.h"
#include "vx/sys/Locale.h"
#include "vx/sys/NotificationCenter.h"
#include "vx/sys/Random.h"
#include "vx/sys/UserDefaults.h"

vx::Error vxsdk_errorWithCodeString(std::string_view codeText, std::string_view errorMsg) {
  std::int64_t code = 0;
  std::string_view digits = codeText;
  while (!digits.empty() && digits.front() == ' ') digits.remove_prefix(1);
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), code);
  if (ec != std::errc() || end != digits.data() + digits.size()) code = 0;
  vx::Error error(kVXSDKErrorDomain, code, std::string(errorMsg));
  error.setUserInfo(kVXSDKErrorCodeTextKey, vx::Value(std::string(codeText)));
  return error;
}

vx::Error vxsdk_errorWithErrorCode(std::int64_t code, std::string_view errorMsg) {
  return vx::Error(kVXSDKErrorDomain, code, std::string(errorMsg));
}

void vxsdk_postNotificationName(std::string name, vx::Value object, vx::Dictionary userInfo) {
  vx::NotificationCenter::defaultCenter().post(std::move(name), std::move(object), std::move(userInfo));
}

void vxsdk_dispatch_async_on_main_thread(std::function<void()> block) {
  if (block) vx::DispatchQueue::main()->async(std::move(block));
}

void vxsdk_dispatch_async_on_default_global_thread(std::function<void()> block) {
  if (block) vx::DispatchQueue::global()->async(std::move(block));
}

vx::Value vxsdk_getUserDefault(std::string_view key) { return vx::UserDefaults::standard()->objectForKey(key); }

void vxsdk_setUserDefault(vx::Value value, std::string_view key) {
  if (value.isNull()) {
    vxsdk_removeUserDefault(key);
    return;
  }
  vx::UserDefaults::standard()->setObject(std::move(value), key);
}

void vxsdk_removeUserDefault(std::string_view key) { vx::UserDefaults::standard()->removeObjectForKey(key); }

double vxsdk_serverTimeIntervalSince1970() {
  return vx::Clock::shared()->wallTime().secondsSince1970 +
         vx::UserDefaults::standard()->doubleForKey(kVXSDKTimeOffsetKey);
}

std::string vxsdk_generateUUID() {
  std::uint8_t bytes[16] = {};
  if (!vx::crypto::fillRandom(bytes).ok()) return {};
  bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4
  bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
  char text[37];
  std::snprintf(text, sizeof text, "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X", bytes[0],
                bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8], bytes[9], bytes[10],
                bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
  return text;
}

namespace {

struct SystemInfo {
  std::mutex mutex;
  std::string systemName, systemVersion, model, deviceName;
};

SystemInfo& systemInfo() {
  static SystemInfo info;
  return info;
}

utsname hostInfo() {
  utsname info{};
  if (uname(&info) != 0) std::snprintf(info.sysname, sizeof info.sysname, "Linux");
  return info;
}

std::string orHost(const std::string& setting, const char* host) { return setting.empty() ? std::string(host) : setting; }

std::atomic<VXSDKProcessRole> processRole{VXSDKProcessRole::HostApp};

}  // namespace

std::string vxsdk_systemName() {
  std::lock_guard lock(systemInfo().mutex);
  return orHost(systemInfo().systemName, hostInfo().sysname);
}

std::string vxsdk_systemVersion() {
  std::lock_guard lock(systemInfo().mutex);
  return orHost(systemInfo().systemVersion, hostInfo().release);
}

std::string vxsdk_model() {
  std::lock_guard lock(systemInfo().mutex);
  return orHost(systemInfo().model, hostInfo().machine);
}

std::string vxsdk_deviceNameString() {
  std::lock_guard lock(systemInfo().mutex);
  if (!systemInfo().deviceName.empty()) return systemInfo().deviceName;
  const utsname host = hostInfo();
  std::string name = host.sysname;
  if (host.machine[0] != '\0') name += std::string(" ") + host.machine;
  return name;
}

void vxsdk_setSystemInfo(std::string systemName, std::string systemVersion, std::string model) {
  std::lock_guard lock(systemInfo().mutex);
  systemInfo().systemName = std::move(systemName);
  systemInfo().systemVersion = std::move(systemVersion);
  systemInfo().model = std::move(model);
}

void vxsdk_setDeviceNameString(std::string name) {
  std::lock_guard lock(systemInfo().mutex);
  systemInfo().deviceName = std::move(name);
}

void vxsdk_setProcessRole(VXSDKProcessRole kind) { processRole = kind; }
bool vxsdk_isHostApp() { return processRole == VXSDKProcessRole::HostApp; }
bool vxsdk_isAppExtension() { return processRole != VXSDKProcessRole::HostApp; }
bool vxsdk_isWatchKitExtension() { return processRole == VXSDKProcessRole::WatchKitExtension; }

std::string vxsdk_getISOcountryCode() { return vx::Locale::current().countryCode(); }

std::vector<std::string> vxsdk_getAppleLanguages() { return vx::Locale::preferredLanguages(); }

namespace {

std::vector<std::uint64_t> versionNumbers(std::string_view version) {
  std::vector<std::uint64_t> numbers;
  while (true) {
    const auto dot = version.find('.');
    const std::string_view part = version.substr(0, dot);
    std::uint64_t n = 0;
    std::from_chars(part.data(), part.data() + part.size(), n);  // a part that is not a number counts 0
    numbers.push_back(n);
    if (dot == std::string_view::npos) break;
    version.remove_prefix(dot + 1);
  }
  while (numbers.size() > 1 && numbers.back() == 0) numbers.pop_back();
  return numbers;
}

}  // namespace

bool vxsdk_compareVesionWithDeviceVersion(std::string_view deviceVersion, std::string_view appVersion) {
  if (deviceVersion.empty()) return false;
  return versionNumbers(deviceVersion) >= versionNumbers(appVersion);
}

std::int64_t vxsdk_randomIntBetweenMin(std::int64_t min, std::int64_t max) {
  if (max < min) std::swap(min, max);
  return vx::Random::shared()->uniformInt(min, max);
}

std::string vxsdk_urlEncodeString(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size() * 3);
  for (unsigned char c : text) {
    const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                            c == '.' || c == '_' || c == '~';
    if (unreserved) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0x0F];
    }
  }
  return out;
}

std::string vxsdk_localizedStringForKey(std::string_view key, std::string_view value, std::string_view table) {
  // A distinct marker tells "not in this table" from a found text.
  static constexpr std::string_view kMissing = "\x01vxsdk-missing\x01";
  const std::string_view tableName = table.empty() ? std::string_view("Localizable") : table;
  for (const auto& bundle : {vx::Bundle::bundleNamed("KavoSmartBaseKit"), vx::Bundle::main()}) {
    if (!bundle) continue;
    std::string text = bundle->localizedString(key, kMissing, tableName);
    if (text != kMissing) return text;
  }
  return std::string(value.empty() ? key : value);
}
