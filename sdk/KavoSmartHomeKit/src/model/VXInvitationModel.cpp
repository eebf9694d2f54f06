#include "KavoSmartHomeKit/VXInvitationModel.h"

#include "ModelJson.h"

const vx::RecordTable<VXInvitationResultModel>& VXInvitationResultModel::recordTable() {
  static const vx::RecordTable<VXInvitationResultModel> table("VXInvitationResultModel", {
      vx::field(&VXInvitationResultModel::invitationMsgContent, "invitationMsgContent"),
      vx::field(&VXInvitationResultModel::invitationCode, "invitationCode"),
  });
  return table;
}

VXInvitationResultModel VXInvitationResultModel::modelWithJSON(const vx::Value& json) {
  VXInvitationResultModel model;
  vx::readRecord(json, model);
  return model;
}

const vx::RecordTable<VXInvitationRecordModel>& VXInvitationRecordModel::recordTable() {
  static const vx::RecordTable<VXInvitationRecordModel> table("VXInvitationRecordModel", {
      vx::field(&VXInvitationRecordModel::validTime, "validTime"),
      vx::field(&VXInvitationRecordModel::invitationID, "invitationId"),
      vx::field(&VXInvitationRecordModel::invitationCode, "invitationCode"),
      vx::field(&VXInvitationRecordModel::name, "name"),
  });
  return table;
}

std::vector<VXInvitationRecordModel> VXInvitationRecordModel::modelListWithJSON(const vx::Value& json) {
  return homekit_model::valueListWithJSON<VXInvitationRecordModel>(json);
}
