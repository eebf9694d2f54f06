#include "service/VXGroupCreation.h"

#include <memory>
#include <mutex>
#include <utility>

#include "KavoSmartDeviceCoreKit/VXDeviceCoreCache.h"
#include "KavoSmartDeviceCoreKit/VXGroupModel.h"
#include "KavoSmartDeviceCoreKit/VXGroupService.h"
#include "KavoSmartHomeKit/VXHomeDataLoader.h"
#include "vx/runtime/ValueCodec.h"

namespace vxhomesvc {

namespace {

VXDeviceCoreCache& cache() { return *VXDeviceCoreCache::sharedInstance(); }

// DP-code groups fetch product information through the home data loader;
// one loader serves every such fetch.
std::shared_ptr<VXHomeDataLoader> productLoader() {
  static std::mutex mutex;
  static std::shared_ptr<VXHomeDataLoader> loader;
  std::lock_guard lock(mutex);
  if (!loader) loader = std::make_shared<VXHomeDataLoader>();
  return loader;
}

void fetchGroupProduct(VXGroupCreationKind kind, const std::string& productId, std::function<void()> done,
                       VXGroupCreateFailure failure) {
  if (kind == VXGroupCreationKind::DpCode) {
    productLoader()->getProductInfoFromCloudWithProductIds(
        {productId},
        [done = std::move(done)](const vx::Array& products) {
          storeGroupProducts(vx::Value(products));
          done();
        },
        std::move(failure));
  } else {
    VXGroupCreateService::sharedInstance()->getGroupProductInfoWithProductId(productId, std::move(done),
                                                                             std::move(failure));
  }
}

void placeGroup(VXGroupCreationKind kind, const std::shared_ptr<VXGroupModel>& group, std::int64_t homeId,
                const std::vector<std::string>& devIds, const VXGroupCreateIdSuccess& success) {
  group->homeId = homeId;
  cache().addGroupModel(group);
  if (kind != VXGroupCreationKind::Zigbee) {
    cache().updateDeviceGroupRelationWithDeviceList(devIds, groupIdNumber(group->groupId));
  }
  if (success) success(group->groupId);
}

}  // namespace

std::int64_t groupIdNumber(const std::string& groupId) {
  std::int64_t number = 0;
  vx::readValue(vx::Value(groupId), number);
  return number;
}

void storeGroupProducts(const vx::Value& answer) {
  std::vector<vx::Dictionary> products;
  if (answer.isDictionary()) products.push_back(answer.asDictionary());
  for (const auto& item : answer.asArray()) {
    if (item.isDictionary()) products.push_back(item.asDictionary());
  }
  if (!products.empty()) cache().updateGroupProductList(std::move(products));
}

Answer groupCreationAnswer(VXGroupCreationKind kind, std::int64_t homeId, std::vector<std::string> devIds,
                           VXGroupCreateIdSuccess success, VXGroupCreateFailure failure) {
  return [kind, homeId, devIds = std::move(devIds), success = std::move(success),
          failure = std::move(failure)](const vx::Value& answer) {
    auto group = std::make_shared<VXGroupModel>(VXGroupModel::modelWithDictionary(answer));
    if (group->groupId.empty()) {
      if (failure) failure(VXGroupCreateService::noGroupIdError());
      return;
    }
    const auto product = group->productId.empty() ? std::nullopt : cache().getGroupProductWithProductId(group->productId);
    if (group->productId.empty() || (product && !product->empty())) {
      placeGroup(kind, group, homeId, devIds, success);
      return;
    }
    fetchGroupProduct(
        kind, group->productId, [kind, group, homeId, devIds, success] { placeGroup(kind, group, homeId, devIds, success); },
        failure);
  };
}

vx::Dictionary homeParameter(std::int64_t homeId) { return vx::Dictionary{{"gid", vx::Value(homeId)}}; }

Answer answerAsCandidates(VXGroupCreateDeviceListSuccess success) {
  if (!success) return {};
  return [success = std::move(success)](const vx::Value& answer) { success(VXGroupService::deviceListItems(answer)); };
}

}  // namespace vxhomesvc
