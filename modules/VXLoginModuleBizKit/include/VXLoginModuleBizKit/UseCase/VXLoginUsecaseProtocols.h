#pragma once
// The operations of each account use case, as callers see them. The use
// case center hands use cases out through these; tests and other helpers
// may put their own behind them.
//
// Every operation that asks the cloud answers through exactly one of its
// two callbacks, at most once, on the main thread, with the cloud's error
// unchanged; a later request on the same use case forgets the earlier one
// (VXUsecasePendingRequest.h).

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "VXLoginModuleBizKit/UseCase/VXAuthCodeDataModel.h"
#include "VXLoginModuleBizKit/UseCase/VXUsecasePendingRequest.h"
#include "vx/runtime/Value.h"

struct ZDCountryModel;

class VXLoginUsecaseProtocol {
 public:
  virtual ~VXLoginUsecaseProtocol() = default;
  // Sign-in by account and password (`account`, `password`, `countryCode`,
  // `authcode`). A phone account whose answer asks for an e-mail binding
  // fails with the domain "need bind email", code -1, and is held.
  virtual void loginWithRequest(const VXAuthCodeDataModel& request, VXUsecaseSuccess success,
                                VXUsecaseFailure failure) = 0;
  virtual void logoutWithSuccess(VXUsecaseSuccess success, VXUsecaseFailure failure) = 0;
  // Announces the sign-out and rebuilds the root; nothing while signed in.
  virtual void logoutCompleted() = 0;
  // Second-factor sign-in (`account`, `countryCode`, `password`, `authcode`).
  virtual void loginWithTwiceData(const VXAuthCodeDataModel& request, VXUsecaseSuccess success,
                                  VXUsecaseFailure failure) = 0;
  virtual bool isOpenTwiceLoginVertify() = 0;
  virtual bool isSupportTwiceLoginVertify() = 0;
};

class VXAuthCodeUsecaseProtocol {
 public:
  virtual ~VXAuthCodeUsecaseProtocol() = default;
  // Sends a code for the record's purpose (`viewType`); a purpose outside
  // the table sends nothing and answers nothing.
  virtual void getAuthCodeWithData(const VXAuthCodeDataModel& data, VXUsecaseSuccess success,
                                   VXUsecaseFailure failure) = 0;
  // The second-factor code; success gets the cloud's answer (where the code
  // went).
  virtual void getTwiceLoginAuthCodeWithData(const VXAuthCodeDataModel& data, VXUsecaseResultSuccess success,
                                             VXUsecaseFailure failure) = 0;
};

class VXVerifyCodeUsecaseProtocol {
 public:
  virtual ~VXVerifyCodeUsecaseProtocol() = default;
  // Checks the code for the record's purpose, or performs what the code
  // authorises; success always gets YES (a wrong code is a failure).
  virtual void verifyAuthCodeWithData(const VXAuthCodeDataModel& data, VXUsecaseBoolSuccess success,
                                      VXUsecaseFailure failure) = 0;
};

class VXRegisterUsecaseProtocol {
 public:
  virtual ~VXRegisterUsecaseProtocol() = default;
  virtual void registerWithWithData(const VXAuthCodeDataModel& data, VXUsecaseBoolSuccess success,
                                    VXUsecaseFailure failure) = 0;
};

class VXPasswordUsecaseProtocol {
 public:
  virtual ~VXPasswordUsecaseProtocol() = default;
  // Finishes a set-password flow by `viewType` (0 register, 1 guest
  // completion, 2 reset, 3 password after a binding).
  virtual void settingPasswordWithData(const VXAuthCodeDataModel& data, VXUsecaseBoolSuccess success,
                                       VXUsecaseFailure failure) = 0;
  virtual bool isPasswordFormat(const std::optional<std::string>& password) = 0;
  virtual std::int64_t passwordRegular() = 0;
  // Rule number (1 to 3) -> message key.
  virtual std::map<std::int64_t, std::string> passwordRegularDic() = 0;
  // Checks the signed-in user's password (token by user id).
  virtual void checkPassword(const std::string& password, VXUsecaseBoolSuccess success,
                             VXUsecaseFailure failure) = 0;
  // The same with the token by user name (the user id, "isUid" true).
  virtual void oldCheckPassword(const std::string& password, VXUsecaseBoolSuccess success,
                                VXUsecaseFailure failure) = 0;
};

class VXRegionUsecaseProtocol {
 public:
  using DisplayRegions = std::function<void(const std::map<std::string, std::vector<ZDCountryModel>>& regions)>;
  virtual ~VXRegionUsecaseProtocol() = default;
  // The country list grouped by first letter; not called when the list
  // cannot be fetched.
  virtual void displayRegions(DisplayRegions completion) = 0;
  virtual std::optional<ZDCountryModel> getCountryModelWithCountryCode(const std::string& countryCode) = 0;
  virtual std::optional<ZDCountryModel> getCountryModelWithAbb(const std::string& countryAbb) = 0;
  // Refreshes the stored SMS white list ("VX_SEND_CODE_WHITELIST").
  virtual void getWhiteList() = 0;
};

class VXAnonymousUsecaseProtocol {
 public:
  virtual ~VXAnonymousUsecaseProtocol() = default;
  virtual void deleteAnonymousAccountWithSuccess(VXUsecaseSuccess success, VXUsecaseFailure failure) = 0;
  // A guest account in the country, named after the device.
  virtual void registerWithCountryCode(const std::string& countryCode, VXUsecaseSuccess success,
                                       VXUsecaseFailure failure) = 0;
  // Binds `account`, `authcode` and `password` to the signed-in guest.
  virtual void compeletionUseInfoWithData(const VXAuthCodeDataModel& data, VXUsecaseSuccess success,
                                          VXUsecaseFailure failure) = 0;
  // Announces a completed guest account; nothing while still a guest.
  virtual void anonymousCompleteUserInfo() = 0;
  virtual bool isAnonymousUser() = 0;
};

// Social types shared with the social module.
enum VXSocialType : std::int64_t {
  VXSocialTypeWeChat = 0,
  VXSocialTypeQQ = 2,
  VXSocialTypeFacebook = 5,
  VXSocialTypeTwitter = 6,
  VXSocialTypeApple = 9,
  VXSocialTypeGoogle = 10,
  VXSocialTypeLine = 13,
};

class VXSocialLoginUsecaseProtocol {
 public:
  virtual ~VXSocialLoginUsecaseProtocol() = default;
  virtual bool isQQValid() = 0;
  virtual bool isWXVaild() = 0;
  virtual bool isFBVaild() = 0;
  virtual bool isTWVaild() = 0;
  virtual bool isGoogleVaild() = 0;
  virtual bool isLineVaild() = 0;
  virtual bool isAppleLoginVaild() = 0;
  virtual bool _isCN() = 0;
  // The other platform's token first (`getTokenSuccess`, may be empty),
  // then the cloud sign-in with it.
  virtual void loginWithSocialType(std::int64_t type, VXUsecaseSuccess getTokenSuccess,
                                   VXUsecaseSuccess loginSuccess, VXUsecaseFailure failure) = 0;
  // "kavo.m.user.third.bind.info" for the bind types the application asks
  // for; nothing at all when it asks for none.
  virtual void fetchSocailBindInfo(VXUsecaseResultSuccess success, VXUsecaseFailure failure) = 0;
  virtual void bindWithSocialType(std::int64_t type, VXUsecaseSuccess success, VXUsecaseFailure failure) = 0;
  virtual void unbindWithSocialType(std::int64_t type, VXUsecaseSuccess success, VXUsecaseFailure failure) = 0;
  // YES for the configuration modes 2 and 3.
  virtual bool isRequestBindInfoWithMode(std::int64_t mode) = 0;
  virtual bool isAppBindWeChat() = 0;
  virtual bool isAppBindLine() = 0;
};

class VXBindAccountUsecaseProtocol {
 public:
  // Remaining SMS and phone-call notifications of the user's subscriptions.
  using PartyInfoSuccess = std::function<void(std::int64_t smsRemaining, std::int64_t phoneRemaining)>;
  virtual ~VXBindAccountUsecaseProtocol() = default;
  // The remote switch "LoginSDK"/"ChangeBindSwitch" (true without a value).
  virtual bool switchOfChangedAccount() = 0;
  // Whether five changes were already made in the current 24-hour window.
  virtual bool isOverTimeOfEmailChangedIn24Hours() = 0;
  virtual bool isOverTimeOfMobileChangedIn24Hours() = 0;
  virtual void checkPartyInfoSuccess(PartyInfoSuccess success, VXUsecaseFailure failure) = 0;
  // Binds an e-mail address or phone number to an account that has none.
  virtual void bindAccount(const std::string& account, const std::string& countryCode, const std::string& authCode,
                           VXUsecaseSuccess success, VXUsecaseFailure failure) = 0;
  // Replaces the bound account, counts the change, refreshes the profile
  // and posts "VXLoginChangeAccountSuccess".
  virtual void changeBindAccount(const std::string& account, const std::string& code, VXUsecaseSuccess success,
                                 VXUsecaseFailure failure) = 0;
};

class VXQRLoginUsecaseProtocol {
 public:
  virtual ~VXQRLoginUsecaseProtocol() = default;
  // The details of the client that shows the code ("token" of the info).
  virtual void fetchQRLoginWithInfo(const vx::Dictionary& codeInfo, VXUsecaseResultSuccess success,
                                    VXUsecaseFailure failure) = 0;
  // Confirms that client's sign-in with this account and its current home.
  virtual void loginPadByQRcode(const vx::Dictionary& codeInfo, VXUsecaseResultSuccess success,
                                VXUsecaseFailure failure) = 0;
};

class VXCloudAppUsecaseProtocol {
 public:
  using ListSuccess = std::function<void(const vx::Array& records)>;
  virtual ~VXCloudAppUsecaseProtocol() = default;
  virtual void getCloudAppBindListWithSuccess(ListSuccess success, VXUsecaseFailure failure) = 0;
  // A missing id leaves its key out of the call.
  virtual void unbindCloudAppWithAppID(const std::optional<std::string>& appId,
                                       const std::optional<std::string>& userId, VXUsecaseBoolSuccess success,
                                       VXUsecaseFailure failure) = 0;
};
