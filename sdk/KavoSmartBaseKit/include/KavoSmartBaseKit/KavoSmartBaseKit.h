#pragma once
// The SDK's base: configuration, session facade, cloud calls and its logger.
#include "KavoSmartBaseKit/KavoSmartSDK.h"
#include "KavoSmartBaseKit/KavoSmartUser.h"
#include "KavoSmartBaseKit/VXApiRequest.h"
#include "KavoSmartBaseKit/VXSDKDevice.h"
#include "KavoSmartBaseKit/VXSDKLog.h"
