#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <memory>
#include <mutex>
#include <vector>

#include "TrustAnchorStore.h"
#include "vx/net/HttpClient.h"

namespace vx {

namespace {

struct X509Free {
  void operator()(X509* cert) const noexcept { X509_free(cert); }
};
using X509Ptr = std::unique_ptr<X509, X509Free>;

struct AnchorList {
  std::mutex mutex;
  std::vector<X509Ptr> anchors;
};

AnchorList& anchorList() {
  static auto* list = new AnchorList;  // never destroyed: read by connections until the process ends
  return *list;
}

}  // namespace

Status TrustAnchors::addPemFile(const std::string& path) {
  std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_file(path.c_str(), "r"), &BIO_free);
  if (!bio) {
    ERR_clear_error();
    return Error(kNetErrorDomain, NetError::kUnknown, "cannot read the certificate file " + path);
  }
  std::vector<X509Ptr> read;
  while (X509* cert = PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr)) read.emplace_back(cert);
  ERR_clear_error();  // the end of the file reads as an error
  if (read.empty()) return Error(kNetErrorDomain, NetError::kUnknown, "no certificate in " + path);

  auto& list = anchorList();
  std::lock_guard lock(list.mutex);
  for (auto& cert : read) list.anchors.push_back(std::move(cert));
  return okStatus();
}

void TrustAnchors::removeAll() {
  auto& list = anchorList();
  std::lock_guard lock(list.mutex);
  list.anchors.clear();
}

namespace net_detail {

void addTrustAnchorsTo(X509_STORE* store) {
  auto& list = anchorList();
  std::lock_guard lock(list.mutex);
  for (const auto& cert : list.anchors) X509_STORE_add_cert(store, cert.get());  // the store takes its own reference
  ERR_clear_error();  // an anchor the store already holds is not a failure
}

}  // namespace net_detail
}  // namespace vx
