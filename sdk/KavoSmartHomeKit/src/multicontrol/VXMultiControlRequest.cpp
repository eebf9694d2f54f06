#include "KavoSmartHomeKit/VXMultiControlRequest.h"

#include <utility>

#include "service/VXHomeServiceSupport.h"

namespace {
using vxhomesvc::PostData;
}  // namespace

vx::Dictionary VXMultiControlRequest::getDataWithHomeId(std::int64_t homeId) {
  if (homeId <= 0) return {};
  return vx::Dictionary{{"gid", vx::Value(homeId)}};
}

void VXMultiControlRequest::getDeviceDpi18nInfoWithHomeId(std::int64_t homeId, const std::string& devId,
                                                          VXMultiControlAnswerSuccess success,
                                                          VXMultiControlFailure failure) {
  vxhomesvc::send(*this, VXMultiControlApi::kDpI18nInfo, VXMultiControlApi::kVersion,
                  PostData().text("devId", devId).take(), std::move(success), std::move(failure),
                  getDataWithHomeId(homeId));
}

void VXMultiControlRequest::queryDeviceLinkInfoWithHomeId(std::int64_t homeId, const std::string& devId,
                                                          const std::string& dpId,
                                                          VXMultiControlAnswerSuccess success,
                                                          VXMultiControlFailure failure) {
  vxhomesvc::send(*this, VXMultiControlApi::kLinkInfo, VXMultiControlApi::kVersion,
                  PostData().text("devId", devId).text("dpId", dpId).take(), std::move(success), std::move(failure),
                  getDataWithHomeId(homeId));
}

void VXMultiControlRequest::queryDeviceDpRelationWithHomeId(std::int64_t homeId, const std::string& devId,
                                                            VXMultiControlAnswerSuccess success,
                                                            VXMultiControlFailure failure) {
  vxhomesvc::send(*this, VXMultiControlApi::kDpRelation, VXMultiControlApi::kVersion,
                  PostData().text("devId", devId).take(), std::move(success), std::move(failure),
                  getDataWithHomeId(homeId));
}

void VXMultiControlRequest::updateMultiControlWithHomeId(std::int64_t homeId, vx::Dictionary groupExpr,
                                                         VXMultiControlAnswerSuccess success,
                                                         VXMultiControlFailure failure) {
  vxhomesvc::send(*this, VXMultiControlApi::kSave, VXMultiControlApi::kVersion,
                  PostData().value("groupExpr", vx::Value(std::move(groupExpr))).take(), std::move(success),
                  std::move(failure), getDataWithHomeId(homeId));
}

void VXMultiControlRequest::setMultiControlEnable(bool enable, const std::string& multiControlId,
                                                  VXMultiControlBoolSuccess success, VXMultiControlFailure failure) {
  vxhomesvc::send(*this, enable ? VXMultiControlApi::kEnable : VXMultiControlApi::kDisable, VXMultiControlApi::kVersion,
                  PostData().text("multiControlId", multiControlId).take(),
                  vxhomesvc::answerAsTruth(std::move(success)), std::move(failure));
}

void VXMultiControlRequest::getMultiControlDeviceListWithHomeId(std::int64_t homeId,
                                                                VXMultiControlAnswerSuccess success,
                                                                VXMultiControlFailure failure) {
  auto post = PostData().number("gid", homeId).text("sourceType", VXMultiControlApi::kDeviceListSourceType).take();
  vxhomesvc::send(*this, VXMultiControlApi::kDeviceList, VXMultiControlApi::kDeviceListVersion, std::move(post),
                  std::move(success), std::move(failure), getDataWithHomeId(homeId));
}
