#include "KavoSmartBLEKit/KavoSmartBLEKit.h"

void KavoSmartBLEKit_registerFamilies() {
  // The registry keeps a class once, however often this runs.
  vxRegisterDeviceFamilyClass(VXBLEDevice::staticClass());
  vxRegisterDeviceFamilyClass(VXBeaconDevice::staticClass());
}
