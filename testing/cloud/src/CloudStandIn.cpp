#include "vx/testing/CloudStandIn.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

#include "KavoSmartCryption/VXCloudSigning.h"
#include "KavoSmartCryption/VXRequestSigner.h"
#include "vx/crypto/Aes.h"
#include "vx/crypto/Digest.h"
#include "vx/crypto/Hex.h"
#include "vx/crypto/P256.h"
#include "vx/crypto/Random.h"
#include "vx/crypto/Rsa.h"
#include "vx/runtime/Base64.h"
#include "vx/runtime/Json.h"
#include "vx/sys/Clock.h"

#ifndef VX_CLOUD_FIXTURE_DIR
#define VX_CLOUD_FIXTURE_DIR "testing/cloud/fixtures"
#endif

namespace vx::testing {
namespace {

constexpr const char* kCloudErrorDomain = "vx.testing.cloud";
constexpr const char* kTimeApi = "kavo.p.time.get";
constexpr const char* kBatchApi = "kavo.m.api.batch.invoke";
constexpr const char* kUserNameTokenApi = "kavo.m.user.username.token.get";
constexpr const char* kUidTokenApi = "kavo.m.user.uid.token.create";
// Large enough for a password digest in one block, small enough to make at
// once in every test that asks for a token.
constexpr unsigned kPasswordKeyBits = 1024;
constexpr double kPinnedLifetimeSeconds = 365.0 * 86400.0;

// --- password tokens -----------------------------------------------------

// The uid token's password: one block without padding, the text zero-filled
// in front to the key size. That form carries no check of its own (any block
// decrypts to some number), so only printable text counts as opened: a
// foreign or damaged block gives noise, and the digests clients seal are hex.
std::optional<std::string> openUnpaddedPassword(const crypto::RsaPrivateKey& key, const Bytes& sealed) {
  if (sealed.size() != key.sizeInBytes()) return std::nullopt;
  auto block = key.decrypt(sealed, crypto::RsaPadding::None);
  if (!block.ok()) return std::nullopt;
  const Bytes& bytes = block.value();
  const auto text = std::find_if(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b != 0; });
  const bool printable = std::all_of(text, bytes.end(), [](std::uint8_t b) { return b >= 0x20 && b < 0x7f; });
  if (text == bytes.end() || !printable) return std::nullopt;
  return std::string(text, bytes.end());
}

// --- form decoding -------------------------------------------------------

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Percent-decoding as a form decoder does it ("+" is a space); a malformed
// escape is kept as it stands.
std::string formDecode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '+') {
      out += ' ';
    } else if (c == '%' && i + 2 < text.size() && hexDigit(text[i + 1]) >= 0 && hexDigit(text[i + 2]) >= 0) {
      out += static_cast<char>(hexDigit(text[i + 1]) * 16 + hexDigit(text[i + 2]));
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

std::vector<std::pair<std::string, std::string>> parseForm(std::string_view text) {
  std::vector<std::pair<std::string, std::string>> fields;
  while (!text.empty()) {
    std::size_t amp = text.find('&');
    std::string_view field = text.substr(0, amp);
    text = amp == std::string_view::npos ? std::string_view() : text.substr(amp + 1);
    if (field.empty()) continue;
    std::size_t eq = field.find('=');
    std::string key = formDecode(field.substr(0, eq));
    std::string value = eq == std::string_view::npos ? std::string() : formDecode(field.substr(eq + 1));
    fields.emplace_back(std::move(key), std::move(value));
  }
  return fields;
}

std::string textOf(const Dictionary& params, std::string_view name) {
  auto it = params.find(name);
  return it == params.end() ? std::string() : it->second.asString();
}

HttpServerResponse jsonResponse(const Value& body, int status = 200) {
  return HttpServerResponse::json(toJson(body), status);
}

// The signature the client chooses for this app key (first-party or
// standard), computed by the shared signing functions.
std::string requestSign(const VXCloudCredentials& creds, std::string_view appKey, const Dictionary& params,
                        const Value& postData) {
  if (VXAppKeyCheck::isFirstPartySigningKey(appKey)) return vxCloudFirstPartySign(creds, params);
  return vxCloudStandardSign(creds, params, postData);
}

std::int64_t millisecondsOf(double seconds) { return static_cast<std::int64_t>(std::llround(seconds * 1000.0)); }

// Every text of `value` with the placeholder replaced by `replacement`.
Value substituted(const Value& value, std::string_view placeholder, const std::string& replacement) {
  if (value.isString()) {
    std::string text = value.asString();
    for (std::size_t at = text.find(placeholder); at != std::string::npos;
         at = text.find(placeholder, at + replacement.size())) {
      text.replace(at, placeholder.size(), replacement);
    }
    return Value(std::move(text));
  }
  if (value.isArray()) {
    Array out;
    for (const Value& item : value.asArray()) out.push_back(substituted(item, placeholder, replacement));
    return Value(std::move(out));
  }
  if (value.isDictionary()) {
    Dictionary out;
    for (const auto& [key, item] : value.asDictionary()) out[key] = substituted(item, placeholder, replacement);
    return Value(std::move(out));
  }
  return value;
}

}  // namespace

// --- CloudAnswer -------------------------------------------------------------

const std::vector<std::string>& cloudStandInRequiredParams() {
  static const std::vector<std::string> names{"a", "v", "clientId", "et", "time", "requestId", "sign"};
  return names;
}

CloudAnswer CloudAnswer::success(Value result) {
  CloudAnswer a;
  a.kind = Kind::Result;
  a.result = std::move(result);
  return a;
}

CloudAnswer CloudAnswer::error(std::string code, std::string message) {
  CloudAnswer a;
  a.kind = Kind::Error;
  a.errorCode = std::move(code);
  a.errorMsg = std::move(message);
  return a;
}

CloudAnswer CloudAnswer::http(int status, std::string body) {
  CloudAnswer a;
  a.kind = Kind::HttpStatus;
  a.httpStatus = status;
  a.body = std::move(body);
  return a;
}

CloudAnswer CloudAnswer::raw(std::string body, int status) {
  CloudAnswer a;
  a.kind = Kind::RawBody;
  a.httpStatus = status;
  a.body = std::move(body);
  return a;
}

std::optional<CloudAnswer> CloudAnswer::fromFixtureEntry(const Value& entry) {
  if (!entry.isDictionary()) return std::nullopt;
  std::optional<CloudAnswer> answer;
  if (entry.contains("errorCode")) {
    answer = error(entry["errorCode"].isString() ? entry["errorCode"].asString() : toJson(entry["errorCode"]),
                   entry["errorMsg"].asString());
    for (const auto& [key, value] : entry.asDictionary())
      if (key != "errorCode" && key != "errorMsg" && key != "delayMs") answer->extraFields[key] = value;
  } else if (entry.contains("httpStatus")) {
    answer = http(static_cast<int>(entry["httpStatus"].asInt()), entry["body"].asString());
  } else if (entry.contains("rawBody")) {
    answer = raw(entry["rawBody"].asString());
  } else if (entry.contains("result")) {
    answer = success(entry["result"]);
  }
  if (answer && entry.contains("delayMs")) answer->delay = std::chrono::milliseconds(entry["delayMs"].asInt());
  return answer;
}

CloudAnswer& CloudAnswer::withField(std::string key, Value value) {
  extraFields[std::move(key)] = std::move(value);
  return *this;
}

CloudAnswer& CloudAnswer::after(std::chrono::milliseconds wait) {
  delay = wait;
  return *this;
}

CloudAnswer& CloudAnswer::hanging() {
  hang = true;
  return *this;
}

CloudAnswer& CloudAnswer::seal(bool on) {
  sealed = on;
  return *this;
}

CloudAnswer& CloudAnswer::withWrongSign() {
  wrongSign = true;
  return *this;
}

const Value& CloudCall::param(std::string_view name) const {
  auto it = commonParams.find(name);
  return it == commonParams.end() ? Value::null() : it->second;
}

// --- the stand-in ------------------------------------------------------------

struct CloudStandIn::Impl {
  Options options;
  LoopbackHttpServer server;

  mutable std::mutex mutex;
  std::map<std::string, std::string, std::less<>> sessions;  // sid -> ecode
  std::map<std::pair<std::string, std::string>, CloudAnswer> answers;
  std::map<std::string, AnswerHandler, std::less<>> handlers;
  std::map<std::string, std::deque<CloudAnswer>, std::less<>> queued;
  std::map<std::string, std::optional<Value>, std::less<>> fixtures;  // by API, none when absent
  double serverTimeOffset = 0;
  std::map<std::string, std::pair<std::vector<std::string>, std::int64_t>, std::less<>> dnsRecords;
  std::vector<CloudDnsQuery> dnsQueries;
  std::optional<Array> pinned;
  std::optional<CloudAnswer> certificateAnswer;
  std::vector<Value> certificateQueries;
  std::optional<crypto::P256PrivateKey> serviceKey;
  std::vector<CloudCall> calls;
  // The password-token key pair, made on first use (its own lock: answers
  // are chosen under `mutex`).
  mutable std::mutex passwordKeyMutex;
  mutable std::optional<crypto::RsaPrivateKey> passwordKey;
  mutable std::string passwordKeyPem;

  explicit Impl(Options o) : options(std::move(o)), server(options.server) {}

  VXCloudCredentials credentials() const {
    return VXCloudCredentials{options.bundleId, options.secretPicKey, options.appSecret};
  }

  double serverTime() const {
    std::lock_guard lock(mutex);
    return Clock::shared()->wallTime().secondsSince1970 + serverTimeOffset;
  }

  void record(const CloudCall& call) {
    std::lock_guard lock(mutex);
    calls.push_back(call);
  }

  // --- password tokens ---------------------------------------------------------

  // The key pair, made on first use; none when it cannot be made.
  const crypto::RsaPrivateKey* passwordKeyPair() const {
    std::lock_guard lock(passwordKeyMutex);
    if (!passwordKey) {
      auto key = crypto::RsaPrivateKey::generate(kPasswordKeyBits);
      if (!key.ok()) return nullptr;
      auto pem = key.value().publicKey().toPem(crypto::RsaKeyEncoding::Standard);
      if (!pem.ok()) return nullptr;
      passwordKey = std::move(key).value();
      passwordKeyPem = std::move(pem).value();
    }
    return &*passwordKey;
  }

  std::string publicKeyPem() const {
    if (!passwordKeyPair()) return {};
    std::lock_guard lock(passwordKeyMutex);
    return passwordKeyPem;
  }

  CloudAnswer passwordTokenAnswer() {
    const std::string pem = publicKeyPem();
    auto token = crypto::randomBytes(16);
    if (pem.empty() || !token.ok()) return CloudAnswer::error(kCloudStandInIllegalParamCode, "no password key");
    return CloudAnswer::success(
        Value::dict({{"pbKey", Value(pem)}, {"token", Value(crypto::hexEncode(token.value()))}}));
  }

  // --- answers ---------------------------------------------------------------

  std::optional<Value> fixtureFor(const std::string& api) {
    {
      std::lock_guard lock(mutex);
      auto it = fixtures.find(api);
      if (it != fixtures.end()) return it->second;
    }
    std::optional<Value> loaded;
    // An API name is a file name here; refuse anything that could leave the
    // directory.
    bool safeName = !api.empty() && api.find('/') == std::string::npos && api.find('\\') == std::string::npos &&
                    api.find("..") == std::string::npos;
    if (safeName) {
      std::vector<std::filesystem::path> directories = options.fixtureDirectories;
      directories.push_back(builtInFixtureDirectory());
      for (const auto& directory : directories) {
        std::ifstream in(directory / (api + ".json"), std::ios::binary);
        if (!in) continue;
        std::stringstream text;
        text << in.rdbuf();
        auto parsed = parseJson(text.str());
        if (parsed.ok()) loaded = std::move(parsed).value();
        break;
      }
    }
    std::lock_guard lock(mutex);
    fixtures[api] = loaded;
    return loaded;
  }

  CloudAnswer chooseAnswer(const CloudCall& call) {
    AnswerHandler handler;
    {
      std::lock_guard lock(mutex);
      auto queue = queued.find(call.api);
      if (queue != queued.end() && !queue->second.empty()) {
        CloudAnswer next = std::move(queue->second.front());
        queue->second.pop_front();
        return next;
      }
      auto handled = handlers.find(call.api);
      if (handled != handlers.end()) handler = handled->second;
      if (!handler) {
        auto exact = answers.find({call.api, call.version});
        if (exact != answers.end()) return exact->second;
        auto any = answers.find({call.api, std::string()});
        if (any != answers.end()) return any->second;
      }
    }
    if (handler) return handler(call);
    if (auto fixture = fixtureFor(call.api)) {
      const Value& versions = (*fixture)["versions"];
      const Value* entry = versions.find(call.version);
      if (!entry) entry = versions.find("*");
      if (entry) {
        if (auto answer = CloudAnswer::fromFixtureEntry(*entry)) return withOwnAddress(std::move(*answer));
      }
    }
    if (call.api == kUserNameTokenApi || call.api == kUidTokenApi) return passwordTokenAnswer();
    if (call.api == kTimeApi) {
      return CloudAnswer::success(Value::dict({{"time", Value(static_cast<std::int64_t>(serverTime()))}}));
    }
    if (call.api == kBatchApi && call.batchRequestId.empty()) return answerBatch(call);
    return CloudAnswer::error(kCloudStandInUnknownApiCode, "no answer for " + call.api + " " + call.version);
  }

  // A fixture answer with the address placeholder filled in.
  CloudAnswer withOwnAddress(CloudAnswer answer) const {
    const std::string base = server.baseUrl() + "/";
    answer.result = substituted(answer.result, kCloudStandInApiBaseUrlPlaceholder, base);
    answer.extraFields =
        substituted(Value(answer.extraFields), kCloudStandInApiBaseUrlPlaceholder, base).asDictionary();
    return answer;
  }

  // Paces an answer; false when the stand-in stops meanwhile.
  bool pace(const CloudAnswer& answer) {
    if (answer.hang) {
      server.waitUntilStopping();
      return false;
    }
    if (answer.delay.count() > 0) return server.waitUnlessStopping(answer.delay);
    return true;
  }

  Dictionary envelope(const CloudAnswer& answer, double now) const {
    Dictionary out;
    if (answer.kind == CloudAnswer::Kind::Result) {
      out["success"] = Value(true);
      out["result"] = answer.result;
    } else {
      out["success"] = Value(false);
      out["errorCode"] = Value(answer.errorCode);
      out["errorMsg"] = Value(answer.errorMsg);
    }
    out["t"] = Value(millisecondsOf(now));
    for (const auto& [key, value] : answer.extraFields) out[key] = value;
    return out;
  }

  // A refusal of the gateway: plain, unsigned.
  HttpServerResponse refuse(CloudCall& call, std::string code, std::string message, Dictionary extra = {}) {
    CloudAnswer answer = CloudAnswer::error(std::move(code), std::move(message));
    answer.extraFields = std::move(extra);
    call.refusal = answer.errorCode;
    call.answer = Value(envelope(answer, serverTime()));
    call.httpStatus = 200;
    record(call);
    return jsonResponse(call.answer);
  }

  // --- the API gateway ---------------------------------------------------------

  HttpServerResponse handleApi(const HttpServerRequest& request) {
    CloudCall call;
    call.path = request.path;
    call.headers = request.headers;
    call.body = request.body;
    // A speech call carries its form in the query and audio as the body.
    std::size_t question = request.target.find('?');
    bool formInQuery = question != std::string::npos && question + 1 < request.target.size();
    std::string_view formText = formInQuery ? std::string_view(request.target).substr(question + 1)
                                            : std::string_view(request.body);
    std::optional<std::string> postDataField;
    for (auto& [key, value] : parseForm(formText)) {
      if (key == "postData") {
        postDataField = std::move(value);
      } else {
        call.commonParams[key] = Value(std::move(value));
      }
    }
    call.api = textOf(call.commonParams, "a");
    call.version = textOf(call.commonParams, "v");
    call.form = textOf(call.commonParams, "et");
    call.sid = textOf(call.commonParams, "sid");
    call.requestId = textOf(call.commonParams, "requestId");

    for (const auto& name : cloudStandInRequiredParams()) {
      if (!textOf(call.commonParams, name).empty()) continue;
      if (name == "clientId") return refuse(call, kCloudStandInIllegalClientCode, "missing clientId");
      if (name == "sign") return refuse(call, kCloudStandInBadSignCode, "missing sign");
      return refuse(call, kCloudStandInMissingParamCode, "missing common parameter " + name);
    }
    if (textOf(call.commonParams, "clientId") != options.appKey)
      return refuse(call, kCloudStandInIllegalClientCode, "unknown clientId");
    const bool encryptedForm = call.form == kVXCloudFormEncrypted;
    if (!encryptedForm && call.form != kVXCloudFormPlain)
      return refuse(call, kCloudStandInIllegalParamCode, "unknown et " + call.form);

    // What was signed as the post data: the ciphertext text in the encrypted
    // form, the post-data dictionary in the plain form (the log channel's
    // after decrypting it).
    const VXCloudCredentials creds = credentials();
    Value signedPostData;
    std::string plainText;
    bool plainDecodeFailed = false;
    if (postDataField && !postDataField->empty()) {
      if (encryptedForm) {
        signedPostData = Value(*postDataField);
      } else {
        if (call.path == "/log.json") {
          auto decrypted = vxCloudDecryptLogPostData(creds, *postDataField, call.requestId);
          plainDecodeFailed = !decrypted;
          plainText = decrypted.value_or("");
        } else {
          plainText = *postDataField;
        }
        auto parsed = parseJson(plainText);
        signedPostData = parsed.ok() && parsed.value().isDictionary() ? parsed.value() : Value(plainText);
      }
    }
    const std::string expected = requestSign(creds, options.appKey, call.commonParams, signedPostData);
    if (textOf(call.commonParams, "sign") != expected)
      return refuse(call, kCloudStandInBadSignCode, "signature mismatch");

    const double now = serverTime();
    double requestTime = 0;
    {
      const std::string text = textOf(call.commonParams, "time");
      char* end = nullptr;
      requestTime = std::strtod(text.c_str(), &end);
      if (end == text.c_str() || *end != '\0' || !std::isfinite(requestTime))
        return refuse(call, kCloudStandInIllegalParamCode, "bad time");
    }
    if (std::fabs(requestTime - now) > options.timeWindowSeconds) {
      return refuse(call, kCloudStandInTimeRejectedCode, "request time expired",
                    Dictionary{{"timestamp", Value(static_cast<std::int64_t>(now))}});
    }

    // The gateway knows the ecode of every session it handed out; without it
    // the post data could not be read.
    if (!call.sid.empty()) {
      bool known = false;
      {
        std::lock_guard lock(mutex);
        auto session = sessions.find(call.sid);
        known = session != sessions.end();
        if (known) call.ecode = session->second;
      }
      if (!known) return refuse(call, kCloudStandInSessionInvalidCode, "session invalid");
    }

    const std::string key = vxCloudPostDataKey(creds, call.ecode, call.requestId);
    if (postDataField && !postDataField->empty()) {
      if (encryptedForm) {
        auto decrypted = vxCloudDecryptPostData(*postDataField, key);
        if (!decrypted) return refuse(call, kCloudStandInDecryptCode, "post data does not decrypt");
        plainText = *decrypted;
      } else if (plainDecodeFailed) {
        return refuse(call, kCloudStandInDecryptCode, "log post data does not decrypt");
      }
      auto parsed = parseJson(plainText);
      if (!parsed.ok()) return refuse(call, kCloudStandInIllegalParamCode, "post data is not JSON");
      call.postData = std::move(parsed).value();
      call.postDataText = plainText;
    }

    CloudAnswer answer = chooseAnswer(call);
    if (!pace(answer)) {
      call.httpStatus = 503;
      record(call);
      return HttpServerResponse::text("stopping", 503);
    }
    return answerCall(call, answer, encryptedForm, key);
  }

  // The answer as it goes on the wire (sealed where due) for a Result or
  // Error answer; records the call. None when it cannot be sealed.
  std::optional<Value> wireAnswer(CloudCall& call, const CloudAnswer& answer, bool encryptedForm,
                                  const std::string& key) {
    const double now = serverTime();
    Dictionary inner = envelope(answer, now);
    call.answer = Value(inner);
    call.httpStatus = 200;
    if (answer.kind == CloudAnswer::Kind::Result) {
      const Value& result = answer.result;
      if (result["sid"].isString() && result["ecode"].isString() && !result["sid"].asString().empty() &&
          !result["ecode"].asString().empty()) {
        std::lock_guard lock(mutex);
        sessions[result["sid"].asString()] = result["ecode"].asString();
      }
    }
    record(call);

    const bool seal = encryptedForm && answer.sealed.value_or(answer.kind == CloudAnswer::Kind::Result);
    if (!seal) return Value(std::move(inner));
    auto sealed = vxCloudSealAnswer(Value(inner), millisecondsOf(now), key);
    if (!sealed) return std::nullopt;
    if (answer.wrongSign) {
      std::string sign = (*sealed)["sign"].asString();
      if (!sign.empty()) sign.back() = sign.back() == '0' ? '1' : '0';
      (*sealed)["sign"] = Value(sign);
    }
    return Value(std::move(*sealed));
  }

  HttpServerResponse answerCall(CloudCall& call, const CloudAnswer& answer, bool encryptedForm,
                                const std::string& key) {
    if (answer.kind == CloudAnswer::Kind::HttpStatus || answer.kind == CloudAnswer::Kind::RawBody) {
      call.httpStatus = answer.httpStatus;
      record(call);
      HttpServerResponse response;
      response.status = answer.httpStatus;
      response.body = answer.body;
      response.contentType = answer.kind == CloudAnswer::Kind::RawBody ? "application/json" : "text/plain";
      return response;
    }
    auto wire = wireAnswer(call, answer, encryptedForm, key);
    if (!wire) return HttpServerResponse::text("cannot seal the answer", 500);
    return jsonResponse(*wire);
  }

  // --- batch calls ------------------------------------------------------------------

  // Every entry is answered as a call of its own; the list of their answers
  // is the batch call's result.
  CloudAnswer answerBatch(const CloudCall& batch) {
    Array elements;
    for (const Value& entry : batch.postData["apis"].asArray()) elements.push_back(answerEntry(batch, entry));
    return CloudAnswer::success(Value(std::move(elements)));
  }

  // Every entry's answer names its API as "a" (beside the seal when sealed),
  // so that the client can tell the answers apart.
  Value answerEntry(const CloudCall& batch, const Value& entry) {
    Value answer = answerEntryContent(batch, entry);
    if (answer.isDictionary()) answer.mutableAt("a") = Value(entry["a"].asString());
    return answer;
  }

  // An entry carries only its own a, v, sign, t, et, requestId and params;
  // the other common parameters it was signed with are the batch call's.
  Value answerEntryContent(const CloudCall& batch, const Value& entry) {
    CloudCall call;
    call.path = batch.path;
    call.headers = batch.headers;
    call.batchRequestId = batch.requestId;
    call.commonParams = batch.commonParams;
    call.commonParams.erase("sign");
    call.api = entry["a"].asString();
    call.version = entry["v"].asString();
    call.form = entry["et"].asString();
    call.requestId = entry["requestId"].asString();
    call.sid = batch.sid;
    call.ecode = batch.ecode;
    call.commonParams["a"] = Value(call.api);
    call.commonParams["v"] = Value(call.version);
    call.commonParams["et"] = Value(call.form);
    call.commonParams["requestId"] = Value(call.requestId);
    call.commonParams["time"] = Value(vxCloudParamText(entry["t"]).value_or(""));

    const bool encrypted = call.form == kVXCloudFormEncrypted;
    const Value& params = entry["params"];
    const Value signedPostData = encrypted ? (params.isString() ? params : Value()) : params;
    const std::string expected = requestSign(credentials(), options.appKey, call.commonParams, signedPostData);
    call.commonParams["sign"] = Value(vxCloudParamText(entry["sign"]).value_or(""));
    auto refuseEntry = [&](std::string code, std::string message) {
      call.refusal = code;
      call.answer = Value(envelope(CloudAnswer::error(std::move(code), std::move(message)), serverTime()));
      record(call);
      return call.answer;
    };
    if (call.commonParams["sign"].asString() != expected)
      return refuseEntry(kCloudStandInBadSignCode, "signature mismatch");

    const std::string key = vxCloudPostDataKey(credentials(), call.ecode, call.requestId);
    if (encrypted && params.isString() && !params.asString().empty()) {
      auto decrypted = vxCloudDecryptPostData(params.asString(), key);
      auto parsed = decrypted ? parseJson(*decrypted) : Result<Value>(Error(kCloudErrorDomain, 2, "no plaintext"));
      if (!parsed.ok()) return refuseEntry(kCloudStandInDecryptCode, "post data does not decrypt");
      call.postData = std::move(parsed).value();
      call.postDataText = *decrypted;
    } else if (!encrypted && params.isDictionary()) {
      call.postData = params;
      call.postDataText = toJson(params);
    }

    CloudAnswer answer = chooseAnswer(call);
    if (answer.kind == CloudAnswer::Kind::HttpStatus) {
      answer = CloudAnswer::error(std::to_string(answer.httpStatus), answer.body);
    } else if (answer.kind == CloudAnswer::Kind::RawBody) {
      auto parsed = parseJson(answer.body);
      call.answer = parsed.ok() ? parsed.value() : Value(answer.body);
      record(call);
      return call.answer;
    }
    auto wire = wireAnswer(call, answer, encrypted && options.sealBatchEntries, key);
    return wire ? *wire : Value();
  }

  // --- HTTP DNS -------------------------------------------------------------------

  HttpServerResponse handleDns(const HttpServerRequest& request) {
    auto parsed = parseJson(request.body);
    CloudDnsQuery query;
    query.hostHeader = request.header("host");
    if (parsed.ok()) {
      for (const Value& item : parsed.value().asArray())
        if (item["domain"].isString()) query.hosts.push_back(item["domain"].asString());
    }
    Dictionary answer;
    {
      std::lock_guard lock(mutex);
      dnsQueries.push_back(query);
      for (const auto& host : query.hosts) {
        auto record = dnsRecords.find(host);
        std::vector<std::string> ips;
        std::int64_t ttl = options.dnsDefaultTtl;
        if (record != dnsRecords.end()) {
          ips = record->second.first;
          ttl = record->second.second;
        } else if (!options.dnsDefaultIps.empty()) {
          ips = options.dnsDefaultIps;
        } else {
          continue;
        }
        Array list;
        for (auto& ip : ips) list.emplace_back(ip);
        answer[host] = Value::dict({{"Ips", Value(std::move(list))}, {"ttl", Value(ttl)}});
      }
    }
    if (!parsed.ok() || !parsed.value().isArray()) return HttpServerResponse::text("bad query", 400);
    return jsonResponse(Value(std::move(answer)));
  }

  // --- certificate service ------------------------------------------------------------

  Array defaultPinnedList() const {
    Array list;
    const TestTlsIdentity* identity = server.tlsIdentity();
    if (!identity) return list;
    const std::string fingerprint = crypto::hexEncode(identity->leafCertificateSha256());
    const double end = Clock::shared()->wallTime().secondsSince1970 + serverTimeOffset + kPinnedLifetimeSeconds;
    std::vector<std::string> names = options.server.tls.dnsNames;
    names.insert(names.end(), options.server.tls.ipAddresses.begin(), options.server.tls.ipAddresses.end());
    for (const auto& name : names) {
      Array certs{Value::dict({{"sha256", Value(fingerprint)}, {"eTime", Value(end)}})};
      list.push_back(Value::dict({{"domain", Value(name)}, {"certs", Value(std::move(certs))}}));
    }
    return list;
  }

  HttpServerResponse certificateRefusal(std::string message) {
    return jsonResponse(Value::dict({{"success", Value(false)},
                                     {"errorCode", Value(kCloudStandInIllegalParamCode)},
                                     {"errorMsg", Value(std::move(message))}}));
  }

  HttpServerResponse handleCertificates(const HttpServerRequest& request) {
    auto parsed = parseJson(request.body);
    std::optional<CloudAnswer> override;
    Array list;
    {
      std::lock_guard lock(mutex);
      certificateQueries.push_back(parsed.ok() ? parsed.value() : Value());
      override = certificateAnswer;
      list = pinned ? *pinned : defaultPinnedList();
    }
    if (override) {
      if (!pace(*override)) return HttpServerResponse::text("stopping", 503);
      if (override->kind == CloudAnswer::Kind::HttpStatus || override->kind == CloudAnswer::Kind::RawBody) {
        HttpServerResponse response = HttpServerResponse::json(override->body, override->httpStatus);
        return response;
      }
      Dictionary body = envelope(*override, serverTime());
      return jsonResponse(Value(std::move(body)));
    }
    if (!parsed.ok() || !parsed.value().isDictionary()) return certificateRefusal("request is not a JSON object");
    auto clientKeyBytes = base64Decode(parsed.value()["pubKey"].asString());
    if (!clientKeyBytes || clientKeyBytes->empty()) return certificateRefusal("missing pubKey");
    auto clientKey = crypto::P256PublicKey::fromX962(*clientKeyBytes);
    if (!clientKey.ok()) return certificateRefusal("pubKey is not a P-256 point");
    if (!serviceKey) return HttpServerResponse::text("no service key", 500);

    // The agreed secret keys an HMAC over the service's public key; its 32
    // bytes are the AES-256-CTR key of the list, as the client derives it.
    const Bytes servicePublic = serviceKey->publicKey().toX962();
    auto secret = serviceKey->sharedSecret(clientKey.value());
    if (!secret.ok()) return certificateRefusal("key agreement failed");
    auto aesKey = crypto::hmac(crypto::DigestAlgorithm::Sha256, secret.value(), servicePublic);
    auto iv = crypto::randomBytes(16);
    if (!aesKey.ok() || !iv.ok()) return HttpServerResponse::text("key derivation failed", 500);
    const std::string plaintext = toJson(Value(std::move(list)));
    auto ciphertext = crypto::aesCtr(aesKey.value(), iv.value(), crypto::bytesOf(plaintext));
    if (!ciphertext.ok()) return HttpServerResponse::text("encryption failed", 500);
    Bytes data = iv.value();
    data.insert(data.end(), ciphertext.value().begin(), ciphertext.value().end());
    return jsonResponse(Value::dict(
        {{"success", Value(true)},
         {"result", Value::dict({{"pubKey", Value(base64Encode(servicePublic))},
                                 {"data", Value(base64Encode(data))}})}}));
  }
};

CloudStandIn::CloudStandIn() : CloudStandIn(Options{}) {}

CloudStandIn::CloudStandIn(Options options) : impl_(std::make_unique<Impl>(std::move(options))) {
  Impl* impl = impl_.get();
  auto api = [impl](const HttpServerRequest& request) { return impl->handleApi(request); };
  impl->server.route("*", "/api.json", api);
  impl->server.route("*", "/log.json", api);
  impl->server.route("POST", "/v1/dns_query",
                     [impl](const HttpServerRequest& request) { return impl->handleDns(request); });
  impl->server.route("POST", "/v2/certs_query",
                     [impl](const HttpServerRequest& request) { return impl->handleCertificates(request); });
}

CloudStandIn::~CloudStandIn() { stop(); }

Status CloudStandIn::start() {
  {
    std::lock_guard lock(impl_->mutex);
    if (!impl_->serviceKey) {
      auto key = crypto::P256PrivateKey::generate();
      if (!key.ok()) return Error(kCloudErrorDomain, 1, "cannot make the certificate service key");
      impl_->serviceKey = std::move(key).value();
    }
  }
  return impl_->server.start();
}

void CloudStandIn::stop() { impl_->server.stop(); }

LoopbackHttpServer& CloudStandIn::server() { return impl_->server; }

const CloudStandIn::Options& CloudStandIn::options() const { return impl_->options; }

std::string CloudStandIn::apiBaseUrl() const { return impl_->server.baseUrl() + "/"; }

std::string CloudStandIn::caCertificatePemPath() const { return impl_->server.caCertificatePemPath(); }

std::filesystem::path CloudStandIn::builtInFixtureDirectory() { return VX_CLOUD_FIXTURE_DIR; }

void CloudStandIn::addSession(std::string sid, std::string ecode) {
  std::lock_guard lock(impl_->mutex);
  impl_->sessions[std::move(sid)] = std::move(ecode);
}

void CloudStandIn::removeSession(std::string_view sid) {
  std::lock_guard lock(impl_->mutex);
  auto it = impl_->sessions.find(sid);
  if (it != impl_->sessions.end()) impl_->sessions.erase(it);
}

void CloudStandIn::clearSessions() {
  std::lock_guard lock(impl_->mutex);
  impl_->sessions.clear();
}

void CloudStandIn::setAnswer(std::string api, std::string version, CloudAnswer answer) {
  std::lock_guard lock(impl_->mutex);
  impl_->answers[{std::move(api), std::move(version)}] = std::move(answer);
}

void CloudStandIn::setHandler(std::string api, AnswerHandler handler) {
  std::lock_guard lock(impl_->mutex);
  if (handler) {
    impl_->handlers[std::move(api)] = std::move(handler);
  } else {
    auto it = impl_->handlers.find(api);
    if (it != impl_->handlers.end()) impl_->handlers.erase(it);
  }
}

void CloudStandIn::enqueueAnswer(std::string api, CloudAnswer answer) {
  std::lock_guard lock(impl_->mutex);
  impl_->queued[std::move(api)].push_back(std::move(answer));
}

void CloudStandIn::clearAnswers() {
  std::lock_guard lock(impl_->mutex);
  impl_->answers.clear();
  impl_->handlers.clear();
  impl_->queued.clear();
}

void CloudStandIn::setServerTimeOffset(double seconds) {
  std::lock_guard lock(impl_->mutex);
  impl_->serverTimeOffset = seconds;
}

double CloudStandIn::serverTime() const { return impl_->serverTime(); }

void CloudStandIn::setDnsRecord(std::string host, std::vector<std::string> ips, std::int64_t ttl) {
  std::lock_guard lock(impl_->mutex);
  impl_->dnsRecords[std::move(host)] = {std::move(ips), ttl};
}

void CloudStandIn::removeDnsRecord(std::string_view host) {
  std::lock_guard lock(impl_->mutex);
  auto it = impl_->dnsRecords.find(host);
  if (it != impl_->dnsRecords.end()) impl_->dnsRecords.erase(it);
}

std::vector<CloudDnsQuery> CloudStandIn::dnsQueries() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->dnsQueries;
}

void CloudStandIn::setPinnedCertificates(Array list) {
  std::lock_guard lock(impl_->mutex);
  impl_->pinned = std::move(list);
}

Array CloudStandIn::pinnedCertificates() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->pinned ? *impl_->pinned : impl_->defaultPinnedList();
}

void CloudStandIn::setCertificateServiceAnswer(std::optional<CloudAnswer> answer) {
  std::lock_guard lock(impl_->mutex);
  impl_->certificateAnswer = std::move(answer);
}

std::vector<Value> CloudStandIn::certificateQueries() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->certificateQueries;
}

std::string CloudStandIn::passwordPublicKeyPem() const { return impl_->publicKeyPem(); }

std::optional<std::string> CloudStandIn::openSealedPassword(std::string_view hexText) const {
  const crypto::RsaPrivateKey* key = impl_->passwordKeyPair();
  auto sealed = crypto::hexDecode(hexText);
  if (!key || !sealed.ok() || sealed.value().empty()) return std::nullopt;
  if (auto opened = crypto::rsaDecryptChunked(*key, sealed.value(), crypto::RsaPadding::Pkcs1v15); opened.ok()) {
    return std::string(opened.value().begin(), opened.value().end());
  }
  return openUnpaddedPassword(*key, sealed.value());
}

std::vector<CloudCall> CloudStandIn::calls() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->calls;
}

std::vector<CloudCall> CloudStandIn::callsTo(std::string_view api) const {
  std::lock_guard lock(impl_->mutex);
  std::vector<CloudCall> out;
  for (const auto& call : impl_->calls)
    if (call.api == api) out.push_back(call);
  return out;
}

std::size_t CloudStandIn::callCount(std::string_view api) const {
  std::lock_guard lock(impl_->mutex);
  return static_cast<std::size_t>(std::count_if(impl_->calls.begin(), impl_->calls.end(),
                                                [&](const CloudCall& call) { return call.api == api; }));
}

std::optional<CloudCall> CloudStandIn::lastCall(std::string_view api) const {
  std::lock_guard lock(impl_->mutex);
  for (auto it = impl_->calls.rbegin(); it != impl_->calls.rend(); ++it)
    if (api.empty() || it->api == api) return *it;
  return std::nullopt;
}

void CloudStandIn::clearCalls() {
  std::lock_guard lock(impl_->mutex);
  impl_->calls.clear();
}

}  // namespace vx::testing
