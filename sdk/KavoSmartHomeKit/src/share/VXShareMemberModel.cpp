#include "KavoSmartHomeKit/VXShareMemberModel.h"

const vx::RecordTable<VXShareMemberModel>& VXShareMemberModel::recordTable() {
  static const vx::RecordTable<VXShareMemberModel> table("VXShareMemberModel", {
      vx::field(&VXShareMemberModel::memberId, "id"),
      vx::field(&VXShareMemberModel::nickName, {"receivedName", "memberName"}),
      vx::field(&VXShareMemberModel::userName, "username"),
      vx::field(&VXShareMemberModel::iconUrl, "headPic"),
  });
  return table;
}

const vx::RecordTable<VXShareDeviceModel>& VXShareDeviceModel::recordTable() {
  static const vx::RecordTable<VXShareDeviceModel> table("VXShareDeviceModel", {
      vx::field(&VXShareDeviceModel::iconUrl, "iconUrl"),
      vx::field(&VXShareDeviceModel::devId, "id"),
      vx::field(&VXShareDeviceModel::name, "name"),
      vx::field(&VXShareDeviceModel::share, "share"),
      vx::field(&VXShareDeviceModel::roomName, "room"),
      vx::field(&VXShareDeviceModel::homeName, "homeName"),
  });
  return table;
}

std::size_t VXShareDeviceModel::hash() const noexcept {
  std::size_t seed = 0;
  const auto mix = [&seed](std::size_t h) { seed ^= h + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2); };
  const std::hash<std::string> text;
  mix(text(iconUrl));
  mix(text(devId));
  mix(text(name));
  mix(std::hash<bool>()(share));
  mix(text(roomName));
  mix(text(homeName));
  return seed;
}

const vx::RecordTable<VXReceiveMemberDetailModel>& VXReceiveMemberDetailModel::recordTable() {
  static const vx::RecordTable<VXReceiveMemberDetailModel> table("VXReceiveMemberDetailModel", {
      vx::field(&VXReceiveMemberDetailModel::devices, "devices"),
      vx::field(&VXReceiveMemberDetailModel::mobile, "mobile"),
      vx::field(&VXReceiveMemberDetailModel::name, "nameWithoutRemark"),
      vx::field(&VXReceiveMemberDetailModel::remarkName, "remarkName"),
  });
  return table;
}

const vx::RecordTable<VXShareMemberDetailModel>& VXShareMemberDetailModel::recordTable() {
  static const vx::RecordTable<VXShareMemberDetailModel> table(
      "VXShareMemberDetailModel", VXReceiveMemberDetailModel::recordTable(),
      {
          vx::field(&VXShareMemberDetailModel::autoSharing, "autoSharing"),
      });
  return table;
}

const vx::RecordTable<VXShareUserInfoModel>& VXShareUserInfoModel::recordTable() {
  static const vx::RecordTable<VXShareUserInfoModel> table("VXShareUserInfoModel", {
      vx::field(&VXShareUserInfoModel::name, "name"),
      vx::field(&VXShareUserInfoModel::mobile, "mobile"),
      vx::field(&VXShareUserInfoModel::email, "email"),
  });
  return table;
}
