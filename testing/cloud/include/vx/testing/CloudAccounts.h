#pragma once
// The account service of the cloud stand-in: accounts kept in memory, and
// the account calls of the SDK and the login pages answered from them, so
// that every road of signing up, signing in and managing an account runs
// against the stand-in in tests and in the local demo.
//
// It answers through handlers set on the stand-in, so answers a test queues
// for a call (CloudStandIn::enqueueAnswer) still come first: a test injects a
// refusal that way. It covers:
//   - password tokens ("kavo.m.user.username.token.get",
//     "kavo.m.user.uid.token.create",
//     "kavo.m.user.password.check.token.create"): the stand-in's RSA public
//     key as "pbKey" (base64 of its DER form) and a one-time "token" bound to
//     the user name (or uid) it was asked for. A protected password is the
//     lower-hex MD5 of the password sealed under that key, sent as "passwd"
//     with "token" and "ifencrypt" 1; the service opens it with the key's
//     private half and compares digests. A token is spent by the first call
//     that presents it, whether or not the password matches;
//   - sign-in by e-mail or mobile number with a password (with the
//     second-factor refusal while the account has it on) or with a code,
//     second-factor codes, registration, guest accounts and their completion,
//     password check, set and reset, region list and region move, the SMS
//     white list, e-mail and mobile binding, bound account change,
//     notification subscriptions, user info, QR token details and QR sign-in,
//     log-off (whole account or guest only), sign-out, social sign-in and
//     social binding, cloud app bindings and the country list.
//
// Verification codes are six digits, one per account name and code type (a
// resend replaces the earlier one), valid for Options::codeLifetime. Checking
// a code ("kavo.m.user.username.code.verify") does not use it up; the call
// the code authorises (registration, code sign-in, reset ...) does. After
// Options::codeAttempts wrong tries a code is void. Codes are never logged;
// tests read them with lastCode().
//
// A successful sign-in or registration answers the sign-in record the SDK
// stores (sid, ecode, uid, profile, "extras", and "domain" with the region's
// hosts pointing back at the stand-in); the stand-in learns the new session
// from that answer. invalidateSessions(), log-off, sign-out, a password reset
// and a region move drop sessions, so the next call with one of them gets the
// gateway's refusal kCloudStandInSessionInvalidCode.
//
// Missing parameters get kCloudStandInMissingParamCode, parameters of the
// wrong kind or form kCloudStandInIllegalParamCode; no post data can make the
// service fail otherwise.
//
// Thread-safety: every member may be called from any thread; the handlers run
// on the stand-in's server threads and share one lock with the members. The
// object must not outlive the stand-in it was made for; it removes its
// handlers when it goes.

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vx/runtime/Value.h"
#include "vx/testing/CloudStandIn.h"

namespace vx::testing {

// Refusal codes. The numbers are the ones the login pages react to; the
// texts are our choice.
inline constexpr const char* kCloudAccountsAlreadyRegisteredCode = "1506";
inline constexpr const char* kCloudAccountsWrongCodeCode = "1516";
inline constexpr const char* kCloudAccountsCodeExpiredCode = "1519";
inline constexpr const char* kCloudAccountsNotRegisteredCode = "1520";
inline constexpr const char* kCloudAccountsSmsNotOfferedCode = "206003";
inline constexpr const char* kCloudAccountsSecondFactorCode = "MFA_NEED_SEND_CODE";
inline constexpr const char* kCloudAccountsWrongPasswordCode = "PASSWORD_WRONG";
inline constexpr const char* kCloudAccountsTokenInvalidCode = "PASSWORD_TOKEN_INVALID";
inline constexpr const char* kCloudAccountsQrTokenInvalidCode = "QR_TOKEN_INVALID";

// The user type of a guest account.
inline constexpr std::int64_t kCloudAccountGuestType = 8;

// An account of another service bound to an account, under its type text
// ("wx", "line", "qq", "fb", "tw", "ap", "gg" ...). The stand-in takes the
// access token (the authorization code for "wx") a client presents as that
// service's account.
struct CloudSocialBinding {
  std::string accessToken;
  std::string nickName;
};

struct CloudAppBinding {
  std::string cappId;
  std::string name;
};

struct CloudAccount {
  std::string uid;            // made by addAccount() when empty
  std::string userName;       // the e-mail address or national mobile number it signs up with; empty for a guest
  std::string countryCode;    // calling code, also of `mobile`
  std::string region;         // region code; addAccount() fills in the calling code's region
  std::string passwordDigest; // lower-hex MD5 of the password; empty: no password of its own
  std::string nickname;
  std::int64_t userType = 1;  // kCloudAccountGuestType for a guest
  std::int64_t regFrom = 0;   // as the cloud numbers it: 7 WeChat, 36 Line (the SDK reports 10)
  std::string timezoneId = "Etc/UTC";
  std::string email;          // bound e-mail address (the user name of an e-mail account)
  std::string mobile;         // bound mobile number without calling code
  bool secondFactor = false;  // the user switched second-factor sign-in on
  // Sent as "extras" together with "passwordSet" and the second-factor
  // switches ("setting" -> "mfa" -> "appOpen", "personOpen").
  Dictionary extras;
  std::map<std::string, CloudSocialBinding> socialBindings;
  std::vector<CloudAppBinding> cloudApps;
  // Remaining SMS and phone-call notifications of the subscriptions query.
  std::int64_t smsNotificationsLeft = 0;
  std::int64_t phoneNotificationsLeft = 0;
  // The session ids handed out and still valid, oldest first.
  std::vector<std::string> sessions;

  bool isGuest() const { return userType == kCloudAccountGuestType; }
};

class CloudAccounts {
 public:
  struct Region {
    std::string code;  // "EU"
    std::string name;  // "Europe"
  };
  struct Country {
    std::string callingCode;   // "49"
    std::string abbreviation;  // "DE"
    std::string name;          // "Germany"
    std::string region;        // the default region of its users
    bool sms = true;           // may receive codes by SMS
  };
  struct Options {
    std::vector<Region> regions{{"AY", "China"}, {"AZ", "America"}, {"EU", "Europe"}, {"IN", "India"}};
    std::vector<Country> countries{
        {"86", "CN", "China", "AY", true},           {"1", "US", "United States", "AZ", true},
        {"44", "GB", "United Kingdom", "EU", true},  {"49", "DE", "Germany", "EU", true},
        {"33", "FR", "France", "EU", true},          {"91", "IN", "India", "IN", true},
        {"81", "JP", "Japan", "AZ", true},           {"7", "RU", "Russia", "EU", false},
    };
    // The region of a calling code that no country of the list has.
    std::string fallbackRegion = "EU";
    std::chrono::seconds codeLifetime{300};
    std::chrono::seconds tokenLifetime{300};
    std::chrono::seconds qrTokenLifetime{300};
    int codeAttempts = 5;
    // The application offers second-factor sign-in ("appOpen").
    bool secondFactorOffered = true;
    std::string partnerIdentity = "p1000000";
    // Added to every sign-in record's "domain" (a demo points the MQTT hosts
    // at its broker here); "regionCode", "mobileApiUrl" and "gwApiUrl" are
    // the service's.
    Dictionary domainExtras;
  };

  // Who confirmed a QR sign-in, with the home they chose.
  struct QrConfirmation {
    std::string uid;
    std::string homeId;
  };

  explicit CloudAccounts(CloudStandIn& cloud);
  CloudAccounts(CloudStandIn& cloud, Options options);
  ~CloudAccounts();
  CloudAccounts(const CloudAccounts&) = delete;
  CloudAccounts& operator=(const CloudAccounts&) = delete;

  // The calls the service answers.
  static const std::vector<std::string>& apiNames();
  // Sets the service's handlers on the stand-in (the constructor does); again
  // after CloudStandIn::clearAnswers() dropped them with the others.
  void install();

  // --- accounts ----------------------------------------------------------------
  // Stores the account (with the password's digest when a password is given;
  // the digest field is kept otherwise) and answers the stored record. An
  // account whose uid, e-mail address or mobile number is taken is not
  // stored: none.
  std::optional<CloudAccount> addAccount(CloudAccount account, std::string_view password = {});
  std::optional<CloudAccount> account(std::string_view uid) const;
  // By e-mail address (any case), by "<calling code>-<number>", or by a
  // national number with `countryCode` (any calling code when empty).
  std::optional<CloudAccount> findByUserName(std::string_view userName, std::string_view countryCode = {}) const;
  std::vector<CloudAccount> accounts() const;
  // Changes a stored account; the uid and the sessions stay the service's.
  // False when there is no such account.
  bool updateAccount(std::string_view uid, const std::function<void(CloudAccount&)>& edit);

  // The last code sent for an e-mail address or mobile number (national or
  // with its calling code), whether or not it was used since.
  std::optional<std::string> lastCode(std::string_view userName) const;

  // Drops every session of the account (a forced sign-out).
  void invalidateSessions(std::string_view uid);

  // --- QR sign-in ---------------------------------------------------------------
  // A client's token: its details name the application; valid for
  // Options::qrTokenLifetime.
  std::string mintQrToken(std::string applicationName);
  // A platform token of 56 characters ending in "01" whose characters 41 to
  // 50 are its expiry in decimal seconds since 1970.
  std::string mintPlatformQrToken(double expiresAt);
  std::optional<QrConfirmation> qrConfirmation(std::string_view token) const;

  // The answer to one call, as the handlers give it (also for calls made up
  // by a test).
  CloudAnswer answer(const CloudCall& call);

 private:
  struct Impl;
  CloudStandIn& cloud_;
  std::shared_ptr<Impl> impl_;
};

}  // namespace vx::testing
