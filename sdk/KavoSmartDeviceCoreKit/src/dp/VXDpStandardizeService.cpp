#include "KavoSmartDeviceCoreKit/VXDpStandardizeService.h"

#include <array>
#include <cstdio>

#include "KavoSmartDeviceCoreKit/VXDeviceCoreError.h"
#include "KavoSmartDeviceCoreKit/VXDeviceModel.h"
#include "KavoSmartDeviceCoreKit/VXSchemaModel.h"
#include "KavoSmartUtil/VXSDKValue.h"
#include "dp/DpLog.h"

namespace {

constexpr std::array<std::string_view, 10> kSupportedStrategies = {
    "default",       "enum",          "dj_v1_hsv_alg",   "dj_v1_scene_alg", "cz_timer1_alg",
    "cz_timer2_alg", "dj_v2_color_alg", "dj_v2_contr_alg", "dj_v2_music_alg", "dj_v2_scene_alg"};

// The value's text as the phone prints an object: numbers in their shortest
// form (booleans as 1 and 0), texts as they are.
std::string printedText(const vx::Value& value) {
  switch (value.type()) {
    case vx::Value::Type::String:
      return value.asString();
    case vx::Value::Type::Bool:
      return value.asBool() ? "1" : "0";
    case vx::Value::Type::Int:
      return std::to_string(value.asInt());
    case vx::Value::Type::Double: {
      char buf[32];
      std::snprintf(buf, sizeof buf, "%.15g", value.asDouble());
      return buf;
    }
    default:
      return value.description();
  }
}

const VXSchemaModel* schemaWithCode(const VXDeviceModel& device, std::string_view code) {
  if (!device.schemaArray) return nullptr;
  for (const auto& schema : *device.schemaArray) {
    if (schema.code == code) return &schema;
  }
  return nullptr;
}

const VXSchemaModel* schemaWithDpId(const VXDeviceModel& device, std::string_view dpId) {
  if (!device.schemaArray) return nullptr;
  for (const auto& schema : *device.schemaArray) {
    if (schema.dpId == dpId) return &schema;
  }
  return nullptr;
}

bool isCompatible(const VXDeviceModel& device) {
  return device.standSchemaModel && device.standSchemaModel->isProductCompatibled();
}

// The strategy object of an entry; none when its text is not a JSON object.
std::optional<vx::Dictionary> strategyObject(const std::string& strategyValue) {
  const vx::Value parsed = vxsdk_objectFromJSONString(strategyValue);
  if (!parsed.isDictionary()) return std::nullopt;
  return parsed.asDictionary();
}

}  // namespace

bool VXDpStandardizeService::isSupportedStrategyCode(std::string_view strategyCode) {
  for (auto s : kSupportedStrategies) {
    if (s == strategyCode) return true;
  }
  return false;
}

vx::Dictionary VXDpStandardizeService::convertValue(const vx::Value& value, std::string_view standardType,
                                                    const vx::Dictionary& strategyValue) {
  vx::Dictionary result;
  for (const auto& [key, mapping] : strategyValue) {
    std::optional<vx::Value> converted;
    vx::Value table;
    if (mapping.isString()) {
      const std::string& text = mapping.asString();
      if (text.empty() || text == "$") {
        converted = value;
      } else {
        table = vxsdk_objectFromJSONString(text);
        if (!table.isDictionary()) converted = mapping;  // a constant
      }
    } else if (mapping.isDictionary()) {
      table = mapping;
    } else if (mapping.isNull()) {
      converted = value;
    } else {
      converted = mapping;
    }
    if (table.isDictionary()) {
      const vx::Value* found = table.find(printedText(value));
      if (standardType == "Integer") {
        converted = vx::Value(found ? vxsdk_toInt(*found) : 0);
      } else if (standardType == "Boolean") {
        converted = vx::Value(found ? vxsdk_toBool(*found) : false);
      } else if (found && !found->isNull()) {
        converted = *found;
      }
    }
    // The safe setter: nothing is stored for a missing result.
    if (converted && !converted->isNull()) result[key] = std::move(*converted);
  }
  return result;
}

vx::Dictionary VXDpStandardizeService::standardizePublishWithDpCodes(const vx::Dictionary& dpCodes,
                                                                     const VXDeviceModel& device,
                                                                     std::optional<vx::Error>* error) {
  vx::Dictionary result;
  for (const auto& [code, value] : dpCodes) {
    if (device.standard) {
      if (const VXSchemaModel* schema = schemaWithCode(device, code)) result[schema->dpId] = value;
      continue;
    }
    if (!isCompatible(device)) {
      VXSDKLogWarn(kVXDeviceCoreLogModule, "[Warning] the pid %s not compatible", device.productId.c_str());
      continue;
    }
    const VXStandardFunctionSchemaModel* function = nullptr;
    for (const auto& f : device.standSchemaModel->functionSchemaList) {
      if (f.standardCode == code) {
        function = &f;
        break;
      }
    }
    if (!function) continue;
    if (!isSupportedStrategyCode(function->strategyCode)) {
      VXSDKLogWarn(kVXDeviceCoreLogModule, "[Warning] pid %s publish un support the strategy %s",
                   device.productId.c_str(), function->strategyCode.c_str());
      continue;
    }
    const auto strategy = strategyObject(function->strategyValue);
    if (!strategy) continue;
    for (const auto& [key, produced] : convertValue(value, function->standardType, *strategy)) {
      if (const VXSchemaModel* schema = schemaWithCode(device, key)) result[schema->dpId] = produced;
    }
  }
  if (result.size() < dpCodes.size() || dpCodes.empty()) {
    VXSDKLogError(kVXDeviceCoreLogModule, "dps invalid format devId:%s dpCodes:%s", device.devId.c_str(),
                  vx::Value(dpCodes).description().c_str());
    if (error) *error = vxDeviceCoreError(kVXDeviceCoreErrorDpDataIllegal, "dp_data_illegal");
  }
  VXSDKLogInfo(kVXDeviceCoreLogModule, "publish dpCodes %s --- convert dps %s", vx::Value(dpCodes).description().c_str(),
               vx::Value(result).description().c_str());
  return result;
}

vx::Dictionary VXDpStandardizeService::standardizeReportWithDps(const vx::Dictionary& dps, const VXDeviceModel& device,
                                                                std::optional<vx::Error>* error) {
  vx::Dictionary result;
  for (const auto& [dpId, value] : dps) {
    const VXSchemaModel* schema = schemaWithDpId(device, dpId);
    if (!schema) continue;
    if (device.standard) {
      result[schema->code] = value;
      continue;
    }
    if (!isCompatible(device)) {
      VXSDKLogWarn(kVXDeviceCoreLogModule, "[Warning] the pid %s not compatible", device.productId.c_str());
      continue;
    }
    const VXStandardStatusSchemaModel* status = nullptr;
    for (const auto& s : device.standSchemaModel->statusSchemaList) {
      if (s.dpCode == schema->code) {
        status = &s;
        break;
      }
    }
    if (!status) continue;
    if (!isSupportedStrategyCode(status->strategyCode)) {
      VXSDKLogWarn(kVXDeviceCoreLogModule, "[Warning] pid %s report un support the strategy %s",
                   device.productId.c_str(), status->strategyCode.c_str());
      continue;
    }
    const auto strategy = strategyObject(status->strategyValue);
    if (!strategy) continue;
    for (auto& [key, produced] : convertValue(value, status->standardType, *strategy)) result[key] = std::move(produced);
  }
  if (result.size() > dps.size() || dps.empty()) {
    VXSDKLogError(kVXDeviceCoreLogModule, "dps invalid format devId:%s dps:%s", device.devId.c_str(),
                  vx::Value(dps).description().c_str());
    if (error) *error = vxDeviceCoreError(kVXDeviceCoreErrorDpDataIllegal, "dp_data_illegal");
  }
  return result;
}
