#include "vx/loc/LocationManager.h"

namespace vx {

void LocationManager::requestWhenInUseAuthorization() { whenInUseRequested_ = true; }

}  // namespace vx
