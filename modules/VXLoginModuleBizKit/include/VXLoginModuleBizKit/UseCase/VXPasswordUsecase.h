#pragma once
// Finishes the set-password flows, resets a forgotten password and checks
// the signed-in user's password. A password of the signed-in user goes to
// the cloud only in protected form: the MD5 digest (32 lower-case hex
// characters) RSA-encrypted (PKCS#1 v1.5) under the one-time public key the
// token call returns, as lower-case hex, with the token and "ifencrypt" 1.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "KavoSmartBaseKit/VXApiRequest.h"
#include "VXLoginModuleBizKit/UseCase/VXLoginUsecaseProtocols.h"

// The public key of a token answer could not protect the password, or the
// answer lacked the key or the token; nothing further is sent.
inline constexpr std::int64_t kVXPasswordUsecaseErrorBadToken = 206004;
// The operation needs a signed-in user (its user id) and there is none.
inline constexpr std::int64_t kVXPasswordUsecaseErrorNotSignedIn = 206006;

class VXPasswordUsecase : public VXApiRequest, public VXPasswordUsecaseProtocol {
  VX_DECLARE_CLASS(VXPasswordUsecase, VXApiRequest)
 public:
  VXPasswordUsecase() = default;

  // Taken from the shared center on first use and kept.
  std::shared_ptr<VXRegisterUsecaseProtocol> registerUsecase();
  std::shared_ptr<VXAnonymousUsecaseProtocol> anonymouseUsecase();

  // ---- VXPasswordUsecaseProtocol
  void settingPasswordWithData(const VXAuthCodeDataModel& data, VXUsecaseBoolSuccess success,
                               VXUsecaseFailure failure) override;
  bool isPasswordFormat(const std::optional<std::string>& password) override;
  std::int64_t passwordRegular() override;
  std::map<std::int64_t, std::string> passwordRegularDic() override;
  void checkPassword(const std::string& password, VXUsecaseBoolSuccess success, VXUsecaseFailure failure) override;
  void oldCheckPassword(const std::string& password, VXUsecaseBoolSuccess success,
                        VXUsecaseFailure failure) override;

  // ---- Further operations (each starts a request of its own)
  // By e-mail when the account contains "@", else by phone; the region is
  // not used.
  void resetPasswordWithAccount(const std::string& account, const std::optional<std::string>& region,
                                const std::string& countryCode, const std::string& code,
                                const std::string& password, VXUsecaseBoolSuccess success, VXUsecaseFailure failure);
  // "kavo.m.user.uid.passwd.set" after a token by user id; the country code
  // is not used.
  void bindAccountSettingPassword(const std::string& password, const std::string& countryCode,
                                  VXUsecaseResultSuccess success, VXUsecaseFailure failure);
  // "kavo.m.user.password.check" with a protected password and its token.
  void checkAccountToken(const std::string& token, const std::string& encryptedPassword,
                         VXUsecaseResultSuccess success, VXUsecaseFailure failure);
  // Token by user id ("kavo.m.user.password.check.token.create" 2.0) and
  // by user name ("kavo.m.user.username.token.get" 2.0, the user id with
  // "isUid" true), each protecting `password`.
  void checkPasswordToken(const std::string& password, VXUsecaseTokenSuccess success, VXUsecaseFailure failure);
  void oldCheckPasswordToken(const std::string& password, VXUsecaseTokenSuccess success,
                             VXUsecaseFailure failure);

  // The application's password rule (as VXLoginModuleBiz answers it).
  std::string passwordMessage();
  bool isRegularOnePasswordFormat(const std::optional<std::string>& password);
  bool isRegularTwoPasswordFormat(const std::optional<std::string>& password);
  bool isRegularThreePasswordFormat(const std::optional<std::string>& password);

  // The protected form of a password under a token answer's public key:
  // lower-hex(RSA-PKCS#1 v1.5(key, lower-hex MD5(password))); none when the
  // key is unusable.
  static std::optional<std::string> protectedPassword(const std::string& password, const std::string& publicKey);

  void cancelRequest() { pending_.cancel(); }
  bool isRequestPending() const noexcept { return pending_.isPending(); }

 private:
  using Ticket = VXUsecasePendingRequest::Ticket;
  enum class TokenKind { ByUid, ByUserName };
  void runTokenStep(Ticket ticket, TokenKind kind, const std::string& password, VXUsecaseTokenSuccess next);
  void runCheck(Ticket ticket, const std::string& token, const std::string& encryptedPassword,
                VXUsecaseResultSuccess next);
  void runSetPassword(Ticket ticket, const std::string& password, VXUsecaseResultSuccess next);
  void runCheckFlow(TokenKind kind, const std::string& password, VXUsecaseBoolSuccess success,
                    VXUsecaseFailure failure);
  // Asks for a password token only: the request ends before `success` gets it.
  void runTokenFlow(TokenKind kind, const std::string& password, VXUsecaseTokenSuccess success,
                    VXUsecaseFailure failure);
  // Resets the password of the e-mail or mobile account with the code sent
  // to it; the request ends with true.
  void runResetPassword(Ticket ticket, const std::string& countryCode, const std::string& account,
                        const std::string& code, const std::string& password);

  std::shared_ptr<VXRegisterUsecaseProtocol> registerUsecase_;
  std::shared_ptr<VXAnonymousUsecaseProtocol> anonymouseUsecase_;
  VXUsecasePendingRequest pending_;
};
