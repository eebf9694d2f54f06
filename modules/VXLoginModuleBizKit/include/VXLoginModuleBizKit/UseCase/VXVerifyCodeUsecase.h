#pragma once
// Checks verification codes, or performs what a code authorises, one
// purpose per `viewType`: 0 register, 1 complete a guest account, 2 change
// the password (the cloud's check), 3 bind an account, 4 second-factor
// sign-in, 5 change the bound account. No purpose 6: a value-added binding
// is verified with 3. Success always gets YES; a code the cloud calls wrong
// is a failure with the localized "login_error_verify_code".

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "KavoSmartBaseKit/VXApiRequest.h"
#include "VXLoginModuleBizKit/UseCase/VXLoginUsecaseProtocols.h"

class VXBindAccountUsecase;

class VXVerifyCodeUsecase : public VXApiRequest, public VXVerifyCodeUsecaseProtocol {
  VX_DECLARE_CLASS(VXVerifyCodeUsecase, VXApiRequest)
 public:
  VXVerifyCodeUsecase() = default;

  const std::map<std::int64_t, std::string>& authcodeImpDic();
  const VXAuthCodeDataModel& viewData() const noexcept { return viewData_; }
  // The center's login use case, asked afresh at each second-factor check.
  std::shared_ptr<VXLoginUsecaseProtocol> loginUsecase();
  // Made on first use.
  std::shared_ptr<VXBindAccountUsecase> bindUsecase();

  // ---- VXVerifyCodeUsecaseProtocol
  void verifyAuthCodeWithData(const VXAuthCodeDataModel& data, VXUsecaseBoolSuccess success,
                              VXUsecaseFailure failure) override;

  // ---- The operations of the table (read viewData())
  void verifyRegisterAuthCode();
  void verifyCompeleteInfoAuthCode();
  void verifyChangePasswordAuthCode();
  void verifyBindAccount();
  void verifyTwiceLogin();
  void verifyChangeBind();

  // The cloud's code check; success gets the cloud's boolean answer.
  void verifyAuthCodeWithAccount(const std::string& account, const std::string& countryCode,
                                 const std::optional<std::string>& regionCode, const std::string& code,
                                 std::int64_t type, VXUsecaseBoolSuccess success, VXUsecaseFailure failure);

  void doneSuccessWithResult(bool result);
  void doneFailure(const vx::Error& error);
  void cancelRequest() { pending_.cancel(); }
  bool isRequestPending() const noexcept { return pending_.isPending(); }

 private:
  using Ticket = VXUsecasePendingRequest::Ticket;
  void verifyByCodeType(std::optional<std::string> region, std::int64_t type);
  VXUsecaseSuccess finishYes(Ticket ticket);
  VXUsecaseFailure finishFailure(Ticket ticket);

  std::map<std::int64_t, std::string> authcodeImpDic_;
  VXAuthCodeDataModel viewData_;
  std::shared_ptr<VXBindAccountUsecase> bindUsecase_;
  VXUsecasePendingRequest pending_;
};
