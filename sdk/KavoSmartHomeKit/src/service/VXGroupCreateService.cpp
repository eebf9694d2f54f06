#include "KavoSmartHomeKit/VXGroupCreateService.h"

#include <mutex>

#include "KavoSmartDeviceCoreKit/VXDeviceCoreCache.h"
#include "KavoSmartDeviceCoreKit/VXDeviceCoreError.h"
#include "KavoSmartDeviceCoreKit/VXGroupService.h"
#include "service/VXGroupCreation.h"
#include "service/VXHomeServiceSupport.h"

namespace {

using vxhomesvc::PostData;

struct SharedService {
  std::mutex mutex;
  std::shared_ptr<VXGroupCreateService> service;
};
SharedService& sharedService() {
  static SharedService holder;
  return holder;
}

using vxhomesvc::answerAsCandidates;
using vxhomesvc::homeParameter;

}  // namespace

const std::shared_ptr<VXGroupCreateService>& VXGroupCreateService::sharedInstance() {
  auto& holder = sharedService();
  std::lock_guard lock(holder.mutex);
  if (!holder.service) holder.service = std::make_shared<VXGroupCreateService>();
  return holder.service;
}

void VXGroupCreateService::resetForTesting() {
  auto& holder = sharedService();
  std::lock_guard lock(holder.mutex);
  holder.service.reset();
}

vx::Error VXGroupCreateService::noGroupIdError() {
  return vxDeviceCoreError(VXGroupCreateApi::kGroupCreateNoGroupIdCode, "network_error");
}

void VXGroupCreateService::addDevGroup(const std::string& name, const std::string& productId, std::int64_t homeId,
                                       const std::vector<std::string>& devList, const vx::Array& /*devices*/,
                                       VXGroupCreateIdSuccess success, VXGroupCreateFailure failure) {
  auto post = PostData().text("name", name).text("productId", productId).texts("devIds", devList).take();
  vxhomesvc::send(*this, VXGroupCreateApi::kCloudGroupAdd, VXGroupCreateApi::kCloudGroupAddVersion, std::move(post),
                  vxhomesvc::groupCreationAnswer(VXGroupCreationKind::Cloud, homeId, devList, std::move(success),
                                                 failure),
                  failure, homeParameter(homeId));
}

void VXGroupCreateService::createZigbeeGroup(const std::string& name, std::int64_t homeId, const std::string& gwId,
                                             const std::string& productId, VXGroupCreateIdSuccess success,
                                             VXGroupCreateFailure failure) {
  auto post = PostData()
                  .text("name", name)
                  .text("parentId", gwId)
                  .number("parentType", VXGroupCreateApi::kZigbeeGroupParentType)
                  .text("productId", productId)
                  .take();
  vxhomesvc::send(*this, VXGroupCreateApi::kZigbeeGroupAdd, VXGroupCreateApi::kZigbeeGroupAddVersion, std::move(post),
                  vxhomesvc::groupCreationAnswer(VXGroupCreationKind::Zigbee, homeId, {}, std::move(success), failure),
                  failure, homeParameter(homeId));
}

void VXGroupCreateService::getGroupProductInfoWithProductId(const std::string& productId,
                                                            VXGroupCreateSuccess success,
                                                            VXGroupCreateFailure failure) {
  auto post = PostData().texts("productIds", {productId}).flag("zigbeeGroup", true).take();
  vxhomesvc::send(*this, VXGroupCreateApi::kGroupProductInfo, VXGroupCreateApi::kGroupProductInfoVersion,
                  std::move(post),
                  [success = std::move(success)](const vx::Value& answer) {
                    vxhomesvc::storeGroupProducts(answer);
                    if (success) success();
                  },
                  std::move(failure));
}

void VXGroupCreateService::getGroupAddDevListWithHomeId(std::int64_t homeId, const std::string& productId,
                                                        VXGroupCreateDeviceListSuccess success,
                                                        VXGroupCreateFailure failure) {
  vxhomesvc::send(*this, VXGroupCreateApi::kAddDevList, VXGroupCreateApi::kAddDevListVersion,
                  PostData().text("productId", productId).take(), answerAsCandidates(std::move(success)),
                  std::move(failure), homeParameter(homeId));
}

void VXGroupCreateService::getZigbeeGroupAddDevListWithHomeId(std::int64_t homeId, const std::string& gwId,
                                                              const std::string& productId,
                                                              VXGroupCreateDeviceListSuccess success,
                                                              VXGroupCreateFailure failure) {
  vxhomesvc::send(*this, VXGroupCreateApi::kAddDevList, VXGroupCreateApi::kZigbeeAddDevListVersion,
                  PostData().text("productId", productId).text("meshId", gwId).take(),
                  answerAsCandidates(std::move(success)), std::move(failure), homeParameter(homeId));
}
