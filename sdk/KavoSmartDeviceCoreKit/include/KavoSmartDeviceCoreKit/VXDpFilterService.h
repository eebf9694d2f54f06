#pragma once
// Checks a DP dictionary against a device's or group's DP schema: before a
// publish (refusing the command when anything was removed) and on reports
// (keeping what passed). Entries the schema does not allow are removed, and
// raw values change form: hex text on the application side, base64 text on
// the wire. Stateless.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "KavoSmartDeviceCoreKit/VXSchemaModel.h"
#include "vx/runtime/Error.h"
#include "vx/runtime/Value.h"

class VXDpFilterService {
 public:
  // The input without the refused entries, raw values converted. When an
  // entry was refused or the input was empty, `error` (when given) receives
  // code 3005 "dp_data_illegal"; the cleaned dictionary is returned anyway.
  // `devId` serves the log line only. A missing schema refuses everything.
  static vx::Dictionary filter(const vx::Dictionary& dps, const std::string& devId, const VXSchemaArray& schemaArray,
                               bool isPublish, std::optional<vx::Error>* error = nullptr);
  static vx::Dictionary filter(const vx::Dictionary& dps, const std::string& devId,
                               const std::optional<VXSchemaArray>& schemaArray, bool isPublish,
                               std::optional<vx::Error>* error = nullptr);

  // The first entry whose dpId equals the id; null when none.
  static const VXSchemaModel* getSchemaModel(std::string_view dpId, std::span<const VXSchemaModel> schemaArray);

  // True when the text is not hex: odd length or a character outside 0-9,
  // a-f (either case). The empty text is fine.
  static bool isRawError(std::string_view text);

  VXDpFilterService() = delete;
};
