#include <curl/curl.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "TrustAnchorStore.h"
#include "vx/net/HttpClient.h"

namespace vx {

namespace {

struct X509Free {
  void operator()(X509* cert) const noexcept { X509_free(cert); }
};
using X509Ptr = std::unique_ptr<X509, X509Free>;

std::optional<std::string> curlDefault(CURLINFO what) {
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> easy(curl_easy_init(), &curl_easy_cleanup);
  char* value = nullptr;
  if (!easy || curl_easy_getinfo(easy.get(), what, &value) != CURLE_OK || !value || !*value) return std::nullopt;
  return std::string(value);
}

// The system roots, where libcurl would take them from (its built-in bundle
// file and certificate directory), OpenSSL's defaults when it names none.
// Parsed once per process: the bundle is the expensive part of a store.
struct SystemRoots {
  std::vector<X509Ptr> bundle;             // every certificate of the bundle file
  std::optional<std::string> directory;    // looked up by subject hash when needed
  bool useOpenSslDefaults = false;

  SystemRoots() {
    const auto file = curlDefault(CURLINFO_CAINFO);
    directory = curlDefault(CURLINFO_CAPATH);
    if (file) {
      std::unique_ptr<X509_STORE, decltype(&X509_STORE_free)> scratch(X509_STORE_new(), &X509_STORE_free);
      if (scratch && X509_STORE_load_file(scratch.get(), file->c_str()) == 1) {
        STACK_OF(X509_OBJECT)* objects = X509_STORE_get0_objects(scratch.get());
        for (int i = 0; i < sk_X509_OBJECT_num(objects); ++i) {
          X509* cert = X509_OBJECT_get0_X509(sk_X509_OBJECT_value(objects, i));
          if (cert && X509_up_ref(cert) == 1) bundle.emplace_back(cert);
        }
      }
    }
    useOpenSslDefaults = !file && !directory;
    ERR_clear_error();
  }

  void addTo(X509_STORE* store) const {
    for (const auto& cert : bundle) X509_STORE_add_cert(store, cert.get());  // the store takes its own reference
    if (directory) X509_STORE_load_path(store, directory->c_str());
    if (useOpenSslDefaults) X509_STORE_set_default_paths(store);
  }
};

const SystemRoots& systemRoots() {
  static const auto* roots = new SystemRoots;  // never destroyed: read by connections until the process ends
  return *roots;
}

struct AnchorList {
  std::mutex mutex;
  std::vector<X509Ptr> anchors;
  std::uint64_t generation = 1;
  // The store built for `storeGeneration`; rebuilt at the first connection
  // after a change.
  net_detail::X509StorePtr store;
  std::uint64_t storeGeneration = 0;

  net_detail::X509StorePtr buildStore() const {
    net_detail::X509StorePtr built(X509_STORE_new());
    if (!built) return nullptr;
    systemRoots().addTo(built.get());
    for (const auto& cert : anchors) X509_STORE_add_cert(built.get(), cert.get());
    // As libcurl sets up its own stores: chains are built from the trusted
    // certificates first, and a trusted intermediate may end a chain.
    X509_STORE_set_flags(built.get(), X509_V_FLAG_TRUSTED_FIRST | X509_V_FLAG_PARTIAL_CHAIN);
    ERR_clear_error();  // an anchor that is also a system root is not a failure
    return built;
  }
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
  ++list.generation;
  return okStatus();
}

void TrustAnchors::removeAll() {
  auto& list = anchorList();
  std::lock_guard lock(list.mutex);
  if (list.anchors.empty()) return;
  list.anchors.clear();
  ++list.generation;
}

namespace net_detail {

X509StorePtr currentTrustStore() {
  (void)systemRoots();  // parsed outside the lock: lookups of other threads need not wait for it
  auto& list = anchorList();
  std::lock_guard lock(list.mutex);
  if (!list.store || list.storeGeneration != list.generation) {
    list.store = list.buildStore();
    list.storeGeneration = list.generation;
  }
  if (!list.store || X509_STORE_up_ref(list.store.get()) != 1) return nullptr;
  return X509StorePtr(list.store.get());
}

std::uint64_t trustGeneration() {
  auto& list = anchorList();
  std::lock_guard lock(list.mutex);
  return list.generation;
}

}  // namespace net_detail
}  // namespace vx
