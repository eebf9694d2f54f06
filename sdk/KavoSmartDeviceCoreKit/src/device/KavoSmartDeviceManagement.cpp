// Record, cloud and device management of the device object: name, icon,
// sync, properties, the offline reminder, removal and factory reset.

#include <chrono>
#include <cstdio>

#include "KavoSmartBaseKit/VXApiRequest.h"
#include "KavoSmartBaseKit/VXStorageUploadService.h"
#include "KavoSmartDeviceCoreKit/KavoSmartDevice.h"
#include "KavoSmartDeviceCoreKit/VXDeviceCoreCache.h"
#include "KavoSmartDeviceCoreKit/VXDeviceModel.h"
#include "KavoSmartDeviceCoreKit/VXDeviceService.h"
#include "device/DeviceSupport.h"

namespace {

// Cloud APIs the device object calls itself.
constexpr const char* kPropertyGetApi = "s.m.dev.property.get";
constexpr const char* kPropertySaveApi = "s.m.dev.property.save";
constexpr const char* kReminderSupportApi = "kavo.m.linkage.dynamic.configuration";
constexpr const char* kReminderListApi = "kavo.m.linkage.quick.function.list";
constexpr const char* kReminderSwitchApi = "kavo.m.linkage.quick.function.switch";
constexpr const char* kApiVersion = "1.0";
// The linkage entity kind of a device, and the quick function of the
// offline reminder.
constexpr std::int64_t kEntityTypeDevice = 1;
constexpr std::int64_t kFunctionTypeOfflineReminder = 2;

constexpr const char* kIconBiz = "DEVICE_ICON";
constexpr const char* kIconType = "image";

// A boolean result: a bool or a number as the cloud sends it.
void answerBool(const VXDeviceBoolSuccess& success, const vx::Value& value) {
  if (success) success(value.asBool());
}

// Family outcomes that the caller does not hear: the cloud's outcome is the
// one reported.
VXDeviceSuccess ignoreSuccess() {
  return [] {};
}
VXDeviceFailure logFamilyFailure(const std::string& devId) {
  return [devId](const vx::Error& error) {
    VXSDKLogWarn(kVXDeviceCoreLogModule, "family step failed, devId: %s error: %s", devId.c_str(),
                 error.description().c_str());
  };
}

}  // namespace

// ---------------------------------------------------------------------------
// Services

std::shared_ptr<VXDeviceService> KavoSmartDevice::deviceService() {
  std::lock_guard lock(mutex_);
  if (!deviceService_) deviceService_ = std::make_shared<VXDeviceService>();
  return deviceService_;
}

std::shared_ptr<VXDeviceService> KavoSmartDevice::sharedDeviceService() {
  static const std::shared_ptr<VXDeviceService>* service =
      new std::shared_ptr<VXDeviceService>(std::make_shared<VXDeviceService>());
  return *service;
}

// ---------------------------------------------------------------------------
// Name and icon

void KavoSmartDevice::updateName(const std::string& name, VXDeviceSuccess success, VXDeviceFailure failure) {
  deviceService()->updateDeviceNameToCloud(devId(), name, std::move(success), std::move(failure));
}

void KavoSmartDevice::updateIcon(const vx::Bytes& pngData, VXDeviceSuccess success, VXDeviceFailure failure) {
  const double now =
      std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
  char fileName[64];
  std::snprintf(fileName, sizeof fileName, "%f.png", now);
  // Later steps hold the object weakly: once its holder let it go, the
  // upload stops and no block runs.
  uploadToServe(
      fileName, kIconBiz, kIconType, pngData,
      [weak = weakSelf(), success, failure](const std::string& cloudKey) {
        if (auto self = weak.lock()) self->updateIconWithCloudKey(cloudKey, success, failure);
      },
      failure);
}

void KavoSmartDevice::updateIconWithCloudKey(const std::string& cloudKey, VXDeviceSuccess success,
                                             VXDeviceFailure failure) {
  auto model = deviceModel();
  deviceService()->updateDeviceIcon(
      cloudKey, devId(), model ? model->name : std::string(),
      [weak = weakSelf(), success = std::move(success)](const vx::Value& result) {
        auto self = weak.lock();
        if (!self) return;
        if (result.isString()) {
          VXDeviceCoreCache::sharedInstance()->updateDevice(
              self->devId(), [&result](VXDeviceModel& d) { d.iconUrl = result.asString(); });
        }
        if (success) success();
      },
      std::move(failure));
}

void KavoSmartDevice::uploadToServe(const std::string& fileName, const std::string& biz, const std::string& type,
                                    const vx::Bytes& data, VXDeviceStringSuccess success, VXDeviceFailure failure) {
  deviceService()->uploadSign(
      fileName, biz, type,
      [weak = weakSelf(), data, success = std::move(success), failure](const vx::Value& result) {
        auto self = weak.lock();
        if (!self) return;
        const std::string& url = result["url"].asString();
        if (url.empty()) {
          if (failure) failure(device_support::malformedAnswer(kVXStorageUploadSignApiName));
          return;
        }
        const std::string cloudKey = VXStorageUploadService::pathOfUrl(url);
        self->uploadHeadIcon(
            data, url, result["headers"].asDictionary(),
            [cloudKey, success] {
              if (success) success(cloudKey);
            },
            failure);
      },
      failure);
}

void KavoSmartDevice::uploadHeadIcon(const vx::Bytes& data, const std::string& url, const vx::Dictionary& headers,
                                     VXDeviceSuccess success, VXDeviceFailure failure) {
  // The storage PUT (on the main thread at its end). An answer that is not
  // 2xx fails: the file was not stored.
  std::make_shared<VXStorageUploadService>()->uploadHeadIcon(
      data, url, headers,
      [weak = weakSelf(), success = std::move(success)] {
        if (weak.lock() && success) success();
      },
      [weak = weakSelf(), failure = std::move(failure)](const vx::Error& error) {
        if (weak.lock() && failure) failure(error);
      });
}

// ---------------------------------------------------------------------------
// Sync with the cloud

void KavoSmartDevice::syncWithCloud(VXDeviceSuccess success, VXDeviceFailure failure) {
  deviceService()->updateGatewayDataFromCloud(
      devId(),
      [success = std::move(success)](const std::shared_ptr<VXDeviceModel>& device) {
        // Queued on the cache; a read by this thread afterwards sees it.
        if (device) VXDeviceCoreCache::sharedInstance()->addDeviceModel(device);
        if (success) success();
      },
      std::move(failure));
}

void KavoSmartDevice::syncDeviceInfoWithDevId(const std::string& devId, VXDeviceModelSuccess success,
                                              VXDeviceFailure failure) {
  syncDeviceInfoWithDevId(devId, vx::Dictionary{}, std::move(success), std::move(failure));
}

void KavoSmartDevice::syncDeviceInfoWithDevId(const std::string& devId, const vx::Dictionary& userInfo,
                                              VXDeviceModelSuccess success, VXDeviceFailure failure) {
  sharedDeviceService()->updateGatewayDataFromCloud(devId, userInfo, std::move(success), std::move(failure));
}

void KavoSmartDevice::syncSubDeviceInfoWithGatewayId(const std::string& gwId, const std::string& devId,
                                                     VXDeviceModelSuccess success, VXDeviceFailure failure) {
  sharedDeviceService()->getGatewaySubDeviceInfoWithGwId(gwId, devId, std::move(success), std::move(failure));
}

void KavoSmartDevice::getSubDeviceListFromCloudWithSuccess(VXDeviceModelListSuccess success,
                                                           VXDeviceFailure failure) {
  deviceService()->getGatewaySubDeviceListWithGwId(devId(), std::move(success), std::move(failure));
}

void KavoSmartDevice::syncLocationToDeviceWithSucecess(VXDeviceSuccess success, VXDeviceFailure failure) {
  deviceService()->reportLocationWithDeviceId(devId(), std::move(success), std::move(failure));
}

// ---------------------------------------------------------------------------
// Properties and the offline reminder

void KavoSmartDevice::getDevPropertyWithSuccess(VXDeviceDictionarySuccess success, VXDeviceFailure failure) {
  deviceService()->requestWithApiName(
      kPropertyGetApi, vx::Dictionary{{"devId", vx::Value(devId())}, {"gwId", vx::Value(devId())}}, kApiVersion,
      [success = std::move(success)](const vx::Value& result) {
        if (success) success(result.asDictionary());
      },
      std::move(failure));
}

void KavoSmartDevice::setDevPropertyWithCode(const std::string& code, const vx::Value& value,
                                             VXDeviceBoolSuccess success, VXDeviceFailure failure) {
  deviceService()->requestWithApiName(kPropertySaveApi,
                                      vx::Dictionary{{"devId", vx::Value(devId())},
                                                     {"gwId", vx::Value(devId())},
                                                     {"code", vx::Value(code)},
                                                     {"value", value}},
                                      kApiVersion,
                                      [success = std::move(success)](const vx::Value& result) {
                                        answerBool(success, result);
                                      },
                                      std::move(failure));
}

void KavoSmartDevice::getOfflineReminderSupportStatusWithSuccess(VXDeviceBoolSuccess success,
                                                                 VXDeviceFailure failure) {
  std::make_shared<VXApiRequest>()->requestWithApiName(
      kReminderSupportApi,
      vx::Dictionary{{"entityType", vx::Value(kEntityTypeDevice)}, {"entityId", vx::Value(devId())}}, kApiVersion,
      [success = std::move(success)](const vx::Value& result) { answerBool(success, result["offlineReminder"]); },
      std::move(failure));
}

void KavoSmartDevice::getOfflineReminderStatusWithSuccess(VXDeviceBoolSuccess success, VXDeviceFailure failure) {
  std::make_shared<VXApiRequest>()->requestWithApiName(
      kReminderListApi,
      vx::Dictionary{{"devId", vx::Value(devId())}, {"functionType", vx::Value(kFunctionTypeOfflineReminder)}},
      kApiVersion,
      [success = std::move(success)](const vx::Value& result) { answerBool(success, result[0]["enabled"]); },
      std::move(failure));
}

void KavoSmartDevice::setOfflineReminderStatus(bool enable, VXDeviceBoolSuccess success, VXDeviceFailure failure) {
  std::make_shared<VXApiRequest>()->requestWithApiName(kReminderSwitchApi,
                                                       vx::Dictionary{{"enable", vx::Value(enable)},
                                                                      {"devId", vx::Value(devId())},
                                                                      {"dpId", vx::Value(std::int64_t{0})},
                                                                      {"functionType",
                                                                       vx::Value(kFunctionTypeOfflineReminder)}},
                                                       kApiVersion,
                                                       [success = std::move(success)](const vx::Value& result) {
                                                         answerBool(success, result);
                                                       },
                                                       std::move(failure));
}

// ---------------------------------------------------------------------------
// Removal and factory reset

void KavoSmartDevice::remove(VXDeviceSuccess success, VXDeviceFailure failure) {
  auto model = deviceModel();
  const auto type = static_cast<VXDeviceType>(model ? model->deviceType : 0);
  const bool isVirtual = model && model->isVirtualDevice;
  auto cloudRemoval = [this](VXDeviceSuccess s, VXDeviceFailure f) {
    deviceService()->removeDevice(devId(), false, std::move(s), std::move(f));
  };
  auto family = [this]() { return batchedDevice(); };

  switch (type) {
    case VXDeviceType::Ble:
    case VXDeviceType::Beacon:
      if (type == VXDeviceType::Beacon && isVirtual) break;
      // The radio removal and the cloud removal both run; the caller hears
      // once, from the cloud, whose removal decides whether the device
      // stays in the lists.
      if (auto f = family()) f->remove(ignoreSuccess(), logFamilyFailure(devId()));
      cloudRemoval(std::move(success), std::move(failure));
      return;
    case VXDeviceType::SigMeshSubDevice:
      if (isVirtual) break;
      if (auto f = family()) f->remove(std::move(success), std::move(failure));
      return;
    case VXDeviceType::MeshNode:
      cloudRemoval(success, failure);
      // The maker's mesh family answers neither block.
      if (!isVirtual) {
        if (auto f = family()) f->remove(std::move(success), std::move(failure));
      }
      return;
    default:
      break;
  }
  cloudRemoval(std::move(success), std::move(failure));
}

void KavoSmartDevice::resetFactory(VXDeviceSuccess success, VXDeviceFailure failure) {
  auto model = deviceModel();
  const auto type = static_cast<VXDeviceType>(model ? model->deviceType : 0);
  const bool isVirtual = model && model->isVirtualDevice;
  if (type == VXDeviceType::Ble || (type == VXDeviceType::Beacon && !isVirtual)) {
    // As with removal, the caller hears the cloud's outcome only.
    if (auto f = batchedDevice()) f->resetFactory(ignoreSuccess(), logFamilyFailure(devId()));
  }
  deviceService()->resetFactory(devId(), std::move(success), std::move(failure));
}
