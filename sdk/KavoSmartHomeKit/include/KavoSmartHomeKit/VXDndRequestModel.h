#pragma once
// One do-not-disturb period for device alarms, filled by a settings screen:
// a time window on the weekdays marked in `loops`, covering some or all
// devices.

#include <string>
#include <vector>

class VXDndRequestModel {
 public:
  std::string startTime;  // as the screens format it
  std::string endTime;
  std::vector<std::string> devIDs;  // the devices covered
  bool isAllDevIDs = false;  // covers every device
  std::string loops;  // seven places, each '0' or '1' (see VXDoNotDisturbService::validLoops)
};
