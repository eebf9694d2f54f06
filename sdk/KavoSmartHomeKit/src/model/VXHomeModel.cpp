#include "KavoSmartHomeKit/VXHomeModel.h"

#include "ModelJson.h"

const vx::RecordTable<VXHomeModel>& VXHomeModel::recordTable() {
  static const vx::RecordTable<VXHomeModel> table("VXHomeModel", {
      vx::field(&VXHomeModel::homeId, {"gid", "groupId", "id"}),
      vx::field(&VXHomeModel::name, {"name", "groupName"}),
      vx::field(&VXHomeModel::geoName, "geoName"),
      vx::field(&VXHomeModel::latitude, "lat"),
      vx::field(&VXHomeModel::longitude, "lon"),
      vx::field(&VXHomeModel::backgroundUrl, "background"),
      vx::field(&VXHomeModel::displayOrder, "displayOrder"),
      vx::field(&VXHomeModel::role, "role"),
      vx::field(&VXHomeModel::dealStatus, "dealStatus"),
      vx::field(&VXHomeModel::nickName, "nickName"),
      vx::field(&VXHomeModel::admin, "admin"),
  });
  return table;
}

std::shared_ptr<VXHomeModel> VXHomeModel::modelWithJSON(const vx::Value& json) {
  return homekit_model::recordWithJSON<VXHomeModel>(json);
}

std::vector<std::shared_ptr<const VXHomeModel>> VXHomeModel::modelListWithJSON(const vx::Value& json) {
  auto list = homekit_model::recordListWithJSON<VXHomeModel>(json);
  return {list.begin(), list.end()};
}

vx::Value VXHomeModel::toJSON() const { return recordTable().write(*this); }
