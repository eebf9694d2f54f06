#pragma once
// Binding an e-mail address or a phone number to an account that has none,
// replacing the bound one, the limit of five changes per 24-hour window for
// each of e-mail and mobile, the remote switch that allows changes at all,
// and the user's SMS and phone-call notification subscriptions.
//
// The change counters live in the key-value store per user id:
// "login@changeEmailTimer<uid>" (end of the window, whole seconds since
// 1970; 0 or absent: no window), "login@changeEmailCount<uid>", and the same
// with "Mobile". They are kept on this phone only: another phone of the
// same user counts from zero, so the cloud is the one that must enforce any
// real limit.

#include <cstdint>
#include <string>

#include "KavoSmartBaseKit/VXApiRequest.h"
#include "VXLoginModuleBizKit/UseCase/VXLoginUsecaseProtocols.h"

inline constexpr const char* kVXChangeEmailTimerKey = "login@changeEmailTimer";
inline constexpr const char* kVXChangeEmailCountKey = "login@changeEmailCount";
inline constexpr const char* kVXChangeMobileTimerKey = "login@changeMobileTimer";
inline constexpr const char* kVXChangeMobileCountKey = "login@changeMobileCount";
inline constexpr std::int64_t kVXChangeAccountWindowSeconds = 86400;
inline constexpr std::int64_t kVXChangeAccountLimit = 5;
inline constexpr const char* kVXLoginChangeAccountSuccess = "VXLoginChangeAccountSuccess";

// One notification subscription of the user.
struct VXNotifySubscriptionModel {
  std::int64_t remainingTimes = 0;
  std::int64_t packageStatus = 0;
  std::int64_t expireDate = 0;
  // Numbers (or number texts) under the field names; others read as 0.
  static VXNotifySubscriptionModel modelWithDictionary(const vx::Dictionary& dictionary);
};

class VXBindAccountUsecase : public VXApiRequest, public VXBindAccountUsecaseProtocol {
  VX_DECLARE_CLASS(VXBindAccountUsecase, VXApiRequest)
 public:
  VXBindAccountUsecase() = default;

  bool switchOfChangedAccount() override;
  bool isOverTimeOfEmailChangedIn24Hours() override;
  bool isOverTimeOfMobileChangedIn24Hours() override;
  void checkPartyInfoSuccess(PartyInfoSuccess success, VXUsecaseFailure failure) override;
  void bindAccount(const std::string& account, const std::string& countryCode, const std::string& authCode,
                   VXUsecaseSuccess success, VXUsecaseFailure failure) override;
  void changeBindAccount(const std::string& account, const std::string& code, VXUsecaseSuccess success,
                         VXUsecaseFailure failure) override;

  // Count one change of that kind for the signed-in user.
  void countEmailNumber();
  void countPhoneNumber();
  // The change call alone ("kavo.m.user.username.change" 1.0).
  void bindAccountWithCode(const std::string& account, const std::string& countryCode, const std::string& code,
                           VXUsecaseSuccess success, VXUsecaseFailure failure);
  // "kavo.m.user.bind.email" 1.0, with "sId" of a held phone sign-in.
  void bindEmail(const std::string& email, const std::string& countryCode, const std::string& code,
                 VXUsecaseSuccess success, VXUsecaseFailure failure);
  void bindMobile(const std::string& mobile, const std::string& countryCode, const std::string& code,
                  VXUsecaseSuccess success, VXUsecaseFailure failure);

  void cancelRequest() { pending_.cancel(); }
  bool isRequestPending() const noexcept { return pending_.isPending(); }

 private:
  using Ticket = VXUsecasePendingRequest::Ticket;
  bool isOverLimit(const char* timerPrefix, const char* countPrefix);
  void countChange(const char* timerPrefix, const char* countPrefix);
  void sendChange(Ticket ticket, const std::string& account, const std::string& countryCode,
                  const std::string& code, VXUsecaseSuccess next);
  void sendBindEmail(Ticket ticket, const std::string& email, const std::string& countryCode,
                     const std::string& code, VXUsecaseSuccess next);

  VXUsecasePendingRequest pending_;
};
