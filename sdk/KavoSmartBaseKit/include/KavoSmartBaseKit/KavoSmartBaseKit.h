#pragma once
// The SDK's base: configuration, session facade, cloud calls and its logger.
#include "KavoSmartBaseKit/KavoApi.h"
#include "KavoSmartBaseKit/KavoSmartSDK.h"
#include "KavoSmartBaseKit/KavoSmartUser.h"
#include "KavoSmartBaseKit/VXApiRequest.h"
#include "KavoSmartBaseKit/VXApiURLRequest.h"
#include "KavoSmartBaseKit/VXBatchApiRequest.h"
#include "KavoSmartBaseKit/VXSDKDevice.h"
#include "KavoSmartBaseKit/VXSDKLog.h"
