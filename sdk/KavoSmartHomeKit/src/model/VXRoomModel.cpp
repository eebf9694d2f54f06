#include "KavoSmartHomeKit/VXRoomModel.h"

#include "ModelJson.h"

const vx::RecordTable<VXRoomModel>& VXRoomModel::recordTable() {
  static const vx::RecordTable<VXRoomModel> table("VXRoomModel", {
      vx::field(&VXRoomModel::roomId, "id"),
      vx::field(&VXRoomModel::iconUrl, "background"),
      vx::field(&VXRoomModel::name, "name"),
      vx::field(&VXRoomModel::displayOrder, "displayOrder"),
  });
  return table;
}

std::shared_ptr<VXRoomModel> VXRoomModel::modelWithJSON(const vx::Value& json) {
  return homekit_model::recordWithJSON<VXRoomModel>(json);
}

std::vector<std::shared_ptr<const VXRoomModel>> VXRoomModel::modelListWithJSON(const vx::Value& json) {
  auto list = homekit_model::recordListWithJSON<VXRoomModel>(json);
  return {list.begin(), list.end()};
}

vx::Value VXRoomModel::toJSON() const { return recordTable().write(*this); }
