#pragma once
// A product's standard schema ("sSchema"): how its own DPs map to standard
// status codes (reports) and from standard function codes (commands). The
// strategies are interpreted by the DP standardization service.

#include <optional>
#include <string>
#include <vector>

#include "vx/runtime/Record.h"
#include "vx/runtime/Value.h"

class VXStandardStatusSchemaModel {
 public:
  std::string dpCode;
  std::string strategyCode;
  // Strategy parameters as JSON text (an object in the JSON is kept as its text).
  std::string strategyValue;
  std::string standardType;
  std::string valueRange;
  vx::Dictionary relationDpIdMaps;

  static const vx::RecordTable<VXStandardStatusSchemaModel>& recordTable();
  VX_RECORD_EQUALITY(VXStandardStatusSchemaModel)
};

class VXStandardFunctionSchemaModel {
 public:
  std::string standardCode;
  std::string strategyCode;
  std::string strategyValue;
  std::string standardType;
  std::string valueRange;
  vx::Dictionary relationDpIdMaps;

  static const vx::RecordTable<VXStandardFunctionSchemaModel>& recordTable();
  VX_RECORD_EQUALITY(VXStandardFunctionSchemaModel)
};

class VXStandardSchemaModel {
 public:
  std::vector<VXStandardStatusSchemaModel> statusSchemaList;
  std::vector<VXStandardFunctionSchemaModel> functionSchemaList;

  // Computed from the lists; an "isProductCompatibled" in the JSON is ignored.
  bool isProductCompatibled() const noexcept { return !statusSchemaList.empty() || !functionSchemaList.empty(); }

  static const vx::RecordTable<VXStandardSchemaModel>& recordTable();
  VX_RECORD_EQUALITY(VXStandardSchemaModel)

  // From the "sSchema" value: an object, or the JSON text of one. Null for
  // anything else.
  static std::optional<VXStandardSchemaModel> standardSchemaWithValue(const vx::Value& value);
};
