#include "KavoSmartDeviceCoreKit/VXFirmwareUpgradeService.h"

#include <utility>

#include "KavoSmartBaseKit/KavoApi.h"
#include "KavoSmartDeviceCoreKit/VXDeviceCoreCache.h"
#include "KavoSmartDeviceCoreKit/VXDeviceCoreError.h"
#include "KavoSmartDeviceCoreKit/VXDeviceModel.h"
#include "KavoSmartUtil/VXSDKCrypto.h"
#include "KavoSmartUtil/VXSDKLogUtils.h"

namespace {

using namespace VXFirmwareUpgradeApi;

// A result that should be an object but is not: the API client's own error
// for an answer of the wrong shape, so callers see one kind of fault.
vx::Error notAnObject(const char* apiName) {
  return vx::Error(kVXBaseKitErrorDomain, kVXBaseKitErrorResponseType,
                   std::string("The answer of ") + apiName + " is not an object");
}

// A module built from a member of the result; none when the member is not
// an object.
std::optional<VXFirmwareUpgradeModel> moduleOf(const vx::Value& value) {
  if (!value.isDictionary()) return std::nullopt;
  auto model = vx::recordFromValue<VXFirmwareUpgradeModel>(value);
  if (!model.ok()) return std::nullopt;
  return std::move(model).value();
}

}  // namespace

// ---- The upgrade trace

vx::Dictionary VXFirmwareUpgradeService::_getOTATraceDict() {
  const std::string identifier = VXSDKLogUtils::vxsdk_eventIdentifiter();
  return {{"ctId", vx::Value(identifier.empty() ? std::string() : vxsdk_md5String(identifier))},
          {"bizDM", vx::Value(kOtaTraceDomain)}};
}

void VXFirmwareUpgradeService::_otaEventBeginWithDevId(const std::string& devId, std::int64_t firmwareType,
                                                       const std::string& apiVersion, const std::string& traceId) {
  VXSDKLogUtils::vxsdk_eventWithType(
      kOtaBeginEventType,
      {{"devId", vx::Value(devId)}, {"firmwareType", vx::Value(firmwareType)}, {"apiVersion", vx::Value(apiVersion)}},
      traceId);
}

// ---- Older calls

void VXFirmwareUpgradeService::checkFirmwareUpgradeInfo(const std::string& gwId, const std::string& devId,
                                                        VXFirmwareInfoSuccess success, VXApiFailureBlock failure) {
  requestWithApiName(
      kUpgradeInfo, {{"gwId", vx::Value(gwId)}, {"devId", vx::Value(devId)}}, "1.0",
      [success = std::move(success), failure](const vx::Value& result) {
        auto model = moduleOf(result);
        if (!model) {
          if (failure) failure(notAnObject(kUpgradeInfo));
          return;
        }
        if (success) success(*model);
      },
      failure);
}

void VXFirmwareUpgradeService::checkFirmwareUpgradeInfoV2(const std::string& gwId, const std::string& devId,
                                                          VXFirmwareInfoPairSuccess success,
                                                          VXApiFailureBlock failure) {
  vx::Dictionary post{{"gwId", vx::Value(gwId)}, {"devId", vx::Value(devId)}};
  // The product id comes from the device's cached record. Without a record
  // or a product id, "productKey" is left out rather than sent empty: the
  // cloud then answers by the ids alone.
  if (auto record = VXDeviceCoreCache::sharedInstance()->getDeviceInfoWithDevId(devId);
      record && !record->productId.empty()) {
    post["productKey"] = vx::Value(record->productId);
  }
  requestWithApiName(
      kUpgradeInfo, std::move(post), "2.0",
      [success = std::move(success), failure](const vx::Value& result) {
        if (!result.isDictionary()) {
          if (failure) failure(notAnObject(kUpgradeInfo));
          return;
        }
        const auto& object = result.asDictionary();
        auto member = [&](const char* key) {
          auto it = object.find(key);
          return it == object.end() ? std::nullopt : moduleOf(it->second);
        };
        if (success) success(member("dev"), member("gw"));
      },
      failure);
}

void VXFirmwareUpgradeService::firmwareUpgradeConfirm(const std::string& gwId, const std::string& devId,
                                                      VXFirmwareSuccess success, VXApiFailureBlock failure) {
  auto trace = _getOTATraceDict();
  _otaEventBeginWithDevId(devId, -1, "v1", trace["ctId"].asString());
  requestWithApiName(kUpgradeConfirm, {{"gwId", vx::Value(gwId)}, {"devId", vx::Value(devId)}}, std::move(trace), "1.0",
                     VXApiIgnoringResult(std::move(success)), std::move(failure));
}

void VXFirmwareUpgradeService::firmwareUpgradeConfirmV2(const std::string& gwId, const std::string& devId,
                                                        VXFirmwareSuccess success, VXApiFailureBlock failure) {
  auto trace = _getOTATraceDict();
  _otaEventBeginWithDevId(gwId, -1, "v2", trace["ctId"].asString());
  vx::Dictionary post{{"gwId", vx::Value(gwId)}};
  if (!devId.empty()) post["devId"] = vx::Value(devId);
  requestWithApiName(kUpgradeConfirm, std::move(post), std::move(trace), "3.0", VXApiIgnoringResult(std::move(success)),
                     std::move(failure));
}

// ---- By device record

void VXFirmwareUpgradeService::checkFirmwareUpgradeInfo(const VXDeviceModel& device, VXFirmwareInfoPairSuccess success,
                                                        VXApiFailureBlock failure) {
  if (device.devId.empty()) {
    if (failure) failure(vxDeviceCoreError(kVXDeviceCoreErrorMissingArgument, "system_error"));
    return;
  }
  if (device.isNewFirmware) {
    checkFirmwareUpgradeInfoV2(device.devId, device.devId, std::move(success), std::move(failure));
    return;
  }
  checkFirmwareUpgradeInfo(
      device.devId, device.devId,
      [success = std::move(success)](const VXFirmwareUpgradeModel& model) {
        if (success) success(model, std::nullopt);
      },
      std::move(failure));
}

void VXFirmwareUpgradeService::firmwareUpgradeConfirm(const VXDeviceModel& device, std::int64_t type,
                                                      VXFirmwareSuccess success, VXApiFailureBlock failure) {
  if (device.isNewFirmware) {
    // Module type 0 is the gateway's own module: the gateway id alone names it.
    firmwareUpgradeConfirmV2(device.devId, type != 0 ? device.devId : std::string(), std::move(success),
                             std::move(failure));
    return;
  }
  firmwareUpgradeConfirm(device.devId, device.devId, std::move(success), std::move(failure));
}

// ---- Newer calls

void VXFirmwareUpgradeService::checkNewFirmwareUpgradeInfo(const std::string& devId, VXFirmwareInfoListSuccess success,
                                                           VXApiFailureBlock failure) {
  requestWithApiName(
      kNewUpgradeInfo, {{"devId", vx::Value(devId)}}, kNewUpgradeInfoVersion,
      [success = std::move(success), failure](const vx::Value& result) {
        if (!result.isArray()) {
          if (failure) {
            failure(vx::Error(kVXBaseKitErrorDomain, kVXBaseKitErrorResponseType,
                              std::string("The answer of ") + kNewUpgradeInfo + " is not a list"));
          }
          return;
        }
        std::vector<VXFirmwareUpgradeModel> models;
        for (const auto& element : result.asArray()) {
          if (auto model = moduleOf(element)) models.push_back(std::move(*model));
        }
        if (success) success(models);
      },
      failure);
}

void VXFirmwareUpgradeService::newFirmwareUpgradeConfirm(const std::string& devId, std::int64_t type,
                                                         VXFirmwareSuccess success, VXApiFailureBlock failure) {
  auto trace = _getOTATraceDict();
  _otaEventBeginWithDevId(devId, type, "v3", trace["ctId"].asString());
  requestWithApiName(kNewUpgradeConfirm, {{"devId", vx::Value(devId)}, {"type", vx::Value(type)}}, std::move(trace),
                     kNewUpgradeConfirmVersion, VXApiIgnoringResult(std::move(success)), std::move(failure));
}

void VXFirmwareUpgradeService::updateDeviceVersion(const std::string& version, std::int64_t type,
                                                   const std::string& devId, VXFirmwareSuccess success,
                                                   VXApiFailureBlock failure) {
  requestWithApiName(kVersionUpdate,
                     {{"type", vx::Value(type)}, {"devId", vx::Value(devId)}, {"softVer", vx::Value(version)}},
                     kVersionUpdateVersion, VXApiIgnoringResult(std::move(success)), std::move(failure));
}

// ---- Automatic upgrade and cancel

void VXFirmwareUpgradeService::getAutoUpgradeSwitchInfoWithDeviceId(const std::string& devId,
                                                                    VXApiSuccessBlock success,
                                                                    VXApiFailureBlock failure) {
  if (devId.empty()) return;
  requestWithApiName(kAutoSwitchGet, {{"devId", vx::Value(devId)}}, "1.0", std::move(success), std::move(failure));
}

void VXFirmwareUpgradeService::saveUpgradeInfoWithDeviceId(const std::string& devId, std::int64_t autoSwitchValue,
                                                           VXFirmwareSuccess success, VXApiFailureBlock failure) {
  if (devId.empty()) return;
  requestWithApiName(kAutoSwitchSave, {{"devId", vx::Value(devId)}, {"value", vx::Value(autoSwitchValue)}}, "1.0",
                     VXApiIgnoringResult(std::move(success)), std::move(failure));
}

void VXFirmwareUpgradeService::cancelUpgradeFirmwareWithDeviceId(const std::string& devId, std::int64_t type,
                                                                 VXFirmwareSuccess success,
                                                                 VXApiFailureBlock failure) {
  if (devId.empty()) return;
  requestWithApiName(kUpgradeCancel, {{"devId", vx::Value(devId)}, {"type", vx::Value(type)}}, "1.0",
                     VXApiIgnoringResult(std::move(success)), std::move(failure));
}
