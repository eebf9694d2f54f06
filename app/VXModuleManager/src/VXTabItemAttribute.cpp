#include "VXModuleManager/VXTabItemAttribute.h"

#include "vx/ui/View.h"

VXTabBadgeViewProtocol* VXTabItemAttribute::customBadgeViewProtocol() const {
  return dynamic_cast<VXTabBadgeViewProtocol*>(customBadgeView_.get());
}
