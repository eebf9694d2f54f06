#include "loader/VXHomeBatchApplier.h"

#include <algorithm>

#include "KavoSmartBaseKit/VXSDKLog.h"
#include "KavoSmartDeviceCoreKit/VXDeviceCoreCache.h"
#include "KavoSmartDeviceCoreKit/VXDeviceModel.h"
#include "KavoSmartDeviceCoreKit/VXGroupModel.h"
#include "KavoSmartDeviceCoreKit/VXMeshModel.h"
#include "KavoSmartDeviceCoreKit/VXMeshOnlineStore.h"
#include "KavoSmartDeviceCoreKit/VXStandardSchemaModel.h"
#include "KavoSmartHomeKit/VXHomeDataCacheService.h"
#include "KavoSmartHomeKit/VXHomeDataLoader.h"
#include "KavoSmartHomeKit/VXHomeModel.h"
#include "KavoSmartHomeKit/VXRoomModel.h"
#include "cache/VXHomeCacheSupport.h"

namespace vxhome {

namespace {

template <class R>
std::vector<R> recordList(const vx::Value& list) {
  std::vector<R> out;
  for (const vx::Value& element : list.asArray()) {
    R record;
    if (vx::readRecord(element, record)) out.push_back(std::move(record));
  }
  return out;
}

std::shared_ptr<VXMeshModel> meshRecord(const vx::Value& json, std::int64_t homeId) {
  auto mesh = std::make_shared<VXMeshModel>();
  if (!vx::readRecord(json, *mesh)) return nullptr;
  mesh->homeId = homeId;
  return mesh;
}

}  // namespace

const vx::Value* firstEntryOfProduct(const vx::Array& entries, const std::string& productId) {
  if (productId.empty()) return nullptr;  // a missing id matches nothing
  for (const vx::Value& entry : entries) {
    if (entry.isDictionary() && idText(entry["productId"]) == productId) return &entry;
  }
  return nullptr;
}

bool isMeshDevice(const VXDeviceModel& device) {
  return device.deviceType == static_cast<std::uint64_t>(VXDeviceType::MeshNode) ||
         device.deviceType == static_cast<std::uint64_t>(VXDeviceType::SigMeshSubDevice);
}

vx::Array overlayDevicesOnProducts(const vx::Array& devices, const vx::Array& products) {
  vx::Array out;
  for (const vx::Value& device : devices) {
    if (!device.isDictionary()) continue;
    const std::string productId = idText(device["productId"]);
    if (productId.empty()) continue;  // no product: not part of the home
    for (const vx::Value& product : products) {
      if (!product.isDictionary() || idText(product["id"]) != productId) continue;
      vx::Dictionary merged = product.asDictionary();
      for (const auto& [key, value] : device.asDictionary()) merged[key] = value;
      out.emplace_back(std::move(merged));
    }
  }
  return out;
}

std::vector<std::shared_ptr<VXDeviceModel>> deviceRecords(const vx::Array& dictionaries) {
  std::vector<std::shared_ptr<VXDeviceModel>> out;
  for (const vx::Value& dict : dictionaries) {
    if (dict.isDictionary()) out.push_back(std::make_shared<VXDeviceModel>(VXDeviceModel::modelWithDictionary(dict)));
  }
  return out;
}

vx::Array mergeRuleDevices(const vx::Dictionary& deviceDicts) {
  auto find = [&](const char* key) -> const vx::Value& {
    auto it = deviceDicts.find(key);
    return it == deviceDicts.end() ? vx::Value::null() : it->second;
  };
  const vx::Array& devices = find("devices").asArray();
  const vx::Array& rules = find("ruleDevices").asArray();
  if (rules.empty()) return devices;
  vx::Array merged;
  for (const vx::Value& rule : rules) {
    const std::string devId = idText(rule["devId"]);
    // A rule device without an id is nobody's copy: it stays.
    const bool own = !devId.empty() && std::any_of(devices.begin(), devices.end(), [&](const vx::Value& device) {
      return idText(device["devId"]) == devId;
    });
    if (!own) merged.push_back(rule);
  }
  merged.insert(merged.end(), devices.begin(), devices.end());
  return merged;
}

HomeBatchApplier::HomeBatchApplier(std::int64_t homeId, Mode mode, std::weak_ptr<VXHomeDataLoader> loader)
    : homeId_(homeId), mode_(mode), loader_(std::move(loader)) {}

HomeBatchApplier::Outcome HomeBatchApplier::apply(const std::vector<VXApiResultModel>& results) {
  Outcome outcome;
  for (const auto& result : results) {
    if (!result.success) {
      if (mode_ == Mode::CachedFile) continue;
      outcome.error = result.error();
      return outcome;
    }
    if (!applyOne(result)) return outcome;
  }
  outcome.completed = true;
  return outcome;
}

bool HomeBatchApplier::applyOne(const VXApiResultModel& result) {
  auto cache = VXHomeDataCacheService::sharedInstance();
  const std::string& api = result.apiName;
  const vx::Value& value = result.result;
  if (api == "kavo.m.location.get") {
    applyHome(value);
  } else if (api == "kavo.m.my.group.device.group.list") {
    applyGroups(value);
  } else if (api == "kavo.m.my.group.device.list") {
    deviceDicts_["devices"] = value;
  } else if (api == "kavo.m.my.rule.device.list") {
    deviceDicts_["ruleDevices"] = value;
  } else if (api == "kavo.m.product.standard.config.list") {
    standardConfigs_ = value.asArray();
  } else if (api == "kavo.m.device.product.ref.list") {
    productRefs_ = value.asArray();
  } else if (api == "kavo.m.device.ref.info.my.list") {
    buildDevices(value);
  } else if (api == "kavo.m.my.group.device.relation.list") {
    cache->updateRelations(value, homeId_);
  } else if (api == "kavo.m.my.group.device.sort.list") {
    cache->updateDeviceOrGroupOrder(value, homeId_);
  } else if (api == "kavo.m.my.shared.device.list") {
    applySharedDevices(value);
  } else if (api == "kavo.m.my.shared.device.group.list") {
    applySharedGroups(value);
  } else if (api == "kavo.m.my.group.mesh.list") {
    return applyMeshes(value);
  }
  return true;
}

void HomeBatchApplier::applyHome(const vx::Value& result) {
  auto cache = VXHomeDataCacheService::sharedInstance();
  if (auto home = VXHomeModel::modelWithJSON(result)) cache->updateHomeInfo(home);
  if (result.isDictionary() && result.contains("rooms")) {
    cache->updateRoomList(VXRoomModel::modelListWithJSON(result["rooms"]), homeId_);
  }
}

void HomeBatchApplier::noteGroupProductId(const std::string& productId) {
  if (productId.empty()) return;
  if (std::find(groupProductIds_.begin(), groupProductIds_.end(), productId) == groupProductIds_.end()) {
    groupProductIds_.push_back(productId);
  }
}

void HomeBatchApplier::applyGroups(const vx::Value& result) {
  VXDeviceCoreCache::GroupList groups;
  for (const vx::Value& json : result.asArray()) {
    if (!json.isDictionary()) continue;
    auto group = std::make_shared<VXGroupModel>(VXGroupModel::modelWithDictionary(json));
    noteGroupProductId(group->productId);
    groups.push_back(std::move(group));
  }
  VXHomeDataCacheService::sharedInstance()->updateGroupList(std::move(groups), homeId_);
}

void HomeBatchApplier::buildDevices(const vx::Value& result) {
  deviceDicts_["products"] = result;
  products_ = result.asArray();
  auto devices = deviceRecords(overlayDevicesOnProducts(mergeRuleDevices(deviceDicts_), products_));
  auto core = VXDeviceCoreCache::sharedInstance();
  for (const auto& device : devices) {
    if (const vx::Value* config = firstEntryOfProduct(standardConfigs_, device->productId)) {
      if (!device->standSchemaModel) device->standSchemaModel.emplace();
      device->standSchemaModel->statusSchemaList = recordList<VXStandardStatusSchemaModel>((*config)["statusSchemaList"]);
      device->standSchemaModel->functionSchemaList =
          recordList<VXStandardFunctionSchemaModel>((*config)["functionSchemaList"]);
    }
    if (const vx::Value* ref = firstEntryOfProduct(productRefs_, device->productId)) {
      device->configMetas = (*ref)["configMetas"].asDictionary();
    }
    if (isMeshDevice(*device)) {
      // The Bluetooth online state (and after a cloud load the last DPs)
      // survive the reload.
      if (auto cached = core->getDeviceInfoWithDevId(device->devId)) {
        device->isMeshBleOnline = cached->isMeshBleOnline;
        if (mode_ == Mode::Cloud) device->dps = cached->dps;
      }
    }
  }
  VXHomeDataCacheService::sharedInstance()->updateDeviceList(
      VXDeviceCoreCache::DeviceList(devices.begin(), devices.end()), homeId_);
}

void HomeBatchApplier::applySharedDevices(const vx::Value& result) {
  const auto records = deviceRecords(overlayDevicesOnProducts(result.asArray(), products_));
  VXDeviceCoreCache::sharedInstance()->updateSharedDeviceList(
      VXDeviceCoreCache::DeviceList(records.begin(), records.end()));
}

void HomeBatchApplier::applySharedGroups(const vx::Value& result) {
  VXDeviceCoreCache::GroupList groups;
  for (const vx::Value& json : result.asArray()) {
    if (!json.isDictionary()) continue;
    groups.push_back(std::make_shared<VXGroupModel>(VXGroupModel::modelWithDictionary(json)));
  }
  auto core = VXDeviceCoreCache::sharedInstance();
  for (const auto& group : groups) noteGroupProductId(group->productId);
  core->updateSharedGroupList(std::move(groups));
  std::vector<vx::Dictionary> groupProducts;
  for (const vx::Value& product : products_) {
    if (!product.isDictionary()) continue;
    const std::string id = idText(product["id"]);
    if (std::find(groupProductIds_.begin(), groupProductIds_.end(), id) != groupProductIds_.end()) {
      groupProducts.push_back(product.asDictionary());
    }
  }
  if (!groupProducts.empty()) core->updateGroupProductList(std::move(groupProducts));
}

bool HomeBatchApplier::applyMeshes(const vx::Value& result) {
  if (!result.isDictionary()) {
    VXSDKLogWarn(kLogModule, "mesh list of home %s is not a dictionary", idKey(homeId_).c_str());
    return mode_ == Mode::Cloud;  // the cached load stops here
  }
  auto core = VXDeviceCoreCache::sharedInstance();
  const vx::Array& meshes = result["mesh"].asArray();
  if (!meshes.empty()) {
    if (auto mesh = meshRecord(meshes.front(), homeId_)) {
      core->updateMeshModel(mesh);
      if (mode_ == Mode::Cloud) {
        if (auto loader = loader_.lock()) {
          const std::int64_t homeId = homeId_;
          const std::string meshId = mesh->meshId;
          // The parse does not wait for it; its outcome only refreshes the
          // mesh online states.
          loader->requestWithApiName(
              "kavo.m.mesh.relation.list", {{"meshId", meshId}}, "1.0",
              [homeId](const vx::Value& relations) {
                VXMeshOnlineStore::sharedInstance().updateMeshOnlineStatus(relations.asDictionary(), homeId);
              },
              [meshId](const vx::Error& error) {
                VXSDKLogWarn(kLogModule, "mesh relation list of %s failed: %lld", meshId.c_str(),
                             static_cast<long long>(error.code()));
              });
        }
      }
    }
  }
  const vx::Array& sigMeshes = result["sigmesh"].asArray();
  if (!sigMeshes.empty()) {
    if (auto mesh = meshRecord(sigMeshes.front(), homeId_)) core->updateMeshModel(mesh);
  }
  return true;
}

}  // namespace vxhome
