#pragma once
// Loads a home's data from the cloud and hands it, record by record, to the
// home relation cache (VXHomeDataCacheService) and the device core cache.
//
// The main operation loads a whole home in two batch calls
// ("kavo.m.api.batch.invoke"): the first with the mesh list, the home
// record and its rooms, the groups, the own devices, the rule devices (only
// for a custom member, role below 0), the relations, the order and the
// shared groups and devices; the second with the standard configurations,
// product references and products of the home. After a complete load it
// subscribes the home's MQTT topics, posts kNotificationCheckBLEDevice and
// replaces the home detail cache file with the result list, from which the
// next sign-in shows the home before the cloud answers.
//
// Make it with std::make_shared (the continuations hold it weakly: a loader
// released before an answer arrives does nothing more, and calls neither
// block). Every operation returns at once and ends by calling at most one
// of its blocks, once; an absent block is not called. Failure blocks get the
// cloud client's error unchanged. Each whole-home load sends its two batches
// on batch objects of their own, so loads started on one loader while an
// earlier one waits for its answer never share or lose sub-calls.
//
// Threads: any caller thread. The whole-home parse and the product
// information step run on the default global queue; success of a whole-home
// load and of the product information, and the failure of a failed result
// inside a whole-home answer, run on the main queue; the other blocks run
// where the cloud answer is delivered (the main queue). Never call an
// operation from the cache queue.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "KavoSmartBaseKit/VXApiResultModel.h"
#include "KavoSmartBaseKit/VXBatchApiRequest.h"
#include "vx/runtime/Value.h"

class VXDeviceModel;

using VXHomeLoaderSuccess = std::function<void()>;
using VXHomeLoaderDeviceListSuccess = std::function<void(const std::vector<std::shared_ptr<VXDeviceModel>>& devices)>;
using VXHomeLoaderProductListSuccess = std::function<void(const vx::Array& products)>;

class VXHomeDataLoader : public VXBatchApiRequest {
  VX_DECLARE_CLASS(VXHomeDataLoader, VXBatchApiRequest)
 public:
  VXHomeDataLoader() = default;
  ~VXHomeDataLoader() override;

  // The whole home: first batch (8 sub-calls, 9 for a custom member), then
  // the second batch, then the parse into both caches, the home's topics,
  // kNotificationCheckBLEDevice and the detail file. A failed batch calls
  // failure and posts kNotificationGatewayListRefreshedFailed; a first
  // answer of four results or fewer succeeds with nothing applied; a failed
  // result stops the parse with that result's error (what came before stays
  // applied; no topics, no file).
  void loadHomeDataWithHomeId(std::int64_t homeId, VXHomeLoaderSuccess success, VXApiFailureBlock failure);
  // The second batch on its own (a new batch object): standard
  // configurations, product references and products of the home.
  void getProductInfoFromCloudWithHomeId(std::int64_t homeId, VXBatchApiSuccessBlock success,
                                         VXApiFailureBlock failure);
  // "kavo.m.location.get": the home record (addHomeInfo, which announces a
  // home new to the cache) and its rooms.
  void getHomeDetailsWithHomeId(std::int64_t homeId, VXHomeLoaderSuccess success, VXApiFailureBlock failure);
  // The products, then the own devices of the home, into the cache.
  void getHomeDeviceListDetailWithHomeId(std::int64_t homeId, VXHomeLoaderSuccess success,
                                         VXApiFailureBlock failure);
  // The sub-devices of a gateway with their products, into the device core
  // cache (addDeviceModelList); success gets the records.
  void getGatewaySubDeviceListWithGwId(const std::string& gwId, VXHomeLoaderDeviceListSuccess success,
                                       VXApiFailureBlock failure);
  // Product dictionaries of the ids, each with "standSchemaModel"
  // {"functionSchemaList", "statusSchemaList"} and "configMetas" where the
  // cloud has them. Failed sub-calls are skipped (the list may be empty).
  void getProductInfoFromCloudWithProductIds(const std::vector<std::string>& productIds,
                                             VXHomeLoaderProductListSuccess success, VXApiFailureBlock failure);
  // Saves the order in the cloud; only with a success block is the cloud's
  // answer also applied to the cache's order.
  void updateDeviceAndGroupOrder(const vx::Value& orderList, std::int64_t homeId, VXHomeLoaderSuccess success,
                                 VXApiFailureBlock failure);
  // The home's firmware-upgrade states, into the cache.
  void getDeviceOTAStatusWithHomeId(std::int64_t homeId, VXHomeLoaderSuccess success, VXApiFailureBlock failure);

  // {"devices", "ruleDevices", "products"} -> every rule device whose
  // "devId" is among no own device (in rule order), then the own devices;
  // the own devices alone when there are no rule devices.
  static vx::Array deviceDictsMergeRuleDevicesToDevices(const vx::Dictionary& deviceDicts);

 private:
  std::shared_ptr<VXHomeDataLoader> selfRef();
};
