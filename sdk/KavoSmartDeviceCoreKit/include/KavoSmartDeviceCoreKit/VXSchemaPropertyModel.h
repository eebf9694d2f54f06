#pragma once
// The value constraints of one data point (DP) of a product's schema.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "vx/runtime/Record.h"

class VXSchemaPropertyModel {
 public:
  // "bool", "value" (bounded by min and max), "enum" (one of `range`),
  // "bitmap" and "string" (bounded by `maxlen`).
  std::string type;
  std::string unit;
  double min = 0;
  double max = 0;
  double step = 0;
  // Decimal places: a value DP shows its integer value / 10^scale.
  std::int64_t scale = 0;
  std::int64_t maxlen = 0;
  // Absent in the JSON stays absent (not an empty list), so callers can tell
  // "no labels / no range" from "an empty one".
  std::optional<std::vector<std::string>> label;
  std::optional<std::vector<std::string>> range;
  // Set and read by the scene editors; never part of the cloud's schema.
  std::int64_t selectedValue = 0;

  static const vx::RecordTable<VXSchemaPropertyModel>& recordTable();
  VX_RECORD_EQUALITY(VXSchemaPropertyModel)
};
