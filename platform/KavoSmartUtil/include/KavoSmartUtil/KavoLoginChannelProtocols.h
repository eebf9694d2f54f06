#pragma once
// The protocols through which the outside login interface calls the
// application's account operations (see KavoChannelProxyManager.h), and the
// parameter records that cross between them. Each record is filled from a
// dictionary by field name. Callbacks left empty are not called; every
// callback runs on the main thread.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vx/runtime/Error.h"
#include "vx/runtime/Record.h"

// ---- Parameter records

struct VXChannelAuthCodeModel {
  std::string account;
  std::string countryCode;
  std::string regionCode;
  std::string authCode;
  std::string password;
  std::int32_t viewType = 0;
  static const vx::RecordTable<VXChannelAuthCodeModel>& recordTable();
};

struct VXChannelCountryModel {
  std::string countryCode;
  std::string countryAbb;
  std::string countryName;
  std::string firstLetter;
  static const vx::RecordTable<VXChannelCountryModel>& recordTable();
};

struct VXChannelRegionModel {
  std::string countryCode;
  std::string countryAbb;
  std::string countryName;
  std::string firstLetter;
  static const vx::RecordTable<VXChannelRegionModel>& recordTable();
};

struct VXChannelDeviceCountModel {
  std::string deviceId;
  std::int64_t subDeviceCount = 0;
  static const vx::RecordTable<VXChannelDeviceCountModel>& recordTable();
};

struct VXChannelLoginModel {
  std::string account;
  std::string countryCode;
  std::string password;
  std::string region;
  static const vx::RecordTable<VXChannelLoginModel>& recordTable();
};

struct VXChannelPasswordModel {
  std::string account;
  std::string countryCode;
  std::string region;
  std::string authCode;
  std::string password;
  std::int32_t viewType = 0;
  static const vx::RecordTable<VXChannelPasswordModel>& recordTable();
};

struct VXChannelSocialLoginModel {
  std::string name;
  std::string icon;
  std::int32_t type = 0;
  std::int64_t iconId = 0;
  static const vx::RecordTable<VXChannelSocialLoginModel>& recordTable();
};

using VXChannelSuccess = std::function<void()>;
using VXChannelFailure = std::function<void(const vx::Error& error)>;

// ---- Protocols (the names are the registered protocol names)

class VXAnonymousChannelProtocol {
 public:
  static constexpr std::string_view kProtocolName = "VXAnonymousChannelProtocol";
  virtual ~VXAnonymousChannelProtocol() = default;
  virtual bool isAnonymousLogin() = 0;
  virtual void deleteAnonymousAccountWithSuccess(VXChannelSuccess success, VXChannelFailure failure) = 0;
};

class VXAuthCodeChannelProtocol {
 public:
  static constexpr std::string_view kProtocolName = "VXAuthCodeChannelProtocol";
  virtual ~VXAuthCodeChannelProtocol() = default;
  virtual void getAuthCodeWithAuthCodeDataModel(const VXChannelAuthCodeModel& model, VXChannelSuccess success,
                                                VXChannelFailure fail) = 0;
  virtual void verifyAuthCodeWithAuthCodeDataModel(const VXChannelAuthCodeModel& model, VXChannelSuccess success,
                                                   VXChannelFailure fail) = 0;
};

class VXBindChannelProtocol {
 public:
  static constexpr std::string_view kProtocolName = "VXBindChannelProtocol";
  virtual ~VXBindChannelProtocol() = default;
  virtual bool isOverTimeWithTypeWithType(std::string_view type) = 0;
  virtual void checkPasswordWithPassword(std::string_view password, VXChannelSuccess success,
                                         VXChannelFailure failure) = 0;
  // success: the notice text; failure: the error, or none when there is
  // nothing to tell.
  virtual void checkPartyInfoWithSuccess(std::function<void(const std::string& notice)> success,
                                         std::function<void(const std::optional<vx::Error>& error)> failure) = 0;
  virtual bool checkGotoPasswordSetting() = 0;
};

class VXLoginGuideChannelProtocol {
 public:
  static constexpr std::string_view kProtocolName = "VXLoginGuideChannelProtocol";
  virtual ~VXLoginGuideChannelProtocol() = default;
  virtual bool isSupportAnonymous() = 0;
  virtual bool isSupportHomeKit() = 0;
  virtual std::string getGuideLogoName() = 0;
  virtual void registerAnonymousWithCountryCode(std::string_view countryCode, VXChannelSuccess success,
                                                VXChannelFailure fail) = 0;
};

class VXLegalityUtilsChannelProtocol {
 public:
  static constexpr std::string_view kProtocolName = "VXLegalityUtilsChannelProtocol";
  virtual ~VXLegalityUtilsChannelProtocol() = default;
  virtual bool checkMobileWithMobile(std::string_view mobile) = 0;
  virtual bool checkEmailWithEmail(std::string_view email) = 0;
};

class VXLoginChannelProtocol {
 public:
  static constexpr std::string_view kProtocolName = "VXLoginChannelProtocol";
  virtual ~VXLoginChannelProtocol() = default;
  virtual void loginWithModel(const VXChannelLoginModel& model, VXChannelSuccess success, VXChannelFailure fail) = 0;
  virtual void loginBindEmailSuccess() {}
};

class VXLogoutChannelProtocol {
 public:
  static constexpr std::string_view kProtocolName = "VXLogoutChannelProtocol";
  virtual ~VXLogoutChannelProtocol() = default;
  virtual void logoutWithSuccess(VXChannelSuccess /*success*/, VXChannelFailure /*failure*/) {}
  virtual void logoutCompleted() = 0;
};

class VXPasswordChannelProtocol {
 public:
  static constexpr std::string_view kProtocolName = "VXPasswordChannelProtocol";
  virtual ~VXPasswordChannelProtocol() = default;
  // Empty when the password is acceptable, else the rule it breaks.
  virtual std::string checkPasswordWithPassword(std::string_view password) = 0;
  virtual void settingPasswordWithData(const VXChannelPasswordModel& model, VXChannelSuccess success,
                                       VXChannelFailure failure) = 0;
  virtual void setOnNeedLoginListener(std::function<void()> /*listener*/) {}
};

class VXRegionChannelProtocol {
 public:
  static constexpr std::string_view kProtocolName = "VXRegionChannelProtocol";
  using Back = std::function<void(const VXChannelRegionModel& region)>;
  virtual ~VXRegionChannelProtocol() = default;
  virtual void loadDefaultRegionWithBack(Back back) = 0;
  virtual void showRegionWithCountryCode(std::string_view countryCode, Back back) = 0;
  virtual std::string fixedCountryCode() = 0;
  virtual void loadRegions() = 0;
  virtual VXChannelRegionModel userCurrentCountry() = 0;
};

class VXRegisterChannelProtocol {
 public:
  static constexpr std::string_view kProtocolName = "VXRegisterChannelProtocol";
  virtual ~VXRegisterChannelProtocol() = default;
  virtual bool isSupportSmsWithCountryCode(std::string_view countryCode) = 0;
};

class VXThirdLoginChannelProtocol {
 public:
  static constexpr std::string_view kProtocolName = "VXThirdLoginChannelProtocol";
  virtual ~VXThirdLoginChannelProtocol() = default;
  virtual std::vector<VXChannelSocialLoginModel> loadSocialLogins() = 0;
  virtual void socialLoginWithLoginType(std::int64_t loginType, VXChannelSuccess tokenSuccess,
                                        VXChannelSuccess success, VXChannelFailure fail) = 0;
};
