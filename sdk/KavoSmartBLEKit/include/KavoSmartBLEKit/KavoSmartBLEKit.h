#pragma once
// The Bluetooth LE kit's device families.

#include "KavoSmartBLEKit/VXBLEDevice.h"
#include "KavoSmartBLEKit/VXBLEDeviceTransport.h"
#include "KavoSmartBLEKit/VXBeaconDevice.h"

// Load-time work of the kit: registers VXBLEDevice and VXBeaconDevice as
// device families (and by class name). Idempotent; the application calls it
// at load, tests in their set-up.
void KavoSmartBLEKit_registerFamilies();
