#include "KavoSmartUtil/KavoSmartUtil.h"

#include <sys/utsname.h>

#include <mutex>

#include "vx/crypto/Digest.h"
#include "vx/crypto/Hex.h"

std::string vxsdk_md5String(std::string_view text) {
  auto digest = vx::crypto::md5(vx::crypto::bytesOf(text));
  // MD5 over memory cannot fail short of the crypto library being unusable;
  // an empty name then makes any store open fail visibly instead of sharing one.
  if (!digest.ok()) return {};
  return vx::crypto::hexEncode(digest.value());
}

namespace {

std::mutex& deviceNameMutex() {
  static std::mutex mutex;
  return mutex;
}

std::string& deviceNameSetting() {
  static std::string name;
  return name;
}

std::string hostDeviceName() {
  utsname info{};
  if (uname(&info) != 0) return "Linux";
  std::string name = info.sysname;
  if (info.machine[0] != '\0') name += std::string(" ") + info.machine;
  return name;
}

}  // namespace

std::string vxsdk_deviceNameString() {
  std::lock_guard lock(deviceNameMutex());
  if (deviceNameSetting().empty()) deviceNameSetting() = hostDeviceName();
  return deviceNameSetting();
}

void vxsdk_setDeviceNameString(std::string name) {
  std::lock_guard lock(deviceNameMutex());
  deviceNameSetting() = std::move(name);
}
