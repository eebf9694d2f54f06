#pragma once
// One cloud application linked to the account, as the cloud's bind list
// gives it.
#include <string>
#include <vector>

#include "vx/runtime/Value.h"

struct VXCloudAppModel {
  std::string name;    // "name": shown in the row
  std::string cappId;  // "cappId": sent when unbinding

  // Fills the fields by name; a missing or non-text value leaves the field
  // empty (a number is taken as its text).
  static VXCloudAppModel modelWithDictionary(const vx::Value& record);
  // One model per dictionary of the list; other entries are skipped.
  static std::vector<VXCloudAppModel> modelsWithArray(const vx::Array& records);
};
