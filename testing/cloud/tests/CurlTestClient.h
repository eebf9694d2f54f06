#pragma once
// A minimal blocking libcurl client for the server's own tests: they check
// the server with a client that is not ours.

#include <curl/curl.h>

#include <string>
#include <utility>
#include <vector>

namespace vx::testing {

struct CurlResult {
  CURLcode code = CURLE_OK;
  long status = 0;
  std::string body;
  std::vector<std::string> headerLines;
  std::string peerCertificatePem;  // with wantCertificate
  long newConnections = 0;
  std::string errorText;

  std::string header(const std::string& name) const {
    for (const auto& line : headerLines) {
      auto colon = line.find(':');
      if (colon == std::string::npos) continue;
      std::string key = line.substr(0, colon);
      if (key.size() != name.size()) continue;
      bool same = true;
      for (std::size_t i = 0; i < key.size(); ++i)
        same = same && std::tolower(static_cast<unsigned char>(key[i])) ==
                           std::tolower(static_cast<unsigned char>(name[i]));
      if (!same) continue;
      std::string value = line.substr(colon + 1);
      auto begin = value.find_first_not_of(" \t");
      auto end = value.find_last_not_of(" \t\r\n");
      return begin == std::string::npos ? std::string() : value.substr(begin, end - begin + 1);
    }
    return {};
  }
};

struct CurlRequest {
  std::string method = "GET";
  std::string url;
  std::vector<std::string> headers;
  std::string body;
  bool sendBody = false;
  std::string caFile;              // trust anchor; empty = system store
  std::string pinnedPublicKey;     // "sha256//<base64>"
  std::vector<std::string> resolve;  // "host:port:127.0.0.1"
  long timeoutMs = 10000;
  bool wantCertificate = false;
};

class CurlTestClient {
 public:
  CurlTestClient() : handle_(curl_easy_init()) {}
  ~CurlTestClient() { curl_easy_cleanup(handle_); }
  CurlTestClient(const CurlTestClient&) = delete;
  CurlTestClient& operator=(const CurlTestClient&) = delete;

  CurlResult perform(const CurlRequest& request) {
    CurlResult result;
    char errorBuffer[CURL_ERROR_SIZE] = {0};
    CURL* h = handle_;
    curl_easy_reset(h);
    curl_easy_setopt(h, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_NOPROXY, "*");
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, request.timeoutMs);
    curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    if (request.method == "HEAD") curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
    if (request.sendBody || !request.body.empty()) {
      curl_easy_setopt(h, CURLOPT_POSTFIELDS, request.body.c_str());
      curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE, static_cast<long>(request.body.size()));
    }
    if (!request.caFile.empty()) curl_easy_setopt(h, CURLOPT_CAINFO, request.caFile.c_str());
    if (!request.pinnedPublicKey.empty())
      curl_easy_setopt(h, CURLOPT_PINNEDPUBLICKEY, request.pinnedPublicKey.c_str());
    if (request.wantCertificate) curl_easy_setopt(h, CURLOPT_CERTINFO, 1L);
    curl_slist* headers = nullptr;
    for (const auto& line : request.headers) headers = curl_slist_append(headers, line.c_str());
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers);
    curl_slist* resolve = nullptr;
    for (const auto& entry : request.resolve) resolve = curl_slist_append(resolve, entry.c_str());
    curl_easy_setopt(h, CURLOPT_RESOLVE, resolve);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &CurlTestClient::onBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &result.body);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &CurlTestClient::onHeader);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &result.headerLines);

    result.code = curl_easy_perform(h);
    result.errorText = errorBuffer;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &result.status);
    curl_easy_getinfo(h, CURLINFO_NUM_CONNECTS, &result.newConnections);
    if (request.wantCertificate && result.code == CURLE_OK) {
      curl_certinfo* info = nullptr;
      if (curl_easy_getinfo(h, CURLINFO_CERTINFO, &info) == CURLE_OK && info && info->num_of_certs > 0) {
        for (curl_slist* item = info->certinfo[0]; item; item = item->next) {
          std::string field = item->data;
          if (field.rfind("Cert:", 0) == 0) result.peerCertificatePem = field.substr(5);
        }
      }
    }
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, nullptr);
    curl_easy_setopt(h, CURLOPT_RESOLVE, nullptr);
    curl_slist_free_all(headers);
    curl_slist_free_all(resolve);
    return result;
  }

 private:
  static size_t onBody(char* data, size_t size, size_t count, void* user) {
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
  }
  static size_t onHeader(char* data, size_t size, size_t count, void* user) {
    static_cast<std::vector<std::string>*>(user)->emplace_back(data, size * count);
    return size * count;
  }

  CURL* handle_;
};

}  // namespace vx::testing
