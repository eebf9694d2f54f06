#include "KavoSmartHomeKit/VXHomeMemberModel.h"

#include "ModelJson.h"

const vx::RecordTable<VXHomeMemberModel>& VXHomeMemberModel::recordTable() {
  static const vx::RecordTable<VXHomeMemberModel> table("VXHomeMemberModel", {
      vx::field(&VXHomeMemberModel::memberId, "id"),
      vx::field(&VXHomeMemberModel::headPic, "headPic"),
      vx::field(&VXHomeMemberModel::name, "name"),
      vx::field(&VXHomeMemberModel::role, "role"),
      vx::field(&VXHomeMemberModel::homeId, "gid"),
      vx::field(&VXHomeMemberModel::mobile, "mobile"),
      vx::field(&VXHomeMemberModel::userName, "username"),
      vx::field(&VXHomeMemberModel::uid, "uid"),
      vx::field(&VXHomeMemberModel::dealStatus, "dealStatus"),
      vx::field(&VXHomeMemberModel::isAdmin, "admin"),
  });
  return table;
}

std::shared_ptr<VXHomeMemberModel> VXHomeMemberModel::modelWithJSON(const vx::Value& json) {
  return homekit_model::recordWithJSON<VXHomeMemberModel>(json);
}

std::vector<std::shared_ptr<VXHomeMemberModel>> VXHomeMemberModel::modelListWithJSON(const vx::Value& json) {
  return homekit_model::recordListWithJSON<VXHomeMemberModel>(json);
}

vx::Value VXHomeMemberModel::toJSON() const { return recordTable().write(*this); }
