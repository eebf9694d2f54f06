#pragma once
// The stored forms of the session record: which process may write them,
// which user-defaults suites hold them, their encryption, and the migration
// of the older forms. Used by KavoUser only.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "KavoSmartBaseKit/KavoUser.h"
#include "vx/runtime/Value.h"
#include "vx/sys/UserDefaults.h"

// The host application writes the session; extensions only read their copy.
bool kavoUserIsHostApp();

// The app-group suite (appGroupName of the environment), null without one.
std::shared_ptr<vx::UserDefaults> kavoUserAppGroupDefaults();

// The record stored in this process's store (standard defaults in the host
// application, the app-group copy elsewhere); none when nothing usable is
// stored.
std::optional<KavoUserInfo> kavoUserReadStoredRecord();
// Stores the JSON object `record` encrypted in the standard and (when there
// is an app group) the app-group defaults.
void kavoUserWriteStoredRecord(const vx::Value& record);
// The same for a record already in its stored text.
void kavoUserStoreSealed(const vx::Bytes& plaintext);
// The stored record as the watch context carries it: sealed in a form the
// watch opens without this installation's keychain; null when none is stored.
vx::Value kavoUserWatchContextValue();

// Migration steps; each writes the new form before removing the old one.
// True when an old form was found.
bool kavoUserMigrateV2ToV3();
bool kavoUserMigrateV3ToV4();

// Where this installation keeps the secret mixed into the session key.
inline constexpr std::string_view kKavoUserSecretService = "com.kavo.smart.session";
inline constexpr std::string_view kKavoUserSecretAccount = "storage";

// The storage key setting (none: the built-in key). The session is stored
// under that key bound to this installation's keychain secret; a value
// stored under the setting alone (the earlier form) still opens once.
bool kavoUserSetStorageKey(std::optional<std::string> key);
// Encryption of the V4 form. Empty bytes on failure.
vx::Bytes kavoUserEncrypt(const vx::Bytes& plaintext);
std::optional<KavoUserInfo> kavoUserDecrypt(const vx::Bytes& stored);
