#include "vx/testing/CloudAccounts.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <mutex>
#include <set>
#include <utility>
#include <variant>

#include "vx/crypto/ByteView.h"
#include "vx/crypto/Digest.h"
#include "vx/crypto/Hex.h"
#include "vx/crypto/Random.h"

namespace vx::testing {
namespace cloud_accounts_impl {

// Bounds of what the service reads; longer texts are refused, not stored.
constexpr std::size_t kMaxText = 256;
constexpr std::size_t kMaxSealedPassword = 4096;
constexpr std::size_t kMaxCodeLength = 16;
constexpr std::size_t kDigestLength = 32;

// Purposes of codes not sent through the code-type call.
constexpr const char* kPurposeSecondFactor = "mfa";
constexpr const char* kPurposeBindEmail = "bindEmail";
constexpr const char* kPurposeBindMobile = "bindMobile";
constexpr const char* kPurposeVasBindMobile = "vasBindMobile";

// Code types of "kavo.m.user.username.code.get" the service reads: sign-up,
// code sign-in, password reset, guest completion, bound account change and
// log-off.
constexpr std::int64_t kCodeTypeRegister = 1;
constexpr std::int64_t kCodeTypeSignIn = 2;
constexpr std::int64_t kCodeTypeResetPassword = 3;
constexpr std::int64_t kCodeTypeCompleteGuest = 5;
constexpr std::int64_t kCodeTypeChangeAccount = 7;
constexpr std::int64_t kCodeTypeLogOff = 8;

// --- texts ---------------------------------------------------------------

std::string lowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool allDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool allHex(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
  });
}

bool looksLikeEmail(std::string_view text) {
  const std::size_t at = text.find('@');
  if (at == 0 || at == std::string_view::npos || at + 1 >= text.size()) return false;
  if (text.find('@', at + 1) != std::string_view::npos) return false;
  if (text.find('.', at + 1) == std::string_view::npos) return false;
  return std::none_of(text.begin(), text.end(),
                      [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0 || c == '\0'; });
}

bool sameSecret(std::string_view a, std::string_view b) {
  return a.size() == b.size() && crypto::constantTimeEquals(crypto::bytesOf(a), crypto::bytesOf(b));
}

std::string randomHex(std::size_t bytes) {
  auto random = crypto::randomBytes(bytes);
  return random.ok() ? crypto::hexEncode(random.value()) : std::string();
}

// Six decimal digits; empty when the random source fails.
std::string randomCode() {
  auto random = crypto::randomBytes(8);
  if (!random.ok()) return {};
  std::uint64_t number = 0;
  for (std::uint8_t b : random.value()) number = (number << 8) | b;
  char text[8];
  std::snprintf(text, sizeof text, "%06u", static_cast<unsigned>(number % 1000000u));
  return text;
}

std::string randomAlphanumeric(std::size_t length) {
  static constexpr std::string_view kAlphabet = "abcdefghijklmnopqrstuvwxyz0123456789";
  auto random = crypto::randomBytes(length);
  std::string out;
  if (!random.ok()) return out;
  for (std::uint8_t b : random.value()) out += kAlphabet[b % kAlphabet.size()];
  return out;
}

std::string md5Hex(std::string_view text) {
  auto digest = crypto::md5(crypto::bytesOf(text));
  return digest.ok() ? crypto::hexEncode(digest.value()) : std::string();
}

// The key text of a PEM block without its marker lines and line breaks.
std::string pemBodyText(std::string_view pem) {
  std::string out;
  while (!pem.empty()) {
    const std::size_t end = pem.find('\n');
    std::string_view line = pem.substr(0, end);
    pem = end == std::string_view::npos ? std::string_view() : pem.substr(end + 1);
    if (line.starts_with("-----")) continue;
    for (char c : line)
      if (!std::isspace(static_cast<unsigned char>(c))) out += c;
  }
  return out;
}

CloudAnswer missingParam(std::string_view key) {
  return CloudAnswer::error(kCloudStandInMissingParamCode, "missing parameter " + std::string(key));
}

CloudAnswer illegalParam(std::string_view key, std::string_view why) {
  return CloudAnswer::error(kCloudStandInIllegalParamCode, std::string(key) + " " + std::string(why));
}

CloudAnswer refused(const char* code, std::string message) { return CloudAnswer::error(code, std::move(message)); }

CloudAnswer sessionRefusal() { return CloudAnswer::error(kCloudStandInSessionInvalidCode, "session invalid"); }

// --- reading post data ---------------------------------------------------

// Reads the parameters of one call; the first fault becomes the refusal and
// every later read answers an empty value.
class Input {
 public:
  explicit Input(const Value& post) : post_(post) {
    if (!post_.isNull() && !post_.isDictionary()) refusal_ = illegalParam("postData", "is not an object");
  }

  bool ok() const { return !refusal_; }
  const CloudAnswer& refusal() const { return *refusal_; }

  std::optional<std::string> optionalText(std::string_view key) {
    const Value* value = post_.find(key);
    if (!ok() || !value || value->isNull()) return std::nullopt;
    std::string text;
    if (value->isString()) {
      text = value->asString();
    } else if (value->isInt()) {
      text = std::to_string(value->asInt());
    } else {
      return fail(illegalParam(key, "is not a text"));
    }
    if (text.size() > kMaxText) return fail(illegalParam(key, "is too long"));
    if (text.find('\0') != std::string::npos) return fail(illegalParam(key, "holds a NUL"));
    return text;
  }

  std::string text(std::string_view key) {
    auto value = optionalText(key);
    if (ok() && (!value || value->empty())) fail(missingParam(key));
    return ok() ? *value : std::string();
  }

  std::string callingCode(std::string_view key = "countryCode") {
    std::string value = text(key);
    if (ok() && (!allDigits(value) || value.size() > 4)) fail(illegalParam(key, "is not a calling code"));
    return ok() ? value : std::string();
  }

  std::string email(std::string_view key) {
    std::string value = text(key);
    if (ok() && !looksLikeEmail(value)) fail(illegalParam(key, "is not an e-mail address"));
    return ok() ? value : std::string();
  }

  std::string mobile(std::string_view key) {
    std::string value = text(key);
    if (ok() && (!allDigits(value) || value.size() < 4 || value.size() > 20))
      fail(illegalParam(key, "is not a mobile number"));
    return ok() ? value : std::string();
  }

  // An e-mail address when it holds "@", else a mobile number.
  std::string userName(std::string_view key) {
    auto value = optionalText(key);
    if (!ok()) return {};
    if (value && value->find('@') != std::string::npos) return email(key);
    return mobile(key);
  }

  std::string code(std::string_view key) {
    std::string value = text(key);
    if (ok() && value.size() > kMaxCodeLength) fail(illegalParam(key, "is too long"));
    return ok() ? value : std::string();
  }

  std::string digest(std::string_view key) {
    std::string value = text(key);
    if (ok() && (value.size() != kDigestLength || !allHex(value))) fail(illegalParam(key, "is not an MD5 digest"));
    return ok() ? lowerAscii(value) : std::string();
  }

  std::optional<std::int64_t> optionalInteger(std::string_view key) {
    const Value* value = post_.find(key);
    if (!ok() || !value || value->isNull()) return std::nullopt;
    if (value->isInt()) return value->asInt();
    if (value->isString() && allDigits(value->asString()) && value->asString().size() <= 9)
      return std::stoll(value->asString());
    fail(illegalParam(key, "is not a whole number"));
    return std::nullopt;
  }

  std::int64_t integer(std::string_view key) {
    auto value = optionalInteger(key);
    if (ok() && !value) fail(missingParam(key));
    return ok() ? *value : 0;
  }

  std::optional<bool> optionalFlag(std::string_view key) {
    const Value* value = post_.find(key);
    if (!ok() || !value || value->isNull()) return std::nullopt;
    if (value->isBool()) return value->asBool();
    if (value->isInt() && (value->asInt() == 0 || value->asInt() == 1)) return value->asInt() == 1;
    if (value->isString() && (value->asString() == "true" || value->asString() == "false"))
      return value->asString() == "true";
    fail(illegalParam(key, "is not a boolean"));
    return std::nullopt;
  }

  const Dictionary* optionalDictionary(std::string_view key) {
    const Value* value = post_.find(key);
    if (!ok() || !value || value->isNull()) return nullptr;
    if (!value->isDictionary()) {
      fail(illegalParam(key, "is not an object"));
      return nullptr;
    }
    return &value->asDictionary();
  }

  // "passwd", "token" and "ifencrypt": only the sealed form is taken.
  struct SealedPassword {
    std::string passwd;
    std::string token;
  };
  SealedPassword sealedPassword() {
    SealedPassword out;
    const Value* passwd = post_.find("passwd");
    if (!ok()) return out;
    if (!passwd || passwd->isNull() || (passwd->isString() && passwd->asString().empty())) {
      fail(missingParam("passwd"));
    } else if (!passwd->isString() || passwd->asString().size() > kMaxSealedPassword ||
               passwd->asString().size() % 2 != 0 || !allHex(passwd->asString())) {
      fail(illegalParam("passwd", "is not hex text"));
    } else {
      out.passwd = passwd->asString();
    }
    out.token = text("token");
    const std::int64_t encrypted = integer("ifencrypt");
    if (ok() && encrypted != 1) fail(illegalParam("ifencrypt", "must be 1: passwords travel sealed"));
    if (!ok()) return {};
    return out;
  }

 private:
  std::nullopt_t fail(CloudAnswer refusal) {
    if (!refusal_) refusal_ = std::move(refusal);
    return std::nullopt;
  }

  const Value& post_;
  std::optional<CloudAnswer> refusal_;
};

// --- names -----------------------------------------------------------------

// An account name as the service keys it: "e:<e-mail, lower case>",
// "m:<calling code>-<number>" or "u:<uid>".
struct AccountName {
  std::string key;
  bool isEmail = false;
  std::string email;        // lower case
  std::string countryCode;  // of a mobile number
  std::string number;       // a mobile number without calling code
  std::vector<std::string> shownNames;  // what tests look codes up by
};

AccountName nameOf(std::string_view userName, std::string_view countryCode) {
  AccountName name;
  if (userName.find('@') != std::string_view::npos) {
    name.isEmail = true;
    name.email = lowerAscii(userName);
    name.key = "e:" + name.email;
    name.shownNames = {name.email};
  } else {
    name.countryCode = std::string(countryCode);
    name.number = std::string(userName);
    name.key = "m:" + name.countryCode + "-" + name.number;
    name.shownNames = {name.number, name.countryCode + "-" + name.number};
  }
  return name;
}

std::string uidKey(std::string_view uid) { return "u:" + std::string(uid); }

bool accountHasKey(const CloudAccount& account, std::string_view key) {
  if (key.starts_with("e:")) return !account.email.empty() && lowerAscii(account.email) == key.substr(2);
  if (key.starts_with("m:"))
    return !account.mobile.empty() && account.countryCode + "-" + account.mobile == key.substr(2);
  if (key.starts_with("u:")) return account.uid == key.substr(2);
  return false;
}

// --- the service -----------------------------------------------------------------

struct IssuedCode {
  std::string key;
  std::string purpose;
  std::string code;
  double expiresAt = 0;
  int wrongTries = 0;
};

struct PasswordToken {
  std::string boundTo;  // an account name key
  double expiresAt = 0;
};

struct QrToken {
  std::string applicationName;
  double expiresAt = 0;
  std::optional<CloudAccounts::QrConfirmation> confirmation;
};

enum class CodeCheck { Right, Wrong, Expired };

class Service;
using Handler = CloudAnswer (Service::*)(const CloudCall&, Input&);

class Service {
 public:
  Service(CloudStandIn& cloud, CloudAccounts::Options options) : cloud_(cloud), options_(std::move(options)) {}

  static const std::map<std::string, Handler, std::less<>>& handlers();

  CloudAnswer answer(const CloudCall& call) {
    const auto& table = handlers();
    auto handler = table.find(call.api);
    if (handler == table.end())
      return CloudAnswer::error(kCloudStandInUnknownApiCode, "not an account call: " + call.api);
    std::lock_guard lock(mutex_);
    Input input(call.postData);
    if (!input.ok()) return input.refusal();
    return (this->*handler->second)(call, input);
  }

  // --- the members of CloudAccounts ---------------------------------------------

  std::optional<CloudAccount> addAccount(CloudAccount account, std::string_view password) {
    std::lock_guard lock(mutex_);
    if (!password.empty()) account.passwordDigest = md5Hex(password);
    account.passwordDigest = lowerAscii(account.passwordDigest);
    if (account.region.empty()) account.region = defaultRegion(account.countryCode);
    if (account.uid.empty()) account.uid = newUid(account.region);
    if (accounts_.contains(account.uid)) return std::nullopt;
    if (!account.email.empty() && findByKey("e:" + lowerAscii(account.email))) return std::nullopt;
    if (!account.mobile.empty() && findByKey("m:" + account.countryCode + "-" + account.mobile)) return std::nullopt;
    if (account.userName.empty() && !account.isGuest())
      account.userName = account.email.empty() ? account.mobile : account.email;
    account.sessions.clear();
    return accounts_.emplace(account.uid, account).first->second;
  }

  std::optional<CloudAccount> account(std::string_view uid) const {
    std::lock_guard lock(mutex_);
    auto found = accounts_.find(uid);
    if (found == accounts_.end()) return std::nullopt;
    return found->second;
  }

  std::optional<CloudAccount> findByUserName(std::string_view userName, std::string_view countryCode) const {
    std::lock_guard lock(mutex_);
    for (const auto& [uid, account] : accounts_) {
      const bool matches =
          userName.find('@') != std::string_view::npos
              ? !account.email.empty() && lowerAscii(account.email) == lowerAscii(userName)
              : !account.mobile.empty() &&
                    (account.countryCode + "-" + account.mobile == userName ||
                     (account.mobile == userName && (countryCode.empty() || account.countryCode == countryCode)));
      if (matches) return account;
    }
    return std::nullopt;
  }

  std::vector<CloudAccount> allAccounts() const {
    std::lock_guard lock(mutex_);
    std::vector<CloudAccount> out;
    for (const auto& [uid, account] : accounts_) out.push_back(account);
    return out;
  }

  bool updateAccount(std::string_view uid, const std::function<void(CloudAccount&)>& edit) {
    std::lock_guard lock(mutex_);
    auto found = accounts_.find(uid);
    if (found == accounts_.end()) return false;
    CloudAccount& account = found->second;
    const std::string keptUid = account.uid;
    std::vector<std::string> keptSessions = account.sessions;
    if (edit) edit(account);
    account.uid = keptUid;
    account.sessions = std::move(keptSessions);
    account.passwordDigest = lowerAscii(account.passwordDigest);
    return true;
  }

  std::optional<std::string> lastCode(std::string_view userName) const {
    std::lock_guard lock(mutex_);
    auto found = lastCodes_.find(userName.find('@') != std::string_view::npos ? lowerAscii(userName)
                                                                               : std::string(userName));
    if (found == lastCodes_.end()) return std::nullopt;
    return found->second;
  }

  void invalidateSessions(std::string_view uid) {
    std::lock_guard lock(mutex_);
    if (CloudAccount* account = findByKey(uidKey(uid))) dropSessions(*account);
  }

  std::string mintQrToken(std::string applicationName) {
    std::lock_guard lock(mutex_);
    std::string token = randomHex(20);
    qrTokens_[token] = QrToken{std::move(applicationName), now() + seconds(options_.qrTokenLifetime), std::nullopt};
    return token;
  }

  std::string mintPlatformQrToken(double expiresAt) {
    std::lock_guard lock(mutex_);
    // 41 characters, the expiry in ten digits, three more, then "01".
    char expiry[32];
    std::snprintf(expiry, sizeof expiry, "%010lld",
                  static_cast<long long>(std::clamp(expiresAt, 0.0, 9999999999.0)));
    std::string token = randomAlphanumeric(41) + expiry + randomAlphanumeric(3) + "01";
    qrTokens_[token] = QrToken{"", expiresAt, std::nullopt};
    return token;
  }

  std::optional<CloudAccounts::QrConfirmation> qrConfirmation(std::string_view token) const {
    std::lock_guard lock(mutex_);
    auto found = qrTokens_.find(token);
    if (found == qrTokens_.end()) return std::nullopt;
    return found->second.confirmation;
  }

 private:
  static double seconds(std::chrono::seconds span) { return static_cast<double>(span.count()); }
  double now() const { return cloud_.serverTime(); }

  // --- accounts --------------------------------------------------------------------

  CloudAccount* findByKey(std::string_view key) {
    if (key.starts_with("u:")) {
      auto found = accounts_.find(key.substr(2));
      return found == accounts_.end() ? nullptr : &found->second;
    }
    for (auto& [uid, account] : accounts_)
      if (accountHasKey(account, key)) return &account;
    return nullptr;
  }

  std::string newUid(std::string_view region) {
    const std::string prefix = lowerAscii(region.empty() ? options_.fallbackRegion : region);
    for (;;) {
      std::string random = randomHex(8);
      if (random.empty()) random = std::to_string(++uidSequence_);
      std::string uid = prefix + random;
      if (!accounts_.contains(uid)) return uid;
    }
  }

  const CloudAccounts::Country* countryOf(std::string_view callingCode) const {
    for (const auto& country : options_.countries)
      if (country.callingCode == callingCode) return &country;
    return nullptr;
  }

  std::string defaultRegion(std::string_view callingCode) const {
    const auto* country = countryOf(callingCode);
    return country && !country->region.empty() ? country->region : options_.fallbackRegion;
  }

  bool knownRegion(std::string_view code) const {
    return std::any_of(options_.regions.begin(), options_.regions.end(),
                       [&](const CloudAccounts::Region& region) { return region.code == code; });
  }

  bool smsOffered(std::string_view callingCode) const {
    const auto* country = countryOf(callingCode);
    return country && country->sms;
  }

  CloudAccount& createAccount(const AccountName& name, std::string region) {
    CloudAccount account;
    account.countryCode = name.countryCode;
    if (name.isEmail) {
      account.email = name.email;
      account.userName = name.email;
      account.nickname = name.email.substr(0, name.email.find('@'));
    } else {
      account.mobile = name.number;
      account.userName = name.number;
      account.nickname = name.number;
    }
    account.region = region.empty() ? defaultRegion(name.countryCode) : std::move(region);
    account.uid = newUid(account.region);
    return accounts_.emplace(account.uid, std::move(account)).first->second;
  }

  // Gives the account the name (a guest's completion, a change of name).
  static void takeName(CloudAccount& account, const AccountName& name) {
    const bool renamed = account.userName.empty() ||
                         (name.isEmail ? account.userName == account.email : account.userName == account.mobile);
    if (name.isEmail) {
      account.email = name.email;
    } else {
      account.mobile = name.number;
      account.countryCode = name.countryCode;
    }
    if (renamed) account.userName = name.isEmail ? name.email : name.number;
  }

  // --- sign-in records ----------------------------------------------------------------

  Dictionary extrasOf(const CloudAccount& account) const {
    Dictionary extras = account.extras;
    extras["passwordSet"] = Value(!account.passwordDigest.empty());
    Value& setting = extras["setting"];
    Value mfa = setting["mfa"];
    mfa.set("appOpen", Value(options_.secondFactorOffered));
    mfa.set("personOpen", Value(account.secondFactor));
    setting.set("mfa", std::move(mfa));
    return extras;
  }

  Dictionary domainOf(const CloudAccount& account) const {
    Dictionary domain = options_.domainExtras;
    const std::string base = cloud_.apiBaseUrl();
    domain["regionCode"] = Value(account.region);
    domain["mobileApiUrl"] = Value(base);
    domain["gwApiUrl"] = Value(base);
    return domain;
  }

  Dictionary profileOf(const CloudAccount& account) const {
    std::string snsNickname;
    for (const auto& [type, binding] : account.socialBindings) {
      if (!binding.nickName.empty()) {
        snsNickname = binding.nickName;
        break;
      }
    }
    return Dictionary{{"uid", Value(account.uid)},
                      {"username", Value(account.userName)},
                      {"nickname", Value(account.nickname)},
                      {"email", Value(account.email)},
                      {"mobile", Value(account.mobile.empty() ? std::string()
                                                              : account.countryCode + "-" + account.mobile)},
                      {"phoneCode", Value(account.countryCode)},
                      {"headPic", Value("")},
                      {"snsNickname", Value(snsNickname)},
                      {"timezoneId", Value(account.timezoneId)},
                      {"tempUnit", Value(1)},
                      {"dataVersion", Value(1)},
                      {"regFrom", Value(account.regFrom)},
                      {"userType", Value(account.userType)},
                      {"extras", Value(extrasOf(account))},
                      {"domain", Value(domainOf(account))}};
  }

  // A new session of the account and the sign-in record that hands it out.
  CloudAnswer signedIn(CloudAccount& account) {
    const std::string sid = randomHex(16);
    const std::string ecode = randomHex(8);
    if (sid.empty() || ecode.empty()) return CloudAnswer::http(500, "no random source");
    account.sessions.push_back(sid);
    sessionOwners_[sid] = account.uid;
    Dictionary record = profileOf(account);
    record["sid"] = Value(sid);
    record["ecode"] = Value(ecode);
    record["partnerIdentity"] = Value(options_.partnerIdentity);
    return CloudAnswer::success(Value(std::move(record)));
  }

  // --- sessions ---------------------------------------------------------------------

  CloudAccount* sessionAccount(const CloudCall& call) { return sessionAccount(call.sid); }

  CloudAccount* sessionAccount(std::string_view sid) {
    if (sid.empty()) return nullptr;
    auto owner = sessionOwners_.find(sid);
    if (owner == sessionOwners_.end()) return nullptr;
    return findByKey(uidKey(owner->second));
  }

  void dropSession(std::string_view sid) {
    auto owner = sessionOwners_.find(sid);
    if (owner == sessionOwners_.end()) return;
    if (CloudAccount* account = findByKey(uidKey(owner->second)))
      std::erase(account->sessions, std::string(sid));
    sessionOwners_.erase(owner);
    cloud_.removeSession(sid);
  }

  void dropSessions(CloudAccount& account) {
    for (const auto& sid : account.sessions) {
      sessionOwners_.erase(sid);
      cloud_.removeSession(sid);
    }
    account.sessions.clear();
  }

  void removeAccount(CloudAccount& account) {
    dropSessions(account);
    const std::string uid = account.uid;
    std::erase_if(tokens_, [&](const auto& entry) { return entry.second.boundTo == uidKey(uid); });
    accounts_.erase(uid);
  }

  // --- codes ------------------------------------------------------------------------

  CloudAnswer sendCode(const AccountName& name, std::string purpose, Value result = Value(true)) {
    const std::string code = randomCode();
    if (code.empty()) return CloudAnswer::http(500, "no random source");
    std::erase_if(codes_, [&](const IssuedCode& issued) {
      return (issued.key == name.key && issued.purpose == purpose) || issued.expiresAt < now();
    });
    codes_.push_back(IssuedCode{name.key, std::move(purpose), code, now() + seconds(options_.codeLifetime), 0});
    for (const auto& shown : name.shownNames) lastCodes_[shown] = code;
    return CloudAnswer::success(std::move(result));
  }

  // Checks the newest code sent to the name for one of the purposes (any
  // purpose when none is named); a right code is used up when `useUp`.
  CodeCheck checkCode(const std::string& key, const std::vector<std::string>& purposes, std::string_view code,
                      bool useUp) {
    for (auto it = codes_.rbegin(); it != codes_.rend(); ++it) {
      if (it->key != key) continue;
      if (!purposes.empty() && std::find(purposes.begin(), purposes.end(), it->purpose) == purposes.end()) continue;
      auto erase = [&] { codes_.erase(std::next(it).base()); };
      if (it->expiresAt < now()) {
        erase();
        return CodeCheck::Expired;
      }
      if (!sameSecret(it->code, code)) {
        if (++it->wrongTries >= options_.codeAttempts) erase();
        return CodeCheck::Wrong;
      }
      if (useUp) erase();
      return CodeCheck::Right;
    }
    return CodeCheck::Wrong;
  }

  // None when the code is right (and now used up), else the refusal.
  std::optional<CloudAnswer> useCode(const AccountName& name, const std::vector<std::string>& purposes,
                                     std::string_view code) {
    switch (checkCode(name.key, purposes, code, true)) {
      case CodeCheck::Right:
        return std::nullopt;
      case CodeCheck::Expired:
        return refused(kCloudAccountsCodeExpiredCode, "the code has expired");
      case CodeCheck::Wrong:
        break;
    }
    return refused(kCloudAccountsWrongCodeCode, "wrong code");
  }

  // --- password tokens ------------------------------------------------------------------

  CloudAnswer tokenAnswer(std::string boundTo) {
    if (publicKeyText_.empty()) publicKeyText_ = pemBodyText(cloud_.passwordPublicKeyPem());
    const std::string token = randomHex(16);
    if (publicKeyText_.empty() || token.empty()) return CloudAnswer::http(500, "no password key");
    std::erase_if(tokens_, [&](const auto& entry) { return entry.second.expiresAt < now(); });
    tokens_[token] = PasswordToken{std::move(boundTo), now() + seconds(options_.tokenLifetime)};
    return CloudAnswer::success(Value::dict({{"pbKey", Value(publicKeyText_)}, {"token", Value(token)}}));
  }

  // Spends the token; true when it was live and bound to a name `accepts`.
  bool spendToken(std::string_view token, const std::function<bool(const std::string& boundTo)>& accepts) {
    auto found = tokens_.find(token);
    if (found == tokens_.end()) return false;
    const PasswordToken spent = found->second;
    tokens_.erase(found);
    return spent.expiresAt >= now() && accepts(spent.boundTo);
  }

  static CloudAnswer tokenRefusal() {
    return refused(kCloudAccountsTokenInvalidCode, "the password token is unknown, used or expired");
  }

  // The digest inside a sealed password, lower case; none when it does not
  // open with the service's key.
  std::optional<std::string> openDigest(const std::string& sealed) const {
    auto opened = cloud_.openSealedPassword(sealed);
    if (!opened) return std::nullopt;
    return lowerAscii(*opened);
  }

  // None when the sealed password is the account's.
  std::optional<CloudAnswer> checkPassword(const CloudAccount& account, const std::string& sealed) const {
    auto digest = openDigest(sealed);
    if (!digest) return illegalParam("passwd", "does not open with the password key");
    if (account.passwordDigest.empty() || !sameSecret(*digest, account.passwordDigest))
      return refused(kCloudAccountsWrongPasswordCode, "wrong password");
    return std::nullopt;
  }

  // The digest a new password is stored as, or the refusal.
  std::variant<std::string, CloudAnswer> newDigest(const std::string& sealed) const {
    auto digest = openDigest(sealed);
    if (!digest) return illegalParam("passwd", "does not open with the password key");
    if (digest->size() != kDigestLength || !allHex(*digest)) return illegalParam("passwd", "does not hold a digest");
    return *digest;
  }

  // --- calls: password tokens ---------------------------------------------------------------

  CloudAnswer userNameToken(const CloudCall&, Input& in) {
    const auto isUid = in.optionalFlag("isUid");
    if (isUid.value_or(false)) {
      const std::string uid = in.text("username");
      if (!in.ok()) return in.refusal();
      return tokenAnswer(uidKey(uid));
    }
    const std::string userName = in.userName("username");
    const std::string countryCode =
        userName.find('@') == std::string::npos ? in.callingCode() : in.optionalText("countryCode").value_or("");
    in.optionalText("server");
    if (!in.ok()) return in.refusal();
    return tokenAnswer(nameOf(userName, countryCode).key);
  }

  CloudAnswer uidToken(const CloudCall&, Input& in) {
    const std::string uid = in.text("uid");
    in.optionalText("countryCode");
    if (!in.ok()) return in.refusal();
    return tokenAnswer(uidKey(uid));
  }

  CloudAnswer checkToken(const CloudCall& call, Input& in) {
    const std::string uid = in.text("uid");
    if (!in.ok()) return in.refusal();
    CloudAccount* account = sessionAccount(call);
    if (!account) return sessionRefusal();
    if (uid != account->uid) return illegalParam("uid", "is not the signed-in account's");
    return tokenAnswer(uidKey(uid));
  }

  // --- calls: sign-in -----------------------------------------------------------------------

  CloudAnswer passwordSignIn(const AccountName& name, const Input::SealedPassword& password,
                             const Dictionary* options) {
    std::string mfaCode;
    if (options) {
      auto entry = options->find("mfaCode");
      const Value given = entry == options->end() ? Value() : entry->second;
      if (!given.isNull() && !given.isString()) return illegalParam("options.mfaCode", "is not a text");
      mfaCode = given.asString();
      if (mfaCode.size() > kMaxCodeLength) return illegalParam("options.mfaCode", "is too long");
    }
    if (!spendToken(password.token, [&](const std::string& boundTo) { return boundTo == name.key; }))
      return tokenRefusal();
    CloudAccount* account = findByKey(name.key);
    if (!account) return refused(kCloudAccountsNotRegisteredCode, "the account is not registered");
    if (auto refusal = checkPassword(*account, password.passwd)) return *refusal;
    if (options_.secondFactorOffered && account->secondFactor) {
      if (mfaCode.empty()) return refused(kCloudAccountsSecondFactorCode, "a second factor is needed");
      if (auto refusal = useCode(name, {kPurposeSecondFactor}, mfaCode)) return *refusal;
    }
    return signedIn(*account);
  }

  CloudAnswer emailPasswordLogin(const CloudCall&, Input& in) {
    const std::string email = in.email("email");
    const std::string countryCode = in.optionalText("countryCode").value_or("");
    const auto password = in.sealedPassword();
    const Dictionary* options = in.optionalDictionary("options");
    if (!in.ok()) return in.refusal();
    return passwordSignIn(nameOf(email, countryCode), password, options);
  }

  CloudAnswer mobilePasswordLogin(const CloudCall&, Input& in) {
    const std::string mobile = in.mobile("mobile");
    const std::string countryCode = in.callingCode();
    const auto password = in.sealedPassword();
    const Dictionary* options = in.optionalDictionary("options");
    if (!in.ok()) return in.refusal();
    return passwordSignIn(nameOf(mobile, countryCode), password, options);
  }

  CloudAnswer codeSignIn(const AccountName& name, const std::string& code) {
    CloudAccount* account = findByKey(name.key);
    if (!account) return refused(kCloudAccountsNotRegisteredCode, "the account is not registered");
    if (auto refusal = useCode(name, {std::to_string(kCodeTypeSignIn)}, code)) return *refusal;
    return signedIn(*account);
  }

  CloudAnswer emailCodeLogin(const CloudCall&, Input& in) {
    const std::string countryCode = in.optionalText("countryCode").value_or("");
    const std::string email = in.email("email");
    const std::string code = in.code("code");
    if (!in.ok()) return in.refusal();
    return codeSignIn(nameOf(email, countryCode), code);
  }

  CloudAnswer mobileCodeLogin(const CloudCall&, Input& in) {
    const std::string countryCode = in.callingCode();
    const std::string mobile = in.mobile("mobile");
    const std::string code = in.code("code");
    if (!in.ok()) return in.refusal();
    return codeSignIn(nameOf(mobile, countryCode), code);
  }

  CloudAnswer secondFactorCode(const CloudCall&, Input& in) {
    const std::string countryCode = in.callingCode();
    const std::string userName = in.userName("username");
    const auto password = in.sealedPassword();
    in.optionalDictionary("options");
    if (!in.ok()) return in.refusal();
    const AccountName name = nameOf(userName, countryCode);
    if (!spendToken(password.token, [&](const std::string& boundTo) { return boundTo == name.key; }))
      return tokenRefusal();
    CloudAccount* account = findByKey(name.key);
    if (!account) return refused(kCloudAccountsNotRegisteredCode, "the account is not registered");
    if (auto refusal = checkPassword(*account, password.passwd)) return *refusal;
    // The code goes to the bound e-mail address, else to the mobile number;
    // the answer says where.
    AccountName shownTo = name;
    Dictionary sendInfo;
    if (!account->email.empty()) {
      sendInfo["email"] = Value(account->email);
      shownTo.shownNames.push_back(lowerAscii(account->email));
    } else {
      sendInfo["mobile"] = Value(account->mobile);
      sendInfo["countryCode"] = Value(account->countryCode);
      shownTo.shownNames.push_back(account->mobile);
      shownTo.shownNames.push_back(account->countryCode + "-" + account->mobile);
    }
    return sendCode(shownTo, kPurposeSecondFactor, Value(std::move(sendInfo)));
  }

  // --- calls: codes -------------------------------------------------------------------------

  CloudAnswer userNameCode(const CloudCall&, Input& in) {
    const std::string userName = in.userName("username");
    const std::string countryCode = in.callingCode();
    const std::int64_t codeType = in.integer("codeType");
    in.optionalText("server");
    if (!in.ok()) return in.refusal();
    const AccountName name = nameOf(userName, countryCode);
    if (!name.isEmail && !smsOffered(countryCode))
      return refused(kCloudAccountsSmsNotOfferedCode, "no SMS codes for this country");
    const bool registered = findByKey(name.key) != nullptr;
    const bool forNewName = codeType == kCodeTypeRegister || codeType == kCodeTypeCompleteGuest ||
                            codeType == kCodeTypeChangeAccount;
    const bool forAccount =
        codeType == kCodeTypeSignIn || codeType == kCodeTypeResetPassword || codeType == kCodeTypeLogOff;
    if (forNewName && registered) return refused(kCloudAccountsAlreadyRegisteredCode, "already registered");
    if (forAccount && !registered) return refused(kCloudAccountsNotRegisteredCode, "the account is not registered");
    return sendCode(name, std::to_string(codeType));
  }

  CloudAnswer userNameCodeVerify(const CloudCall&, Input& in) {
    const std::string countryCode = in.callingCode();
    const std::string userName = in.userName("username");
    const std::string code = in.code("code");
    const std::int64_t codeType = in.integer("codeType");
    in.optionalText("server");
    if (!in.ok()) return in.refusal();
    const AccountName name = nameOf(userName, countryCode);
    switch (checkCode(name.key, {std::to_string(codeType)}, code, false)) {
      case CodeCheck::Right:
        return CloudAnswer::success(Value(true));
      case CodeCheck::Expired:
        return refused(kCloudAccountsCodeExpiredCode, "the code has expired");
      case CodeCheck::Wrong:
        break;
    }
    return CloudAnswer::success(Value(false));
  }

  // --- calls: registration and guests ---------------------------------------------------------

  CloudAnswer registerUserName(const CloudCall&, Input& in) {
    const std::string countryCode = in.callingCode();
    const std::string userName = in.userName("username");
    const auto password = in.sealedPassword();
    const std::string code = in.code("authCode");
    const std::string region = in.optionalText("server").value_or("");
    in.optionalDictionary("options");
    if (!in.ok()) return in.refusal();
    if (!region.empty() && !knownRegion(region)) return illegalParam("server", "is no region");
    const AccountName name = nameOf(userName, countryCode);
    if (findByKey(name.key)) return refused(kCloudAccountsAlreadyRegisteredCode, "already registered");
    if (!spendToken(password.token, [&](const std::string& boundTo) { return boundTo == name.key; }))
      return tokenRefusal();
    auto digest = newDigest(password.passwd);
    if (auto* refusal = std::get_if<CloudAnswer>(&digest)) return *refusal;
    if (auto refusal = useCode(name, {std::to_string(kCodeTypeRegister)}, code)) return *refusal;
    CloudAccount& account = createAccount(name, region);
    account.passwordDigest = std::get<std::string>(digest);
    return signedIn(account);
  }

  CloudAnswer guestRegister(const CloudCall&, Input& in) {
    const std::string countryCode = in.callingCode();
    const std::string nickName = in.optionalText("nickName").value_or("");
    in.optionalDictionary("options");
    if (!in.ok()) return in.refusal();
    CloudAccount guest;
    guest.countryCode = countryCode;
    guest.nickname = nickName;
    guest.userType = kCloudAccountGuestType;
    guest.region = defaultRegion(countryCode);
    guest.uid = newUid(guest.region);
    return signedIn(accounts_.emplace(guest.uid, std::move(guest)).first->second);
  }

  CloudAnswer guestBindUserName(const CloudCall& call, Input& in) {
    const std::string countryCode = in.callingCode();
    const std::string userName = in.userName("username");
    const std::string code = in.code("code");
    const auto password = in.sealedPassword();
    if (!in.ok()) return in.refusal();
    CloudAccount* account = sessionAccount(call);
    if (!account) return sessionRefusal();
    if (!account->isGuest()) return illegalParam("username", "binds only to a guest account");
    const AccountName name = nameOf(userName, countryCode);
    if (findByKey(name.key)) return refused(kCloudAccountsAlreadyRegisteredCode, "already registered");
    if (!spendToken(password.token, [&](const std::string& boundTo) { return boundTo == name.key; }))
      return tokenRefusal();
    auto digest = newDigest(password.passwd);
    if (auto* refusal = std::get_if<CloudAnswer>(&digest)) return *refusal;
    if (auto refusal = useCode(name, {std::to_string(kCodeTypeCompleteGuest)}, code)) return *refusal;
    takeName(*account, name);
    account->passwordDigest = std::get<std::string>(digest);
    account->userType = 1;
    return CloudAnswer::success(Value(true));
  }

  // --- calls: passwords -------------------------------------------------------------------------

  CloudAnswer resetPassword(const AccountName& name, const std::string& code, const std::string& newDigest) {
    CloudAccount* account = findByKey(name.key);
    if (!account) return refused(kCloudAccountsNotRegisteredCode, "the account is not registered");
    if (auto refusal = useCode(name, {std::to_string(kCodeTypeResetPassword)}, code)) return *refusal;
    account->passwordDigest = newDigest;
    // A new password ends every session of the old one.
    dropSessions(*account);
    return CloudAnswer::success(Value(true));
  }

  CloudAnswer emailPasswordReset(const CloudCall&, Input& in) {
    const std::string email = in.email("email");
    const std::string code = in.code("emailCode");
    const std::string digest = in.digest("newPasswd");
    const std::string countryCode = in.optionalText("countryCode").value_or("");
    if (!in.ok()) return in.refusal();
    return resetPassword(nameOf(email, countryCode), code, digest);
  }

  CloudAnswer mobilePasswordReset(const CloudCall&, Input& in) {
    const std::string mobile = in.mobile("mobile");
    const std::string countryCode = in.callingCode();
    const std::string code = in.code("code");
    const std::string digest = in.digest("newPasswd");
    if (!in.ok()) return in.refusal();
    return resetPassword(nameOf(mobile, countryCode), code, digest);
  }

  // A token for the signed-in account: asked for by its uid or by one of its names.
  static bool tokenOfAccount(const CloudAccount& account, const std::string& boundTo) {
    return accountHasKey(account, boundTo);
  }

  CloudAnswer passwordCheck(const CloudCall& call, Input& in) {
    const auto password = in.sealedPassword();
    if (!in.ok()) return in.refusal();
    CloudAccount* account = sessionAccount(call);
    if (!account) return sessionRefusal();
    if (!spendToken(password.token, [&](const std::string& boundTo) { return tokenOfAccount(*account, boundTo); }))
      return tokenRefusal();
    if (auto refusal = checkPassword(*account, password.passwd)) return *refusal;
    return CloudAnswer::success(Value(true));
  }

  CloudAnswer uidPasswordSet(const CloudCall& call, Input& in) {
    const auto password = in.sealedPassword();
    const std::string uid = in.text("uid");
    if (!in.ok()) return in.refusal();
    CloudAccount* account = sessionAccount(call);
    if (!account) return sessionRefusal();
    if (uid != account->uid) return illegalParam("uid", "is not the signed-in account's");
    if (!spendToken(password.token, [&](const std::string& boundTo) { return tokenOfAccount(*account, boundTo); }))
      return tokenRefusal();
    auto digest = newDigest(password.passwd);
    if (auto* refusal = std::get_if<CloudAnswer>(&digest)) return *refusal;
    account->passwordDigest = std::get<std::string>(digest);
    return CloudAnswer::success(Value(true));
  }

  // --- calls: regions and countries -----------------------------------------------------------------

  CloudAnswer regionList(const CloudCall&, Input& in) {
    const std::string countryCode = in.callingCode();
    if (!in.ok()) return in.refusal();
    Array servers;
    for (const auto& region : options_.regions)
      servers.push_back(Value::dict({{"name", Value(region.name)}, {"server", Value(region.code)}}));
    return CloudAnswer::success(
        Value::dict({{"servers", Value(std::move(servers))}, {"defaultServer", Value(defaultRegion(countryCode))}}));
  }

  CloudAnswer regionSelect(const CloudCall& call, Input& in) {
    const std::string region = in.text("server");
    if (!in.ok()) return in.refusal();
    if (!knownRegion(region)) return illegalParam("server", "is no region");
    CloudAccount* account = sessionAccount(call);
    if (!account) return sessionRefusal();
    // The account moves: its sessions of the old region end.
    account->region = region;
    dropSessions(*account);
    return signedIn(*account);
  }

  CloudAnswer smsWhiteList(const CloudCall&, Input&) {
    std::string codes;
    for (const auto& country : options_.countries) {
      if (!country.sms) continue;
      if (!codes.empty()) codes += ",";
      codes += country.callingCode;
    }
    return CloudAnswer::success(Value::dict({{"countryCodes", Value(codes)}}));
  }

  CloudAnswer countryList(const CloudCall&, Input&) {
    Array list;
    for (const auto& country : options_.countries) {
      list.push_back(Value::dict({{"c", Value(country.callingCode)},
                                  {"a", Value(country.abbreviation)},
                                  {"n", Value(country.name)}}));
    }
    return CloudAnswer::success(Value(std::move(list)));
  }

  // --- calls: binding an e-mail address or a mobile number ------------------------------------------

  // A name that some account other than `self` signs in with.
  bool takenByOther(const AccountName& name, const CloudAccount* self) {
    const CloudAccount* holder = findByKey(name.key);
    return holder && holder != self;
  }

  CloudAnswer emailBindCode(const CloudCall& call, Input& in) {
    const std::string countryCode = in.optionalText("countryCode").value_or("");
    const std::string email = in.email("email");
    if (!in.ok()) return in.refusal();
    const AccountName name = nameOf(email, countryCode);
    if (takenByOther(name, sessionAccount(call)))
      return refused(kCloudAccountsAlreadyRegisteredCode, "bound to another account");
    return sendCode(name, kPurposeBindEmail);
  }

  CloudAnswer bindEmail(const CloudCall& call, Input& in) {
    const std::string email = in.email("email");
    const std::string countryCode = in.optionalText("countryCode").value_or("");
    const std::string code = in.code("code");
    const std::string heldSid = in.optionalText("sId").value_or("");
    if (!in.ok()) return in.refusal();
    // A phone sign-in that still waits for its e-mail address names its
    // session in the post data; a signed-in account is the call's own.
    CloudAccount* account = sessionAccount(call);
    if (!account) account = sessionAccount(heldSid);
    if (!account) return sessionRefusal();
    const AccountName name = nameOf(email, countryCode);
    if (takenByOther(name, account)) return refused(kCloudAccountsAlreadyRegisteredCode, "bound to another account");
    if (auto refusal = useCode(name, {kPurposeBindEmail}, code)) return *refusal;
    takeName(*account, name);
    if (auto checks = account->extras.find("checkItems");
        checks != account->extras.end() && checks->second.isDictionary()) {
      checks->second.set("need_email_bind", Value(false));
    }
    return CloudAnswer::success(Value(true));
  }

  CloudAnswer mobileBindCode(const CloudCall& call, Input& in, const char* purpose) {
    const std::string countryCode = in.callingCode();
    const std::string mobile = in.mobile("mobile");
    if (!in.ok()) return in.refusal();
    if (!smsOffered(countryCode)) return refused(kCloudAccountsSmsNotOfferedCode, "no SMS codes for this country");
    const AccountName name = nameOf(mobile, countryCode);
    if (takenByOther(name, sessionAccount(call)))
      return refused(kCloudAccountsAlreadyRegisteredCode, "bound to another account");
    return sendCode(name, purpose);
  }

  CloudAnswer bindMobileCode(const CloudCall& call, Input& in) { return mobileBindCode(call, in, kPurposeBindMobile); }
  CloudAnswer vasBindMobileCode(const CloudCall& call, Input& in) {
    return mobileBindCode(call, in, kPurposeVasBindMobile);
  }

  CloudAnswer bindMobile(const CloudCall& call, Input& in) {
    const std::string countryCode = in.callingCode();
    const std::string mobile = in.mobile("mobile");
    const std::string code = in.code("code");
    if (!in.ok()) return in.refusal();
    CloudAccount* account = sessionAccount(call);
    if (!account) return sessionRefusal();
    const AccountName name = nameOf(mobile, countryCode);
    if (takenByOther(name, account)) return refused(kCloudAccountsAlreadyRegisteredCode, "bound to another account");
    if (auto refusal = useCode(name, {kPurposeBindMobile, kPurposeVasBindMobile}, code)) return *refusal;
    takeName(*account, name);
    return CloudAnswer::success(Value(true));
  }

  CloudAnswer mobileCheckCode(const CloudCall& call, Input& in) {
    const std::string countryCode = in.callingCode();
    const std::string mobile = in.mobile("mobile");
    const std::string code = in.code("code");
    if (!in.ok()) return in.refusal();
    if (!sessionAccount(call)) return sessionRefusal();
    if (auto refusal = useCode(nameOf(mobile, countryCode), {}, code)) return *refusal;
    return CloudAnswer::success(Value(true));
  }

  CloudAnswer userNameChange(const CloudCall& call, Input& in) {
    const std::string countryCode = in.callingCode();
    const std::string userName = in.userName("username");
    const std::string code = in.code("code");
    if (!in.ok()) return in.refusal();
    CloudAccount* account = sessionAccount(call);
    if (!account) return sessionRefusal();
    const AccountName name = nameOf(userName, countryCode);
    if (findByKey(name.key)) return refused(kCloudAccountsAlreadyRegisteredCode, "already registered");
    if (auto refusal = useCode(name, {std::to_string(kCodeTypeChangeAccount)}, code)) return *refusal;
    takeName(*account, name);
    return CloudAnswer::success(Value(true));
  }

  CloudAnswer subscriptions(const CloudCall& call, Input&) {
    CloudAccount* account = sessionAccount(call);
    if (!account) return sessionRefusal();
    auto quota = [](std::int64_t left) {
      return Value::dict({{"remainingTimes", Value(left)}, {"packageStatus", Value(left > 0 ? 1 : 0)},
                          {"expireDate", Value(0)}});
    };
    return CloudAnswer::success(Value::dict({{"sms_notification", quota(account->smsNotificationsLeft)},
                                             {"phone_notify_serve", quota(account->phoneNotificationsLeft)}}));
  }

  // --- calls: the signed-in account ---------------------------------------------------------------

  CloudAnswer userInfo(const CloudCall& call, Input&) {
    CloudAccount* account = sessionAccount(call);
    if (!account) return sessionRefusal();
    return CloudAnswer::success(Value(profileOf(*account)));
  }

  CloudAnswer signOut(const CloudCall& call, Input&) {
    // Also a session the service did not hand out ends.
    dropSession(call.sid);
    if (!call.sid.empty()) cloud_.removeSession(call.sid);
    return CloudAnswer::success(Value(true));
  }

  CloudAnswer logOff(const CloudCall& call, Input& in) {
    const std::string immediately = in.optionalText("immediately").value_or("");
    if (!in.ok()) return in.refusal();
    if (!immediately.empty() && immediately != "guest_only") return illegalParam("immediately", "is unknown");
    CloudAccount* account = sessionAccount(call);
    if (!account) return sessionRefusal();
    if (immediately == "guest_only" && !account->isGuest())
      return illegalParam("immediately", "guest_only: the account is no guest");
    removeAccount(*account);
    return CloudAnswer::success(Value(true));
  }

  // --- calls: QR sign-in ------------------------------------------------------------------------

  QrToken* liveQrToken(std::string_view token) {
    auto found = qrTokens_.find(token);
    if (found == qrTokens_.end() || found->second.expiresAt < now()) return nullptr;
    return &found->second;
  }

  CloudAnswer qrTokenInfo(const CloudCall& call, Input& in) {
    const std::string token = in.text("token");
    if (!in.ok()) return in.refusal();
    if (!sessionAccount(call)) return sessionRefusal();
    QrToken* qr = liveQrToken(token);
    if (!qr || qr->confirmation) return refused(kCloudAccountsQrTokenInvalidCode, "unknown or expired QR token");
    Dictionary details;
    if (!qr->applicationName.empty()) details["applicationName"] = Value(qr->applicationName);
    return CloudAnswer::success(Value(std::move(details)));
  }

  CloudAnswer qrTokenLogin(const CloudCall& call, Input& in) {
    const std::string token = in.text("token");
    const std::string homeId = in.optionalText("homeId").value_or("");
    if (!in.ok()) return in.refusal();
    if (!homeId.empty() && !(allDigits(homeId) || (homeId[0] == '-' && allDigits(homeId.substr(1)))))
      return illegalParam("homeId", "is not a home id");
    CloudAccount* account = sessionAccount(call);
    if (!account) return sessionRefusal();
    QrToken* qr = liveQrToken(token);
    if (!qr || qr->confirmation) return refused(kCloudAccountsQrTokenInvalidCode, "unknown, used or expired QR token");
    qr->confirmation = CloudAccounts::QrConfirmation{account->uid, homeId};
    return CloudAnswer::success(Value(true));
  }

  // --- calls: other services' accounts -------------------------------------------------------------

  // The cloud's registration sources (the SDK reports 36 as 10 and 10 as 9).
  static std::int64_t socialRegFrom(std::string_view type) {
    if (type == "wx") return 7;
    if (type == "line") return 36;
    if (type == "ap") return 10;
    return 2;
  }

  CloudAnswer socialSignIn(const std::string& type, const std::string& countryCode, const std::string& accessToken,
                           const Dictionary* extraInfo) {
    for (auto& [uid, account] : accounts_) {
      auto binding = account.socialBindings.find(type);
      if (binding != account.socialBindings.end() && sameSecret(binding->second.accessToken, accessToken))
        return signedIn(account);
    }
    // Unknown to the cloud: the first sign-in makes the account.
    std::string nickName;
    if (extraInfo) {
      const Value extra(*extraInfo);
      nickName = extra["nickname"].isString() ? extra["nickname"].asString() : extra["snsNickname"].asString();
    }
    CloudAccount account;
    account.countryCode = countryCode;
    account.nickname = nickName.empty() ? type + " user" : nickName;
    account.regFrom = socialRegFrom(type);
    account.region = defaultRegion(countryCode);
    account.uid = newUid(account.region);
    account.socialBindings[type] = CloudSocialBinding{accessToken, nickName};
    return signedIn(accounts_.emplace(account.uid, std::move(account)).first->second);
  }

  CloudAnswer thirdLogin(const CloudCall&, Input& in) {
    const std::string type = in.text("type");
    const std::string countryCode = in.callingCode();
    const std::string accessToken = in.text("accessToken");
    const Dictionary* extraInfo = in.optionalDictionary("extraInfo");
    in.optionalDictionary("options");
    if (!in.ok()) return in.refusal();
    return socialSignIn(type, countryCode, accessToken, extraInfo);
  }

  CloudAnswer typedSocialLogin(Input& in, const std::string& type, std::string_view tokenKey) {
    const std::string countryCode = in.callingCode();
    const std::string accessToken = in.text(tokenKey);
    in.optionalText("userId");
    in.optionalText("accessTokenSecret");
    in.optionalDictionary("options");
    if (!in.ok()) return in.refusal();
    return socialSignIn(type, countryCode, accessToken, nullptr);
  }

  CloudAnswer wechatLogin(const CloudCall&, Input& in) { return typedSocialLogin(in, "wx", "code"); }
  CloudAnswer qqLogin(const CloudCall&, Input& in) { return typedSocialLogin(in, "qq", "accessToken"); }
  CloudAnswer facebookLogin(const CloudCall&, Input& in) { return typedSocialLogin(in, "fb", "accessToken"); }
  CloudAnswer twitterLogin(const CloudCall&, Input& in) { return typedSocialLogin(in, "tw", "accessToken"); }

  CloudAnswer socialBindInfo(const CloudCall& call, Input& in) {
    const std::string types = in.text("types");
    if (!in.ok()) return in.refusal();
    CloudAccount* account = sessionAccount(call);
    if (!account) return sessionRefusal();
    Array list;
    std::set<std::string> seen;
    std::string_view rest = types;
    while (!rest.empty()) {
      const std::size_t comma = rest.find(',');
      const std::string type(rest.substr(0, comma));
      rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
      if (type.empty() || !seen.insert(type).second) continue;
      auto binding = account->socialBindings.find(type);
      const bool bound = binding != account->socialBindings.end();
      list.push_back(Value::dict({{"platform", Value(type)},
                                  {"nickName", Value(bound ? binding->second.nickName : std::string())},
                                  {"status", Value(bound)}}));
    }
    return CloudAnswer::success(Value(std::move(list)));
  }

  CloudAnswer socialBind(const CloudCall& call, Input& in) {
    const std::string type = in.text("type");
    in.optionalText("countryCode");
    const std::string accessToken = in.text("accessToken");
    if (!in.ok()) return in.refusal();
    CloudAccount* account = sessionAccount(call);
    if (!account) return sessionRefusal();
    for (const auto& [uid, other] : accounts_) {
      auto binding = other.socialBindings.find(type);
      if (&other != account && binding != other.socialBindings.end() &&
          sameSecret(binding->second.accessToken, accessToken))
        return refused(kCloudAccountsAlreadyRegisteredCode, "bound to another account");
    }
    account->socialBindings[type] = CloudSocialBinding{accessToken, type + " user"};
    return CloudAnswer::success(Value(true));
  }

  CloudAnswer socialUnbind(const CloudCall& call, Input& in) {
    const std::string type = in.text("type");
    if (!in.ok()) return in.refusal();
    CloudAccount* account = sessionAccount(call);
    if (!account) return sessionRefusal();
    account->socialBindings.erase(type);
    return CloudAnswer::success(Value(true));
  }

  // --- calls: cloud apps -------------------------------------------------------------------------

  CloudAnswer cloudAppList(const CloudCall& call, Input&) {
    CloudAccount* account = sessionAccount(call);
    if (!account) return sessionRefusal();
    Array list;
    for (const auto& app : account->cloudApps)
      list.push_back(Value::dict({{"cappId", Value(app.cappId)}, {"name", Value(app.name)}}));
    return CloudAnswer::success(Value(std::move(list)));
  }

  CloudAnswer cloudAppUnbind(const CloudCall& call, Input& in) {
    const std::string cappId = in.text("cappId");
    const std::string appUserId = in.text("appUserId");
    if (!in.ok()) return in.refusal();
    CloudAccount* account = sessionAccount(call);
    if (!account) return sessionRefusal();
    if (appUserId != account->uid) return illegalParam("appUserId", "is not the signed-in account's");
    const auto removed =
        std::erase_if(account->cloudApps, [&](const CloudAppBinding& app) { return app.cappId == cappId; });
    return CloudAnswer::success(Value(removed > 0));
  }

  CloudStandIn& cloud_;
  const CloudAccounts::Options options_;
  mutable std::mutex mutex_;
  std::map<std::string, CloudAccount, std::less<>> accounts_;        // by uid
  std::map<std::string, std::string, std::less<>> sessionOwners_;     // sid -> uid
  std::map<std::string, PasswordToken, std::less<>> tokens_;
  std::vector<IssuedCode> codes_;                                     // oldest first
  std::map<std::string, std::string, std::less<>> lastCodes_;         // shown name -> code
  std::map<std::string, QrToken, std::less<>> qrTokens_;
  std::string publicKeyText_;
  std::uint64_t uidSequence_ = 0;
};

const std::map<std::string, Handler, std::less<>>& Service::handlers() {
  static const std::map<std::string, Handler, std::less<>> table{
      {"kavo.m.user.username.token.get", &Service::userNameToken},
      {"kavo.m.user.uid.token.create", &Service::uidToken},
      {"kavo.m.user.password.check.token.create", &Service::checkToken},
      {"kavo.m.user.email.password.login", &Service::emailPasswordLogin},
      {"kavo.m.user.mobile.passwd.login", &Service::mobilePasswordLogin},
      {"kavo.m.user.email.code.login", &Service::emailCodeLogin},
      {"kavo.m.user.mobile.code.login", &Service::mobileCodeLogin},
      {"kavo.m.user.username.mfa.code.get", &Service::secondFactorCode},
      {"kavo.m.user.username.code.get", &Service::userNameCode},
      {"kavo.m.user.username.code.verify", &Service::userNameCodeVerify},
      {"kavo.m.user.username.register", &Service::registerUserName},
      {"kavo.m.user.guest.register", &Service::guestRegister},
      {"kavo.m.user.guest.bind.username", &Service::guestBindUserName},
      {"kavo.m.user.email.password.reset", &Service::emailPasswordReset},
      {"kavo.m.user.mobile.passwd.reset", &Service::mobilePasswordReset},
      {"kavo.m.user.password.check", &Service::passwordCheck},
      {"kavo.m.user.uid.passwd.set", &Service::uidPasswordSet},
      {"kavo.m.user.region.list", &Service::regionList},
      {"kavo.m.user.area.select", &Service::regionSelect},
      {"kavo.m.user.mobile.sendcode.whitelist", &Service::smsWhiteList},
      {"kavo.m.country.list", &Service::countryList},
      {"kavo.m.user.email.bind.code.send", &Service::emailBindCode},
      {"kavo.m.user.bind.email", &Service::bindEmail},
      {"kavo.m.user.bind.mobile.sendcode", &Service::bindMobileCode},
      {"kavo.m.user.vas.bind.mobile.sendcode", &Service::vasBindMobileCode},
      {"s.m.user.bind.mobile", &Service::bindMobile},
      {"s.m.user.mobile.check.code", &Service::mobileCheckCode},
      {"kavo.m.user.username.change", &Service::userNameChange},
      {"kavo.m.notification.subscribe.all.info", &Service::subscriptions},
      {"kavo.m.user.info.get", &Service::userInfo},
      {"kavo.m.user.loginout", &Service::signOut},
      {"kavo.m.user.apply.logout", &Service::logOff},
      {"kavo.m.user.qr.token.info", &Service::qrTokenInfo},
      {"kavo.m.user.qr.token.login", &Service::qrTokenLogin},
      {"kavo.m.user.third.login", &Service::thirdLogin},
      {"kavo.m.user.wx.login", &Service::wechatLogin},
      {"kavo.m.user.qq.login", &Service::qqLogin},
      {"kavo.m.user.facebook.login", &Service::facebookLogin},
      {"kavo.m.user.twitter.login", &Service::twitterLogin},
      {"kavo.m.user.third.bind.info", &Service::socialBindInfo},
      {"kavo.m.user.third.bind", &Service::socialBind},
      {"kavo.m.user.third.unbind", &Service::socialUnbind},
      {"kavo.op.user.capp.list", &Service::cloudAppList},
      {"kavo.op.user.capp.unbind", &Service::cloudAppUnbind},
  };
  return table;
}

}  // namespace cloud_accounts_impl

struct CloudAccounts::Impl : cloud_accounts_impl::Service {
  using Service::Service;
};

CloudAccounts::CloudAccounts(CloudStandIn& cloud) : CloudAccounts(cloud, Options{}) {}

CloudAccounts::CloudAccounts(CloudStandIn& cloud, Options options)
    : cloud_(cloud), impl_(std::make_shared<Impl>(cloud, std::move(options))) {
  install();
}

void CloudAccounts::install() {
  // The handlers keep the service alive while a call they answer runs.
  for (const auto& name : apiNames()) {
    cloud_.setHandler(name, [impl = impl_](const CloudCall& call) { return impl->answer(call); });
  }
}

CloudAccounts::~CloudAccounts() {
  for (const auto& name : apiNames()) cloud_.setHandler(name, nullptr);
}

const std::vector<std::string>& CloudAccounts::apiNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    for (const auto& [name, handler] : cloud_accounts_impl::Service::handlers()) out.push_back(name);
    return out;
  }();
  return names;
}

std::optional<CloudAccount> CloudAccounts::addAccount(CloudAccount account, std::string_view password) {
  return impl_->addAccount(std::move(account), password);
}

std::optional<CloudAccount> CloudAccounts::account(std::string_view uid) const { return impl_->account(uid); }

std::optional<CloudAccount> CloudAccounts::findByUserName(std::string_view userName,
                                                          std::string_view countryCode) const {
  return impl_->findByUserName(userName, countryCode);
}

std::vector<CloudAccount> CloudAccounts::accounts() const { return impl_->allAccounts(); }

bool CloudAccounts::updateAccount(std::string_view uid, const std::function<void(CloudAccount&)>& edit) {
  return impl_->updateAccount(uid, edit);
}

std::optional<std::string> CloudAccounts::lastCode(std::string_view userName) const {
  return impl_->lastCode(userName);
}

void CloudAccounts::invalidateSessions(std::string_view uid) { impl_->invalidateSessions(uid); }

std::string CloudAccounts::mintQrToken(std::string applicationName) {
  return impl_->mintQrToken(std::move(applicationName));
}

std::string CloudAccounts::mintPlatformQrToken(double expiresAt) { return impl_->mintPlatformQrToken(expiresAt); }

std::optional<CloudAccounts::QrConfirmation> CloudAccounts::qrConfirmation(std::string_view token) const {
  return impl_->qrConfirmation(token);
}

CloudAnswer CloudAccounts::answer(const CloudCall& call) { return impl_->answer(call); }

}  // namespace vx::testing
