#pragma once
// The gesture password's storage and the account checks the gesture pages
// may ask the cloud for.
//
// Storage is per signed-in user (keys "<prefix>_<uid>"). The pattern itself
// is never kept: setGesturePasswd stores a salted slow hash of it
// (PBKDF2-HMAC-SHA256, random 16-byte salt) as one versioned record
// ("v1$pbkdf2-sha256$<iterations>$<salt, Base64>$<hash, Base64>") in the
// keychain, and verifyGesturePasswd compares a drawing against that record
// in constant time. getGesturePasswd answers the record, so callers can tell
// whether a pattern is set without ever seeing it. A pattern an earlier
// version left in the key-value store in the clear is hashed into the
// keychain and removed from the store on first read.
//
// The enabled flag ("1"/"0") and the count of wrong drawings of the stored
// pattern live in the key-value store.
//
// Storage operations are class operations and keep no state; the cloud
// checks are instance operations sent through the instance. Main thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "KavoSmartBaseKit/VXApiRequest.h"
#include "vx/runtime/Class.h"
#include "vx/runtime/Error.h"

inline constexpr const char* kDefaultGesturePasswd = "kDefaultGesturePasswd";
inline constexpr const char* kDefaultEnableGesturePasswd = "kDefaultEnableGesturePasswd";
// Wrong drawings of the stored pattern not yet forgiven by a right one.
inline constexpr const char* kDefaultGesturePasswdErrorTimes = "kDefaultGesturePasswdErrorTimes";
// The keychain service the hashed pattern records are kept under (the
// account is the per-user "kDefaultGesturePasswd_<uid>").
inline constexpr const char* kVXGesturePasswordKeychainService = "VXIdentificationModule";
// Posted (no object, no user info) once a new gesture password is stored.
inline constexpr const char* kZDNotificationAddGesture = "kZDNotificationAddGesture";

inline constexpr const char* kVXGesturePasswordTokenApi = "kavo.m.user.username.token.get";
inline constexpr const char* kVXGesturePasswordTokenApiVersion = "2.0";
inline constexpr const char* kVXGesturePasswordCheckApi = "kavo.m.user.password.check";
inline constexpr const char* kVXGesturePasswordCheckApiVersion = "1.0";
inline constexpr const char* kVXGestureMobileCodeCheckApi = "s.m.user.mobile.check.code";
inline constexpr const char* kVXGestureMobileCodeCheckApiVersion = "1.0";

// Errors of the service itself (the cloud's errors pass unchanged).
inline constexpr const char* kVXGesturePasswordErrorDomain = "VXGesturePasswordErrorDomain";
// The token answer lacked "pbKey" or "token", or the key could not seal.
inline constexpr std::int64_t kVXGesturePasswordErrorBadToken = 1;

inline constexpr const char* kVXGesturePasswordRecordVersion = "v1";
inline constexpr unsigned kVXGesturePasswordDefaultIterations = 600000;

class VXGesturePasswordService : public VXApiRequest {
  VX_DECLARE_CLASS(VXGesturePasswordService, VXApiRequest)

 public:
  using Success = std::function<void()>;
  using Failure = std::function<void(const vx::Error& error)>;
  // (encrypted password, public key, token)
  using TokenSuccess =
      std::function<void(const std::string& encryptedPassword, const std::string& publicKey, const std::string& token)>;

  VXGesturePasswordService() = default;

  // ---- Storage (class operations)
  // The stored record of the signed-in user; empty when none is set.
  static std::string getGesturePasswd();
  // Stores the hashed record of the pattern (and forgives earlier wrong
  // drawings); an empty pattern erases the record. False when nobody is
  // signed in or the keychain refused the write.
  static bool setGesturePasswd(const std::string& pattern);
  // Whether the drawing is the stored pattern.
  static bool verifyGesturePasswd(const std::string& pattern);
  static bool enableGesturePasswd();
  static void gesturePasswdIsEnable(bool enable);
  // Wrong drawings of the stored pattern so far (0..4).
  static std::int64_t gesturePasswdErrorTimes();
  static void setGesturePasswdErrorTimes(std::int64_t times);

  // PBKDF2 rounds for new records (a setting; records keep their own
  // count, so changing it never locks out a stored pattern). At least 1.
  static void setHashIterations(unsigned iterations);
  static unsigned hashIterations();

  // "<prefix>_<uid>" of the signed-in user; empty when nobody is signed in.
  static std::string userKey(std::string_view prefix);

  // ---- Cloud checks of the signed-in account
  void checkEmailPasswd(std::string password, Success success, Failure failure);
  void getCheckPassToken(std::string password, TokenSuccess success, Failure failure);
  void checkUserPasswd(std::string encryptedPassword, std::string token, Success success, Failure failure);
  void checkMobileCode(std::string countryCode, std::string mobile, std::string code, Success success,
                       Failure failure);
};
