#pragma once
// The HTTP request of one cloud call: the common parameters, the business
// parameters (the caller's post data), the request form ("et"), the
// signature, the encrypted post data and the URL. It is built anew on every
// send (build()), so a resend gets a new time, request id and signature.

#include <memory>
#include <optional>
#include <string>

#include "vx/net/Http.h"
#include "vx/runtime/Result.h"
#include "vx/runtime/Value.h"

// The SDK version every call reports as "sdkVersion".
inline constexpr const char* kVXSDKVersion = "3.26.5";
// The SDK user-defaults flag that, in debug mode, sends every call in the
// plain form.
inline constexpr const char* kDefaultDebugRequestEnable = "kDefaultDebugRequestEnable";
// Speech endpoint used when the environment names none: our choice of a
// built-in default.
inline constexpr const char* kVXDefaultSpeechUrl = "https://speech.kavo-smart.com/";

class VXApiURLRequest {
 public:
  // A new request with the SDK time-out and the common parameters of initConfig.
  static std::shared_ptr<VXApiURLRequest> requestWithApiName(const std::string& apiName, const std::string& version);

  VXApiURLRequest() = default;

  // Adds the common parameters every call carries.
  void initConfig(const std::string& apiName, const std::string& version);
  // Sets one common parameter; a null value is ignored.
  void addCommonParam(vx::Value value, const std::string& key);

  vx::Dictionary& commonParams() { return commonParams_; }
  const vx::Dictionary& commonParams() const { return commonParams_; }
  vx::Dictionary& businessParams() { return businessParams_; }
  const vx::Dictionary& businessParams() const { return businessParams_; }
  void setBusinessParams(vx::Dictionary params) { businessParams_ = std::move(params); }
  const std::optional<vx::Dictionary>& postParams() const { return postParams_; }
  void setPostParams(std::optional<vx::Dictionary> params) { postParams_ = std::move(params); }

  bool postEncrypt() const { return postEncrypt_; }
  void setPostEncrypt(bool value) { postEncrypt_ = value; }
  bool forSpeech() const { return forSpeech_; }
  void setForSpeech(bool value) { forSpeech_ = value; }
  const vx::Bytes& voiceData() const { return voiceData_; }
  void setVoiceData(vx::Bytes data) { voiceData_ = std::move(data); }

  const std::string& requestId() const { return requestId_; }
  const std::string& ecode() const { return ecode_; }
  std::string apiName() const;
  std::string version() const;
  std::string form() const;  // "et"

  // Completes the request: time, request id, session, form, signature,
  // post-data encryption, URL. Fails (and must not be sent) when there is no
  // signing secret or the post data cannot be written or encrypted: a call
  // is never sent unsigned or without the data it was given.
  vx::Status build();

  // The form text: every common parameter plus "postData", "key=value&" each.
  std::string queryString() const;
  // The body: the audio of a speech call, else the UTF-8 form text.
  vx::Bytes HTTPBody() const;
  bool requestShouldUseNormalEncrypt() const;

  // The URL, method, headers and time-out of the HTTP exchange.
  const std::string& url() const { return url_; }
  void setUrl(std::string url) { url_ = std::move(url); }
  const std::string& httpMethod() const { return httpMethod_; }
  void setHttpMethod(std::string method) { httpMethod_ = std::move(method); }
  double timeoutInterval() const { return timeoutInterval_; }
  void setTimeoutInterval(double seconds) { timeoutInterval_ = seconds; }
  void setValueForHTTPHeaderField(std::string value, std::string field);
  std::optional<std::string> valueForHTTPHeaderField(std::string_view field) const;
  // The base address the path was resolved against (speech or API base, not
  // an HTTP DNS address).
  const std::string& configuredBase() const { return configuredBase_; }

  // The request as the network layer sends it.
  vx::HttpRequest httpRequest() const;

 private:
  vx::Dictionary commonParams_;
  vx::Dictionary businessParams_;
  std::optional<vx::Dictionary> postParams_;
  bool postEncrypt_ = false;
  bool forSpeech_ = false;
  vx::Bytes voiceData_;
  std::string requestId_;
  std::string ecode_;
  std::string url_;
  std::string httpMethod_ = "POST";
  double timeoutInterval_ = 15;
  vx::HttpHeaders headers_;
  std::string configuredBase_;
};

// The host part of a URL ("https://a.b:8443/x" gives "a.b"), empty when it
// has none.
std::string vxApiHostOfUrl(std::string_view url);
// Whether a text is a plain IPv4 or IPv6 address and nothing else: no host
// name, port, zone, user info, path, query or white space. Only such a text
// may stand in for a host in an address.
bool vxApiIsIpLiteral(std::string_view text);
// The base address of `ip` in place of the host of `base`: "https://", the
// address (an IPv6 one in brackets) and the port of `base` when it has one.
// The caller has checked `ip` with vxApiIsIpLiteral().
std::string vxApiBaseWithAddress(std::string_view base, std::string_view ip);
// `path` resolved against `base` as a relative reference without dots: it
// replaces what follows the base's last "/" of its path.
std::string vxApiResolveUrl(std::string_view base, std::string_view path);
