#pragma once
// Sends verification codes, one purpose per `viewType` of the request:
//   0 register (code type 1), 1 complete a guest account (type 5, the
//   signed-in user's region), 2 change the password (type 3), 3 bind an
//   e-mail address or phone number, 4 the second factor, 5 change the bound
//   account (type 7), 6 bind a phone number for value-added services.
// A purpose outside the table sends nothing and answers nothing.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "KavoSmartBaseKit/VXApiRequest.h"
#include "KavoSmartBaseKit/VXUserService.h"
#include "VXLoginModuleBizKit/UseCase/VXLoginUsecaseProtocols.h"

// The SDK's refusal of an SMS code for a calling code outside the white list.
inline constexpr std::int64_t kVXAuthCodeErrorSmsNotOffered = 206003;

class VXAuthCodeUsecase : public VXApiRequest, public VXAuthCodeUsecaseProtocol {
  VX_DECLARE_CLASS(VXAuthCodeUsecase, VXApiRequest)
 public:
  VXAuthCodeUsecase() = default;

  std::shared_ptr<VXUserService> service();
  // Purpose -> operation name, built on first use.
  const std::map<std::int64_t, std::string>& authcodeImpDic();
  // The request in force (or the last one).
  const VXAuthCodeDataModel& viewData() const noexcept { return viewData_; }

  // ---- VXAuthCodeUsecaseProtocol
  void getAuthCodeWithData(const VXAuthCodeDataModel& data, VXUsecaseSuccess success,
                           VXUsecaseFailure failure) override;
  void getTwiceLoginAuthCodeWithData(const VXAuthCodeDataModel& data, VXUsecaseResultSuccess success,
                                     VXUsecaseFailure failure) override;

  // ---- The operations of the table (read viewData())
  void getRegisterAuthCode();
  void getCompleteInfoAuthCode();
  void getChangePasswordAuthCode();
  void getBindAccountAuthCode();
  void getAuthCodeTwiceLoginVertify();
  void getChangeBindAccountAuthCode();
  void getBindAccountAuthCodeForVar();

  // ---- Single calls, with the caller's own callbacks (no pending request)
  void getAuthCodeWithUserName(const std::string& userName, const std::optional<std::string>& region,
                               const std::string& countryCode, std::int64_t type, VXUsecaseSuccess success,
                               VXUsecaseFailure failure);
  // "kavo.m.user.email.bind.code.send" 1.0.
  void getAuthCodeWithEmail(const std::string& email, const std::string& countryCode, VXUsecaseSuccess success,
                            VXUsecaseFailure failure);
  // The SDK's binding code (fails with 206003 outside the SMS white list).
  void getAuthCodeWithPhone(const std::string& phone, const std::string& countryCode, VXUsecaseSuccess success,
                            VXUsecaseFailure failure);

  // Finish the request in force (nothing when none is waiting).
  void doneSuccess();
  void doneFailure(const vx::Error& error);
  void cancelRequest() { pending_.cancel(); }
  bool isRequestPending() const noexcept { return pending_.isPending(); }

 private:
  using Ticket = VXUsecasePendingRequest::Ticket;
  VXUsecaseSuccess finishSuccess(Ticket ticket);
  VXUsecaseFailure finishFailure(Ticket ticket);
  void sendTwiceLoginCode(const VXAuthCodeDataModel& data, VXUsecaseResultSuccess success,
                          VXUsecaseFailure failure);

  std::shared_ptr<VXUserService> service_;
  std::map<std::int64_t, std::string> authcodeImpDic_;
  VXAuthCodeDataModel viewData_;
  VXUsecasePendingRequest pending_;
};
