#pragma once
// Sign-in by account and password, with the second factor and the e-mail
// binding the cloud may ask for first; sign-out.
//
// A phone sign-in whose answer says the account must bind an e-mail
// address first is not a session yet: the answer is held in
// VXLoginUserInfoHolder until the binding succeeds (VXBindAccountUsecase),
// and the caller hears the failure "need bind email" (code -1).

#include <memory>
#include <optional>
#include <string>

#include "KavoSmartBaseKit/VXApiRequest.h"
#include "KavoSmartBaseKit/VXUserService.h"
#include "VXLoginModuleBizKit/UseCase/VXLoginUsecaseProtocols.h"

class VXAuthCodeUsecase;

// Domain and code of the failure that asks for an e-mail binding.
inline constexpr const char* kVXLoginNeedBindEmailDomain = "need bind email";
inline constexpr std::int64_t kVXLoginNeedBindEmailCode = -1;

// The phone sign-in answer waiting for an e-mail binding (null when none).
class VXLoginUserInfoHolder {
 public:
  static VXLoginUserInfoHolder& sharedInstance();
  const vx::Value& userInfo() const noexcept { return userInfo_; }
  void setUserInfo(vx::Value userInfo) { userInfo_ = std::move(userInfo); }
  // Tests: nothing held.
  static void resetForTesting();

 private:
  vx::Value userInfo_;
};

class VXLoginUseCase : public VXApiRequest, public VXLoginUsecaseProtocol {
  VX_DECLARE_CLASS(VXLoginUseCase, VXApiRequest)
 public:
  VXLoginUseCase() = default;

  // Made on first use.
  std::shared_ptr<VXUserService> service();
  std::shared_ptr<VXAuthCodeUsecase> codeUsecase();

  // ---- VXLoginUsecaseProtocol
  void loginWithRequest(const VXAuthCodeDataModel& request, VXUsecaseSuccess success,
                        VXUsecaseFailure failure) override;
  void logoutWithSuccess(VXUsecaseSuccess success, VXUsecaseFailure failure) override;
  void logoutCompleted() override;
  void loginWithTwiceData(const VXAuthCodeDataModel& request, VXUsecaseSuccess success,
                          VXUsecaseFailure failure) override;
  bool isOpenTwiceLoginVertify() override;
  bool isSupportTwiceLoginVertify() override;

  // ---- The single calls (each starts a request of its own)
  // Password sign-in; success gets the cloud's sign-in answer. The e-mail
  // form stores the session; the phone form stores nothing.
  void loginByEmail(const std::string& email, const std::string& password, const std::string& countryCode,
                    const std::optional<std::string>& code, VXUsecaseResultSuccess success,
                    VXUsecaseFailure failure);
  void loginByPhone(const std::string& phone, const std::string& password, const std::string& countryCode,
                    const std::optional<std::string>& code, VXUsecaseResultSuccess success,
                    VXUsecaseFailure failure);
  // Second-factor sign-in with the code as "mfaCode". The e-mail form stores
  // the session; the phone form hands the answer on.
  void loginTwiceByEmail(const std::string& email, const std::string& countryCode, const std::string& password,
                         const std::optional<std::string>& code, VXUsecaseSuccess success,
                         VXUsecaseFailure failure);
  void loginTwiceByPhone(const std::string& phone, const std::string& countryCode, const std::string& password,
                         const std::optional<std::string>& code, VXUsecaseResultSuccess success,
                         VXUsecaseFailure failure);
  bool isLogin();

  // Forgets the request in force; its answer is dropped.
  void cancelRequest() { pending_.cancel(); }
  bool isRequestPending() const noexcept { return pending_.isPending(); }

 private:
  void startLoginByEmail(VXUsecasePendingRequest::Ticket ticket, const std::string& email,
                         const std::string& password, const std::string& countryCode,
                         const std::optional<std::string>& code, bool storeAsEmail);
  void startLoginByPhone(VXUsecasePendingRequest::Ticket ticket, const std::string& phone,
                         const std::string& password, const std::string& countryCode,
                         const std::optional<std::string>& code, bool checkEmailBinding);
  void startLoginTwice(VXUsecasePendingRequest::Ticket ticket, bool email, const std::string& account,
                       const std::string& countryCode, const std::string& password,
                       const std::optional<std::string>& code, bool storePhoneResult);
  // Stores a sign-in answer as the session (recorded with `source`),
  // announces the sign-in and ends the request with the answer; an answer
  // that is no session fails the request instead, unannounced.
  void finishWithSession(VXUsecasePendingRequest::Ticket ticket, const vx::Value& result, std::uint64_t source);

  std::shared_ptr<VXUserService> service_;
  std::shared_ptr<VXAuthCodeUsecase> codeUsecase_;
  VXUsecasePendingRequest pending_;
};
