#pragma once
// Confirming, from this signed-in phone, the sign-in of another client
// that shows a QR code: the client's details, then the confirmation with
// this account and its current home.
//
// Tokens of the cloud platform carry their own expiry: exactly 56
// characters ending in "01", with the expiry as decimal seconds since 1970
// in characters 41 to 50 (0-based). Any other token is a client token whose
// details come from the cloud. Scanned tokens are outside input: parsing
// never trusts their length or their digits.

#include <optional>
#include <string>
#include <string_view>

#include "KavoSmartBaseKit/VXApiRequest.h"
#include "VXLoginModuleBizKit/UseCase/VXLoginUsecaseProtocols.h"
#include "vx/sys/UserDefaults.h"

// The code info's token: its "token" text (a number as its text), or none
// when absent or empty.
std::optional<std::string> vxQRLoginTokenOf(const vx::Dictionary& codeInfo);

inline constexpr std::size_t kVXQRPlatformTokenLength = 56;
inline constexpr const char* kVXQRPlatformTokenSuffix = "01";
inline constexpr std::size_t kVXQRPlatformExpiryOffset = 41;
inline constexpr std::size_t kVXQRPlatformExpiryLength = 10;
// The code info carries no token: nothing was sent.
inline constexpr std::int64_t kVXQRLoginErrorNoToken = 206007;

// What a scanned token is.
struct VXQRLoginToken {
  bool isPlatformToken = false;
  // Expiry of a platform token, seconds since 1970; 0 when its expiry
  // characters are not all decimal digits (an expired token).
  std::int64_t expiry = 0;

  static VXQRLoginToken parse(std::string_view token);
  // A platform token whose expiry lies after `now` (seconds since 1970).
  bool isUnexpiredAt(double now) const { return isPlatformToken && static_cast<double>(expiry) > now; }
};

class VXQRLoginUsecase : public VXApiRequest, public VXQRLoginUsecaseProtocol {
  VX_DECLARE_CLASS(VXQRLoginUsecase, VXApiRequest)
 public:
  VXQRLoginUsecase() = default;

  // "kavo.m.user.qr.token.info" 1.0 with the info's "token". Without a
  // token nothing is sent and the failure is kVXQRLoginErrorNoToken; so for
  // the confirmation.
  void fetchQRLoginWithInfo(const vx::Dictionary& codeInfo, VXUsecaseResultSuccess success,
                            VXUsecaseFailure failure) override;
  // "kavo.m.user.qr.token.login" 2.0 with "token" and "homeId" (the current
  // home of the app-group defaults, "0" without one).
  void loginPadByQRcode(const vx::Dictionary& codeInfo, VXUsecaseResultSuccess success,
                        VXUsecaseFailure failure) override;

  // The application group's defaults (null when none can be opened).
  std::shared_ptr<vx::UserDefaults> groupUserDefault();

  void cancelRequest() { pending_.cancel(); }
  bool isRequestPending() const noexcept { return pending_.isPending(); }

 private:
  // The scanned code's token; without one the request fails, on a later
  // turn of the main loop as a cloud answer would.
  std::optional<std::string> tokenOrFail(VXUsecasePendingRequest::Ticket ticket, const vx::Dictionary& codeInfo);

  std::shared_ptr<vx::UserDefaults> groupUserDefault_;
  VXUsecasePendingRequest pending_;
};
