#pragma once
// Sharing single devices and device groups with other accounts, outside home
// membership: share with an account (directly, or by an invitation the other
// side accepts), list the accounts the user shares with and those that share
// with the user (the cloud calls them sharers), read their details, rename
// and remove them, and remove single device or group shares in either
// direction.
//
// A sharing relation has a relation id; every `memberId` below is one and
// travels as its decimal text ("relationId"). Home ids travel as JSON
// numbers; device ids, group ids and accounts as passed. An empty text
// counts as absent and its key is left out. Nothing is checked, retried or
// kept: the cloud's refusal reaches the failure block unchanged, and a null
// block is never called. Blocks run on the main thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "KavoSmartBaseKit/VXApiRequest.h"
#include "KavoSmartHomeKit/VXDeviceShareRequestModel.h"
#include "KavoSmartHomeKit/VXShareMemberModel.h"
#include "vx/runtime/Error.h"
#include "vx/runtime/Value.h"

namespace VXShareApi {
inline constexpr const char* kMemberAdd = "kavo.m.sharing.member.add";
inline constexpr const char* kMemberAddVersion = "2.0";
inline constexpr const char* kDeviceAccountAdd = "kavo.m.sharing.device.account.add";
inline constexpr const char* kDeviceAccountAddVersion = "2.0";
inline constexpr const char* kDeviceBatchAdd = "kavo.m.sharing.device.batch.add";
inline constexpr const char* kDeviceBatchAddVersion = "1.0";
inline constexpr const char* kGroupAccountAdd = "kavo.m.sharing.device.group.account.add";
inline constexpr const char* kGroupAccountAddVersion = "2.0";
inline constexpr const char* kInvite = "kavo.m.sharing.invite";
inline constexpr const char* kInviteVersion = "1.0";
inline constexpr const char* kAccept = "kavo.m.sharing.accept";
inline constexpr const char* kAcceptVersion = "1.0";
inline constexpr const char* kMemberList = "kavo.m.sharing.member.list";
inline constexpr const char* kMemberListVersion = "1.0";
inline constexpr const char* kMemberDetail = "kavo.m.sharing.member.detail.get";
inline constexpr const char* kMemberDetailVersion = "2.0";
inline constexpr const char* kMemberRename = "kavo.m.sharing.member.name.update";
inline constexpr const char* kMemberRenameVersion = "1.0";
inline constexpr const char* kMemberRemove = "kavo.m.sharing.member.remove";
inline constexpr const char* kMemberRemoveVersion = "1.0";
inline constexpr const char* kDeviceRemove = "kavo.m.sharing.device.remove";
inline constexpr const char* kDeviceRemoveVersion = "1.0";
inline constexpr const char* kDeviceMemberList = "kavo.m.sharing.device.member.list";
inline constexpr const char* kDeviceMemberListVersion = "1.0";
inline constexpr const char* kGroupMemberList = "kavo.m.sharing.device.group.member.list";
inline constexpr const char* kGroupMemberListVersion = "1.0";
inline constexpr const char* kGroupRemove = "kavo.m.sharing.device.group.remove";
inline constexpr const char* kGroupRemoveVersion = "1.0";
inline constexpr const char* kSharerList = "kavo.m.sharing.sharer.list";
inline constexpr const char* kSharerListVersion = "2.0";
inline constexpr const char* kSharerDetail = "kavo.m.sharing.sharer.detail.get";
inline constexpr const char* kSharerDetailVersion = "1.0";
inline constexpr const char* kSharerRename = "kavo.m.sharing.sharer.name.update";
inline constexpr const char* kSharerRenameVersion = "1.0";
inline constexpr const char* kSharerRemove = "kavo.m.sharing.sharer.remove";
inline constexpr const char* kSharerRemoveVersion = "1.0";
inline constexpr const char* kSharerRemoveResource = "kavo.m.sharing.sharer.remove.res";
inline constexpr const char* kSharerRemoveResourceVersion = "1.0";
inline constexpr const char* kResourceOwnerFind = "kavo.m.sharing.sharer.resowner.find";
inline constexpr const char* kResourceOwnerFindVersion = "1.0";
// "resType" of an invitation to a device share.
inline constexpr std::int64_t kInviteDeviceResourceType = 1;
// "resType" naming a device group among the resources shared to the user.
inline constexpr const char* kDeviceGroupResourceType = "device_group";
}  // namespace VXShareApi

using VXShareDoneSuccess = std::function<void()>;
using VXShareAnswerSuccess = std::function<void(const vx::Value& answer)>;
using VXShareMemberSuccess = std::function<void(const VXShareMemberModel& member)>;
// An answer that is not a list gives an empty list.
using VXShareMemberListSuccess = std::function<void(const std::vector<VXShareMemberModel>& members)>;
using VXShareMemberDetailSuccess = std::function<void(const VXShareMemberDetailModel& detail)>;
using VXReceiveMemberDetailSuccess = std::function<void(const VXReceiveMemberDetailModel& detail)>;
using VXShareUserInfoSuccess = std::function<void(const VXShareUserInfoModel& owner)>;
using VXShareIdSuccess = std::function<void(std::int64_t shareId)>;
using VXShareFailure = std::function<void(const vx::Error& error)>;

class VXShareService {
 public:
  VXShareService() = default;

  // The request object every call goes through, made on first use.
  const std::shared_ptr<VXApiRequest>& request();

  // ---- Sharing with an account
  // The three share-adding calls hand back a member built from the answer:
  // "relationId" as memberId, "receiverName" as nickName, and the account
  // that was sent as userName (whatever the answer holds); no iconUrl.

  // "kavo.m.sharing.member.add" "2.0": "groupId" home id, "countryCode",
  // "userAccount", "devIds", "devGroupIds" [], "autoSharing" false.
  void addShareWithHomeId(std::int64_t homeId, const std::string& countryCode, const std::string& userAccount,
                          const std::vector<std::string>& devIds, VXShareMemberSuccess success,
                          VXShareFailure failure);
  // "kavo.m.sharing.device.account.add" "2.0": "groupId", "countryCode",
  // "userAccount", "devIds": [devId].
  void addDeviceShareWithHomeId(std::int64_t homeId, const std::string& countryCode, const std::string& userAccount,
                                const std::string& devId, VXShareMemberSuccess success, VXShareFailure failure);
  // The same call from a request record; "countryCode" only when present.
  void addDeviceShareWithRequestModel(const VXDeviceShareRequestModel& requestModel, VXShareMemberSuccess success,
                                      VXShareFailure failure);
  // "kavo.m.sharing.device.batch.add" "1.0": "relationId", "devIds".
  void addShareWithMemberId(std::int64_t memberId, const std::vector<std::string>& devIds,
                            VXShareDoneSuccess success, VXShareFailure failure);
  // "kavo.m.sharing.device.group.account.add" "2.0": "groupId" home id,
  // "countryCode", "userAccount", "devGroupId", "autoSharing" false. The
  // answer unchanged.
  void addGroupShareToMemberWithHomeId(std::int64_t homeId, const std::string& countyCode,
                                       const std::string& userAccount, const std::string& groupId,
                                       VXShareAnswerSuccess success, VXShareFailure failure);
  // "kavo.m.sharing.invite" "1.0": "countryCode", "userAccount", "resId"
  // devId, "resType" 1. Success receives the share id.
  void inviteShareWithCountryCode(const std::string& countryCode, const std::string& userAccount,
                                  const std::string& devId, VXShareIdSuccess success, VXShareFailure failure);
  // "kavo.m.sharing.accept" "1.0": "id" the share id as a number.
  void confirmInviteShareWithShareId(std::int64_t shareId, VXShareDoneSuccess success, VXShareFailure failure);

  // ---- Accounts the user shares with
  void getShareMemberListWithHomeId(std::int64_t homeId, VXShareMemberListSuccess success, VXShareFailure failure);
  void getShareMemberDetailWithMemberId(std::int64_t memberId, VXShareMemberDetailSuccess success,
                                        VXShareFailure failure);
  void renameShareMemberNameWithMemberId(std::int64_t memberId, const std::string& name, VXShareDoneSuccess success,
                                         VXShareFailure failure);
  void removeShareMemberWithMemberId(std::int64_t memberId, VXShareDoneSuccess success, VXShareFailure failure);
  void removeDeviceShareWithMemberId(std::int64_t memberId, const std::string& devId, VXShareDoneSuccess success,
                                     VXShareFailure failure);
  // The accounts a device is shared with.
  void getDeviceShareMemberListWithDevId(const std::string& devId, VXShareMemberListSuccess success,
                                         VXShareFailure failure);
  // The accounts a group is shared with.
  void getGroupShareMemberListWithGroupId(const std::string& groupId, VXShareMemberListSuccess success,
                                          VXShareFailure failure);
  void removeGroupShareWithRelationId(std::int64_t relationId, const std::string& groupId,
                                      VXShareDoneSuccess success, VXShareFailure failure);

  // ---- Accounts that share with the user
  // Sends no post data at all.
  void getReceiveMemberListWithSuccess(VXShareMemberListSuccess success, VXShareFailure failure);
  void getReceiveMemberDetailWithMemberId(std::int64_t memberId, VXReceiveMemberDetailSuccess success,
                                          VXShareFailure failure);
  void renameReceiveShareMemberNameWithMemberId(std::int64_t memberId, const std::string& name,
                                                VXShareDoneSuccess success, VXShareFailure failure);
  void removeReceiveShareMemberWithMemberId(std::int64_t memberId, VXShareDoneSuccess success,
                                            VXShareFailure failure);
  // "resId" only: a device.
  void removeReceiveDeviceShareWithDevId(const std::string& devId, VXShareDoneSuccess success,
                                         VXShareFailure failure);
  // "resId" and "resType" "device_group". The answer unchanged.
  void removeShareGroupWithGroupId(const std::string& groupId, VXShareAnswerSuccess success, VXShareFailure failure);
  // The owner of a device shared to the user.
  void getShareInfoWithDevId(const std::string& devId, VXShareUserInfoSuccess success, VXShareFailure failure);
  // The owner of a group shared to the user: the answer unchanged.
  void getShareGroupFromInfoWithGroupId(const std::string& groupId, VXShareAnswerSuccess success,
                                        VXShareFailure failure);

 private:
  void addShareWithAccount(const char* api, const char* version, vx::Dictionary post, std::string userAccount,
                           VXShareMemberSuccess success, VXShareFailure failure);

  std::shared_ptr<VXApiRequest> request_;
};
