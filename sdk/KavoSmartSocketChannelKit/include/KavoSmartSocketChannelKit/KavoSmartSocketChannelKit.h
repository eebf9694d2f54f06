#pragma once
#include "KavoSmartSocketChannelKit/KavoSmartSocketChannel.h"
#include "KavoSmartSocketChannelKit/KavoSmartSocketChannelDelegate.h"
#include "KavoSmartSocketChannelKit/KavoSmartSocketChannelEngine.h"
#include "KavoSmartSocketChannelKit/KavoSmartSocketReadModel.h"
#include "KavoSmartSocketChannelKit/KavoSmartSocketWriteModel.h"
