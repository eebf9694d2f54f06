#pragma once
// Applies the result list of a whole-home load to the home relation cache
// and the device core cache. One place for both readers of that list: the
// loader after a cloud load, and the sign-in hook reading the detail file.
// They differ only where their rules differ (Mode).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "KavoSmartBaseKit/VXApiResultModel.h"
#include "vx/runtime/Error.h"
#include "vx/runtime/Value.h"

class VXDeviceModel;
class VXHomeDataLoader;

namespace vxhome {

// Product dictionaries whose "id" is the device's "productId", each
// overlaid by the device's entries (on an equal key the device wins). A
// device matching no product gives nothing.
vx::Array overlayDevicesOnProducts(const vx::Array& devices, const vx::Array& products);

// Device records of dictionaries, in order (non-dictionaries skipped).
std::vector<std::shared_ptr<VXDeviceModel>> deviceRecords(const vx::Array& dictionaries);

// The first entry of a list (standard configurations, product references)
// whose "productId" is the id; none for an empty id.
const vx::Value* firstEntryOfProduct(const vx::Array& entries, const std::string& productId);

// Devices of the maker's mesh (6) and of a SIG mesh (12): their Bluetooth
// online state lives in the cached record, not in the cloud's answer.
bool isMeshDevice(const VXDeviceModel& device);

// See VXHomeDataLoader::deviceDictsMergeRuleDevicesToDevices.
vx::Array mergeRuleDevices(const vx::Dictionary& deviceDicts);

class HomeBatchApplier {
 public:
  enum class Mode {
    // A cloud load: a failed result stops with its error; a mesh result
    // that is not a dictionary is skipped; the maker's mesh gets its online
    // relation call; mesh devices keep their Bluetooth state and DPs.
    Cloud,
    // The cached detail file: failed results are skipped; a mesh result
    // that is not a dictionary stops the apply; no cloud call; mesh devices
    // keep their Bluetooth state only.
    CachedFile,
  };
  struct Outcome {
    bool completed = false;        // every result walked
    std::optional<vx::Error> error;  // the failed result's error (Cloud)
  };

  HomeBatchApplier(std::int64_t homeId, Mode mode, std::weak_ptr<VXHomeDataLoader> loader = {});
  Outcome apply(const std::vector<VXApiResultModel>& results);

 private:
  // False stops the walk.
  bool applyOne(const VXApiResultModel& result);
  void applyHome(const vx::Value& result);
  void applyGroups(const vx::Value& result);
  void buildDevices(const vx::Value& result);
  void applySharedDevices(const vx::Value& result);
  void applySharedGroups(const vx::Value& result);
  bool applyMeshes(const vx::Value& result);
  void noteGroupProductId(const std::string& productId);

  std::int64_t homeId_;
  Mode mode_;
  std::weak_ptr<VXHomeDataLoader> loader_;
  vx::Dictionary deviceDicts_;
  vx::Array standardConfigs_;
  vx::Array productRefs_;
  std::vector<std::string> groupProductIds_;
  vx::Array products_;
};

}  // namespace vxhome
