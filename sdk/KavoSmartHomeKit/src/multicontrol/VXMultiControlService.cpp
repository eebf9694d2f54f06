#include "KavoSmartHomeKit/VXMultiControlService.h"

#include <utility>

#include "KavoSmartDeviceCoreKit/KavoSmartDevice.h"
#include "KavoSmartDeviceCoreKit/VXDeviceModel.h"
#include "service/VXHomeServiceSupport.h"

namespace {

namespace text = VXMultiControlErrorText;

// A record from an object answer; no record from any other answer.
template <vx::RecordType R>
vxhomesvc::Answer answerAsOptionalRecord(std::function<void(const std::optional<R>&)> success) {
  if (!success) return {};
  return [success = std::move(success)](const vx::Value& answer) {
    std::optional<R> record;
    if (answer.isDictionary()) {
      record.emplace();
      vx::readRecord(answer, *record);
    }
    success(record);
  };
}

}  // namespace

const std::shared_ptr<VXMultiControlRequest>& VXMultiControlService::service() {
  return vxhomesvc::madeOnFirstUse(service_);
}

namespace {
// The check of a device's record, read once by the caller.
std::optional<vx::Error> checkDeviceRecord(const std::shared_ptr<const VXDeviceModel>& model) {
  if (!model) return vxhomesvc::argumentError(text::kInvalidDevId);
  // Only the sign is looked at: a device of any home may be linked, whatever
  // home the application shows.
  if (model->homeId <= 0) return vxhomesvc::argumentError(text::kDeviceWithoutHome);
  return std::nullopt;
}
}  // namespace

std::optional<vx::Error> VXMultiControlService::verifyDevice(const std::shared_ptr<KavoSmartDevice>& device) {
  return checkDeviceRecord(device ? device->deviceModel() : nullptr);
}

std::optional<std::int64_t> VXMultiControlService::homeOfDevice(const std::string& devId,
                                                                const VXMultiControlFailure& failure) {
  const auto device = KavoSmartDevice::deviceWithDeviceId(devId);
  const auto model = device ? device->deviceModel() : nullptr;
  if (auto error = checkDeviceRecord(model)) {
    if (failure) failure(*error);
    return std::nullopt;
  }
  return model->homeId;
}

void VXMultiControlService::getDeviceDpInfoWithDevId(const std::string& devId,
                                                     VXMultiControlDatapointsSuccess success,
                                                     VXMultiControlFailure failure) {
  const auto homeId = homeOfDevice(devId, failure);
  if (!homeId) return;
  service()->getDeviceDpi18nInfoWithHomeId(
      *homeId, devId, vxhomesvc::answerAsRecords<VXMultiControlDatapointModel>(std::move(success)),
      std::move(failure));
}

void VXMultiControlService::queryDeviceLinkInfoWithDevId(const std::string& devId, const std::string& dpId,
                                                         VXMultiControlDpRelationSuccess success,
                                                         VXMultiControlFailure failure) {
  const auto homeId = homeOfDevice(devId, failure);
  if (!homeId) return;
  service()->queryDeviceLinkInfoWithHomeId(
      *homeId, devId, dpId, answerAsOptionalRecord<VXMultiControlDpRelationModel>(std::move(success)),
      std::move(failure));
}

void VXMultiControlService::queryDeviceDpRelationWithDevId(const std::string& devId,
                                                           VXMultiControlLinkInfoSuccess success,
                                                           VXMultiControlFailure failure) {
  const auto homeId = homeOfDevice(devId, failure);
  if (!homeId) return;
  service()->queryDeviceDpRelationWithHomeId(
      *homeId, devId, answerAsOptionalRecord<VXMultiControlLinkInfoModel>(std::move(success)), std::move(failure));
}

void VXMultiControlService::addMultiControlWithDevId(
    const std::string& devId, const std::string& groupName,
    const std::optional<std::vector<VXMultiControlDetailItemModel>>& groupDetail, VXMultiControlSavedSuccess success,
    VXMultiControlFailure failure) {
  VXMultiControlRequestModel group;
  if (!groupName.empty()) group.groupName = groupName;
  group.groupDetail = groupDetail;
  updateMultiControlWithDevId(devId, vx::recordToValue(group), std::move(success), std::move(failure));
}

void VXMultiControlService::updateMultiControlWithDevId(const std::string& devId,
                                                        const VXMultiControlRequestModel& multiControlModel,
                                                        VXMultiControlSavedSuccess success,
                                                        VXMultiControlFailure failure) {
  if (!multiControlModel.multiControlId || multiControlModel.multiControlId->empty()) {
    vxhomesvc::failArgument(failure, text::kInvalidMultiControlId);
    return;
  }
  updateMultiControlWithDevId(devId, vx::recordToValue(multiControlModel), std::move(success), std::move(failure));
}

void VXMultiControlService::removeMultiControlWithDevId(const std::string& devId, const std::string& multiControlId,
                                                        VXMultiControlSavedSuccess success,
                                                        VXMultiControlFailure failure) {
  // An empty id counts as absent: saving {"id": "", "groupDetail": []} would
  // ask the cloud for a new, empty group rather than remove one.
  if (multiControlId.empty()) {
    vxhomesvc::failArgument(failure, text::kInvalidMultiControlId);
    return;
  }
  const vx::Value expr = vx::Value::dict({{"id", multiControlId}, {"groupDetail", vx::Value(vx::Array{})}});
  updateMultiControlWithDevId(devId, expr, std::move(success), std::move(failure));
}

void VXMultiControlService::updateMultiControlWithDevId(const std::string& devId, const vx::Value& requestJSON,
                                                        VXMultiControlSavedSuccess success,
                                                        VXMultiControlFailure failure) {
  if (!requestJSON.isDictionary()) {
    vxhomesvc::failArgument(failure, text::kInvalidRequestJson);
    return;
  }
  const auto homeId = homeOfDevice(devId, failure);
  if (!homeId) return;
  vx::Dictionary groupExpr = requestJSON.asDictionary();
  groupExpr["groupType"] = vx::Value(VXMultiControlApi::kGroupType);
  service()->updateMultiControlWithHomeId(*homeId, std::move(groupExpr),
                                          answerAsOptionalRecord<VXMultiControlRequestModel>(std::move(success)),
                                          std::move(failure));
}

void VXMultiControlService::enableMultiControlWithMultiControlId(const std::string& multiControlId, bool enable,
                                                                 VXMultiControlBoolSuccess success,
                                                                 VXMultiControlFailure failure) {
  service()->setMultiControlEnable(enable, multiControlId, std::move(success), std::move(failure));
}

void VXMultiControlService::getMultiControlDeviceListWithHomeId(std::int64_t homeId,
                                                                VXMultiControlDevicesSuccess success,
                                                                VXMultiControlFailure failure) {
  service()->getMultiControlDeviceListWithHomeId(
      homeId, vxhomesvc::answerAsRecords<VXMultiControlDeviceModel>(std::move(success)), std::move(failure));
}
