#pragma once
// The signed-in account's session record and its persistence.
//
// One record is current per process. It is stored encrypted in the standard
// user defaults, with a copy in the app-group defaults so that extensions and
// the companion watch see the same session. Only the host application writes
// the stored forms; an extension reloads its copy whenever the host announces
// a store ("kNotificationUserSynchronize" across processes).
//
// The account counts as signed in exactly when `sid` is non-empty. The
// session id, the account code and the whole stored value are secrets: they
// are never logged.
//
// Threads: the current record may be replaced or cleared on any thread (the
// cloud client clears it when the cloud declares the session invalid), so
// the class operations are guarded; readers hold the record they got
// through a shared pointer, and each field access of a record is guarded too.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "vx/runtime/Record.h"
#include "vx/runtime/Value.h"

// Stored forms in the user defaults. V4 is current (AES-256 of the JSON
// text); V3 (plain JSON bytes) and V2 (plain JSON text or bytes) are read
// only to migrate them.
inline constexpr const char* kDefaultKavoUserV4 = "kDefaultKavoUserV4";
inline constexpr const char* kDefaultKavoUserV3 = "kDefaultKavoUserV3";
inline constexpr const char* kDefaultKavoUserV2 = "kDefaultKavoUserV2";

// Posted across processes after the host application stored the record.
inline constexpr const char* kNotificationUserSynchronize = "kNotificationUserSynchronize";

// The region's host set inside the record.
struct VXRegionDomainModel {
  std::optional<std::string> zivuroziHttpsUrl;
  std::optional<std::string> gwApiUrl;
  std::optional<std::string> gwMqttUrl;
  std::optional<std::string> mobileApiUrl;
  std::optional<std::string> mobileMqttUrl;
  std::optional<std::string> mobileMqttsUrl;
  std::optional<std::string> mobileMediaMqttUrl;
  std::optional<std::string> pxApiUrl;
  std::optional<std::string> regionCode;
  std::optional<std::string> mqttQuicUrl;
  std::optional<std::string> mobileQuicUrl;

  static const vx::RecordTable<VXRegionDomainModel>& recordTable();
  VX_RECORD_EQUALITY(VXRegionDomainModel)
};

// The record's fields as a value: what is read from and written to JSON
// (each field under its own name). Texts, the dictionary and the domain are
// written when present; numbers always (an unset number as 0).
struct KavoUserInfo {
  std::optional<std::string> sid;
  std::optional<std::string> ecode;
  std::optional<std::string> nickname;
  std::optional<std::string> username;
  std::optional<std::string> mobile;
  std::optional<std::string> headPic;
  std::optional<std::string> uid;
  std::optional<std::string> phoneCode;
  std::optional<std::string> partnerIdentity;
  std::optional<std::string> email;
  std::optional<std::string> timezoneId;
  std::int64_t tempUnit = 0;  // 1 Celsius, any other value Fahrenheit
  std::uint64_t source = 0;   // the login channel that made the record
  std::optional<VXRegionDomainModel> domain;
  std::optional<std::string> env;
  std::int32_t dataVersion = 0;  // below 1: the account still needs the data upgrade
  std::int64_t regFrom = 0;
  std::optional<std::string> snsNickname;
  std::int64_t userType = 0;  // 8 marks a guest account
  std::optional<vx::Dictionary> extras;

  static const vx::RecordTable<KavoUserInfo>& recordTable();
  VX_RECORD_EQUALITY(KavoUserInfo)
};

class KavoUser {
 public:
  // ---- The current record (class operations)

  // The current record, loading it from the store when none is held: the
  // older stored forms are migrated first, then the encrypted V4 value of
  // this process's store is read. Null when nothing usable is stored (a
  // missing value, one that does not decrypt or parse: signed out, no error).
  static std::shared_ptr<KavoUser> sharedInstance();
  // Replaces the record from a login answer's result (a dictionary, or JSON
  // text of one), with `source` and the current environment name, and
  // stores it. Anything else leaves no record (stored as signed out).
  static void resetWithUserInfo(const vx::Value& userInfo, std::uint64_t source);
  // Takes the twelve profile fields of a user-info result into the current
  // record (also when they are missing there) and stores it. The session
  // fields (sid, ecode, uid, phone code, partner identity, data version,
  // source, env) stay.
  static void updateUserInfo(const vx::Value& userInfo);
  // Signs out: drops the record, empties the environment's country code,
  // stores the signed-out state and posts "kNotificationLogout".
  static void clearUserInfo();
  static bool isLogin();
  // Stores the current record (host application only): the encrypted JSON
  // of a signed-in record, else of an empty dictionary, in the standard and
  // the app-group defaults; then tells the other processes.
  static void synchronize();
  // Drops the record, loads it again and posts "kNotificationLoginSuccess"
  // or "kNotificationLogout" on the default center, on the calling thread.
  static void resetInstance();
  static void setup() {}
  // Migration of the older stored forms (host application only). Each step
  // writes the new form before it removes the old one, so a crash between
  // the two never loses the session.
  static void upgradeV2ToV3();
  static void upgradeV3ToV4();

  // The 32-character storage key of the V4 form. The form is sealed with
  // AES-256 under this key mixed with a random secret this installation
  // keeps in its keychain, so the key the program carries does not open a
  // copied defaults file alone. A value sealed under the key alone (the
  // earlier form) opens once and is stored again in today's form. A setting:
  // the application may give its own (before the first use: a value stored
  // under another key reads as signed out); none restores the built-in
  // default; a key of another length is refused with false.
  static bool setSessionStorageKey(std::optional<std::string> key);

  // The record in the stored form: the encrypted UTF-8 JSON of `info`.
  // Empty on an encryption failure.
  static vx::Bytes encryptedValue(const KavoUserInfo& info);
  // The record of a stored V4 value, or none when it does not decrypt to
  // UTF-8 JSON of a dictionary.
  static std::optional<KavoUserInfo> decryptValue(const vx::Bytes& stored);

  // The current record, or a new empty one made current when nothing is
  // stored: for callers that set fields themselves (then synchronize()).
  static std::shared_ptr<KavoUser> sharedInstanceForEditing();

  // Tests: drops the record and the cross-process observation, restores
  // the built-in storage key; stores and posts nothing.
  static void resetForTesting();

  // ---- One record

  KavoUser() = default;
  explicit KavoUser(KavoUserInfo info) : info_(std::move(info)) {}
  KavoUser(const KavoUser&) = delete;
  KavoUser& operator=(const KavoUser&) = delete;

  // All fields at once (a copy) and the JSON object written for them.
  KavoUserInfo info() const;
  vx::Dictionary toDictionary() const;
  bool hasSession() const;

  // Setting a field does not store it; callers call synchronize() after.
#define VX_KAVO_USER_FIELD(Type, name, Setter) \
  Type name() const {                          \
    std::lock_guard lock(mutex_);              \
    return info_.name;                         \
  }                                            \
  void Setter(Type value) {                    \
    std::lock_guard lock(mutex_);              \
    info_.name = std::move(value);             \
  }
  VX_KAVO_USER_FIELD(std::optional<std::string>, sid, setSid)
  VX_KAVO_USER_FIELD(std::optional<std::string>, ecode, setEcode)
  VX_KAVO_USER_FIELD(std::optional<std::string>, nickname, setNickname)
  VX_KAVO_USER_FIELD(std::optional<std::string>, username, setUsername)
  VX_KAVO_USER_FIELD(std::optional<std::string>, mobile, setMobile)
  VX_KAVO_USER_FIELD(std::optional<std::string>, headPic, setHeadPic)
  VX_KAVO_USER_FIELD(std::optional<std::string>, uid, setUid)
  VX_KAVO_USER_FIELD(std::optional<std::string>, phoneCode, setPhoneCode)
  VX_KAVO_USER_FIELD(std::optional<std::string>, partnerIdentity, setPartnerIdentity)
  VX_KAVO_USER_FIELD(std::optional<std::string>, email, setEmail)
  VX_KAVO_USER_FIELD(std::optional<std::string>, timezoneId, setTimezoneId)
  VX_KAVO_USER_FIELD(std::int64_t, tempUnit, setTempUnit)
  VX_KAVO_USER_FIELD(std::uint64_t, source, setSource)
  VX_KAVO_USER_FIELD(std::optional<VXRegionDomainModel>, domain, setDomain)
  VX_KAVO_USER_FIELD(std::optional<std::string>, env, setEnv)
  VX_KAVO_USER_FIELD(std::int32_t, dataVersion, setDataVersion)
  VX_KAVO_USER_FIELD(std::int64_t, regFrom, setRegFrom)
  VX_KAVO_USER_FIELD(std::optional<std::string>, snsNickname, setSnsNickname)
  VX_KAVO_USER_FIELD(std::int64_t, userType, setUserType)
  VX_KAVO_USER_FIELD(std::optional<vx::Dictionary>, extras, setExtras)
#undef VX_KAVO_USER_FIELD

 private:
  friend struct KavoUserAccess;
  mutable std::mutex mutex_;
  KavoUserInfo info_;
};
