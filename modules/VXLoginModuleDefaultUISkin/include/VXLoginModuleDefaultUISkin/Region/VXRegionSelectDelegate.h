#pragma once
// Told of a region confirmed on the region select page. Adopted by the
// register flow's base page and by the login service.
#include "KavoSmartBaseKit/VXAppEnvConfig.h"

class VXRegionSelectDelegate {
 public:
  virtual ~VXRegionSelectDelegate() = default;
  virtual void regionDidChanged(const VXRegionModel& model) { (void)model; }
};
