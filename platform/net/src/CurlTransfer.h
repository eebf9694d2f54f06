#pragma once
// One request as a libcurl easy handle: the options set from the request,
// the TLS set-up that adds the extra anchors and runs the trust hook, and the
// reading of the outcome (response, timing, error) when curl is done.

#include <curl/curl.h>
#include <openssl/x509.h>

#include <memory>
#include <optional>
#include <string>

#include "vx/net/HttpClient.h"

namespace vx {

namespace net_detail {

class CurlTransfer {
 public:
  // Null with the error when the request cannot be sent (bad address, ...).
  static Result<std::unique_ptr<CurlTransfer>> make(HttpRequest request, const ServerTrustHook* trustHook,
                                                    std::shared_ptr<HttpTask::State> state);
  ~CurlTransfer();
  CurlTransfer(const CurlTransfer&) = delete;
  CurlTransfer& operator=(const CurlTransfer&) = delete;

  CURL* easy() const noexcept { return easy_; }
  const std::shared_ptr<HttpTask::State>& state() const noexcept { return state_; }

  // The response and error of the finished transfer, from curl's result.
  std::pair<HttpResponse, std::optional<Error>> finish(CURLcode code);

 private:
  CurlTransfer(HttpRequest request, const ServerTrustHook* trustHook, std::shared_ptr<HttpTask::State> state);
  std::optional<Error> configure();

  static size_t onBody(char* data, size_t size, size_t count, void* self);
  static size_t onHeader(char* data, size_t size, size_t count, void* self);
  static CURLcode onSslContext(CURL* easy, void* sslCtx, void* self);
  static int onVerifyChain(X509_STORE_CTX* storeCtx, void* self);

  TransferMetrics readMetrics() const;
  Error errorFor(CURLcode code) const;
  // Called at the end of each answer's headers: the reason not to follow the
  // redirect the answer asks for, if it does and must not be followed.
  std::optional<Error> refuseRedirect() const;

  HttpRequest request_;
  const ServerTrustHook* trustHook_;  // the client's; outlives every transfer
  std::shared_ptr<HttpTask::State> state_;
  CURL* easy_ = nullptr;
  curl_slist* headerList_ = nullptr;
  curl_slist* connectTo_ = nullptr;
  std::string tlsName_;  // the name the server's certificate must carry
  HttpResponse response_;
  long answerStatus_ = 0;       // of the answer whose headers are arriving
  bool sendsBody_ = false;
  bool chainRejected_ = false;  // verification of the chain or host name failed
  bool hookRefused_ = false;    // the chain was good, the trust hook said no
  bool tooLarge_ = false;       // the body grew past the request's limit
  std::optional<Error> refusedRedirect_;
  char errorText_[CURL_ERROR_SIZE] = {};
};

}  // namespace net_detail
}  // namespace vx
