#include "KavoSmartHomeKit/VXMultiControlModel.h"

const vx::RecordTable<VXMultiControlDatapointModel>& VXMultiControlDatapointModel::recordTable() {
  static const vx::RecordTable<VXMultiControlDatapointModel> table("VXMultiControlDatapointModel", {
      vx::field(&VXMultiControlDatapointModel::dpId, "dpId"),
      vx::field(&VXMultiControlDatapointModel::name, "name"),
      vx::field(&VXMultiControlDatapointModel::code, "code"),
      vx::field(&VXMultiControlDatapointModel::schemaId, "schemaId"),
  });
  return table;
}

const vx::RecordTable<VXMultiControlDeviceModel>& VXMultiControlDeviceModel::recordTable() {
  static const vx::RecordTable<VXMultiControlDeviceModel> table("VXMultiControlDeviceModel", {
      vx::field(&VXMultiControlDeviceModel::devId, "devId"),
      vx::field(&VXMultiControlDeviceModel::productId, "productId"),
      vx::field(&VXMultiControlDeviceModel::name, "name"),
      vx::field(&VXMultiControlDeviceModel::iconUrl, "iconUrl"),
      vx::field(&VXMultiControlDeviceModel::roomName, "roomName"),
      vx::field(&VXMultiControlDeviceModel::inRule, "inRule"),
      vx::field(&VXMultiControlDeviceModel::datapoints, "datapoints"),
      vx::field(&VXMultiControlDeviceModel::multiControlIds, "multiControlIds"),
  });
  return table;
}

const vx::RecordTable<VXMultiControlDetailModel>& VXMultiControlDetailModel::recordTable() {
  static const vx::RecordTable<VXMultiControlDetailModel> table("VXMultiControlDetailModel", {
      vx::field(&VXMultiControlDetailModel::detailId, "id"),
      vx::field(&VXMultiControlDetailModel::dpId, "dpId"),
      vx::field(&VXMultiControlDetailModel::dpName, "dpName"),
      vx::field(&VXMultiControlDetailModel::devId, "devId"),
      vx::field(&VXMultiControlDetailModel::devName, "devName"),
      vx::field(&VXMultiControlDetailModel::enabled, "enabled"),
      vx::field(&VXMultiControlDetailModel::multiControlId, "multiControlId"),
  });
  return table;
}

const vx::RecordTable<VXMultiControlModel>& VXMultiControlModel::recordTable() {
  static const vx::RecordTable<VXMultiControlModel> table("VXMultiControlModel", {
      vx::field(&VXMultiControlModel::multiControlId, "id"),
      vx::field(&VXMultiControlModel::groupName, "groupName"),
      vx::field(&VXMultiControlModel::groupDetail, "groupDetail"),
      vx::field(&VXMultiControlModel::enabled, "enabled"),
      vx::field(&VXMultiControlModel::groupType, "groupType"),
      vx::field(&VXMultiControlModel::multiRuleId, "multiRuleId"),
      vx::field(&VXMultiControlModel::ownerId, "ownerId"),
      vx::field(&VXMultiControlModel::uid, "uid"),
  });
  return table;
}

const vx::RecordTable<VXMultiControlGroupDetailModel>& VXMultiControlGroupDetailModel::recordTable() {
  static const vx::RecordTable<VXMultiControlGroupDetailModel> table("VXMultiControlGroupDetailModel", {
      vx::field(&VXMultiControlGroupDetailModel::detailId, "id"),
      vx::field(&VXMultiControlGroupDetailModel::multiControlId, "multiControlId"),
      vx::field(&VXMultiControlGroupDetailModel::devId, "devId"),
      vx::field(&VXMultiControlGroupDetailModel::devName, "devName"),
      vx::field(&VXMultiControlGroupDetailModel::dpId, "dpId"),
      vx::field(&VXMultiControlGroupDetailModel::dpName, "dpName"),
      vx::field(&VXMultiControlGroupDetailModel::enabled, "enabled"),
      vx::field(&VXMultiControlGroupDetailModel::datapoints, "datapoints"),
  });
  return table;
}

const vx::RecordTable<VXMultiControlGroupModel>& VXMultiControlGroupModel::recordTable() {
  static const vx::RecordTable<VXMultiControlGroupModel> table("VXMultiControlGroupModel", {
      vx::field(&VXMultiControlGroupModel::multiControlId, "id"),
      vx::field(&VXMultiControlGroupModel::groupName, "groupName"),
      vx::field(&VXMultiControlGroupModel::groupDetail, "groupDetail"),
      vx::field(&VXMultiControlGroupModel::enabled, "enabled"),
      vx::field(&VXMultiControlGroupModel::groupType, "groupType"),
      vx::field(&VXMultiControlGroupModel::multiRuleId, "multiRuleId"),
      vx::field(&VXMultiControlGroupModel::ownerId, "ownerId"),
      vx::field(&VXMultiControlGroupModel::uid, "uid"),
  });
  return table;
}

const vx::RecordTable<VXMultiControlDpModel>& VXMultiControlDpModel::recordTable() {
  static const vx::RecordTable<VXMultiControlDpModel> table("VXMultiControlDpModel", {
      vx::field(&VXMultiControlDpModel::dpId, "dpId"),
      vx::field(&VXMultiControlDpModel::dpName, "dpName"),
  });
  return table;
}

const vx::RecordTable<VXMultiControlParentRuleModel>& VXMultiControlParentRuleModel::recordTable() {
  static const vx::RecordTable<VXMultiControlParentRuleModel> table("VXMultiControlParentRuleModel", {
      vx::field(&VXMultiControlParentRuleModel::ruleId, "id"),
      vx::field(&VXMultiControlParentRuleModel::name, "name"),
      vx::field(&VXMultiControlParentRuleModel::dpList, "dpList"),
  });
  return table;
}

const vx::RecordTable<VXMultiControlLinkInfoModel>& VXMultiControlLinkInfoModel::recordTable() {
  static const vx::RecordTable<VXMultiControlLinkInfoModel> table("VXMultiControlLinkInfoModel", {
      vx::field(&VXMultiControlLinkInfoModel::datapoints, "datapoints"),
      vx::field(&VXMultiControlLinkInfoModel::mcGroups, "mcGroups"),
      vx::field(&VXMultiControlLinkInfoModel::parentRules, "parentRules"),
  });
  return table;
}

const vx::RecordTable<VXMultiControlDpRelationModel>& VXMultiControlDpRelationModel::recordTable() {
  static const vx::RecordTable<VXMultiControlDpRelationModel> table("VXMultiControlDpRelationModel", {
      vx::field(&VXMultiControlDpRelationModel::multiGroup, "multiGroup"),
      vx::field(&VXMultiControlDpRelationModel::parentRules, "parentRules"),
  });
  return table;
}

const vx::RecordTable<VXMultiControlDetailItemModel>& VXMultiControlDetailItemModel::recordTable() {
  static const vx::RecordTable<VXMultiControlDetailItemModel> table("VXMultiControlDetailItemModel", {
      vx::field(&VXMultiControlDetailItemModel::detailId, "id"),
      vx::field(&VXMultiControlDetailItemModel::devId, "devId"),
      vx::field(&VXMultiControlDetailItemModel::dpId, "dpId"),
      vx::field(&VXMultiControlDetailItemModel::enable, "enable"),
  });
  return table;
}

const vx::RecordTable<VXMultiControlRequestModel>& VXMultiControlRequestModel::recordTable() {
  static const vx::RecordTable<VXMultiControlRequestModel> table("VXMultiControlRequestModel", {
      vx::field(&VXMultiControlRequestModel::multiControlId, "id"),
      vx::field(&VXMultiControlRequestModel::groupName, "groupName"),
      vx::field(&VXMultiControlRequestModel::groupDetail, "groupDetail"),
      vx::field(&VXMultiControlRequestModel::groupType, "groupType"),
      vx::field(&VXMultiControlRequestModel::ownerId, "ownerId"),
      vx::field(&VXMultiControlRequestModel::uid, "uid"),
  });
  return table;
}
