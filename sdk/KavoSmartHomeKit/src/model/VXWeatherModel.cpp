#include "KavoSmartHomeKit/VXWeatherModel.h"

#include "ModelJson.h"

const vx::RecordTable<VXWeatherSketchModel>& VXWeatherSketchModel::recordTable() {
  static const vx::RecordTable<VXWeatherSketchModel> table("VXWeatherSketchModel", {
      vx::field(&VXWeatherSketchModel::condition, "condition"),
      vx::field(&VXWeatherSketchModel::iconUrl, "iconUrl"),
      vx::field(&VXWeatherSketchModel::inIconUrl, "inIconUrl"),
      vx::field(&VXWeatherSketchModel::city, "city"),
      vx::field(&VXWeatherSketchModel::mark, "mark"),
      vx::field(&VXWeatherSketchModel::temp, "temp"),
  });
  return table;
}

std::optional<VXWeatherSketchModel> VXWeatherSketchModel::modelWithJSON(const vx::Value& json) {
  VXWeatherSketchModel model;
  if (!vx::readRecord(json, model)) return std::nullopt;
  return model;
}

const vx::RecordTable<VXWeatherDetailModel>& VXWeatherDetailModel::recordTable() {
  static const vx::RecordTable<VXWeatherDetailModel> table("VXWeatherDetailModel", {
      vx::field(&VXWeatherDetailModel::icon, "icon"),
      vx::field(&VXWeatherDetailModel::name, "name"),
      vx::field(&VXWeatherDetailModel::unit, "unit"),
      vx::field(&VXWeatherDetailModel::objId, "id"),
      vx::field(&VXWeatherDetailModel::show, "show"),
      vx::field(&VXWeatherDetailModel::value, "value"),
      vx::field(&VXWeatherDetailModel::metaValue, "metaValue"),
      vx::field(&VXWeatherDetailModel::fieldName, "fieldName"),
      vx::field(&VXWeatherDetailModel::roomName, "roomName"),
  });
  return table;
}

std::vector<VXWeatherDetailModel> VXWeatherDetailModel::modelListWithJSON(const vx::Value& json) {
  return homekit_model::valueListWithJSON<VXWeatherDetailModel>(json);
}

const vx::RecordTable<VXWeatherOptionModel>& VXWeatherOptionModel::recordTable() {
  static const vx::RecordTable<VXWeatherOptionModel> table("VXWeatherOptionModel", {
      vx::field(&VXWeatherOptionModel::temperatureUnit, "temperatureUnit"),
      vx::field(&VXWeatherOptionModel::pressureUnit, "pressureUnit"),
      vx::field(&VXWeatherOptionModel::windspeedUnit, "windspeedUnit"),
      vx::field(&VXWeatherOptionModel::limit, "limit"),
  });
  return table;
}

std::optional<vx::Dictionary> VXWeatherOptionModel::requestOptions() const {
  vx::Dictionary options;
  const auto put = [&options](const char* key, std::uint64_t unit) {
    if (unit != 0) options[key] = vx::Value(static_cast<std::int64_t>(unit));
  };
  put("tempUnit", temperatureUnit);
  put("pressureUnit", pressureUnit);
  put("windspeedUnit", windspeedUnit);
  if (options.empty()) return std::nullopt;
  return options;
}
