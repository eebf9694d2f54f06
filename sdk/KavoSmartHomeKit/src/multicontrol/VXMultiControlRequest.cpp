#include "KavoSmartHomeKit/VXMultiControlRequest.h"

#include <utility>

#include "service/VXHomeServiceSupport.h"

namespace {
using vxhomesvc::PostData;
namespace api = VXMultiControlApi;
}  // namespace

vx::Dictionary VXMultiControlRequest::getDataWithHomeId(std::int64_t homeId) {
  if (homeId <= 0) return {};
  return vx::Dictionary{{"gid", vx::Value(homeId)}};
}

void VXMultiControlRequest::getDeviceDpi18nInfoWithHomeId(std::int64_t homeId, const std::string& devId,
                                                          VXMultiControlAnswerSuccess success,
                                                          VXMultiControlFailure failure) {
  vxhomesvc::send(*this, api::kDpI18nInfo, api::kVersion, PostData().text("devId", devId).take(), std::move(success),
                  std::move(failure), getDataWithHomeId(homeId));
}

void VXMultiControlRequest::queryDeviceLinkInfoWithHomeId(std::int64_t homeId, const std::string& devId,
                                                          const std::string& dpId,
                                                          VXMultiControlAnswerSuccess success,
                                                          VXMultiControlFailure failure) {
  vxhomesvc::send(*this, api::kLinkInfo, api::kVersion, PostData().text("devId", devId).text("dpId", dpId).take(),
                  std::move(success), std::move(failure), getDataWithHomeId(homeId));
}

void VXMultiControlRequest::queryDeviceDpRelationWithHomeId(std::int64_t homeId, const std::string& devId,
                                                            VXMultiControlAnswerSuccess success,
                                                            VXMultiControlFailure failure) {
  vxhomesvc::send(*this, api::kDpRelation, api::kVersion, PostData().text("devId", devId).take(), std::move(success),
                  std::move(failure), getDataWithHomeId(homeId));
}

void VXMultiControlRequest::updateMultiControlWithHomeId(std::int64_t homeId, vx::Dictionary groupExpr,
                                                         VXMultiControlAnswerSuccess success,
                                                         VXMultiControlFailure failure) {
  vxhomesvc::send(*this, api::kSave, api::kVersion, PostData().value("groupExpr", vx::Value(std::move(groupExpr))).take(),
                  std::move(success), std::move(failure), getDataWithHomeId(homeId));
}

void VXMultiControlRequest::setMultiControlEnable(bool enable, const std::string& multiControlId,
                                                  VXMultiControlBoolSuccess success, VXMultiControlFailure failure) {
  vxhomesvc::send(*this, enable ? api::kEnable : api::kDisable, api::kVersion,
                  PostData().text("multiControlId", multiControlId).take(),
                  vxhomesvc::answerAsTruth(std::move(success)), std::move(failure));
}

void VXMultiControlRequest::getMultiControlDeviceListWithHomeId(std::int64_t homeId,
                                                                VXMultiControlAnswerSuccess success,
                                                                VXMultiControlFailure failure) {
  auto post = PostData().number("gid", homeId).text("sourceType", api::kDeviceListSourceType).take();
  vxhomesvc::send(*this, api::kDeviceList, api::kDeviceListVersion, std::move(post), std::move(success),
                  std::move(failure), getDataWithHomeId(homeId));
}
