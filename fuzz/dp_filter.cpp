// The DP filter and the standard-code conversion on arbitrary schemas and
// values. Input: one byte choosing publish or report, then JSON
// {"schema": [...DP entries...], "dps": {...}, "sSchema": {...}, "codes": {...}}.
// The filter never keeps an entry that was not given, reports the error
// exactly when something was refused, leaves typed values as they came, and
// a raw value published and then reported comes back as the same hex text.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "KavoSmartDeviceCoreKit/VXDeviceModel.h"
#include "KavoSmartDeviceCoreKit/VXDpFilterService.h"
#include "KavoSmartDeviceCoreKit/VXDpStandardizeService.h"
#include "KavoSmartDeviceCoreKit/VXSchemaModel.h"
#include "KavoSmartDeviceCoreKit/VXStandardSchemaModel.h"
#include "vx/runtime/Json.h"

namespace {

std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

void checkFilter(const vx::Dictionary& dps, const VXSchemaArray& schema, bool isPublish) {
  std::optional<vx::Error> error;
  const vx::Dictionary out = VXDpFilterService::filter(dps, "fuzz", schema, isPublish, &error);
  if (out.size() > dps.size()) std::abort();
  if (error.has_value() != (out.size() != dps.size() || dps.empty())) std::abort();
  for (const auto& [id, value] : out) {
    auto in = dps.find(id);
    if (in == dps.end()) std::abort();
    const VXSchemaModel* entry = VXDpFilterService::getSchemaModel(id, schema);
    if (!entry) std::abort();
    if (entry->type != "raw" && !(value == in->second) && !in->second.isNull()) std::abort();
    if (entry->type == "raw" && isPublish && in->second.isString()) {
      // Back through the report direction: the same hex digits.
      const vx::Dictionary back = VXDpFilterService::filter({{id, value}}, "fuzz", schema, false);
      auto it = back.find(id);
      if (it == back.end() || it->second.asString() != lower(in->second.asString())) std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const bool isPublish = (data[0] & 1) != 0;
  auto parsed = vx::parseJson(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
  if (!parsed) return 0;
  const vx::Value& doc = parsed.value();
  auto schema = VXSchemaModel::schemaArrayWithValue(doc["schema"]).value_or(VXSchemaArray{});
  const vx::Dictionary& dps = doc["dps"].asDictionary();
  checkFilter(dps, schema, isPublish);
  (void)VXDpFilterService::filter(dps, "fuzz", std::optional<VXSchemaArray>(), isPublish);

  VXDeviceModel device;
  device.schemaArray = schema;
  device.standard = (data[0] & 2) != 0;
  device.standSchemaModel = VXStandardSchemaModel::standardSchemaWithValue(doc["sSchema"]);
  std::optional<vx::Error> error;
  const vx::Dictionary report = VXDpStandardizeService::standardizeReportWithDps(dps, device, &error);
  if (device.standard && report.size() > dps.size()) std::abort();
  (void)VXDpStandardizeService::standardizePublishWithDpCodes(doc["codes"].asDictionary(), device, &error);
  return 0;
}
