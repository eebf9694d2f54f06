#include "KavoSmartUtil/VXSDKNotification.h"

#include "KavoSmartUtil/VXSDKUtil.h"

void VXSDKNotification::vxsdk_postNotificationName(std::string name) {
  ::vxsdk_postNotificationName(std::move(name));
}
