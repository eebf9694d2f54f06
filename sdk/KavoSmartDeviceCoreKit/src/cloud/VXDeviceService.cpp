#include "KavoSmartDeviceCoreKit/VXDeviceService.h"

#include <cstdio>
#include <cstdlib>
#include <set>
#include <utility>

#include "KavoSmartBaseKit/KavoApi.h"
#include "KavoSmartBaseKit/KavoSmartSDK.h"
#include "KavoSmartBaseKit/VXBatchApiRequest.h"
#include "KavoSmartDeviceCoreKit/VXDeviceCoreCache.h"
#include "KavoSmartDeviceCoreKit/VXDeviceCoreError.h"
#include "KavoSmartDeviceCoreKit/VXDeviceModel.h"
#include "KavoSmartDeviceCoreKit/VXGroupModel.h"
#include "KavoSmartDeviceCoreKit/VXMeshModel.h"
#include "KavoSmartMQTTChannelKit/KavoSmartMQTTChannel.h"
#include "KavoSmartUtil/VXSDKUtil.h"
#include "KavoSmartUtil/VXSDKValue.h"
#include "cloud/DeviceServiceSupport.h"

using namespace VXDeviceServiceApi;

namespace device_service {

VXDeviceCoreCache& cache() { return *VXDeviceCoreCache::sharedInstance(); }

vx::Error malformedAnswer(const char* apiName, const char* expected) {
  return vx::Error(kVXBaseKitErrorDomain, kVXBaseKitErrorResponseType,
                   std::string("The answer of ") + apiName + " is not " + expected);
}

vx::Dictionary overlay(vx::Dictionary base, const vx::Dictionary& top) {
  for (const auto& [key, value] : top) base[key] = value;
  return base;
}

std::string idText(const vx::Value& value) {
  if (value.isString()) return value.asString();
  if (value.isInt() || value.isDouble()) return vxsdk_toString(value).value_or(std::string());
  return {};
}

vx::Dictionary topicDeviceInfo(const std::string& gwId, const std::string& localKey, double pv) {
  return {{"gwId", vx::Value(gwId)}, {"localKey", vx::Value(localKey)}, {"pv", vx::Value(pv)}};
}

}  // namespace device_service

using namespace device_service;

namespace {

// Product ids of the device dictionaries, each once, in first-seen order.
std::vector<std::string> productIdsOf(const vx::Array& devices) {
  std::vector<std::string> ids;
  std::set<std::string, std::less<>> seen;
  for (const auto& device : devices) {
    std::string id = idText(device["productId"]);
    if (!id.empty() && seen.insert(id).second) ids.push_back(std::move(id));
  }
  return ids;
}

// For each device dictionary, in order, its product dictionary overlaid by
// the device's own keys, plus `extra`. A device whose product is not in the
// answer is left out; a product listed twice still gives one record.
std::vector<std::shared_ptr<VXDeviceModel>> recordsWithProducts(const vx::Array& devices,
                                                                const std::vector<vx::Dictionary>& products,
                                                                const vx::Dictionary& extra = {}) {
  std::vector<std::shared_ptr<VXDeviceModel>> records;
  for (const auto& device : devices) {
    if (!device.isDictionary()) continue;
    const std::string productId = idText(device["productId"]);
    if (productId.empty()) continue;
    for (const auto& product : products) {
      if (idText(product.count("id") ? product.at("id") : vx::Value()) != productId) continue;
      auto merged = overlay(overlay(product, device.asDictionary()), extra);
      records.push_back(std::make_shared<VXDeviceModel>(VXDeviceModel::modelWithDictionary(vx::Value(merged))));
      break;
    }
  }
  return records;
}

// The first entry of `list` whose "productId" names the product.
const vx::Dictionary* entryOfProduct(const vx::Array& list, const std::string& productId) {
  for (const auto& entry : list) {
    if (entry.isDictionary() && idText(entry["productId"]) == productId) return &entry.asDictionary();
  }
  return nullptr;
}

// The product list of the batch answer, each product with its standard
// functions and configuration attached.
std::vector<vx::Dictionary> mergeProductResults(const std::vector<VXApiResultModel>& results) {
  vx::Array products, standards, configs;
  for (const auto& result : results) {
    if (!result.success) continue;
    if (result.apiName == kProductInfoList) products = result.result.asArray();
    if (result.apiName == kStandardConfigList) standards = result.result.asArray();
    if (result.apiName == kProductRefList) configs = result.result.asArray();
  }
  std::vector<vx::Dictionary> merged;
  for (const auto& product : products) {
    if (!product.isDictionary()) continue;
    vx::Dictionary copy = product.asDictionary();
    const std::string id = idText(product["id"]);
    if (const auto* standard = entryOfProduct(standards, id)) {
      vx::Dictionary schema;
      schema["functionSchemaList"] = standard->count("functionSchemaList") ? standard->at("functionSchemaList")
                                                                          : vx::Value();
      schema["statusSchemaList"] = standard->count("statusSchemaList") ? standard->at("statusSchemaList")
                                                                      : vx::Value();
      copy["standSchemaModel"] = vx::Value(std::move(schema));
    }
    if (const auto* config = entryOfProduct(configs, id)) {
      copy["configMetas"] = config->count("configMetas") ? config->at("configMetas") : vx::Value();
    }
    merged.push_back(std::move(copy));
  }
  return merged;
}

std::string formatCoordinate(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

}  // namespace

std::weak_ptr<VXDeviceService> VXDeviceService::weakSelf() {
  // An object not held by a shared pointer gives an empty reference: its
  // follow-up requests are then never sent.
  return std::static_pointer_cast<VXDeviceService>(weak_from_this().lock());
}

// ---- One-API calls

void VXDeviceService::updateDeviceNameToCloud(const std::string& devId, const std::string& name,
                                              VXDeviceServiceSuccess success, VXApiFailureBlock failure) {
  requestWithApiName(
      kNameUpdate, {{"devId", vx::Value(devId)}, {"name", vx::Value(name)}}, kNameUpdateVersion,
      [devId, name, success = std::move(success)](const vx::Value&) {
        cache().updateDevice(devId, [&name](VXDeviceModel& d) { d.name = name; });
        if (success) success();
      },
      std::move(failure));
}

void VXDeviceService::updateDeviceIcon(const std::string& icon, const std::string& deviceId,
                                       const std::string& deviceName, VXApiSuccessBlock success,
                                       VXApiFailureBlock failure) {
  vx::Dictionary post{{"devId", vx::Value(deviceId)}, {"name", vx::Value(deviceName)}};
  // The cloud keeps only the file name of an uploaded icon.
  if (!icon.empty()) post["icon"] = vx::Value(icon.substr(icon.rfind('/') + 1));
  requestWithApiName(kDeviceUpdate, std::move(post), kDeviceUpdateVersion, std::move(success), std::move(failure));
}

void VXDeviceService::removeDevice(const std::string& devId, bool resetFactory, VXDeviceServiceSuccess success,
                                   VXApiFailureBlock failure) {
  requestWithApiName(
      kDeviceReset, {{"devId", vx::Value(devId)}, {"resetFactory", vx::Value(resetFactory)}}, kDeviceResetVersion,
      [devId, success = std::move(success)](const vx::Value&) {
        cache().removeDeviceWithDevId(devId);
        if (success) success();
      },
      std::move(failure));
}

void VXDeviceService::resetFactory(const std::string& devId, VXDeviceServiceSuccess success,
                                   VXApiFailureBlock failure) {
  requestWithApiName(
      kGatewayFactoryReset, {{"gwId", vx::Value(devId)}}, kGatewayFactoryResetVersion,
      [devId, success = std::move(success)](const vx::Value&) {
        cache().removeDeviceWithDevId(devId);
        if (success) success();
      },
      std::move(failure));
}

void VXDeviceService::uploadSign(const std::string& fileName, const std::string& biz, const std::string& type,
                                 VXApiSuccessBlock success, VXApiFailureBlock failure) {
  requestWithApiName(kUploadSign,
                     {{"uploadFileName", vx::Value(fileName)},
                      {"type", vx::Value(type)},
                      {"method", vx::Value("PUT")},
                      {"biz", vx::Value(biz)}},
                     kUploadSignVersion, std::move(success), std::move(failure));
}

void VXDeviceService::reportLocationWithDeviceId(const std::string& devId, VXDeviceServiceSuccess success,
                                                 VXApiFailureBlock failure) {
  const auto& sdk = KavoSmartSDK::sharedInstance();
  const std::string lat = formatCoordinate("%f", sdk->latitude());
  const std::string lon = formatCoordinate("%f", sdk->longitude());
  if (std::strtod(lat.c_str(), nullptr) == 0 || std::strtod(lon.c_str(), nullptr) == 0) return;
  auto record = cache().getDeviceInfoWithDevId(devId);
  if (!record) return;
  // Gateways only need the place to about a hundred metres: a move below
  // that is not worth a call.
  const bool moved =
      formatCoordinate("%.3f", sdk->latitude()) != formatCoordinate("%.3f", std::atof(record->latitude.c_str())) ||
      formatCoordinate("%.3f", sdk->longitude()) != formatCoordinate("%.3f", std::atof(record->longitude.c_str()));
  if (!moved) return;
  requestWithApiName(kLocationUpdate, {{"lat", vx::Value(lat)}, {"lon", vx::Value(lon)}, {"gwId", vx::Value(devId)}},
                     kLocationUpdateVersion, VXApiIgnoringResult(std::move(success)), std::move(failure));
}

// ---- Product information

void VXDeviceService::getProductInfoFromCloudWithProductIds(const std::vector<std::string>& productIds,
                                                            VXDeviceServiceProductListSuccess success,
                                                            VXApiFailureBlock failure) {
  vx::Array ids;
  for (const auto& id : productIds) ids.emplace_back(id);
  auto batch = std::make_shared<VXBatchApiRequest>();
  batch->addApiRequest(kProductInfoList, {{"productIds", vx::Value(ids)}, {"zigbeeGroup", vx::Value(true)}},
                       kProductInfoListVersion);
  batch->addApiRequest(kStandardConfigList, {{"productIds", vx::Value(ids)}}, kStandardConfigListVersion);
  batch->addApiRequest(kProductRefList, {{"productIds", vx::Value(ids)}}, kProductRefListVersion);
  batch->sendRequest(
      {},
      // The batch object is kept until its answer: nobody else holds it.
      [batch, success = std::move(success)](const std::vector<VXApiResultModel>& results) {
        vxsdk_dispatch_async_on_default_global_thread([results, success] {
          auto products = mergeProductResults(results);
          vxsdk_dispatch_async_on_main_thread([products = std::move(products), success] {
            if (success) success(products);
          });
        });
      },
      std::move(failure));
}

void VXDeviceService::getGroupProductInfoWithProductId(const std::string& productId, VXDeviceServiceSuccess success,
                                                       VXApiFailureBlock failure) {
  getProductInfoFromCloudWithProductIds(
      {productId},
      [success = std::move(success)](const std::vector<vx::Dictionary>& products) {
        cache().updateGroupProductList(products);
        if (success) success();
      },
      std::move(failure));
}

// ---- Records

namespace {

// Completes a fetched device dictionary from a cached device of the same
// product, else from the product information; `done` gets the record.
// Ends without calling anything when the service is gone before the product
// answer is asked for.
void completeDeviceDictionary(const std::weak_ptr<VXDeviceService>& weak, const vx::Dictionary& fetched,
                              std::function<void(std::shared_ptr<VXDeviceModel>)> done,
                              const VXApiFailureBlock& failure) {
  const std::string productId = idText(fetched.count("productId") ? fetched.at("productId") : vx::Value());
  if (productId.empty()) {
    if (failure) failure(vxDeviceCoreError(kVXDeviceCoreErrorNotSupported, "product_id_length_error"));
    return;
  }
  auto build = [](const vx::Dictionary& merged) {
    return std::make_shared<VXDeviceModel>(VXDeviceModel::modelWithDictionary(vx::Value(merged)));
  };
  for (const auto& cached : cache().getAllDeviceList()) {
    if (cached->productId == productId) {
      done(build(overlay(cached->originJson, fetched)));
      return;
    }
  }
  auto self = weak.lock();
  if (!self) return;
  self->getProductInfoFromCloudWithProductIds(
      {productId},
      [fetched, done = std::move(done), build](const std::vector<vx::Dictionary>& products) {
        done(build(products.empty() ? fetched : overlay(products.front(), fetched)));
      },
      failure);
}

bool isMeshType(std::uint64_t deviceType) {
  return deviceType == static_cast<std::uint64_t>(VXDeviceType::MeshNode) ||
         deviceType == static_cast<std::uint64_t>(VXDeviceType::SigMeshSubDevice);
}

}  // namespace

void VXDeviceService::updateGatewayDataFromCloud(const std::string& devId, VXDeviceServiceDeviceSuccess success,
                                                 VXApiFailureBlock failure) {
  updateGatewayDataFromCloud(devId, {}, std::move(success), std::move(failure));
}

void VXDeviceService::updateGatewayDataFromCloud(const std::string& devId, const vx::Dictionary& userInfo,
                                                 VXDeviceServiceDeviceSuccess success, VXApiFailureBlock failure) {
  auto finish = [success = std::move(success)](std::shared_ptr<VXDeviceModel> device) {
    // The cached record takes the fresh DP values at once; the new record is
    // cached by the caller, if at all.
    auto cached = cache().updateDevice(device->devId, [&device](VXDeviceModel& d) {
      d.dps = device->dps;
      d.dpsTime = device->dpsTime;
    });
    if (device->roomId < 1) device->roomId = cached ? cached->roomId : 0;
    if (cached && isMeshType(device->deviceType)) device->isMeshBleOnline = cached->isMeshBleOnline;
    if (success) success(device);
  };
  requestWithApiName(
      kDeviceGet, {{"devId", vx::Value(devId)}}, userInfo, kDeviceGetVersion,
      [weak = weakSelf(), finish = std::move(finish), failure](const vx::Value& result) {
        if (!result.isDictionary()) {
          if (failure) failure(malformedAnswer(kDeviceGet, "an object"));
          return;
        }
        completeDeviceDictionary(weak, result.asDictionary(), finish, failure);
      },
      failure);
}

void VXDeviceService::getGatewaySubDeviceInfoWithGwId(const std::string& gwId, const std::string& devId,
                                                      VXDeviceServiceDeviceSuccess success,
                                                      VXApiFailureBlock failure) {
  auto finish = [gwId, devId, success = std::move(success)](std::shared_ptr<VXDeviceModel> device) {
    device->parentId = gwId;
    if (device->roomId < 1) {
      if (auto cached = cache().getDeviceInfoWithDevId(device->devId)) device->roomId = cached->roomId;
    }
    if (!device->nodeId.empty()) {
      if (auto gateway = cache().getDeviceInfoWithDevId(gwId)) {
        if (gateway->homeId > 0) device->homeId = gateway->homeId;
      } else if (auto mesh = cache().getMeshModelWithMeshId(gwId)) {
        // A mesh node's "gateway" is its mesh. Without the mesh's record
        // either, the home the node came with is kept rather than cleared.
        device->homeId = mesh->homeId;
      }
    }
    if (isMeshType(device->deviceType)) {
      auto requested = cache().getDeviceInfoWithDevId(devId);
      device->isMeshBleOnline = requested && requested->isMeshBleOnline;
    }
    // The caller gets a record of its own to change; the cache keeps a copy.
    cache().addDeviceModel(std::make_shared<const VXDeviceModel>(*device));
    if (success) success(device);
  };
  requestWithApiName(
      kSubDeviceGet, {{"meshId", vx::Value(gwId)}, {"devId", vx::Value(devId)}}, kSubDeviceGetVersion,
      [weak = weakSelf(), finish = std::move(finish), failure](const vx::Value& result) {
        if (!result.isDictionary()) {
          if (failure) failure(malformedAnswer(kSubDeviceGet, "an object"));
          return;
        }
        completeDeviceDictionary(weak, result.asDictionary(), finish, failure);
      },
      failure);
}

void VXDeviceService::getGatewaySubDeviceListWithGwId(const std::string& gwId,
                                                      VXDeviceServiceDeviceListSuccess success,
                                                      VXApiFailureBlock failure) {
  auto finish = [gwId, success = std::move(success)](const vx::Array& devices,
                                                     const std::vector<vx::Dictionary>& products) {
    auto records = recordsWithProducts(devices, products, {{"parentId", vx::Value(gwId)}});
    auto gateway = cache().getDeviceInfoWithDevId(gwId);
    for (auto& record : records) {
      // Without the gateway's record the home each sub-device came with stays.
      if (gateway) record->homeId = gateway->homeId;
      auto cached = cache().getDeviceInfoWithDevId(record->devId);
      if (record->roomId < 1 && cached) record->roomId = cached->roomId;
      if (record->deviceType == static_cast<std::uint64_t>(VXDeviceType::SigMeshSubDevice) && cached) {
        record->dps = cached->dps;
        record->isMeshBleOnline = cached->isMeshBleOnline;
      }
    }
    VXDeviceCoreCache::DeviceList copies;
    copies.reserve(records.size());
    for (const auto& record : records) copies.push_back(std::make_shared<const VXDeviceModel>(*record));
    cache().addDeviceModelList(std::move(copies));
    if (success) success(records);
  };
  requestWithApiName(
      kSubDeviceList, {{"meshId", vx::Value(gwId)}}, kSubDeviceListVersion,
      [weak = weakSelf(), finish = std::move(finish), failure](const vx::Value& result) {
        if (!result.isArray()) {
          if (failure) failure(malformedAnswer(kSubDeviceList, "a list"));
          return;
        }
        const vx::Array devices = result.asArray();
        const auto productIds = productIdsOf(devices);
        if (productIds.empty()) {
          finish(devices, {});
          return;
        }
        auto self = weak.lock();
        if (!self) return;
        self->getProductInfoFromCloudWithProductIds(
            productIds,
            [devices, finish](const std::vector<vx::Dictionary>& products) { finish(devices, products); }, failure);
      },
      failure);
}

// ---- Shared with the user

void VXDeviceService::getSharedDeviceList(VXDeviceServiceSuccess success, VXApiFailureBlock failure) {
  requestWithApiName(
      kSharedDeviceList, {}, kSharedDeviceListVersion,
      [weak = weakSelf(), success = std::move(success), failure](const vx::Value& result) {
        if (!result.isArray()) {
          if (failure) failure(malformedAnswer(kSharedDeviceList, "a list"));
          return;
        }
        const vx::Array devices = result.asArray();
        const auto productIds = productIdsOf(devices);
        if (productIds.empty()) {
          cache().updateSharedDeviceList({});
          if (success) success();
          return;
        }
        auto self = weak.lock();
        if (!self) return;
        self->getProductInfoFromCloudWithProductIds(
            productIds,
            [devices, success](const std::vector<vx::Dictionary>& products) {
              auto records = recordsWithProducts(devices, products);
              cache().updateSharedDeviceList(VXDeviceCoreCache::DeviceList(records.begin(), records.end()));
              auto& channel = KavoSmartMQTTChannel::sharedInstance();
              for (const auto& record : records) {
                channel.subscribeToTopic(VXDeviceCoreCache::kDeviceTopicPrefix + record->devId,
                                         topicDeviceInfo(record->devId, record->localKey, record->pv));
              }
              if (success) success();
            },
            failure);
      },
      failure);
}

void VXDeviceService::getSharedGroupList(VXDeviceServiceSuccess success, VXApiFailureBlock failure) {
  requestWithApiName(
      kSharedGroupList, {}, kSharedGroupListVersion,
      [weak = weakSelf(), success = std::move(success), failure](const vx::Value& result) {
        if (!result.isArray()) {
          if (failure) failure(malformedAnswer(kSharedGroupList, "a list"));
          return;
        }
        VXDeviceCoreCache::GroupList groups;
        for (const auto& element : result.asArray()) {
          if (element.isDictionary()) {
            groups.push_back(std::make_shared<VXGroupModel>(VXGroupModel::modelWithDictionary(element)));
          }
        }
        cache().updateSharedGroupList(groups);
        std::vector<std::string> productIds;
        std::set<std::string, std::less<>> seen;
        auto& channel = KavoSmartMQTTChannel::sharedInstance();
        for (const auto& group : groups) {
          if (!group->productId.empty() && seen.insert(group->productId).second) {
            productIds.push_back(group->productId);
          }
          channel.subscribeToTopic(VXDeviceCoreCache::kGroupTopicPrefix + group->groupId,
                                   topicDeviceInfo(group->groupId, group->localKey, group->pv));
        }
        if (productIds.empty()) {
          if (success) success();
          return;
        }
        auto self = weak.lock();
        if (!self) return;
        self->getProductInfoFromCloudWithProductIds(
            productIds,
            [success](const std::vector<vx::Dictionary>& products) {
              cache().updateGroupProductList(products);
              if (success) success();
            },
            failure);
      },
      failure);
}
