#include "KavoSmartDeviceCoreKit/VXSchemaModel.h"

#include "KavoSmartDeviceCoreKit/VXStandardSchemaModel.h"
#include "model/ModelConverters.h"
#include "vx/runtime/Json.h"

const vx::RecordTable<VXSchemaPropertyModel>& VXSchemaPropertyModel::recordTable() {
  using M = VXSchemaPropertyModel;
  static const vx::RecordTable<M> table("VXSchemaPropertyModel", {
      vx::field(&M::type, "type"),
      vx::field(&M::unit, "unit"),
      vx::field(&M::min, "min"),
      vx::field(&M::max, "max"),
      vx::field(&M::step, "step"),
      vx::field(&M::scale, "scale"),
      vx::field(&M::maxlen, "maxlen"),
      vx::field(&M::label, "label"),
      vx::field(&M::range, "range"),
      vx::field(&M::selectedValue, "selectedValue"),
  });
  return table;
}

const vx::RecordTable<VXSchemaModel>& VXSchemaModel::recordTable() {
  using M = VXSchemaModel;
  static const vx::RecordTable<M> table("VXSchemaModel", {
      vx::field(&M::dpId, "id"),
      vx::field(&M::code, "code"),
      vx::field(&M::name, "name"),
      vx::field(&M::mode, "mode"),
      vx::field(&M::type, "type"),
      vx::field(&M::iconname, "iconname"),
      vx::field(&M::property, "property"),
  });
  return table;
}

std::optional<std::vector<VXSchemaModel>> VXSchemaModel::schemaArrayWithJsonString(std::string_view text) {
  if (text.empty()) return std::nullopt;
  vx::Result<vx::Value> parsed = vx::parseJson(text);
  if (!parsed || !parsed.value().isArray()) return std::nullopt;
  return schemaArrayWithValue(parsed.value());
}

std::optional<std::vector<VXSchemaModel>> VXSchemaModel::schemaArrayWithValue(const vx::Value& value) {
  if (value.isString()) return schemaArrayWithJsonString(value.asString());
  const vx::Array* items = value.arrayPtr();
  if (!items) return std::nullopt;
  std::vector<VXSchemaModel> result;
  result.reserve(items->size());
  for (const vx::Value& item : *items) {
    if (auto entry = vx::recordFromValue<VXSchemaModel>(item)) result.push_back(std::move(entry.value()));
  }
  return result;
}

// ---- Standard schema

const vx::RecordTable<VXStandardStatusSchemaModel>& VXStandardStatusSchemaModel::recordTable() {
  using M = VXStandardStatusSchemaModel;
  using vxdevicecore::JsonTextConverter;
  static const vx::RecordTable<M> table("VXStandardStatusSchemaModel", {
      vx::field(&M::dpCode, "dpCode"),
      vx::field(&M::strategyCode, "strategyCode"),
      vx::field(&M::strategyValue, "strategyValue", JsonTextConverter{}),
      vx::field(&M::standardType, "standardType"),
      vx::field(&M::valueRange, "valueRange", JsonTextConverter{}),
      vx::field(&M::relationDpIdMaps, "relationDpIdMaps"),
  });
  return table;
}

const vx::RecordTable<VXStandardFunctionSchemaModel>& VXStandardFunctionSchemaModel::recordTable() {
  using M = VXStandardFunctionSchemaModel;
  using vxdevicecore::JsonTextConverter;
  static const vx::RecordTable<M> table("VXStandardFunctionSchemaModel", {
      vx::field(&M::standardCode, "standardCode"),
      vx::field(&M::strategyCode, "strategyCode"),
      vx::field(&M::strategyValue, "strategyValue", JsonTextConverter{}),
      vx::field(&M::standardType, "standardType"),
      vx::field(&M::valueRange, "valueRange", JsonTextConverter{}),
      vx::field(&M::relationDpIdMaps, "relationDpIdMaps"),
  });
  return table;
}

const vx::RecordTable<VXStandardSchemaModel>& VXStandardSchemaModel::recordTable() {
  using M = VXStandardSchemaModel;
  static const vx::RecordTable<M> table("VXStandardSchemaModel", {
      vx::field(&M::statusSchemaList, "statusSchemaList"),
      vx::field(&M::functionSchemaList, "functionSchemaList"),
  });
  return table;
}

std::optional<VXStandardSchemaModel> VXStandardSchemaModel::standardSchemaWithValue(const vx::Value& value) {
  if (value.isString()) {
    if (value.asString().empty()) return std::nullopt;
    vx::Result<vx::Value> parsed = vx::parseJson(value.asString());
    if (!parsed || !parsed.value().isDictionary()) return std::nullopt;
    return standardSchemaWithValue(parsed.value());
  }
  vx::Result<VXStandardSchemaModel> model = vx::recordFromValue<VXStandardSchemaModel>(value);
  if (!model) return std::nullopt;
  return std::move(model.value());
}
