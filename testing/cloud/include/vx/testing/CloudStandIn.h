#pragma once
// A stand-in for the cloud API gateway, for tests of the cloud client and
// everything built on it. It listens on 127.0.0.1 (HTTPS by default, with a
// throw-away CA) and plays the gateway's side of a cloud call:
//   - POST /api.json and /log.json: reads the form, checks the common
//     parameters, the app key, the signature and the request time, knows each
//     session's ecode by its sid, decrypts the post data, answers from
//     fixture files or per-test overrides, and seals (signs and encrypts) its
//     answer in the encrypted request form;
//   - POST /v1/dns_query: the HTTP DNS service;
//   - POST /v2/certs_query: the certificate service with its key agreement.
// The signing and encryption rules are those of KavoSmartCryption, called
// here, never copied. Every call is recorded for assertions.
//
// Answers are chosen in this order: answers queued for the API (one per
// call), a handler set for the API, an answer set for the API and version,
// the fixture file <fixture directory>/<api>.json, the built-ins
// "kavo.p.time.get" (the stand-in's server time),
// "kavo.m.api.batch.invoke" (each entry checked and answered as its own call,
// in order, recorded, each answer carrying its API name as "a") and the
// password-token calls
// "kavo.m.user.username.token.get" and "kavo.m.user.uid.token.create" (the
// stand-in's RSA public key as "pbKey" and a fresh "token"), else the
// refusal kCloudStandInUnknownApiCode.
//
// Fixture file: {"versions": {"1.0": <entry>, "*": <entry for any other>}}
// where an entry is {"result": any} | {"errorCode": text, "errorMsg": text,
// any extra envelope fields such as "timestamp"} | {"httpStatus": n,
// "body": text} | {"rawBody": text}, each optionally with "delayMs": n.
// Texts of a fixture's result and envelope fields may name the stand-in's
// own address as kCloudStandInApiBaseUrlPlaceholder (a login answer's region
// hosts pointing back at the stand-in, whose port is known only at start).
//
// Thread-safety: every member may be called from any thread; answer
// handlers run on the server's threads.
//
// Use:
//   CloudStandIn cloud;                       // credentials in Options
//   ASSERT_TRUE(cloud.start().ok());
//   vx::TrustAnchors::addPemFile(cloud.caCertificatePemPath());
//   // point the client at cloud.apiBaseUrl() with the same app key, app
//   // secret, bundle id and image secret as cloud.options()
//   cloud.setAnswer("kavo.m.device.get", CloudAnswer::success(Value::dict({...})));
//   cloud.enqueueAnswer("kavo.m.user.info.get", CloudAnswer::error("1510", "expired"));
//   ... run the client ...
//   EXPECT_EQ(cloud.lastCall("kavo.m.device.get")->postData["devId"].asString(), "d1");

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vx/runtime/Result.h"
#include "vx/runtime/Value.h"
#include "vx/testing/LoopbackHttpServer.h"

namespace vx::testing {

// Error code texts of the gateway's refusals. The signature and app-key texts
// are the ones the client recognises; "1504" carries "timestamp" and "1510"
// marks a session the gateway does not know. The others are our choice.
inline constexpr const char* kCloudStandInBadSignCode = "SING_VALIDATE_FALED";
inline constexpr const char* kCloudStandInIllegalClientCode = "ILLEGAL_CLIENT_ID";
inline constexpr const char* kCloudStandInTimeRejectedCode = "1504";
inline constexpr const char* kCloudStandInSessionInvalidCode = "1510";
inline constexpr const char* kCloudStandInMissingParamCode = "PARAM_MISSING";
inline constexpr const char* kCloudStandInIllegalParamCode = "PARAM_ILLEGAL";
inline constexpr const char* kCloudStandInDecryptCode = "DECRYPT_FAILED";
inline constexpr const char* kCloudStandInUnknownApiCode = "API_NOT_FOUND";

// Replaced in fixture texts by apiBaseUrl().
inline constexpr const char* kCloudStandInApiBaseUrlPlaceholder = "${apiBaseUrl}";

// The common parameters a call must carry.
const std::vector<std::string>& cloudStandInRequiredParams();

// What the stand-in answers one call with.
struct CloudAnswer {
  enum class Kind { Result, Error, HttpStatus, RawBody };
  Kind kind = Kind::Result;
  Value result;                 // Result
  std::string errorCode;        // Error
  std::string errorMsg;         // Error
  Dictionary extraFields;       // added to the answer envelope
  int httpStatus = 200;         // HttpStatus, RawBody
  std::string body;             // HttpStatus, RawBody
  std::chrono::milliseconds delay{0};
  bool hang = false;            // held until the stand-in stops
  // Sealing in the encrypted form: by default results are sealed and errors
  // travel plain and unsigned, as the gateway does.
  std::optional<bool> sealed;
  bool wrongSign = false;       // a sealed answer with a signature that fails

  static CloudAnswer success(Value result = Value(Dictionary{}));
  static CloudAnswer error(std::string code, std::string message = {});
  static CloudAnswer http(int status, std::string body = {});
  static CloudAnswer raw(std::string body, int status = 200);
  // From a fixture entry (see above); none when the entry has no known form.
  static std::optional<CloudAnswer> fromFixtureEntry(const Value& entry);

  CloudAnswer& withField(std::string key, Value value);
  CloudAnswer& after(std::chrono::milliseconds wait);
  CloudAnswer& hanging();
  CloudAnswer& seal(bool on);
  CloudAnswer& withWrongSign();
};

// One call as the stand-in received it.
struct CloudCall {
  std::string path;              // "/api.json", "/log.json"
  std::string api;               // "a"
  std::string version;           // "v"
  Dictionary commonParams;       // every form field but "postData", as texts
  std::string form;              // "et"
  std::string sid;               // empty without a session
  std::string ecode;             // the session's ecode as the stand-in knows it
  std::string requestId;
  // For an entry of the batch call "kavo.m.api.batch.invoke": the batch
  // call's request id (entries are recorded before their batch call).
  std::string batchRequestId;
  Value postData;                // decoded post data; null when none was sent
  std::string postDataText;      // its JSON text as decoded
  std::string body;              // raw body (the audio of a speech call)
  HttpHeaders headers;
  // The refusal code text when the gateway refused the call, else empty.
  std::string refusal;
  Value answer;                  // the answer envelope before sealing
  int httpStatus = 200;

  const Value& param(std::string_view name) const;
};

struct CloudDnsQuery {
  std::vector<std::string> hosts;
  std::string hostHeader;
};

class CloudStandIn {
 public:
  using AnswerHandler = std::function<CloudAnswer(const CloudCall&)>;

  struct Options {
    LoopbackHttpServer::Options server;
    // The app the stand-in serves (as the client's VXAppKeyStore holds it).
    std::string appKey = "standinappkey0000001";
    std::string appSecret = "standinappsecret0000000000000001";
    std::string bundleId = "com.kavo.standin";
    std::string secretPicKey = "standinimagesecret00000000000001";
    // Allowed distance of "time" from the stand-in's server time, seconds.
    double timeWindowSeconds = 300;
    // Searched in order for <api>.json; the stand-in's own fixtures last.
    std::vector<std::filesystem::path> fixtureDirectories;
    // Addresses of hosts the DNS service has no record for (empty: such
    // hosts are left out of the answer), and their ttl.
    std::vector<std::string> dnsDefaultIps{"127.0.0.1"};
    std::int64_t dnsDefaultTtl = 600;
    // The answers to the entries of a batch call in the encrypted form:
    // sealed each as a call of its own (true), or plain inside the batch
    // call's own sealed answer, as the readers of whole batches (product
    // information) take them (false).
    bool sealBatchEntries = true;
  };

  CloudStandIn();
  explicit CloudStandIn(Options options);
  ~CloudStandIn();
  CloudStandIn(const CloudStandIn&) = delete;
  CloudStandIn& operator=(const CloudStandIn&) = delete;

  Status start();
  void stop();
  LoopbackHttpServer& server();
  const Options& options() const;
  // "https://127.0.0.1:<port>/": the client's API address.
  std::string apiBaseUrl() const;
  std::string caCertificatePemPath() const;

  // The stand-in's own fixture directory (testing/cloud/fixtures).
  static std::filesystem::path builtInFixtureDirectory();

  // --- sessions: the gateway knows each sid's ecode ------------------------
  // Successful answers whose result carries "sid" and "ecode" (logins) add
  // their session by themselves.
  void addSession(std::string sid, std::string ecode);
  void removeSession(std::string_view sid);
  void clearSessions();

  // --- answers ---------------------------------------------------------------
  // version empty: any version of the API.
  void setAnswer(std::string api, std::string version, CloudAnswer answer);
  void setAnswer(std::string api, CloudAnswer answer) { setAnswer(std::move(api), {}, std::move(answer)); }
  void setHandler(std::string api, AnswerHandler handler);
  // Answers the next call of the API (then the next queued, then as usual).
  void enqueueAnswer(std::string api, CloudAnswer answer);
  void clearAnswers();

  // --- server time -------------------------------------------------------------
  // Server time = the shared clock's wall time + offset.
  void setServerTimeOffset(double seconds);
  double serverTime() const;

  // --- HTTP DNS -----------------------------------------------------------------
  void setDnsRecord(std::string host, std::vector<std::string> ips, std::int64_t ttl);
  void removeDnsRecord(std::string_view host);
  std::vector<CloudDnsQuery> dnsQueries() const;

  // --- certificate service ---------------------------------------------------------
  // The list the service hands out: [{"domain", "certs": [{"sha256", "eTime"}]}].
  // By default one entry per name of the server certificate with its
  // fingerprint, ending a year from start.
  void setPinnedCertificates(Array list);
  Array pinnedCertificates() const;
  // Answers the certificate service with this envelope instead (plain JSON).
  void setCertificateServiceAnswer(std::optional<CloudAnswer> answer);
  // The request bodies received, parsed.
  std::vector<Value> certificateQueries() const;

  // --- password tokens -----------------------------------------------------------
  // The key pair behind the built-in token answers is made on first use. A
  // client seals the password (its digest) with the public key; the
  // gateway's side reads it back here, in either token's form: padded
  // (PKCS#1 v1.5) or, for the uid token, one unpadded block whose zero fill
  // in front is dropped. None when the text is not hex or does not open with
  // the key (an unpadded block must open to printable text).
  std::string passwordPublicKeyPem() const;
  std::optional<std::string> openSealedPassword(std::string_view hexText) const;

  // --- what arrived --------------------------------------------------------------
  std::vector<CloudCall> calls() const;
  std::vector<CloudCall> callsTo(std::string_view api) const;
  std::size_t callCount(std::string_view api) const;
  std::optional<CloudCall> lastCall(std::string_view api = {}) const;
  void clearCalls();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace vx::testing
