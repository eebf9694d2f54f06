#pragma once
// Invitations to a home by code. An administrator has the cloud make a code
// (and, when asked, a message text carrying it), renews, cancels, lists and
// renames invitations; the invitee reads which home a code opens and joins
// it. The service keeps no state beyond its request object and never touches
// the home data cache: a joined home arrives with the next home list fetch.
//
// Home ids and invitation ids travel as JSON numbers, "isMsgContent" as a
// boolean, codes and names as strings; an absent value leaves its key out.
// Failure blocks receive the cloud client's error unchanged; the invitee's
// calls without a code fail first with code 1501 and send nothing. Blocks run
// on the main thread; absent blocks are not called.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "KavoSmartBaseKit/VXApiRequest.h"
#include "KavoSmartHomeKit/VXHomeModel.h"
#include "KavoSmartHomeKit/VXInvitationModel.h"
#include "vx/runtime/Error.h"
#include "vx/runtime/Object.h"

namespace VXInvitationApi {
inline constexpr const char* kCreate = "kavo.m.group.invitation.code.add";
inline constexpr const char* kRenew = "kavo.m.group.invitation.renew";
inline constexpr const char* kCancel = "kavo.m.group.invitation.cancel";
inline constexpr const char* kList = "kavo.m.group.invitation.list";
inline constexpr const char* kUpdate = "kavo.m.group.invitation.member.update";
inline constexpr const char* kHomeInfo = "kavo.m.group.invitation.info.get";
inline constexpr const char* kJoin = "kavo.m.group.invitation.member.add";
inline constexpr const char* kVersion = "1.0";
}  // namespace VXInvitationApi

using VXInvitationFailure = std::function<void(const vx::Error& error)>;
using VXInvitationResultSuccess = std::function<void(const VXInvitationResultModel& result)>;
using VXInvitationRecordListSuccess = std::function<void(const std::vector<VXInvitationRecordModel>& records)>;
// Always true: the cloud's answer is not passed on.
using VXInvitationDoneSuccess = std::function<void(bool result)>;
// The home a code opens; null when the answer is not an object.
using VXInvitationHomeSuccess = std::function<void(const std::shared_ptr<const VXHomeModel>& home)>;

class VXInvitationService : public vx::Object {
  VX_DECLARE_CLASS(VXInvitationService, vx::Object)
 public:
  VXInvitationService() = default;

  // Made on first use and reused; a value set from outside is used instead.
  std::shared_ptr<VXApiRequest> request();
  void setRequest(std::shared_ptr<VXApiRequest> request);

  // ---- The administrator's side
  // {"groupId": homeID, "isMsgContent": needMsgContent}
  void createInvitationWithCreateRequestModel(const VXCreateInvitationRequestModel& model,
                                              VXInvitationResultSuccess success, VXInvitationFailure failure);
  // {"invitationId", "isMsgContent"}
  void reinviteInvitationWithReinviteRquestModel(const VXReinviteRequestModel& model,
                                                 VXInvitationResultSuccess success, VXInvitationFailure failure);
  // {"invitationId"}
  void cancelInvitationWithInvitationID(std::int64_t invitationID, VXInvitationDoneSuccess success,
                                        VXInvitationFailure failure);
  // {"groupId": homeID}
  void fetchInvitationRecordListWithHomeID(std::int64_t homeID, VXInvitationRecordListSuccess success,
                                           VXInvitationFailure failure);
  // {"invitationId", "name"}
  void updateInvitationInfoWithInvitationInfoRequestModel(const VXInvitationInfoRequestModel& model,
                                                          VXInvitationDoneSuccess success,
                                                          VXInvitationFailure failure);

  // ---- The invitee's side; an empty code fails with 1501, unsent.
  // {"invitationCode"}: the home record the code opens (read with the home
  // record's key alternatives, so "groupId"/"groupName" fill id and name).
  void fetchInvitationHomeInfoWithInvitationCode(const std::string& invitationCode, VXInvitationHomeSuccess success,
                                                 VXInvitationFailure failure);
  // {"invitationCode"}
  void joinHomeWithInvitationCode(const std::string& invitationCode, VXInvitationDoneSuccess success,
                                  VXInvitationFailure failure);

 private:
  std::mutex mutex_;
  std::shared_ptr<VXApiRequest> request_;
};
