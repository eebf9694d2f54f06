#pragma once
// Records of home invitations: the requests a screen fills for the
// invitation service, and the cloud's answers about invitations. The answer
// records are read leniently from JSON; absent texts and ids stay empty
// optionals.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "vx/runtime/Record.h"
#include "vx/runtime/Value.h"

// Ask for a new invitation code of a home.
class VXCreateInvitationRequestModel {
 public:
  std::int64_t homeID = 0;
  bool needMsgContent = false;  // also want a ready-made invitation message
};

// Renew an existing invitation.
class VXReinviteRequestModel {
 public:
  std::optional<std::int64_t> invitationID;
  bool needMsgContent = false;
};

// Rename an invitation's invitee.
class VXInvitationInfoRequestModel {
 public:
  std::optional<std::int64_t> invitationID;
  std::optional<std::string> name;
};

// The answer to creating or renewing an invitation.
class VXInvitationResultModel {
 public:
  std::optional<std::string> invitationMsgContent;  // present when asked for
  std::optional<std::string> invitationCode;

  // Fields present in `json` are read; a value that is not an object gives
  // an empty record.
  static VXInvitationResultModel modelWithJSON(const vx::Value& json);
  static const vx::RecordTable<VXInvitationResultModel>& recordTable();
};

// One entry of a home's invitation list.
class VXInvitationRecordModel {
 public:
  // As the cloud states it; unit and reference point are the cloud's.
  std::int64_t validTime = 0;
  std::optional<std::int64_t> invitationID;  // JSON "invitationId" (lower-case d)
  std::optional<std::string> invitationCode;
  std::optional<std::string> name;

  // One record per object element, in array order; other elements skipped.
  static std::vector<VXInvitationRecordModel> modelListWithJSON(const vx::Value& json);
  static const vx::RecordTable<VXInvitationRecordModel>& recordTable();
};
