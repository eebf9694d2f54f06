#pragma once
// Translates between a product category's standard DP codes and a device's
// own DPs: commands by standard code become DP ids before the publish, and
// reports become standard codes for delegates and the record's dpCodes. A
// device is either standard itself (its DP codes are the standard codes) or
// described by a standard schema with conversion strategies. Stateless.

#include <optional>
#include <string>
#include <string_view>

#include "vx/runtime/Error.h"
#include "vx/runtime/Value.h"

class VXDeviceModel;

class VXDpStandardizeService {
 public:
  // standard code -> value into DP id -> value. `error` receives 3005
  // "dp_data_illegal" when a command was not converted completely (or the
  // input is empty); the result is returned anyway.
  static vx::Dictionary standardizePublishWithDpCodes(const vx::Dictionary& dpCodes, const VXDeviceModel& deviceModel,
                                                      std::optional<vx::Error>* error = nullptr);
  // DP id -> value into standard code -> value. A partial result is normal;
  // `error` receives 3005 only when more codes came out than DPs went in (or
  // the input is empty).
  static vx::Dictionary standardizeReportWithDps(const vx::Dictionary& dps, const VXDeviceModel& deviceModel,
                                                 std::optional<vx::Error>* error = nullptr);
  // key -> converted value, for every key and mapping text of the strategy
  // object ("" or "$": the value itself; a JSON object: the entry for the
  // value's text, typed by standardType "Integer" or "Boolean"; any other
  // text: that text as a constant).
  static vx::Dictionary convertValue(const vx::Value& value, std::string_view standardType,
                                     const vx::Dictionary& strategyValue);

  // One of the ten strategies this service carries out.
  static bool isSupportedStrategyCode(std::string_view strategyCode);

  VXDpStandardizeService() = delete;
};
