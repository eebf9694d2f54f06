#pragma once
// The push operations of KavoSmartSDK: its push service (made on first use
// and kept for the process) and the push switch calls forwarded to it. The
// application and the settings screens reach the push switches only here.

#include <memory>

#include "KavoSmartBaseKit/KavoSmartSDK.h"
#include "KavoSmartBaseKit/VXPushService.h"

// The SDK's push service. Getting it also hands the SDK's token
// registration to it (KavoSmartSDK::setPushTokenRegistration), so tokens the
// application gives the SDK from then on are registered; the application
// calls this once at launch.
std::shared_ptr<VXPushService> KavoSmartSDK_pushService(KavoSmartSDK& sdk);

// Forwarded unchanged, except that the phone's push switch getter answers a
// boolean: true exactly when the result's "isPushEnable" is the integer 1.
void KavoSmartSDK_getPushStatusWithSuccess(KavoSmartSDK& sdk, VXPushBoolSuccess success, VXPushFailure failure);
void KavoSmartSDK_setPushStatusWithStatus(KavoSmartSDK& sdk, bool status, VXPushSuccess success,
                                          VXPushFailure failure);
void KavoSmartSDK_getDevicePushStatusWithSuccess(KavoSmartSDK& sdk, VXPushBoolSuccess success,
                                                 VXPushFailure failure);
void KavoSmartSDK_setDevicePushStatusWithStauts(KavoSmartSDK& sdk, bool status, VXPushSuccess success,
                                                VXPushFailure failure);
void KavoSmartSDK_getFamilyPushStatusWithSuccess(KavoSmartSDK& sdk, VXPushBoolSuccess success,
                                                 VXPushFailure failure);
void KavoSmartSDK_setFamilyPushStatusWithStauts(KavoSmartSDK& sdk, bool status, VXPushSuccess success,
                                                VXPushFailure failure);
void KavoSmartSDK_getNoticePushStatusWithSuccess(KavoSmartSDK& sdk, VXPushBoolSuccess success,
                                                 VXPushFailure failure);
void KavoSmartSDK_setNoticePushStatusWithStauts(KavoSmartSDK& sdk, bool status, VXPushSuccess success,
                                                VXPushFailure failure);
void KavoSmartSDK_getMarketingPushStatusWithSuccess(KavoSmartSDK& sdk, VXPushBoolSuccess success,
                                                    VXPushFailure failure);
void KavoSmartSDK_setMarketingPushStatusWithStauts(KavoSmartSDK& sdk, bool status, VXPushSuccess success,
                                                   VXPushFailure failure);

// Drops the kept push service (tests).
void KavoSmartSDK_resetPushServiceForTesting();
