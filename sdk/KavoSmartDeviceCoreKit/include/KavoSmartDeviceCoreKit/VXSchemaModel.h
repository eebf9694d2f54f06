#pragma once
// One data point (DP) of a product's schema, and the schema list read from
// the JSON text the cloud delivers in "schema".

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "KavoSmartDeviceCoreKit/VXSchemaPropertyModel.h"
#include "vx/runtime/Record.h"
#include "vx/runtime/Value.h"

class VXSchemaModel {
 public:
  // JSON "id"; always decimal text (a numeric id 1 becomes "1") so it matches
  // the keys of the DP value dictionaries.
  std::string dpId;
  std::string code;
  std::string name;
  // "rw", "ro" or "wr"; "ro" DPs are only ever reported by the device.
  std::string mode;
  // "obj" (typed value described by `property`) or "raw" (bytes).
  std::string type;
  std::string iconname;
  // Null when the element has no "property" object.
  std::optional<VXSchemaPropertyModel> property;

  static const vx::RecordTable<VXSchemaModel>& recordTable();
  VX_RECORD_EQUALITY(VXSchemaModel)

  // The schema list from its JSON text (an array of DP objects), in array
  // order. Null when the text is empty, not valid JSON or not an array.
  // Elements that are not objects cannot be a DP and are left out.
  static std::optional<std::vector<VXSchemaModel>> schemaArrayWithJsonString(std::string_view text);
  // The same from an already parsed value: an array, or JSON text of one.
  static std::optional<std::vector<VXSchemaModel>> schemaArrayWithValue(const vx::Value& value);
};

using VXSchemaArray = std::vector<VXSchemaModel>;
