#pragma once
// Password sign-in with an optional second-factor code, added to the SDK's
// account object and its user API client by the login module.
//
// The password never travels in clear: a token call first hands out a
// one-time public key, and the sign-in carries the MD5 digest of the
// password encrypted under it ("passwd", with "token" and "ifencrypt" 1).
// Completions run on the main thread.

#include <optional>
#include <string>

#include "KavoSmartBaseKit/KavoSmartUser.h"
#include "KavoSmartBaseKit/VXUserService.h"
#include "vx/runtime/Value.h"

// Failure reason of a sign-in refusal that asks for a second factor.
inline constexpr const char* kVXLoginMfaNeedSendCode = "MFA_NEED_SEND_CODE";
// User-info key of an error's failure reason.
inline constexpr const char* kVXLoginFailureReasonKey = "NSLocalizedFailureReason";

// The failure reason of an error: its "NSLocalizedFailureReason" text, else
// the cloud's error code text; empty when it has neither.
std::string vxLoginFailureReason(const vx::Error& error);

// ---- Additions to KavoSmartUser
// E-mail password sign-in: token step, then the e-mail sign-in call (with
// "mfaCode" in its options when a code is given). The answer becomes the
// stored session only when it is a complete session (otherwise `failure`
// and the stored session stays); then "kNotificationLoginSuccess" is posted
// and `success` gets the answer.
void loginByEmail(KavoSmartUser& user, std::string countryCode, std::string email, std::string password,
                  std::optional<std::string> code, VXUserResultSuccess success, VXUserFailure failure);
// Phone password sign-in: the same steps through the phone sign-in call;
// the answer is handed to `success` without storing or posting anything
// (it may still need an e-mail binding before it becomes the session).
void loginByPhone(KavoSmartUser& user, std::string countryCode, std::string phoneNumber, std::string password,
                  std::optional<std::string> code, VXUserResultSuccess success, VXUserFailure failure);

// ---- Additions to VXUserService
// The options object sent with a password sign-in: {"group": 1} with the
// caller's options merged over it.
vx::Dictionary vxLoginSignInOptions(const std::optional<vx::Dictionary>& options);
// "kavo.m.user.email.password.login" 3.0; a complete answer is stored as the
// session (source 6) before `success`.
void signInEmailByEmail(VXUserService& service, std::string countryCode, std::string email,
                        std::string encryptPassword, std::string token, std::optional<vx::Dictionary> options,
                        VXUserResultSuccess success, VXUserFailure failure);
// "kavo.m.user.mobile.passwd.login" 4.0; nothing is stored.
void signInByPasswd(VXUserService& service, std::string countryCode, std::string userAccount,
                    std::string encryptPassword, std::string token, std::optional<vx::Dictionary> options,
                    VXUserResultSuccess success, VXUserFailure failure);
