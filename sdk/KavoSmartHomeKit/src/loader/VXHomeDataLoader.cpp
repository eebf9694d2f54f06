#include "KavoSmartHomeKit/VXHomeDataLoader.h"

#include <algorithm>

#include "KavoSmartBaseKit/VXSDKLog.h"
#include "KavoSmartDeviceCoreKit/VXDeviceCoreCache.h"
#include "KavoSmartDeviceCoreKit/VXDeviceModel.h"
#include "KavoSmartDeviceCoreKit/VXDeviceOtaStatusModel.h"
#include "KavoSmartHomeKit/VXHomeCacheFiles.h"
#include "KavoSmartHomeKit/VXHomeDataCacheService.h"
#include "KavoSmartHomeKit/VXHomeModel.h"
#include "KavoSmartHomeKit/VXHomeNotifier.h"
#include "KavoSmartHomeKit/VXRoomModel.h"
#include "KavoSmartUtil/VXSDKUtil.h"
#include "cache/VXHomeCacheSupport.h"
#include "loader/VXHomeBatchApplier.h"
#include "vx/runtime/Json.h"

using vxhome::idText;
using vxhome::kLogModule;

namespace {

// Results of the first batch after which the second batch's three results
// are inserted: mesh, location, groups, own devices (and rule devices).
constexpr std::size_t kProductResultsPosition = 4;
// A first answer of this many results or fewer carries nothing to apply.
constexpr std::size_t kShortFirstAnswer = 4;

vx::Dictionary homeQuery(std::int64_t homeId) { return {{"gid", homeId}}; }

void loadFailed(const VXApiFailureBlock& failure, const vx::Error& error) {
  if (failure) failure(error);
  vxsdk_postNotificationName(kNotificationGatewayListRefreshedFailed);
}

}  // namespace

VXHomeDataLoader::~VXHomeDataLoader() = default;

std::shared_ptr<VXHomeDataLoader> VXHomeDataLoader::selfRef() {
  return std::static_pointer_cast<VXHomeDataLoader>(weak_from_this().lock());
}

vx::Array VXHomeDataLoader::deviceDictsMergeRuleDevicesToDevices(const vx::Dictionary& deviceDicts) {
  return vxhome::mergeRuleDevices(deviceDicts);
}

// ---- Whole home

void VXHomeDataLoader::loadHomeDataWithHomeId(std::int64_t homeId, VXHomeLoaderSuccess success,
                                              VXApiFailureBlock failure) {
  // Each load starts from an empty pending list: a batch object of its own,
  // so sub-calls left over from an earlier unanswered batch never ride along.
  auto batch = std::make_shared<VXBatchApiRequest>();
  auto cached = VXHomeDataCacheService::sharedInstance()->getHomeInfoWithHomeId(homeId);
  const bool withRuleDevices = cached && cached->role < 0;
  batch->addApiRequest("kavo.m.my.group.mesh.list", {}, "2.0");
  batch->addApiRequest("kavo.m.location.get", {{"gid", homeId}}, "3.1");
  batch->addApiRequest("kavo.m.my.group.device.group.list", {}, "4.1");
  batch->addApiRequest("kavo.m.my.group.device.list", {}, "2.0");
  if (withRuleDevices) batch->addApiRequest("kavo.m.my.rule.device.list", {}, "1.0");
  batch->addApiRequest("kavo.m.my.group.device.relation.list", {}, "2.0");
  batch->addApiRequest("kavo.m.my.group.device.sort.list", {}, "1.0");
  batch->addApiRequest("kavo.m.my.shared.device.group.list", {}, "3.0");
  batch->addApiRequest("kavo.m.my.shared.device.list", {}, "3.0");

  std::weak_ptr<VXHomeDataLoader> weak = selfRef();
  batch->sendRequest(
      homeQuery(homeId),
      [weak, batch, homeId, withRuleDevices, success, failure](const std::vector<VXApiResultModel>& first) {
        if (first.size() <= kShortFirstAnswer) {
          if (success) success();
          return;
        }
        auto loader = weak.lock();
        if (!loader) return;  // released: the load ends here, quietly
        auto results = std::make_shared<std::vector<VXApiResultModel>>(first);
        loader->getProductInfoFromCloudWithHomeId(
            homeId,
            [weak, results, homeId, withRuleDevices, success, failure](const std::vector<VXApiResultModel>& second) {
              const std::size_t at =
                  std::min(results->size(), kProductResultsPosition + (withRuleDevices ? 1 : 0));
              results->insert(results->begin() + static_cast<std::ptrdiff_t>(at), second.begin(), second.end());
              vxsdk_dispatch_async_on_default_global_thread([weak, results, homeId, success, failure] {
                vxhome::HomeBatchApplier applier(homeId, vxhome::HomeBatchApplier::Mode::Cloud, weak);
                auto outcome = applier.apply(*results);
                if (!outcome.completed) {
                  vx::Error error = outcome.error.value_or(vx::Error());
                  VXSDKLogWarn(kLogModule, "home %lld: a result of the load failed (%lld); load stopped",
                               static_cast<long long>(homeId), static_cast<long long>(error.code()));
                  vxsdk_dispatch_async_on_main_thread([failure, error] {
                    if (failure) failure(error);
                  });
                  return;
                }
                VXHomeDataCacheService::sharedInstance()->subscribeTopicWithHomeId(homeId);
                vxsdk_postNotificationName(VXHomeNotifier::kNotificationCheckBLEDevice);
                vxsdk_dispatch_async_on_main_thread([success] {
                  if (success) success();
                });
                auto written = VXHomeCacheFiles::writeHomeDetail(homeId, *results);
                if (!written.ok()) {
                  VXSDKLogWarn(kLogModule, "home detail file not written: %s", written.error().description().c_str());
                }
              });
            },
            [failure](const vx::Error& error) { loadFailed(failure, error); });
      },
      [failure](const vx::Error& error) { loadFailed(failure, error); });
}

void VXHomeDataLoader::getProductInfoFromCloudWithHomeId(std::int64_t homeId, VXBatchApiSuccessBlock success,
                                                         VXApiFailureBlock failure) {
  auto batch = std::make_shared<VXBatchApiRequest>();
  batch->addApiRequest("kavo.m.product.standard.config.list", {{"productIds", ""}}, "1.0");
  batch->addApiRequest("kavo.m.device.product.ref.list", {{"productIds", ""}}, "1.0");
  batch->addApiRequest("kavo.m.device.ref.info.my.list", {{"zigbeeGroup", true}}, "6.5");
  batch->sendRequest(
      homeQuery(homeId),
      [batch, success](const std::vector<VXApiResultModel>& results) {
        if (success) success(results);
      },
      [batch, failure](const vx::Error& error) {
        if (failure) failure(error);
      });
}

// ---- Single operations

void VXHomeDataLoader::getHomeDetailsWithHomeId(std::int64_t homeId, VXHomeLoaderSuccess success,
                                                VXApiFailureBlock failure) {
  requestWithApiName(
      "kavo.m.location.get", {{"gid", homeId}}, "3.1",
      [homeId, success](const vx::Value& result) {
        auto cache = VXHomeDataCacheService::sharedInstance();
        if (auto home = VXHomeModel::modelWithJSON(result)) cache->addHomeInfo(home);
        if (result.isDictionary() && result.contains("rooms")) {
          cache->updateRoomList(VXRoomModel::modelListWithJSON(result["rooms"]), homeId);
        }
        if (success) success();
      },
      failure);
}

void VXHomeDataLoader::getHomeDeviceListDetailWithHomeId(std::int64_t homeId, VXHomeLoaderSuccess success,
                                                         VXApiFailureBlock failure) {
  std::weak_ptr<VXHomeDataLoader> weak = selfRef();
  requestWithApiName(
      "kavo.m.device.ref.info.my.list", {{"zigbeeGroup", true}}, homeQuery(homeId), "6.5",
      [weak, homeId, success, failure](const vx::Value& products) {
        auto loader = weak.lock();
        if (!loader) return;
        loader->requestWithApiName(
            "kavo.m.my.group.device.list", {}, homeQuery(homeId), "2.0",
            [homeId, products, success](const vx::Value& devices) {
              auto records =
                  vxhome::deviceRecords(vxhome::overlayDevicesOnProducts(devices.asArray(), products.asArray()));
              auto core = VXDeviceCoreCache::sharedInstance();
              for (const auto& device : records) {
                if (!vxhome::isMeshDevice(*device)) continue;
                if (auto cached = core->getDeviceInfoWithDevId(device->devId)) {
                  device->isMeshBleOnline = cached->isMeshBleOnline;
                  device->dps = cached->dps;
                }
              }
              VXHomeDataCacheService::sharedInstance()->updateDeviceList(
                  VXDeviceCoreCache::DeviceList(records.begin(), records.end()), homeId);
              if (success) success();
            },
            failure);
      },
      failure);
}

void VXHomeDataLoader::getGatewaySubDeviceListWithGwId(const std::string& gwId, VXHomeLoaderDeviceListSuccess success,
                                                       VXApiFailureBlock failure) {
  std::weak_ptr<VXHomeDataLoader> weak = selfRef();
  requestWithApiName(
      "kavo.m.device.sub.list", {{"meshId", gwId}}, "2.0",
      [weak, gwId, success, failure](const vx::Value& result) {
        const vx::Array subDevices = result.asArray();
        std::vector<std::string> productIds;
        for (const vx::Value& sub : subDevices) {
          const std::string id = idText(sub["productId"]);
          if (!id.empty() && std::find(productIds.begin(), productIds.end(), id) == productIds.end()) {
            productIds.push_back(id);
          }
        }
        auto loader = weak.lock();
        if (!loader) return;
        loader->getProductInfoFromCloudWithProductIds(
            productIds,
            [gwId, subDevices, success](const vx::Array& products) {
              vx::Array merged = vxhome::overlayDevicesOnProducts(subDevices, products);
              for (vx::Value& dict : merged) {
                if (auto* entries = dict.dictPtr()) (*entries)["parentId"] = gwId;
              }
              auto records = vxhome::deviceRecords(merged);
              auto core = VXDeviceCoreCache::sharedInstance();
              auto gateway = core->getDeviceInfoWithDevId(gwId);
              for (const auto& device : records) {
                device->homeId = gateway ? gateway->homeId : 0;
                auto cached = core->getDeviceInfoWithDevId(device->devId);
                if (device->roomId < 1) device->roomId = cached ? cached->roomId : 0;
                if (device->deviceType == static_cast<std::uint64_t>(VXDeviceType::SigMeshSubDevice) && cached) {
                  device->dps = cached->dps;
                  device->isMeshBleOnline = cached->isMeshBleOnline;
                }
              }
              core->addDeviceModelList(VXDeviceCoreCache::DeviceList(records.begin(), records.end()));
              if (success) success(records);
            },
            failure);
      },
      failure);
}

void VXHomeDataLoader::getProductInfoFromCloudWithProductIds(const std::vector<std::string>& productIds,
                                                             VXHomeLoaderProductListSuccess success,
                                                             VXApiFailureBlock failure) {
  vx::Array ids(productIds.begin(), productIds.end());
  auto batch = std::make_shared<VXBatchApiRequest>();
  batch->addApiRequest("kavo.m.device.ref.info.list", {{"productIds", ids}, {"zigbeeGroup", true}}, "5.4");
  batch->addApiRequest("kavo.m.product.standard.config.list", {{"productIds", ids}}, "1.0");
  batch->addApiRequest("kavo.m.device.product.ref.list", {{"productIds", ids}}, "1.0");
  batch->sendRequest(
      {},
      [batch, success](const std::vector<VXApiResultModel>& results) {
        vxsdk_dispatch_async_on_default_global_thread([results, success] {
          vx::Array products;
          vx::Array configs;
          vx::Array refs;
          for (const auto& result : results) {
            if (!result.success) continue;  // a missing part is left out, not reported
            if (result.apiName == "kavo.m.device.ref.info.list") products = result.result.asArray();
            else if (result.apiName == "kavo.m.product.standard.config.list") configs = result.result.asArray();
            else if (result.apiName == "kavo.m.device.product.ref.list") refs = result.result.asArray();
          }
          vx::Array out;
          for (const vx::Value& product : products) {
            if (!product.isDictionary()) continue;
            vx::Dictionary copy = product.asDictionary();
            const std::string id = idText(product["id"]);
            if (const vx::Value* config = vxhome::firstEntryOfProduct(configs, id)) {
              vx::Dictionary schema;
              if (const vx::Value* f = config->find("functionSchemaList")) schema["functionSchemaList"] = *f;
              if (const vx::Value* s = config->find("statusSchemaList")) schema["statusSchemaList"] = *s;
              copy["standSchemaModel"] = std::move(schema);
            }
            if (const vx::Value* ref = vxhome::firstEntryOfProduct(refs, id)) {
              if (const vx::Value* metas = ref->find("configMetas")) copy["configMetas"] = *metas;
            }
            out.emplace_back(std::move(copy));
          }
          vxsdk_dispatch_async_on_main_thread([out = std::move(out), success] {
            if (success) success(out);
          });
        });
      },
      [batch, failure](const vx::Error& error) {
        if (failure) failure(error);
      });
}

void VXHomeDataLoader::updateDeviceAndGroupOrder(const vx::Value& orderList, std::int64_t homeId,
                                                 VXHomeLoaderSuccess success, VXApiFailureBlock failure) {
  auto text = vx::toJsonChecked(orderList);
  if (!text.ok()) {
    if (failure) failure(text.error());
    return;
  }
  requestWithApiName(
      "kavo.m.my.group.device.sort.list.update", {{"gid", homeId}, {"displayContent", text.value()}}, "1.0",
      [homeId, success](const vx::Value& result) {
        // Without a success block the cloud has the new order and the cache
        // keeps the old one, as callers of this form expect.
        if (!success) return;
        VXHomeDataCacheService::sharedInstance()->updateDeviceOrGroupOrder(result, homeId);
        success();
      },
      failure);
}

void VXHomeDataLoader::getDeviceOTAStatusWithHomeId(std::int64_t homeId, VXHomeLoaderSuccess success,
                                                    VXApiFailureBlock failure) {
  requestWithApiName(
      "kavo.m.device.biz.prop.list", {}, homeQuery(homeId), "1.0",
      [homeId, success](const vx::Value& result) {
        VXHomeDataCacheService::OtaList list;
        for (const vx::Value& json : result.asArray()) {
          auto status = std::make_shared<VXDeviceOtaStatusModel>();
          if (vx::readRecord(json, *status)) list.push_back(std::move(status));
        }
        VXHomeDataCacheService::sharedInstance()->updateHomeDeviceOTARelationWithHomeId(homeId, std::move(list));
        if (success) success();
      },
      failure);
}
