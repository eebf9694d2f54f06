#include "KavoSmartDeviceCoreKit/VXDeviceCoreError.h"

#include "KavoSmartUtil/VXSDKUtil.h"

vx::Error vxDeviceCoreError(std::int64_t code, const char* textKey) {
  return vx::Error(kVXDeviceCoreKitErrorDomain, code, vxsdk_localizedStringForKey(textKey ? textKey : ""));
}
