#pragma once
// What the cloud answers about device and group sharing: the accounts in a
// sharing relation, their details with the devices involved, and the owner
// of a device shared to the user. Read leniently from JSON by their field
// tables: a missing key leaves the field at its default.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "vx/runtime/Record.h"
#include "vx/runtime/Value.h"

// One account in a sharing relation (either direction).
class VXShareMemberModel {
 public:
  std::int64_t memberId = 0;  // JSON "id": the relation id the sharing calls take
  std::string nickName;       // JSON "receivedName", else "memberName"
  std::string userName;       // JSON "username" (all lower case)
  std::string iconUrl;        // JSON "headPic"

  static const vx::RecordTable<VXShareMemberModel>& recordTable();
  VX_RECORD_EQUALITY(VXShareMemberModel)
};

// One device of a sharing relation.
class VXShareDeviceModel {
 public:
  std::string iconUrl;
  std::string devId;  // JSON "id"
  std::string name;
  bool share = false;  // the device's share flag in this relation, as the cloud reports it
  std::string roomName;  // JSON "room"
  std::string homeName;

  // Equal when all six fields are equal; the hash follows the same fields.
  std::size_t hash() const noexcept;
  static const vx::RecordTable<VXShareDeviceModel>& recordTable();
  VX_RECORD_EQUALITY(VXShareDeviceModel)
};

namespace std {
template <>
struct hash<VXShareDeviceModel> {
  std::size_t operator()(const VXShareDeviceModel& device) const noexcept { return device.hash(); }
};
}  // namespace std

// An account that shares with the user, with the devices it shares.
class VXReceiveMemberDetailModel {
 public:
  std::vector<VXShareDeviceModel> devices;
  std::string mobile;
  std::string name;  // JSON "nameWithoutRemark": the account's own name
  std::string remarkName;  // the name the user gave the relation

  static const vx::RecordTable<VXReceiveMemberDetailModel>& recordTable();
};

// An account that the user shares with, with the devices shared to it.
class VXShareMemberDetailModel : public VXReceiveMemberDetailModel {
 public:
  bool autoSharing = false;  // as the cloud reports it

  static const vx::RecordTable<VXShareMemberDetailModel>& recordTable();
};

// The owner of a device shared to the user.
class VXShareUserInfoModel {
 public:
  std::string name;
  std::string mobile;
  std::string email;

  static const vx::RecordTable<VXShareUserInfoModel>& recordTable();
};
