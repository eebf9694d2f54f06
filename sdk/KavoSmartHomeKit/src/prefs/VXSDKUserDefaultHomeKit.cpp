#include "KavoSmartHomeKit/VXSDKUserDefault+HomeKit.h"

#include "KavoSmartBaseKit/KavoSmartUser.h"
#include "vx/sys/UserDefaults.h"

namespace {

bool signedIn() { return KavoSmartUser::sharedInstance()->isLogin(); }

}  // namespace

std::string VXSDKUserDefault_getPreKey(std::string_view key) {
  const auto uid = KavoSmartUser::sharedInstance()->uid();
  std::string out = uid.value_or(std::string());
  out += '_';
  out += key;
  return out;
}

vx::Value VXSDKUserDefault_getPreUserDefault(std::string_view key) {
  if (!signedIn()) return {};
  return vx::UserDefaults::standard()->objectForKey(VXSDKUserDefault_getPreKey(key));
}

void VXSDKUserDefault_setPreUserDefault(const vx::Value& value, std::string_view key) {
  if (!signedIn()) return;
  // setObject writes the suite's file before it returns.
  vx::UserDefaults::standard()->setObject(value, VXSDKUserDefault_getPreKey(key));
}

void VXSDKUserDefault_removePreUserDefault(std::string_view key) {
  if (!signedIn()) return;
  vx::UserDefaults::standard()->removeObjectForKey(VXSDKUserDefault_getPreKey(key));
}
