#include "user/KavoUserStore.h"

#include <array>
#include <mutex>

#include "KavoSmartBaseKit/VXAppEnvConfig.h"
#include "KavoSmartUtil/VXSDKCrypto.h"
#include "KavoSmartUtil/VXSDKUtil.h"
#include "vx/runtime/Json.h"
#include "vx/sys/Bundle.h"
#include "vx/sys/InstallationSecret.h"

namespace {

// Our choice of the built-in session storage key: 32 characters, kept
// XOR-scrambled with kStorageKeyMask so the text does not stand in the
// program image, and unscrambled once at first use.
constexpr std::uint8_t kStorageKeyMask = 0xA5;
constexpr std::array<std::uint8_t, 32> kScrambledStorageKey = {
    0xc3, 0xee, 0xd3, 0xdf, 0x92, 0xc1, 0xd6, 0xdc, 0xc9, 0xf3, 0xc6, 0x90, 0xd0, 0xc6, 0x93, 0xff,
    0xfc, 0xc0, 0xdd, 0x91, 0xe3, 0xdc, 0xe2, 0xec, 0xd7, 0xe2, 0xfc, 0xd5, 0xf1, 0xf0, 0xcd, 0xff};
constexpr std::size_t kStorageKeyLength = kScrambledStorageKey.size();

const std::string& builtInStorageKey() {
  static const std::string key = [] {
    std::string text(kStorageKeyLength, '\0');
    for (std::size_t i = 0; i < kStorageKeyLength; ++i) {
      text[i] = static_cast<char>(kScrambledStorageKey[i] ^ kStorageKeyMask);
    }
    return text;
  }();
  return key;
}

struct KeySetting {
  std::mutex mutex;
  std::optional<std::string> key;
};

KeySetting& keySetting() {
  static KeySetting setting;
  return setting;
}

std::string storageKey() {
  std::lock_guard lock(keySetting().mutex);
  return keySetting().key.value_or(builtInStorageKey());
}

// The key of the stored session: the storage key setting bound to this
// installation, so a copied defaults file does not open with the key the
// program carries. Empty when the installation secret cannot be had.
vx::Bytes sessionKey() {
  return vx::installationBoundKey(storageKey(), kKavoUserSecretService, kKavoUserSecretAccount, kStorageKeyLength);
}

std::optional<KavoUserInfo> recordOfText(const std::optional<vx::Bytes>& text) {
  if (!text) return std::nullopt;
  auto parsed = vx::parseJson(std::string_view(reinterpret_cast<const char*>(text->data()), text->size()));
  if (!parsed || !parsed.value().isDictionary()) return std::nullopt;
  KavoUserInfo info;
  vx::readRecord(parsed.value(), info);
  return info;
}

// Main bundle identifier's "group.%@" suite, the home of the oldest form.
std::shared_ptr<vx::UserDefaults> legacyGroupDefaults() {
  auto bundle = vx::Bundle::main();
  const std::string identifier = bundle ? bundle->bundleIdentifier() : std::string();
  if (identifier.empty()) return nullptr;
  return vx::UserDefaults::suite("group." + identifier);
}

bool isEmptyValue(const vx::Value& value) {
  if (value.isNull()) return true;
  if (value.isString()) return value.asString().empty();
  if (value.isBytes()) return value.asBytes().empty();
  return false;
}

vx::Bytes textBytes(const vx::Value& value) {
  if (value.isBytes()) return value.asBytes();
  if (value.isString()) return vx::Bytes(value.asString().begin(), value.asString().end());
  return {};
}

void setInStandardAndGroup(const vx::Value& value, std::string_view key) {
  vx::UserDefaults::standard()->setObject(value, key);
  if (auto group = kavoUserAppGroupDefaults()) group->setObject(value, key);
}

}  // namespace

bool kavoUserIsHostApp() { return vxsdk_isHostApp(); }

std::shared_ptr<vx::UserDefaults> kavoUserAppGroupDefaults() {
  const std::string group = VXAppEnvConfig::sharedInstance()->appGroupName();
  return group.empty() ? nullptr : vx::UserDefaults::suite(group);
}

bool kavoUserSetStorageKey(std::optional<std::string> key) {
  if (key && key->size() != kStorageKeyLength) return false;
  std::lock_guard lock(keySetting().mutex);
  keySetting().key = std::move(key);
  return true;
}

// The utility library's AES-256 is authenticated, so a value that was
// changed or cut reads as "nothing stored" instead of as garbage.
vx::Bytes kavoUserEncrypt(const vx::Bytes& plaintext) {
  const vx::Bytes key = sessionKey();
  if (key.empty()) return {};
  return vxsdk_aes256EncryptWithKeyData(plaintext, key).value_or(vx::Bytes{});
}

std::optional<KavoUserInfo> kavoUserDecrypt(const vx::Bytes& stored) {
  const vx::Bytes key = sessionKey();
  if (key.empty()) return std::nullopt;
  return recordOfText(vxsdk_aes256DecryptWithKeyData(stored, key));
}

std::optional<KavoUserInfo> kavoUserReadStoredRecord() {
  const bool host = kavoUserIsHostApp();
  auto store = host ? vx::UserDefaults::standard() : kavoUserAppGroupDefaults();
  if (!store) return std::nullopt;
  auto stored = store->dataForKey(kDefaultKavoUserV4);
  if (!stored) return std::nullopt;
  if (auto info = kavoUserDecrypt(*stored)) return info;
  // The earlier form, under the storage key alone: it opens this once and
  // the host application stores it again, as it was, in today's form.
  auto text = vxsdk_aes256DecryptWithKey(*stored, storageKey());
  auto info = recordOfText(text);
  if (info && host) kavoUserStoreSealed(*text);
  return info;
}

vx::Value kavoUserWatchContextValue() {
  auto stored = vx::UserDefaults::standard()->dataForKey(kDefaultKavoUserV4);
  if (!stored) return vx::Value();
  const vx::Bytes key = sessionKey();
  auto text = key.empty() ? std::nullopt : vxsdk_aes256DecryptWithKeyData(*stored, key);
  // Anything that is not today's form goes exactly as stored.
  if (!text) return vx::Value(std::move(*stored));
  // The watch keeps its own keychain and so never has this installation's
  // secret: it gets the record under the storage key alone, which it opens
  // as the earlier form. That copy is only as safe as the built-in key.
  auto sealed = vxsdk_aes256EncryptWithKey(*text, storageKey());
  return sealed ? vx::Value(std::move(*sealed)) : vx::Value();
}

void kavoUserStoreSealed(const vx::Bytes& plaintext) {
  // Each copy is sealed on its own (a nonce is never reused).
  if (vx::Bytes sealed = kavoUserEncrypt(plaintext); !sealed.empty()) {
    vx::UserDefaults::standard()->setObject(vx::Value(std::move(sealed)), kDefaultKavoUserV4);
  }
  if (auto group = kavoUserAppGroupDefaults()) {
    if (vx::Bytes sealed = kavoUserEncrypt(plaintext); !sealed.empty()) {
      group->setObject(vx::Value(std::move(sealed)), kDefaultKavoUserV4);
    }
  }
}

void kavoUserWriteStoredRecord(const vx::Value& record) {
  const std::string text = vx::toJson(record);
  kavoUserStoreSealed(vx::Bytes(text.begin(), text.end()));
}

bool kavoUserMigrateV2ToV3() {
  auto standard = vx::UserDefaults::standard();
  auto legacy = legacyGroupDefaults();
  vx::Value value = legacy ? legacy->objectForKey(kDefaultKavoUserV2) : vx::Value();
  if (isEmptyValue(value)) value = standard->objectForKey(kDefaultKavoUserV2);
  // The new form is in place before the old one goes.
  if (!isEmptyValue(value)) {
    const vx::Bytes bytes = textBytes(value);
    if (!bytes.empty()) setInStandardAndGroup(vx::Value(bytes), kDefaultKavoUserV3);
  }
  if (legacy) legacy->removeObjectForKey(kDefaultKavoUserV2);
  standard->removeObjectForKey(kDefaultKavoUserV2);
  return !isEmptyValue(value);
}

bool kavoUserMigrateV3ToV4() {
  auto standard = vx::UserDefaults::standard();
  const vx::Value value = standard->objectForKey(kDefaultKavoUserV3);
  if (isEmptyValue(value)) return false;
  const vx::Bytes plaintext = textBytes(value);
  // Encrypted as it is, without parsing. On an encryption failure the V3
  // value stays for the next start.
  vx::Bytes standardCopy = kavoUserEncrypt(plaintext);
  if (standardCopy.empty()) return true;
  standard->setObject(vx::Value(std::move(standardCopy)), kDefaultKavoUserV4);
  if (auto group = kavoUserAppGroupDefaults()) {
    if (vx::Bytes groupCopy = kavoUserEncrypt(plaintext); !groupCopy.empty()) {
      group->setObject(vx::Value(std::move(groupCopy)), kDefaultKavoUserV4);
    }
  }
  standard->removeObjectForKey(kDefaultKavoUserV3);
  if (auto legacy = legacyGroupDefaults()) legacy->removeObjectForKey(kDefaultKavoUserV3);
  // The plain copy the V2 step left in the app group goes too.
  if (auto group = kavoUserAppGroupDefaults()) group->removeObjectForKey(kDefaultKavoUserV3);
  return true;
}
