#pragma once
// Records of multi-control groups: data points of several devices of one
// home linked so that switching one switches the others. Read leniently
// from the cloud's JSON by their field tables (unknown keys ignored, missing
// ones left at their defaults). The two records a save writes
// (VXMultiControlDetailItemModel, VXMultiControlRequestModel) keep unset
// texts and lists absent, so that writing leaves their keys out: an empty
// "groupDetail" would remove the group.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "vx/runtime/Record.h"
#include "vx/runtime/Value.h"

// A DP of a device, localized.
class VXMultiControlDatapointModel {
 public:
  std::string dpId;
  std::string name;  // display name
  std::string code;  // DP code
  std::string schemaId;

  static const vx::RecordTable<VXMultiControlDatapointModel>& recordTable();
  VX_RECORD_EQUALITY(VXMultiControlDatapointModel)
};

// A device that can take part in multi-control.
class VXMultiControlDeviceModel {
 public:
  std::string devId;
  std::string productId;
  std::string name;
  std::string iconUrl;
  std::string roomName;
  bool inRule = false;
  std::vector<VXMultiControlDatapointModel> datapoints;
  std::vector<std::string> multiControlIds;  // groups the device is already in

  static const vx::RecordTable<VXMultiControlDeviceModel>& recordTable();
};

// One linked device DP inside a group.
class VXMultiControlDetailModel {
 public:
  std::string detailId;  // JSON "id"
  std::string dpId;
  std::string dpName;
  std::string devId;
  std::string devName;
  bool enabled = false;
  std::string multiControlId;

  static const vx::RecordTable<VXMultiControlDetailModel>& recordTable();
};

// A multi-control group.
class VXMultiControlModel {
 public:
  std::string multiControlId;  // JSON "id"
  std::string groupName;
  std::vector<VXMultiControlDetailModel> groupDetail;
  bool enabled = false;
  std::int64_t groupType = 0;
  std::string multiRuleId;
  std::string ownerId;
  std::string uid;

  static const vx::RecordTable<VXMultiControlModel>& recordTable();
};

// A linked device DP with the DPs of that device.
class VXMultiControlGroupDetailModel {
 public:
  std::string detailId;  // JSON "id"
  std::string multiControlId;
  std::string devId;
  std::string devName;
  std::string dpId;
  std::string dpName;
  bool enabled = false;
  std::vector<VXMultiControlDatapointModel> datapoints;

  static const vx::RecordTable<VXMultiControlGroupDetailModel>& recordTable();
};

// A group with such detail entries.
class VXMultiControlGroupModel {
 public:
  std::string multiControlId;  // JSON "id"
  std::string groupName;
  std::vector<VXMultiControlGroupDetailModel> groupDetail;
  bool enabled = false;
  std::int64_t groupType = 0;
  std::string multiRuleId;
  std::string ownerId;
  std::string uid;

  static const vx::RecordTable<VXMultiControlGroupModel>& recordTable();
};

// A DP named by a rule.
class VXMultiControlDpModel {
 public:
  std::string dpId;
  std::string dpName;

  static const vx::RecordTable<VXMultiControlDpModel>& recordTable();
};

// A rule that already uses DPs of the device.
class VXMultiControlParentRuleModel {
 public:
  std::string ruleId;  // JSON "id"
  std::string name;
  std::vector<VXMultiControlDpModel> dpList;

  static const vx::RecordTable<VXMultiControlParentRuleModel>& recordTable();
};

// Everything linked to one device.
class VXMultiControlLinkInfoModel {
 public:
  std::vector<VXMultiControlDatapointModel> datapoints;
  std::vector<VXMultiControlModel> mcGroups;
  std::vector<VXMultiControlParentRuleModel> parentRules;

  static const vx::RecordTable<VXMultiControlLinkInfoModel>& recordTable();
};

// What one DP of a device is linked to.
class VXMultiControlDpRelationModel {
 public:
  VXMultiControlGroupModel multiGroup;
  std::vector<VXMultiControlParentRuleModel> parentRules;

  static const vx::RecordTable<VXMultiControlDpRelationModel>& recordTable();
};

// One linked device DP in a save. Writes "id" only when set; "enable"
// (not "enabled") always.
class VXMultiControlDetailItemModel {
 public:
  std::optional<std::string> detailId;  // JSON "id"
  std::optional<std::string> devId;
  std::optional<std::string> dpId;
  bool enable = false;

  static const vx::RecordTable<VXMultiControlDetailItemModel>& recordTable();
  VX_RECORD_EQUALITY(VXMultiControlDetailItemModel)
};

// A group as it is saved, and as the save answer is read. Unset texts and
// an absent detail list are left out when written; "groupType" is always
// written.
class VXMultiControlRequestModel {
 public:
  std::optional<std::string> multiControlId;  // JSON "id"; absent when the group is new
  std::optional<std::string> groupName;
  std::optional<std::vector<VXMultiControlDetailItemModel>> groupDetail;
  std::int64_t groupType = 1;
  std::optional<std::string> ownerId;
  std::optional<std::string> uid;

  static const vx::RecordTable<VXMultiControlRequestModel>& recordTable();
  VX_RECORD_EQUALITY(VXMultiControlRequestModel)
};
