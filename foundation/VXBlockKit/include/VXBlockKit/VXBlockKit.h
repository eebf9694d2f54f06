#pragma once
// Block forms for arrays, associated values, delayed work, timers, action
// sheets, alert views, controls and taps.

#include "VXBlockKit/VXArrayBlocks.h"
#include "VXBlockKit/VXAssociatedValues.h"
#include "VXBlockKit/VXBlockAlerts.h"
#include "VXBlockKit/VXBlockTimer.h"
#include "VXBlockKit/VXControlBlocks.h"
#include "VXBlockKit/VXDelayedBlocks.h"
#include "VXBlockKit/VXSystemAlerts.h"
