// The device record read from arbitrary JSON: building never fails or
// crashes, the archive gives back an equal record, and the JSON write-out
// read again gives the same schema entries.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "KavoSmartDeviceCoreKit/VXDeviceModel.h"
#include "KavoSmartDeviceCoreKit/VXDeviceModelEnvironment.h"
#include "vx/runtime/Json.h"
#include "vx/runtime/Record.h"

namespace {

// Nobody reachable, nothing cached: the online answers run their own rules
// without the shared services (whose singletons a fuzz run should not fill).
class QuietEnvironment : public VXDeviceModelEnvironment {
 public:
  bool hasTcpClientWithDevId(const std::string&) const override { return false; }
  bool isBleOnline(const std::string&) const override { return false; }
  bool isMeshNodeOnline(const std::string&) const override { return false; }
  std::shared_ptr<const VXDeviceModel> cachedDevice(const std::string&) const override { return nullptr; }
  std::optional<vx::Dictionary> standardizeReportDps(const vx::Dictionary&, const VXDeviceModel&) const override {
    return std::nullopt;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool installed = [] {
    VXDeviceModelEnvironment::setSharedForTesting(std::make_shared<QuietEnvironment>());
    return true;
  }();
  (void)installed;

  auto parsed = vx::parseJson(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!parsed) return 0;
  VXDeviceModel model = VXDeviceModel::modelWithDictionary(parsed.value());

  (void)model.isOnline();
  (void)model.isCloudOnline();
  (void)model.onlineType();
  (void)model.switchDpsValue();
  for (unsigned n = 0; n < 70; n += 7) (void)model.capabilityIsSupport(n);

  auto bytes = vx::archiveRecord(model);
  if (!bytes) std::abort();
  auto restored = vx::unarchiveRecord<VXDeviceModel>(bytes.value());
  if (!restored || !(restored.value() == model)) std::abort();

  VXDeviceModel again = VXDeviceModel::modelWithDictionary(model.toJSONObject());
  if (again.schemaArray != model.schemaArray) std::abort();
  return 0;
}
