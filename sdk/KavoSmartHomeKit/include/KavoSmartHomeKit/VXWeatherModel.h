#pragma once
// The weather at a home's location and the home's dashboard values, as the
// home object's two weather calls answer them, and the options of the
// dashboard call. Texts and unit codes are the cloud's, passed through
// unchanged.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "vx/runtime/Record.h"
#include "vx/runtime/Value.h"

// The weather at the home's location (field names are the JSON keys).
class VXWeatherSketchModel {
 public:
  std::string condition;  // shown as the header title
  std::string iconUrl;
  std::string inIconUrl;  // a second form of the icon
  std::string city;
  std::string mark;
  std::string temp;

  // None for a value that is not an object.
  static std::optional<VXWeatherSketchModel> modelWithJSON(const vx::Value& json);
  static const vx::RecordTable<VXWeatherSketchModel>& recordTable();
};

// One dashboard value.
class VXWeatherDetailModel {
 public:
  std::string icon;
  std::string name;
  std::string unit;
  std::int64_t objId = 0;  // JSON "id"
  bool show = false;
  std::string value;
  std::string metaValue;
  // The measured quantity ("temp"); the app's unit setting key is this
  // text followed by "Unit".
  std::string fieldName;
  std::string roomName;

  // One record per object element of an array, in order; anything else
  // gives the empty list.
  static std::vector<VXWeatherDetailModel> modelListWithJSON(const vx::Value& json);
  static const vx::RecordTable<VXWeatherDetailModel>& recordTable();
};

// Options of the dashboard call, made by the caller (or read from JSON whose
// keys are the field names). A unit of 0 is not given.
class VXWeatherOptionModel {
 public:
  std::uint64_t temperatureUnit = 0;
  std::uint64_t pressureUnit = 0;
  std::uint64_t windspeedUnit = 0;
  std::int64_t limit = 0;  // the most values wanted

  // The "options" object of the dashboard call: "tempUnit", "pressureUnit"
  // and "windspeedUnit" for each unit that is not 0; none when all are 0.
  std::optional<vx::Dictionary> requestOptions() const;

  static const vx::RecordTable<VXWeatherOptionModel>& recordTable();
};
