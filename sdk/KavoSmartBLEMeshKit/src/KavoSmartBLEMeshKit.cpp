#include "KavoSmartBLEMeshKit/KavoSmartBLEMeshKit.h"

void KavoSmartBLEMeshKit_registerFamilies() {
  // The registry keeps a class once, however often this runs.
  vxRegisterDeviceFamilyClass(KavoSmartBLEMeshDevice::staticClass());
  vxRegisterDeviceFamilyClass(KavoSmartSIGMeshDevice::staticClass());
}
