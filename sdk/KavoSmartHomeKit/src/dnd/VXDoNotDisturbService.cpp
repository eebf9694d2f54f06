#include "KavoSmartHomeKit/VXDoNotDisturbService.h"

#include <utility>

#include "service/VXHomeServiceSupport.h"
#include "vx/runtime/Json.h"

namespace {
using vxhomesvc::PostData;

constexpr std::size_t kLoopsLength = 7;
}  // namespace

const std::shared_ptr<VXApiRequest>& VXDoNotDisturbService::request() { return vxhomesvc::madeOnFirstUse(request_); }

bool VXDoNotDisturbService::validLoops(std::string_view loops) {
  if (loops.size() != kLoopsLength) return false;
  for (const char c : loops) {
    if (c != '0' && c != '1') return false;
  }
  return true;
}

vx::Dictionary VXDoNotDisturbService::periodPostData(const VXDndRequestModel& requestModel) {
  vx::Array devIds;
  devIds.reserve(requestModel.devIDs.size());
  for (const auto& devId : requestModel.devIDs) devIds.emplace_back(devId);
  const vx::Value devices =
      vx::Value::dict({{"devIds", vx::Value(std::move(devIds))}, {"allDevIds", requestModel.isAllDevIDs}});
  // The caller must give every field; they are sent as given, empty or not.
  return PostData()
      .value("startTime", vx::Value(requestModel.startTime))
      .value("endTime", vx::Value(requestModel.endTime))
      .jsonText("devIds", devices)
      .value("loops", vx::Value(requestModel.loops))
      .take();
}

void VXDoNotDisturbService::setDeviceDNDSettingStatus(bool open, VXDndDoneSuccess success, VXDndFailure failure) {
  vxhomesvc::send(*request(), VXDoNotDisturbApi::kSetting, VXDoNotDisturbApi::kVersion,
                  PostData().flag("open", open).take(), vxhomesvc::ignoringAnswer(std::move(success)),
                  std::move(failure));
}

void VXDoNotDisturbService::getDeviceDNDSettingstatusSuccess(VXDndBoolSuccess success, VXDndFailure failure) {
  vxhomesvc::send(*request(), VXDoNotDisturbApi::kStatus, VXDoNotDisturbApi::kVersion, {},
                  vxhomesvc::answerAsBool(std::move(success)), std::move(failure));
}

void VXDoNotDisturbService::getDNDListSuccess(VXDndAnswerSuccess success, VXDndFailure failure) {
  vxhomesvc::send(*request(), VXDoNotDisturbApi::kList, VXDoNotDisturbApi::kVersion, {}, std::move(success),
                  std::move(failure));
}

void VXDoNotDisturbService::getDNDDeviceListSuccess(VXDndAnswerSuccess success, VXDndFailure failure) {
  vxhomesvc::send(*request(), VXDoNotDisturbApi::kDevices, VXDoNotDisturbApi::kVersion, {}, std::move(success),
                  std::move(failure));
}

void VXDoNotDisturbService::addDNDWithDNDRequestModel(const VXDndRequestModel& requestModel,
                                                      VXDndDoneSuccess success, VXDndFailure failure) {
  vxhomesvc::send(*request(), VXDoNotDisturbApi::kAdd, VXDoNotDisturbApi::kVersion, periodPostData(requestModel),
                  vxhomesvc::ignoringAnswer(std::move(success)), std::move(failure));
}

void VXDoNotDisturbService::modifyDNDWithTimerID(std::int64_t timerId, const VXDndRequestModel& requestModel,
                                                 VXDndDoneSuccess success, VXDndFailure failure) {
  auto post = periodPostData(requestModel);
  post["id"] = vx::Value(timerId);
  vxhomesvc::send(*request(), VXDoNotDisturbApi::kUpdate, VXDoNotDisturbApi::kVersion, std::move(post),
                  vxhomesvc::ignoringAnswer(std::move(success)), std::move(failure));
}

void VXDoNotDisturbService::removeDNDWithTimerID(std::int64_t timerId, VXDndDoneSuccess success,
                                                 VXDndFailure failure) {
  vxhomesvc::send(*request(), VXDoNotDisturbApi::kRemove, VXDoNotDisturbApi::kVersion,
                  PostData().number("id", timerId).take(), vxhomesvc::ignoringAnswer(std::move(success)),
                  std::move(failure));
}

void VXDoNotDisturbService::cancelRequest() {
  if (request_) request_->cancel();
}
