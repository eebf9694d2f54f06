#include "VXModuleServices/VXModuleServiceModels.h"

#include "VXModuleServices/VXHomeKitDeviceModel.h"

// ---- Field tables

const vx::RecordTable<ZDSocialLoginModel>& ZDSocialLoginModel::recordTable() {
  static const vx::RecordTable<ZDSocialLoginModel> table(
      "ZDSocialLoginModel", {
                                vx::field(&ZDSocialLoginModel::userId, "userId"),
                                vx::field(&ZDSocialLoginModel::accessToken, "accessToken"),
                                vx::field(&ZDSocialLoginModel::accessTokenSecret, "accessTokenSecret"),
                                vx::field(&ZDSocialLoginModel::code, "code"),
                                vx::field(&ZDSocialLoginModel::nickName, "nickName"),
                                vx::field(&ZDSocialLoginModel::headPic, "headPic"),
                                vx::field(&ZDSocialLoginModel::expirationDate, "expirationDate"),
                                vx::field(&ZDSocialLoginModel::type, "type"),
                            });
  return table;
}

ZDSocialLoginModel ZDSocialLoginModel::modelWithJSON(const vx::Value& dictionary) {
  ZDSocialLoginModel model;
  vx::readRecord(dictionary, model);
  return model;
}

const vx::RecordTable<VXLocationCoordinate>& VXLocationCoordinate::recordTable() {
  static const vx::RecordTable<VXLocationCoordinate> table(
      "VXLocationCoordinate", {
                                  vx::field(&VXLocationCoordinate::latitude, "latitude"),
                                  vx::field(&VXLocationCoordinate::longitude, "longitude"),
                              });
  return table;
}

const vx::RecordTable<VXGeofenceModel>& VXGeofenceModel::recordTable() {
  static const vx::RecordTable<VXGeofenceModel> table(
      "VXGeofenceModel", {
                             vx::field(&VXGeofenceModel::fenceTitle, "fenceTitle"),
                             vx::field(&VXGeofenceModel::fenceRadius, "fenceRadius"),
                             vx::field(&VXGeofenceModel::fenceLocation, "fenceLocation"),
                             vx::field(&VXGeofenceModel::fenceType, "fenceType"),
                             vx::field(&VXGeofenceModel::entityId, "entityId"),
                         });
  return table;
}

const vx::RecordTable<VXLocalNotificationModel>& VXLocalNotificationModel::recordTable() {
  using M = VXLocalNotificationModel;
  static const vx::RecordTable<M> table("VXLocalNotificationModel", {
                                                                        vx::field(&M::badge, "badge"),
                                                                        vx::field(&M::title, "title"),
                                                                        vx::field(&M::subtitle, "subtitle"),
                                                                        vx::field(&M::body, "body"),
                                                                        vx::field(&M::soundType, "soundType"),
                                                                        vx::field(&M::sound, "sound"),
                                                                        vx::field(&M::identify, "identify"),
                                                                        vx::field(&M::type, "type"),
                                                                        vx::field(&M::countdown, "countdown"),
                                                                        vx::field(&M::firedate, "firedate"),
                                                                        vx::field(&M::repeat, "repeat"),
                                                                        vx::field(&M::latitude, "latitude"),
                                                                        vx::field(&M::longitude, "longitude"),
                                                                    });
  return table;
}

const vx::RecordTable<VXShareContentModel>& VXShareContentModel::recordTable() {
  using M = VXShareContentModel;
  static const vx::RecordTable<M> table("VXShareContentModel", {
                                                                   vx::field(&M::needCopyLink, "needCopyLink"),
                                                                   vx::field(&M::title, "title"),
                                                                   vx::field(&M::content, "content"),
                                                                   vx::field(&M::imageUrl, "imageUrl"),
                                                                   vx::field(&M::url, "url"),
                                                                   vx::field(&M::desc, "desc"),
                                                                   vx::field(&M::recipients, "recipients"),
                                                                   vx::field(&M::ccRecipients, "ccRecipients"),
                                                                   vx::field(&M::bccRecipients, "bccRecipients"),
                                                                   vx::field(&M::mediaType, "mediaType"),
                                                                   vx::field(&M::shareType, "shareType"),
                                                                   vx::field(&M::blackList, "blackList"),
                                                               });
  return table;
}

VXShareContentModel VXShareContentModel::modelWithShareType(std::uint64_t shareType) {
  VXShareContentModel model;
  model.shareType = shareType;
  return model;
}

void VXModuleResultBlocks::clear() {
  // Moved out first: releasing a block may run destructors that reach back here.
  Success success = std::move(success_);
  Failure failure = std::move(failure_);
  success_ = nullptr;
  failure_ = nullptr;
}

// ---- HomeKit

std::shared_ptr<VXHomeKitDeviceModel> VXHomeKitDeviceModel::homeKitDeviceWithAccessory(
    VXHomeKitAccessoryRef accessory) {
  return std::make_shared<VXHomeKitDeviceModel>(std::move(accessory));
}

void VXHomeKitDeviceModel::setAccessory(VXHomeKitAccessoryRef accessory) {
  accessory_ = std::move(accessory);
  reachable_ = accessory_ && accessory_->reachable;
  if (!accessory_) return;
  for (const auto& service : accessory_->services) {
    if (service.serviceType != kVXHomeKitKavoServiceType) continue;
    kavoService_ = true;
    for (const auto& characteristic : service.characteristics) {
      if (!characteristic) continue;
      const std::string& type = characteristic->characteristicType();
      if (type == kVXHomeKitActiveCharacteristic) {
        active_ = characteristic;
      } else if (type == kVXHomeKitTokenCharacteristic) {
        token_ = characteristic;
      } else if (type == kVXHomeKitPidCharacteristic) {
        pid_ = characteristic;
      } else if (type == kVXHomeKitUuidCharacteristic) {
        uuid_ = characteristic;
      }
    }
  }
}
