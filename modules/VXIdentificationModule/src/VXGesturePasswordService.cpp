#include "VXIdentificationModule/VXGesturePasswordService.h"

#include <openssl/evp.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <vector>

#include "KavoSmartBaseKit/KavoSmartUser.h"
#include "VXFoundationKit_iOS/VXCrypto.h"
#include "VXKVStorageLibrary/VXKVStorage.h"
#include "vx/crypto/Random.h"
#include "vx/runtime/Base64.h"
#include "vx/sys/Keychain.h"

namespace vx_gesture_service {

constexpr std::size_t kSaltLength = 16;
constexpr std::size_t kHashLength = 32;
// A record asking for more rounds than this is not ours (and would stall
// the main thread): it never verifies.
constexpr unsigned long kMaxIterations = 50000000;

std::atomic<unsigned>& iterations() {
  static std::atomic<unsigned> value{kVXGesturePasswordDefaultIterations};
  return value;
}

std::optional<vx::Bytes> derive(const std::string& pattern, const vx::Bytes& salt, unsigned rounds) {
  vx::Bytes out(kHashLength);
  if (PKCS5_PBKDF2_HMAC(pattern.data(), static_cast<int>(pattern.size()), salt.data(), static_cast<int>(salt.size()),
                        static_cast<int>(rounds), EVP_sha256(), static_cast<int>(out.size()), out.data()) != 1) {
    return std::nullopt;
  }
  return out;
}

struct Record {
  unsigned rounds = 0;
  vx::Bytes salt;
  vx::Bytes hash;
};

std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    const auto at = text.find(separator, start);
    parts.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) break;
    start = at + 1;
  }
  return parts;
}

std::optional<Record> parse(std::string_view text) {
  const auto parts = split(text, '$');
  if (parts.size() != 5 || parts[0] != kVXGesturePasswordRecordVersion || parts[1] != "pbkdf2-sha256") {
    return std::nullopt;
  }
  unsigned long rounds = 0;
  const auto [end, ec] = std::from_chars(parts[2].data(), parts[2].data() + parts[2].size(), rounds);
  if (ec != std::errc() || end != parts[2].data() + parts[2].size() || rounds == 0 || rounds > kMaxIterations) {
    return std::nullopt;
  }
  auto salt = vx::base64Decode(parts[3]);
  auto hash = vx::base64Decode(parts[4]);
  if (!salt || !hash || salt->empty() || hash->size() != kHashLength) return std::nullopt;
  return Record{static_cast<unsigned>(rounds), std::move(*salt), std::move(*hash)};
}

std::optional<std::string> makeRecord(const std::string& pattern) {
  const unsigned rounds = iterations().load();
  auto salt = vx::crypto::randomBytes(kSaltLength);
  if (!salt.ok()) return std::nullopt;
  auto hash = derive(pattern, salt.value(), rounds);
  if (!hash) return std::nullopt;
  return std::string(kVXGesturePasswordRecordVersion) + "$pbkdf2-sha256$" + std::to_string(rounds) + "$" +
         vx::base64Encode(salt.value()) + "$" + vx::base64Encode(*hash);
}

bool writeRecord(const std::string& account, const std::string& record) {
  auto keychain = vx::Keychain::shared();
  const vx::Bytes data(record.begin(), record.end());
  if (keychain->copy(kVXGesturePasswordKeychainService, account).ok()) {
    vx::KeychainChanges changes;
    changes.data = data;
    return keychain->update(kVXGesturePasswordKeychainService, account, changes).ok();
  }
  vx::KeychainItem item;
  item.service = kVXGesturePasswordKeychainService;
  item.account = account;
  item.data = data;
  return keychain->add(item).ok();
}

std::string readRecord(const std::string& account) {
  auto item = vx::Keychain::shared()->copy(kVXGesturePasswordKeychainService, account);
  if (!item.ok()) return {};
  return std::string(item.value().data.begin(), item.value().data.end());
}

// A pattern an earlier version kept in the key-value store in the clear
// moves into the keychain as its hashed record, and leaves the store.
void migratePlainPattern(const std::string& account) {
  const vx::Value plain = VXKVStorage::stringValueForKey(account);
  if (plain.isNull()) return;
  const std::string pattern = plain.isString() ? plain.asString() : std::string();
  if (!pattern.empty() && readRecord(account).empty()) {
    if (auto record = makeRecord(pattern); !record || !writeRecord(account, *record)) return;
  }
  VXKVStorage::removeValueForKey(account);
}

}  // namespace vx_gesture_service

namespace gs = vx_gesture_service;

std::string VXGesturePasswordService::userKey(std::string_view prefix) {
  const auto uid = KavoSmartUser::sharedInstance()->uid();
  if (!uid || uid->empty()) return {};
  return std::string(prefix) + "_" + *uid;
}

std::string VXGesturePasswordService::getGesturePasswd() {
  const std::string account = userKey(kDefaultGesturePasswd);
  if (account.empty()) return {};
  gs::migratePlainPattern(account);
  return gs::readRecord(account);
}

bool VXGesturePasswordService::setGesturePasswd(const std::string& pattern) {
  const std::string account = userKey(kDefaultGesturePasswd);
  if (account.empty()) return false;
  // Whatever an earlier version kept in the clear goes in any case.
  VXKVStorage::removeValueForKey(account);
  setGesturePasswdErrorTimes(0);
  if (pattern.empty()) {
    auto removed = vx::Keychain::shared()->remove(kVXGesturePasswordKeychainService, account);
    return removed.ok() || removed.error().code() == static_cast<std::int64_t>(vx::KeychainError::ItemNotFound);
  }
  const auto record = gs::makeRecord(pattern);
  return record && gs::writeRecord(account, *record);
}

bool VXGesturePasswordService::verifyGesturePasswd(const std::string& pattern) {
  if (pattern.empty()) return false;
  const auto record = gs::parse(getGesturePasswd());
  if (!record) return false;
  const auto drawn = gs::derive(pattern, record->salt, record->rounds);
  return drawn && vx::crypto::constantTimeEquals(*drawn, record->hash);
}

bool VXGesturePasswordService::enableGesturePasswd() {
  const std::string key = userKey(kDefaultEnableGesturePasswd);
  if (key.empty()) return false;
  return VXKVStorage::intValueForKey(key, vx::Value(0)).asInt(0) != 0;
}

void VXGesturePasswordService::gesturePasswdIsEnable(bool enable) {
  const std::string key = userKey(kDefaultEnableGesturePasswd);
  if (!key.empty()) VXKVStorage::setStringValue(std::optional<std::string>(enable ? "1" : "0"), key);
}

std::int64_t VXGesturePasswordService::gesturePasswdErrorTimes() {
  const std::string key = userKey(kDefaultGesturePasswdErrorTimes);
  if (key.empty()) return 0;
  return std::clamp<std::int64_t>(VXKVStorage::intValueForKey(key, vx::Value(0)).asInt(0), 0, 4);
}

void VXGesturePasswordService::setGesturePasswdErrorTimes(std::int64_t times) {
  const std::string key = userKey(kDefaultGesturePasswdErrorTimes);
  if (key.empty()) return;
  if (times <= 0) {
    VXKVStorage::removeValueForKey(key);
  } else {
    VXKVStorage::setStringValue(std::optional<std::string>(std::to_string(times)), key);
  }
}

void VXGesturePasswordService::setHashIterations(unsigned iterations) {
  gs::iterations().store(std::max(1u, iterations));
}

unsigned VXGesturePasswordService::hashIterations() { return gs::iterations().load(); }

// ---- Cloud checks

void VXGesturePasswordService::checkEmailPasswd(std::string password, Success success, Failure failure) {
  std::weak_ptr<VXGesturePasswordService> weakSelf =
      std::static_pointer_cast<VXGesturePasswordService>(shared_from_this());
  getCheckPassToken(
      std::move(password),
      [weakSelf, success, failure](const std::string& encrypted, const std::string&, const std::string& token) {
        auto self = weakSelf.lock();
        if (!self) return;
        self->checkUserPasswd(encrypted, token, success, failure);
      },
      failure);
}

void VXGesturePasswordService::getCheckPassToken(std::string password, TokenSuccess success, Failure failure) {
  auto user = KavoSmartUser::sharedInstance();
  vx::Dictionary post;
  post["username"] = vx::Value(user->uid().value_or(""));
  post["countryCode"] = vx::Value(user->countryCode().value_or(""));
  post["isUid"] = vx::Value(true);
  requestWithApiName(
      kVXGesturePasswordTokenApi, std::move(post), kVXGesturePasswordTokenApiVersion,
      [password = std::move(password), success, failure](const vx::Value& result) {
        const vx::Value* key = result.isDictionary() ? result.find("pbKey") : nullptr;
        const vx::Value* token = result.isDictionary() ? result.find("token") : nullptr;
        std::optional<std::string> sealed;
        if (key && key->isString() && token && token->isString() && !key->asString().empty() &&
            !token->asString().empty()) {
          // The key comes as bare Base64 or as a whole PEM block.
          const bool pem = key->asString().find("-----BEGIN") != std::string::npos;
          sealed = vx_hexRSAEncryptWithPublicKey(vx_md5String(password), key->asString(),
                                                 std::make_shared<VXRSAConfig>(VXRSAPaddingPKCS1, pem));
        }
        if (!sealed) {
          if (failure) {
            failure(vx::Error(kVXGesturePasswordErrorDomain, kVXGesturePasswordErrorBadToken,
                              "The password token answer is incomplete"));
          }
          return;
        }
        if (success) success(*sealed, key->asString(), token->asString());
      },
      failure);
}

void VXGesturePasswordService::checkUserPasswd(std::string encryptedPassword, std::string token, Success success,
                                               Failure failure) {
  vx::Dictionary post;
  post["passwd"] = vx::Value(std::move(encryptedPassword));
  post["token"] = vx::Value(std::move(token));
  post["ifencrypt"] = vx::Value(std::int64_t{1});
  requestWithApiName(kVXGesturePasswordCheckApi, std::move(post), kVXGesturePasswordCheckApiVersion,
                     VXApiIgnoringResult(success), failure);
}

void VXGesturePasswordService::checkMobileCode(std::string countryCode, std::string mobile, std::string code,
                                               Success success, Failure failure) {
  vx::Dictionary post;
  post["countryCode"] = vx::Value(std::move(countryCode));
  post["mobile"] = vx::Value(std::move(mobile));
  post["code"] = vx::Value(std::move(code));
  requestWithApiName(kVXGestureMobileCodeCheckApi, std::move(post), kVXGestureMobileCodeCheckApiVersion,
                     VXApiIgnoringResult(success), failure);
}
