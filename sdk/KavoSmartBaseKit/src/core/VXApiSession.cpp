#include "core/VXApiSession.h"

#include "KavoSmartBaseKit/KavoApi.h"
#include "KavoSmartBaseKit/KavoUser.h"
#include "KavoSmartUtil/VXSDKUtil.h"
#include "vx/sys/Clock.h"
#include "vx/sys/UserDefaults.h"

VXApiSessionCredentials vxApiCurrentSession() {
  auto user = KavoUser::sharedInstance();
  if (!user) return {};
  std::string sid = user->sid().value_or("");
  std::string ecode = user->ecode().value_or("");
  if (sid.empty() || ecode.empty()) return {};
  return {std::move(sid), std::move(ecode)};
}

void vxApiInvalidateSession() {
  KavoUser::clearUserInfo();
  vxsdk_postNotificationName(kKavoSmartUserNotificationUserSessionInvalid);
}

void vxApiStoreServerTimestamp(double timestamp) {
  if (!(timestamp > 0)) return;
  auto defaults = vx::UserDefaults::standard();
  defaults->setDouble(timestamp - vx::Clock::shared()->wallTime().secondsSince1970, kVXSDKTimeOffsetKey);
  defaults->synchronize();
}
