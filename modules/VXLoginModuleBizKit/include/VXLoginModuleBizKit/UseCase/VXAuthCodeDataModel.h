#pragma once
// The request record every account use case takes: who the account is,
// where it lives, what the user typed and what the flow is for.

#include <cstdint>
#include <optional>
#include <string>

// What a flow is for (`viewType`). The pages, the channel handlers and the
// code use cases share these numbers.
enum VXAuthCodeViewType : std::int64_t {
  VXAuthCodeViewTypeRegister = 0,           // sign up a new account
  VXAuthCodeViewTypeCompleteInfo = 1,       // complete the account of a guest
  VXAuthCodeViewTypeChangePassword = 2,     // change or reset the password
  VXAuthCodeViewTypeBindAccount = 3,        // bind an e-mail address or a phone number
  VXAuthCodeViewTypeTwiceLogin = 4,         // second-factor sign-in
  VXAuthCodeViewTypeChangeBindAccount = 5,  // change the bound account
  VXAuthCodeViewTypeBindAccountForVas = 6,  // bind a phone number for value-added services
};

// The code types the cloud's code calls take ("codeType").
enum VXAuthCodeType : std::int64_t {
  VXAuthCodeTypeRegister = 1,
  VXAuthCodeTypeLogin = 2,
  VXAuthCodeTypeResetPassword = 3,
  VXAuthCodeTypeCompleteInfo = 5,
  VXAuthCodeTypeChangeBindAccount = 7,
  VXAuthCodeTypeLogOff = 8,
};

// A value: copies are independent. Texts are absent (nil) until set.
class VXAuthCodeDataModel {
 public:
  VXAuthCodeDataModel() = default;

  // An e-mail address (it contains "@") or a phone number.
  const std::optional<std::string>& account() const noexcept { return account_; }
  void setAccount(std::optional<std::string> value) { account_ = std::move(value); }
  // Calling code of the account's country.
  const std::optional<std::string>& countryCode() const noexcept { return countryCode_; }
  void setCountryCode(std::optional<std::string> value) { countryCode_ = std::move(value); }
  // The plain password, where the flow needs one. Never logged.
  const std::optional<std::string>& password() const noexcept { return password_; }
  void setPassword(std::optional<std::string> value) { password_ = std::move(value); }
  // Region (server) code of the account.
  const std::optional<std::string>& region() const noexcept { return region_; }
  void setRegion(std::optional<std::string> value) { region_ = std::move(value); }
  // The verification code the user typed. Never logged.
  const std::optional<std::string>& authcode() const noexcept { return authcode_; }
  void setAuthcode(std::optional<std::string> value) { authcode_ = std::move(value); }
  // ISO abbreviation of the chosen country.
  const std::optional<std::string>& countryAbb() const noexcept { return countryAbb_; }
  void setCountryAbb(std::optional<std::string> value) { countryAbb_ = std::move(value); }
  // VXAuthCodeViewType, or any other number (which no use case serves).
  std::int64_t viewType() const noexcept { return viewType_; }
  void setViewType(std::int64_t value) noexcept { viewType_ = value; }

  friend bool operator==(const VXAuthCodeDataModel&, const VXAuthCodeDataModel&) = default;

 private:
  std::optional<std::string> account_;
  std::optional<std::string> countryCode_;
  std::optional<std::string> password_;
  std::optional<std::string> region_;
  std::optional<std::string> authcode_;
  std::optional<std::string> countryAbb_;
  std::int64_t viewType_ = 0;
};
