#pragma once
// The signing and payload rules of a cloud API call, as free functions so the
// app's client and any peer that speaks the same gateway protocol (the test
// cloud) share one implementation.
//
// A call carries common parameters (form fields) and, in the default form
// "0.0.2", its post data encrypted under a key derived per request from the
// credentials, the session's ecode and the request id. The answer's "result"
// is encrypted under the same key, and the answer is signed with it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vx/runtime/Value.h"

// The request forms, told by the common parameter "et".
inline constexpr const char* kVXCloudFormEncrypted = "0.0.2";
inline constexpr const char* kVXCloudFormPlain = "0.0.1";

// Run-time credentials every key text is made of.
struct VXCloudCredentials {
  std::string bundleId;
  std::string secretPicKey;  // the image secret
  std::string appSecret;
};

// The signed parameter names, in signing order (ascending, letter case ignored).
const std::vector<std::string_view>& vxCloudStandardSignedNames();
const std::vector<std::string_view>& vxCloudFirstPartySignedNames();

// The text form of a common parameter's value, used both in the signed text
// and in the form body, so the peer signs exactly what it receives: texts as
// they are, integers in decimal, booleans 1 or 0, other numbers in their
// shortest exact decimal form, containers as compact JSON; null gives none.
std::optional<std::string> vxCloudParamText(const vx::Value& value);

// Whether a post-data value contributes a "postData" entry (a dictionary with
// an entry or a non-empty text), and the digest it contributes.
std::optional<std::string> vxCloudPostDataDigest(const vx::Value& postData);

// MD5 hex of the text with its four 8-digit groups reordered 2, 1, 4, 3.
std::string vxCloudReorderedMd5(std::string_view text);

// Key texts. The signing key leaves the app secret out when it is empty; the
// first-party signature has no such fallback.
std::string vxCloudSigningKeyText(const VXCloudCredentials& credentials);
std::string vxCloudFirstPartySigningKeyText(const VXCloudCredentials& credentials);
std::string vxCloudPostDataKeyText(const VXCloudCredentials& credentials, std::string_view ecode);

// Whether any secret goes into the signing key: without the image secret and
// the app secret it is made of public texts only, so nothing may be signed
// with it.
bool vxCloudHasSigningSecret(const VXCloudCredentials& credentials);

// The texts that are signed: "name=value" entries joined with "||".
std::string vxCloudStandardSignText(const vx::Dictionary& commonParams, const vx::Value& postData);
std::string vxCloudFirstPartySignText(const vx::Dictionary& commonParams);

// Signatures: 64 lower-case hex digits.
std::string vxCloudStandardSign(const VXCloudCredentials& credentials, const vx::Dictionary& commonParams,
                                const vx::Value& postData);
std::string vxCloudFirstPartySign(const VXCloudCredentials& credentials, const vx::Dictionary& commonParams);
// The first-party signature for the maker's first-party signing app key, the
// standard one otherwise.
std::string vxCloudRequestSign(const VXCloudCredentials& credentials, std::string_view appKey,
                               const vx::Dictionary& commonParams, const vx::Value& postData);

// The 16-character key of the "0.0.2" form: the first 16 hex digits of
// HMAC-SHA256 keyed with the request id over the post-data key text.
std::string vxCloudPostDataKey(const VXCloudCredentials& credentials, std::string_view ecode,
                               std::string_view requestId);

// Base64 (no line breaks) of AES-128-ECB ciphertext under the key's UTF-8
// bytes, and back. Post data and answer results use the same rule.
std::optional<std::string> vxCloudEncryptText(std::string_view plaintext, std::string_view key);
std::optional<std::string> vxCloudDecryptText(std::string_view base64, std::string_view key);

inline std::optional<std::string> vxCloudEncryptPostData(std::string_view jsonText, std::string_view key) {
  return vxCloudEncryptText(jsonText, key);
}
inline std::optional<std::string> vxCloudDecryptPostData(std::string_view base64, std::string_view key) {
  return vxCloudDecryptText(base64, key);
}

// The log channel ("log.json"): its own key from the signing key text.
std::string vxCloudLogChannelKey(const VXCloudCredentials& credentials, std::string_view requestId);
std::optional<std::string> vxCloudEncryptLogPostData(const VXCloudCredentials& credentials,
                                                     const vx::Dictionary& postData, std::string_view requestId);
std::optional<std::string> vxCloudDecryptLogPostData(const VXCloudCredentials& credentials, std::string_view base64,
                                                     std::string_view requestId);

// The answer signature: 32 lower-case hex digits of MD5 over
// "result=<result text>||t=<t>||<key>".
std::string vxCloudAnswerSign(std::string_view resultText, std::int64_t t, std::string_view key);
// Compares in time that does not depend on where the signatures differ.
bool vxCloudAnswerSignMatches(std::string_view resultText, std::int64_t t, std::string_view key,
                              std::string_view receivedSign);

// An answer in the "0.0.2" form: the whole inner answer ({"success", "result",
// "errorCode", ...}) travels encrypted in "result", beside "t" and "sign".
// Sealing is the peer's side; none when the inner answer cannot be written.
std::optional<vx::Dictionary> vxCloudSealAnswer(const vx::Value& innerAnswer, std::int64_t t, std::string_view key);

// Opening a sealed answer: the signature must match before anything is
// decrypted.
struct VXCloudOpenedAnswer {
  enum class Status {
    Opened,        // `answer` is the decrypted inner answer (any JSON value)
    SignMismatch,  // the signature does not match the key
    Undecodable,   // signed correctly, but the result is not ciphertext of JSON
  };
  Status status = Status::Undecodable;
  vx::Value answer;
};
VXCloudOpenedAnswer vxCloudOpenAnswer(const vx::Dictionary& sealedAnswer, std::string_view key);
