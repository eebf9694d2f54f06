#pragma once
#include "KavoSmartMQTTChannelKit/KavoSmartMQTTChannel.h"
#include "KavoSmartMQTTChannelKit/KavoSmartMQTTChannelDelegate.h"
#include "KavoSmartMQTTChannelKit/KavoSmartMQTTChannelEngine.h"
#include "KavoSmartMQTTChannelKit/VXMQTTConfig.h"
#include "KavoSmartMQTTChannelKit/VXMQTTPublishModel.h"
#include "KavoSmartMQTTChannelKit/VXMQTTResponseModel.h"
