#pragma once
// The maker's utility library as the SDK kits use it. The library proper is
// closed; this is our own stand-in, sized by what the kits call.

#include "KavoSmartUtil/KavoSmartReachability.h"
#include "KavoSmartUtil/VXSDKCrypto.h"
#include "KavoSmartUtil/VXSDKFile.h"
#include "KavoSmartUtil/VXSDKLogUtils.h"
#include "KavoSmartUtil/VXSDKNotification.h"
#include "KavoSmartUtil/VXSDKSafeContainers.h"
#include "KavoSmartUtil/VXSDKUtil.h"
#include "KavoSmartUtil/VXSDKValue.h"
