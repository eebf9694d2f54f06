#include "CurlTransfer.h"

#include <arpa/inet.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <cctype>

#include "TrustAnchorStore.h"
#include "vx/socket/TlsSecurityFloor.h"

namespace vx::net_detail {

namespace {

struct CurlUrlFree {
  void operator()(CURLU* url) const noexcept { curl_url_cleanup(url); }
};
using CurlUrlPtr = std::unique_ptr<CURLU, CurlUrlFree>;

std::optional<std::string> urlPart(CURLU* url, CURLUPart part, unsigned flags = 0) {
  char* text = nullptr;
  if (curl_url_get(url, part, &text, flags) != CURLUE_OK || !text) return std::nullopt;
  std::string out(text);
  curl_free(text);
  return out;
}

std::string withoutBrackets(std::string host) {
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  return host;
}

bool isIpAddress(const std::string& host) {
  unsigned char buffer[sizeof(in6_addr)];
  const std::string bare = withoutBrackets(host);
  return inet_pton(AF_INET, bare.c_str(), buffer) == 1 || inet_pton(AF_INET6, bare.c_str(), buffer) == 1;
}

// The name part of a Host header value: "name", "name:port", "[v6]:port".
std::string hostNameOfHeader(const std::string& value) {
  if (!value.empty() && value.front() == '[') {
    const auto close = value.find(']');
    return close == std::string::npos ? value : value.substr(0, close + 1);
  }
  const auto colon = value.find(':');
  return colon == std::string::npos ? value : value.substr(0, colon);
}

std::string lowerCased(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

Error netError(std::int64_t code, std::string text) { return Error(kNetErrorDomain, code, std::move(text)); }

// An address as error texts give it: without user info, query and fragment.
// Errors reach logs, and the query of a signed address carries the session
// id and the signature, the user info a password. Works on text, since an
// address that cannot be read has to be named too.
std::string addressForErrors(std::string_view url) {
  url = url.substr(0, url.find_first_of("?#"));
  const auto schemeEnd = url.find("://");
  const std::size_t authority = schemeEnd == std::string_view::npos ? 0 : schemeEnd + 3;
  const std::size_t authorityEnd = std::min(url.find('/', authority), url.size());
  const auto at = url.substr(authority, authorityEnd - authority).rfind('@');
  std::string shown(url.substr(0, authority));
  shown += url.substr(at == std::string_view::npos ? authority : authority + at + 1);
  return shown;
}

// A name as HTTP allows it for a method or a header (a "token"): ASCII
// letters, digits and a few symbols; no white space, control character or
// separator such as ':'.
bool isHttpToken(std::string_view text) {
  constexpr std::string_view kSymbols = "!#$%&'*+-.^_`|~";
  return !text.empty() && std::all_of(text.begin(), text.end(), [&](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           kSymbols.find(c) != std::string_view::npos;
  });
}

// curl takes the address, the method and the header lines as C strings, and
// sends header lines as given: a 0 byte would end one early, so that a
// shorter request than the caller built goes out (another host, a cut
// session id), and a line break would add a line of the text's choosing.
// Such a request is refused whole. Neither the name nor the value of a bad
// header is quoted: it cannot be shown as it is, and a value may be a
// credential.
std::optional<Error> refusalOfUnsendable(const HttpRequest& request) {
  if (request.url.find('\0') != std::string::npos) return netError(NetError::kBadURL, "bad address: it holds a 0 byte");
  if (!request.method.empty() && !isHttpToken(request.method)) {
    return netError(NetError::kUnknown,
                    "the request's method holds a character a method cannot have; nothing was sent");
  }
  for (const auto& [name, value] : request.headers) {
    if (!isHttpToken(name)) {
      return netError(NetError::kUnknown,
                      "a header name holds a character a header name cannot have; nothing was sent");
    }
    if (value.find_first_of(std::string_view("\0\r\n", 3)) != std::string::npos) {
      return netError(NetError::kUnknown,
                      "the value of the header \"" + name + "\" holds a 0 byte or a line break; nothing was sent");
    }
  }
  return std::nullopt;
}

// "https://host:443": what must stay the same for a body to follow a redirect.
std::optional<std::string> originOf(CURLU* url) {
  const auto scheme = urlPart(url, CURLUPART_SCHEME);
  const auto host = urlPart(url, CURLUPART_HOST);
  const auto port = urlPart(url, CURLUPART_PORT, CURLU_DEFAULT_PORT);
  if (!scheme || !host || !port) return std::nullopt;
  return lowerCased(*scheme) + "://" + lowerCased(*host) + ":" + *port;
}

// The status of an answer's first line ("HTTP/1.1 307 Temporary Redirect").
long statusOfLine(std::string_view line) {
  const auto space = line.find(' ');
  if (space == std::string_view::npos) return 0;
  long status = 0;
  for (const char c : line.substr(space + 1, 3)) {
    if (c < '0' || c > '9') return 0;
    status = status * 10 + (c - '0');
  }
  return status;
}

std::chrono::microseconds since(curl_off_t later, curl_off_t earlier) {
  return std::chrono::microseconds(later > earlier ? later - earlier : 0);
}

}  // namespace

Result<std::unique_ptr<CurlTransfer>> CurlTransfer::make(HttpRequest request, const ServerTrustHook* trustHook,
                                                         std::shared_ptr<HttpTask::State> state) {
  std::unique_ptr<CurlTransfer> transfer(new CurlTransfer(std::move(request), trustHook, std::move(state)));
  if (auto error = transfer->configure()) return *error;
  return transfer;
}

CurlTransfer::CurlTransfer(HttpRequest request, const ServerTrustHook* trustHook,
                           std::shared_ptr<HttpTask::State> state)
    : request_(std::move(request)), trustHook_(trustHook), state_(std::move(state)) {}

CurlTransfer::~CurlTransfer() {
  if (easy_) curl_easy_cleanup(easy_);
  curl_slist_free_all(headerList_);
  curl_slist_free_all(connectTo_);
}

std::optional<Error> CurlTransfer::configure() {
  if (auto refused = refusalOfUnsendable(request_)) return refused;
  const std::string shownUrl = addressForErrors(request_.url);
  CurlUrlPtr url(curl_url());
  if (!url || curl_url_set(url.get(), CURLUPART_URL, request_.url.c_str(), 0) != CURLUE_OK) {
    return netError(NetError::kBadURL, "bad address: " + shownUrl);
  }
  const std::string scheme = lowerCased(urlPart(url.get(), CURLUPART_SCHEME).value_or(""));
  if (scheme != "http" && scheme != "https") {
    return netError(NetError::kUnsupportedURL, "unsupported address: " + shownUrl);
  }
  const auto urlHost = urlPart(url.get(), CURLUPART_HOST);
  if (!urlHost || urlHost->empty()) return netError(NetError::kBadURL, "address without host: " + shownUrl);
  const std::string port = urlPart(url.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT).value_or("");
  tlsName_ = withoutBrackets(*urlHost);

  // An IP address with a "host" header naming a host: connect to the address,
  // speak to the named host. The URL is rewritten to the name so that curl
  // uses it for the server name and the host check, and connect-to sends the
  // connection to the address.
  HttpHeaders headers = request_.headers;
  const auto hostHeader = request_.header("host");
  if (hostHeader && isIpAddress(*urlHost)) {
    const std::string name = hostNameOfHeader(*hostHeader);
    if (!name.empty() && !isIpAddress(name)) {
      if (curl_url_set(url.get(), CURLUPART_HOST, name.c_str(), 0) != CURLUE_OK) {
        return netError(NetError::kBadURL, "bad host name: " + name);
      }
      const std::string mapping = name + ":" + port + ":" + *urlHost + ":" + port;
      connectTo_ = curl_slist_append(nullptr, mapping.c_str());
      std::erase_if(headers, [](const auto& entry) { return lowerCased(entry.first) == "host"; });
      tlsName_ = name;
    }
  }
  const auto finalUrl = urlPart(url.get(), CURLUPART_URL);
  if (!finalUrl) return netError(NetError::kBadURL, "bad address: " + shownUrl);

  easy_ = curl_easy_init();
  if (!easy_) return netError(NetError::kUnknown, "cannot create a transfer");

  for (const auto& [name, value] : headers) {
    // "Name;" is curl's way to send a header with an empty value.
    const std::string line = value.empty() ? name + ";" : name + ": " + value;
    headerList_ = curl_slist_append(headerList_, line.c_str());
  }
  headerList_ = curl_slist_append(headerList_, "Expect:");  // no 100-continue round trip for bodies

  curl_easy_setopt(easy_, CURLOPT_URL, finalUrl->c_str());
  curl_easy_setopt(easy_, CURLOPT_PRIVATE, this);
  curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy_, CURLOPT_ERRORBUFFER, errorText_);
  curl_easy_setopt(easy_, CURLOPT_PROTOCOLS_STR, "http,https");
  // Redirects are checked before they are followed (refuseRedirect); curl's
  // own scheme list only backs that up.
  curl_easy_setopt(easy_, CURLOPT_REDIR_PROTOCOLS_STR, scheme == "https" ? "https" : "http,https");
  curl_easy_setopt(easy_, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy_, CURLOPT_MAXREDIRS, 16L);
  curl_easy_setopt(easy_, CURLOPT_PROXY, "");  // no proxy from the environment: requests go where they say
  curl_easy_setopt(easy_, CURLOPT_ACCEPT_ENCODING, "");
  // A body announced larger than the limit is refused before it arrives;
  // one that grows past it (unannounced, or inflating) is stopped by onBody.
  curl_easy_setopt(easy_, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request_.maxResponseBytes));
  curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, headerList_);
  if (connectTo_) curl_easy_setopt(easy_, CURLOPT_CONNECT_TO, connectTo_);

  const std::string method = request_.method.empty() ? "GET" : request_.method;
  if (method == "HEAD") {
    curl_easy_setopt(easy_, CURLOPT_NOBODY, 1L);
  } else if (method != "GET" || !request_.body.empty()) {
    sendsBody_ = true;
    curl_easy_setopt(easy_, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request_.body.size()));
    curl_easy_setopt(easy_, CURLOPT_POSTFIELDS, request_.body.empty() ? "" : reinterpret_cast<const char*>(request_.body.data()));
    if (method != "POST") curl_easy_setopt(easy_, CURLOPT_CUSTOMREQUEST, method.c_str());
  }

  curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &CurlTransfer::onBody);
  curl_easy_setopt(easy_, CURLOPT_WRITEDATA, this);
  curl_easy_setopt(easy_, CURLOPT_HEADERFUNCTION, &CurlTransfer::onHeader);
  curl_easy_setopt(easy_, CURLOPT_HEADERDATA, this);

  // Verification is always on, against the store of the current anchor
  // generation, which the TLS set-up installs (onSslContext). libcurl is
  // given no certificate source of its own, so it parses nothing per
  // connection, and its store cache stays off so that it never shares the
  // store it would have made.
  curl_easy_setopt(easy_, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy_, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(easy_, CURLOPT_CAINFO, nullptr);
  curl_easy_setopt(easy_, CURLOPT_CAPATH, nullptr);
  curl_easy_setopt(easy_, CURLOPT_CA_CACHE_TIMEOUT, 0L);
  curl_easy_setopt(easy_, CURLOPT_SSL_CTX_FUNCTION, &CurlTransfer::onSslContext);
  curl_easy_setopt(easy_, CURLOPT_SSL_CTX_DATA, this);
  response_.url = *finalUrl;
  return std::nullopt;
}

// The bytes come here inflated when the answer was compressed, so the one
// check bounds both what arrived and what it inflated to; returning short
// stops the transfer before the next chunk is inflated.
size_t CurlTransfer::onBody(char* data, size_t size, size_t count, void* self) {
  auto* transfer = static_cast<CurlTransfer*>(self);
  auto& body = transfer->response_.body;
  const size_t length = size * count;
  if (length > transfer->request_.maxResponseBytes - body.size()) {
    transfer->tooLarge_ = true;
    return 0;
  }
  body.insert(body.end(), data, data + length);
  return length;
}

size_t CurlTransfer::onHeader(char* data, size_t size, size_t count, void* self) {
  auto* transfer = static_cast<CurlTransfer*>(self);
  auto& response = transfer->response_;
  std::string_view line(data, size * count);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  if (line.starts_with("HTTP/")) {
    response.headers.clear();  // a new answer (after a redirect or 100): keep only the final one's headers
    transfer->answerStatus_ = statusOfLine(line);
  } else if (line.empty()) {
    // The end of an answer's headers: curl follows its redirect next, so
    // this is the last moment to refuse it.
    if ((transfer->refusedRedirect_ = transfer->refuseRedirect())) return 0;
  } else if (const auto colon = line.find(':'); colon != std::string_view::npos) {
    std::string_view value = line.substr(colon + 1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
    response.headers.emplace_back(std::string(line.substr(0, colon)), std::string(value));
  }
  return size * count;
}

std::optional<Error> CurlTransfer::refuseRedirect() const {
  if (answerStatus_ < 300 || answerStatus_ > 399) return std::nullopt;
  const auto location = httpHeaderValue(response_.headers, "location");
  if (!location) return std::nullopt;
  char* current = nullptr;
  curl_easy_getinfo(easy_, CURLINFO_EFFECTIVE_URL, &current);
  CurlUrlPtr from(curl_url());
  CurlUrlPtr to(curl_url());
  // The target as curl resolves it: relative to the address that answered.
  const bool read = from && to && current && curl_url_set(from.get(), CURLUPART_URL, current, 0) == CURLUE_OK &&
                    curl_url_set(to.get(), CURLUPART_URL, current, 0) == CURLUE_OK &&
                    curl_url_set(to.get(), CURLUPART_URL, location->c_str(), CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK;
  const auto fromOrigin = read ? originOf(from.get()) : std::nullopt;
  const auto toOrigin = read ? originOf(to.get()) : std::nullopt;
  // Named without its query: the server chose the address, and may have
  // copied the request's session id or signature into it.
  const std::string target =
      addressForErrors((read ? urlPart(to.get(), CURLUPART_URL) : std::nullopt).value_or(*location));
  auto refused = [&](std::int64_t code, const std::string& why) {
    const std::string text = "the redirect (" + std::to_string(answerStatus_) + ") to " + target + " is not followed";
    return netError(code, text + ": " + why).setUserInfo(NetError::kRefusedRedirectKey, target);
  };
  if (!fromOrigin || !toOrigin) return refused(NetError::kBadServerResponse, "its address cannot be read");
  if (fromOrigin->starts_with("https:") && !toOrigin->starts_with("https:")) {
    return refused(NetError::kAppTransportSecurityRequiresSecureConnection, "it leaves https");
  }
  if (sendsBody_ && *fromOrigin != *toOrigin) {
    return refused(NetError::kBadServerResponse, "the request's body would go to another server");
  }
  return std::nullopt;
}

CURLcode CurlTransfer::onSslContext(CURL*, void* sslCtx, void* self) {
  auto* transfer = static_cast<CurlTransfer*>(self);
  auto* ctx = static_cast<SSL_CTX*>(sslCtx);
  applyTlsSecurityFloor(ctx);  // also the strength the chain check below demands
  X509StorePtr store = currentTrustStore();
  if (!store) return CURLE_SSL_CACERT_BADFILE;
  SSL_CTX_set_cert_store(ctx, store.release());  // the context takes over this reference
  // The chain check below includes the name, so the trust hook only ever
  // sees a chain that is valid for this host; curl checks the name again.
  X509_VERIFY_PARAM* param = SSL_CTX_get0_param(ctx);
  X509_VERIFY_PARAM_set_hostflags(param, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
  const bool named = isIpAddress(transfer->tlsName_)
                         ? X509_VERIFY_PARAM_set1_ip_asc(param, transfer->tlsName_.c_str()) == 1
                         : X509_VERIFY_PARAM_set1_host(param, transfer->tlsName_.c_str(), 0) == 1;
  if (!named) return CURLE_SSL_CERTPROBLEM;
  SSL_CTX_set_cert_verify_callback(ctx, &CurlTransfer::onVerifyChain, transfer);
  return CURLE_OK;
}

int CurlTransfer::onVerifyChain(X509_STORE_CTX* storeCtx, void* self) {
  auto* transfer = static_cast<CurlTransfer*>(self);
  if (X509_verify_cert(storeCtx) != 1) {
    transfer->chainRejected_ = true;
    return 0;
  }
  if (!transfer->trustHook_ || !*transfer->trustHook_) return 1;

  ServerTrust trust;
  trust.hostName = transfer->tlsName_;
  STACK_OF(X509)* chain = X509_STORE_CTX_get0_chain(storeCtx);
  for (int i = 0; i < sk_X509_num(chain); ++i) {
    X509* cert = sk_X509_value(chain, i);
    const int length = i2d_X509(cert, nullptr);
    if (length <= 0) continue;
    Bytes der(static_cast<size_t>(length));
    unsigned char* out = der.data();
    i2d_X509(cert, &out);
    trust.certificates.push_back(std::move(der));
  }
  if ((*transfer->trustHook_)(trust)) return 1;
  transfer->hookRefused_ = true;
  X509_STORE_CTX_set_error(storeCtx, X509_V_ERR_APPLICATION_VERIFICATION);
  return 0;
}

TransferMetrics CurlTransfer::readMetrics() const {
  curl_off_t lookup = 0, connect = 0, tls = 0, pretransfer = 0, firstByte = 0, total = 0;
  long redirects = 0, status = 0;
  curl_easy_getinfo(easy_, CURLINFO_NAMELOOKUP_TIME_T, &lookup);
  curl_easy_getinfo(easy_, CURLINFO_CONNECT_TIME_T, &connect);
  curl_easy_getinfo(easy_, CURLINFO_APPCONNECT_TIME_T, &tls);
  curl_easy_getinfo(easy_, CURLINFO_PRETRANSFER_TIME_T, &pretransfer);
  curl_easy_getinfo(easy_, CURLINFO_STARTTRANSFER_TIME_T, &firstByte);
  curl_easy_getinfo(easy_, CURLINFO_TOTAL_TIME_T, &total);
  curl_easy_getinfo(easy_, CURLINFO_REDIRECT_COUNT, &redirects);
  curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &status);

  TransferMetrics metrics;
  metrics.redirectCount = static_cast<int>(redirects);
  metrics.transactionCount = status > 0 ? static_cast<int>(redirects) + 1 : 0;
  metrics.dns = since(lookup, 0);
  metrics.connect = since(connect, lookup);
  metrics.tls = tls > 0 ? since(tls, connect) : std::chrono::microseconds(0);
  metrics.request = firstByte > 0 ? since(firstByte, pretransfer) : std::chrono::microseconds(0);
  metrics.response = firstByte > 0 ? since(total, firstByte) : std::chrono::microseconds(0);
  metrics.total = since(total, 0);
  return metrics;
}

Error CurlTransfer::errorFor(CURLcode code) const {
  std::string text = curl_easy_strerror(code);
  if (errorText_[0] != '\0') text += std::string(": ") + errorText_;
  if (hookRefused_) {
    return netError(NetError::kCancelled, "server refused by the trust check of " + tlsName_)
        .setUserInfo(NetError::kTrustRefusedKey, true);
  }
  if (chainRejected_) return netError(NetError::kServerCertificateUntrusted, text);
  if (refusedRedirect_) return *refusedRedirect_;
  if (tooLarge_) {
    return netError(NetError::kDataLengthExceedsMaximum,
                    "the answer is larger than the request's limit of " + std::to_string(request_.maxResponseBytes) +
                        " bytes");
  }
  switch (code) {
    case CURLE_UNSUPPORTED_PROTOCOL: return netError(NetError::kUnsupportedURL, text);
    case CURLE_URL_MALFORMAT: return netError(NetError::kBadURL, text);
    case CURLE_COULDNT_RESOLVE_HOST: return netError(NetError::kCannotFindHost, text);
    case CURLE_COULDNT_CONNECT: return netError(NetError::kCannotConnectToHost, text);
    case CURLE_OPERATION_TIMEDOUT: return netError(NetError::kTimedOut, text);
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE: return netError(NetError::kNetworkConnectionLost, text);
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE: return netError(NetError::kServerCertificateUntrusted, text);
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER: return netError(NetError::kSecureConnectionFailed, text);
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_BAD_CONTENT_ENCODING:
    case CURLE_TOO_MANY_REDIRECTS: return netError(NetError::kBadServerResponse, text);
    default: return netError(NetError::kUnknown, text);
  }
}

std::pair<HttpResponse, std::optional<Error>> CurlTransfer::finish(CURLcode code) {
  long status = 0;
  curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &status);
  char* effective = nullptr;
  if (curl_easy_getinfo(easy_, CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK && effective) response_.url = effective;
  response_.statusCode = status;
  response_.metrics = readMetrics();
  if (code == CURLE_FILESIZE_EXCEEDED) tooLarge_ = true;  // announced too large, refused before its body
  std::optional<Error> error;
  if (code != CURLE_OK) error = errorFor(code);
  if (tooLarge_) response_.body.clear();  // a cut body must not pass for the answer
  ERR_clear_error();  // leave no OpenSSL errors queued on the worker thread
  return {std::move(response_), std::move(error)};
}

}  // namespace vx::net_detail
