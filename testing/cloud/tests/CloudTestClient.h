#pragma once
// The client side of a cloud call for the stand-in's own tests, built from
// the same signing and encryption functions the app's client calls, and
// sent with plain libcurl.

#include <cstdio>
#include <string>

#include "CurlTestClient.h"
#include "KavoSmartCryption/VXCloudSigning.h"
#include "KavoSmartCryption/VXCryptionUtils.h"
#include "KavoSmartCryption/VXRequestSigner.h"
#include "vx/runtime/Json.h"
#include "vx/testing/CloudStandIn.h"

namespace vx::testing {

struct TestCall {
  std::string path = "/api.json";
  std::string api = "kavo.m.standin.echo";
  std::string version = "1.0";
  std::string form = kVXCloudFormEncrypted;
  std::optional<Dictionary> postData;
  std::string sid;
  std::string ecode;
  std::string requestId = "3F2504E0-4F89-11D3-9A0C-0305E82C3301";
  double time = 0;
  Dictionary extraParams;  // sent, not signed unless in the signed list
  // A speech call: the form travels in the URL query, the audio as the body.
  bool formInQuery = false;
  std::string voiceData;
};

// What was sent and what came back.
struct TestExchange {
  Dictionary commonParams;  // as signed, with "sign"
  std::string postDataKey;
  CurlResult http;
  Value envelope;  // the parsed body
  // The opened answer when the envelope is sealed; else the envelope.
  VXCloudOpenedAnswer::Status openStatus = VXCloudOpenedAnswer::Status::Opened;
  Value answer;
};

inline std::string percentEncode(std::string_view text) {
  std::string out;
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", c);
      out += buf;
    }
  }
  return out;
}

class CloudTestClient {
 public:
  explicit CloudTestClient(CloudStandIn& standIn) : standIn_(standIn) {}

  VXCloudCredentials credentials() const {
    const auto& o = standIn_.options();
    return VXCloudCredentials{o.bundleId, o.secretPicKey, o.appSecret};
  }

  // The common parameters and post data field of a call, signed.
  Dictionary signedParams(const TestCall& call, std::optional<std::string>& postDataField,
                          std::string& key) const {
    Dictionary params{{"a", Value(call.api)},
                      {"v", Value(call.version)},
                      {"lang", Value("en")},
                      {"os", Value("Linux")},
                      {"deviceId", Value("standin-device")},
                      {"appVersion", Value("2.0")},
                      {"ttid", Value("appstore_r")},
                      {"et", Value(call.form)},
                      {"clientId", Value(standIn_.options().appKey)},
                      {"requestId", Value(call.requestId)}};
    char time[64];
    std::snprintf(time, sizeof time, "%.0f", call.time);
    params["time"] = Value(std::string(time));
    if (!call.sid.empty()) params["sid"] = Value(call.sid);
    for (const auto& [k, v] : call.extraParams) params[k] = v;

    key = vxCloudPostDataKey(credentials(), call.ecode, call.requestId);
    Value signedPost;
    postDataField.reset();
    if (call.postData && !call.postData->empty()) {
      std::string json = vx_JSONText(*call.postData).value_or("");
      if (call.form == kVXCloudFormEncrypted) {
        postDataField = vxCloudEncryptPostData(json, key);
        signedPost = Value(*postDataField);
      } else if (call.path == "/log.json") {
        postDataField = vxCloudEncryptLogPostData(credentials(), *call.postData, call.requestId);
        signedPost = Value(*call.postData);
      } else {
        postDataField = json;
        signedPost = Value(*call.postData);
      }
    }
    params["sign"] = Value(VXAppKeyCheck::isFirstPartySigningKey(standIn_.options().appKey)
                               ? vxCloudFirstPartySign(credentials(), params)
                               : vxCloudStandardSign(credentials(), params, signedPost));
    return params;
  }

  static std::string formText(const Dictionary& params, const std::optional<std::string>& postDataField) {
    std::string out;
    for (const auto& [k, v] : params) out += k + "=" + percentEncode(vxCloudParamText(v).value_or("")) + "&";
    if (postDataField) out += "postData=" + percentEncode(*postDataField) + "&";
    return out;
  }

  // Sends the params as given (tests may tamper with them first).
  TestExchange send(const TestCall& call, const Dictionary& params, const std::optional<std::string>& postDataField,
                    const std::string& key) {
    TestExchange exchange;
    exchange.commonParams = params;
    exchange.postDataKey = key;
    CurlRequest request;
    request.method = "POST";
    request.url = standIn_.server().url(call.path);
    request.caFile = standIn_.caCertificatePemPath();
    request.body = formText(params, postDataField);
    if (call.formInQuery) {
      request.url += "?" + request.body;
      request.body = call.voiceData;
    }
    request.sendBody = true;
    exchange.http = curl_.perform(request);
    auto parsed = parseJson(exchange.http.body);
    if (parsed.ok()) exchange.envelope = parsed.value();
    exchange.answer = exchange.envelope;
    if (exchange.envelope.isDictionary() && exchange.envelope.contains("sign")) {
      VXCloudOpenedAnswer opened = vxCloudOpenAnswer(exchange.envelope.asDictionary(), key);
      exchange.openStatus = opened.status;
      exchange.answer = opened.answer;
    }
    return exchange;
  }

  TestExchange send(TestCall call) {
    if (call.time == 0) call.time = standIn_.serverTime();
    std::optional<std::string> postDataField;
    std::string key;
    Dictionary params = signedParams(call, postDataField, key);
    return send(call, params, postDataField, key);
  }

 private:
  CloudStandIn& standIn_;
  CurlTestClient curl_;
};

}  // namespace vx::testing
