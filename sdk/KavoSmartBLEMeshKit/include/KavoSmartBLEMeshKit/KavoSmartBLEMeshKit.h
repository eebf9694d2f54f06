#pragma once
// The mesh kit's device families.

#include "KavoSmartBLEMeshKit/KavoSmartBLEMeshDevice.h"
#include "KavoSmartBLEMeshKit/KavoSmartMeshTransport.h"
#include "KavoSmartBLEMeshKit/KavoSmartSIGMeshDevice.h"

// Load-time work of the kit: registers KavoSmartBLEMeshDevice and
// KavoSmartSIGMeshDevice as device families. Idempotent; the application
// calls it at load, tests in their set-up.
void KavoSmartBLEMeshKit_registerFamilies();
