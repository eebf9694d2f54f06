#include "TlsSupport.h"

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>

#include "SocketSupport.h"
#include "vx/socket/SocketAddress.h"
#include "vx/socket/TlsSecurityFloor.h"

namespace vx {
namespace detail {
namespace {

struct X509Deleter {
  void operator()(X509* cert) const { X509_free(cert); }
};
using X509Ptr = std::unique_ptr<X509, X509Deleter>;
struct StoreDeleter {
  void operator()(X509_STORE* store) const { X509_STORE_free(store); }
};
using StorePtr = std::unique_ptr<X509_STORE, StoreDeleter>;
struct StackDeleter {
  void operator()(STACK_OF(X509) * stack) const { sk_X509_pop_free(stack, X509_free); }
};
using StackPtr = std::unique_ptr<STACK_OF(X509), StackDeleter>;
struct StoreCtxDeleter {
  void operator()(X509_STORE_CTX* ctx) const { X509_STORE_CTX_free(ctx); }
};
struct BioDeleter {
  void operator()(BIO* bio) const { BIO_free(bio); }
};
using BioPtr = std::unique_ptr<BIO, BioDeleter>;

std::string drainErrorQueue() {
  std::string text;
  while (unsigned long code = ERR_get_error()) {
    char buffer[256];
    ERR_error_string_n(code, buffer, sizeof buffer);
    if (!text.empty()) text += "; ";
    text += buffer;
  }
  return text;
}

// Adds every certificate of a PEM text to the store.
Status addPem(X509_STORE* store, const std::string& pem) {
  BioPtr bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
  int added = 0;
  while (X509* cert = PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr)) {
    X509_STORE_add_cert(store, cert);
    X509_free(cert);
    ++added;
  }
  ERR_clear_error();  // the read that ends the loop leaves "no start line"
  if (added == 0) return Error(kTlsErrorDomain, kTlsErrorConfiguration, "no certificate in the given CA text");
  return okStatus();
}

Result<StorePtr> makeStore(const TlsTrustAnchors& anchors) {
  StorePtr store(X509_STORE_new());
  if (!store) return tlsError(kTlsErrorConfiguration, "X509_STORE_new");
  if (anchors.usesSystemRootsOnly() || anchors.alsoSystemRoots) {
    if (X509_STORE_set_default_paths(store.get()) != 1)
      return tlsError(kTlsErrorConfiguration, "loading the system roots");
  }
  if (!anchors.caFile.empty() && X509_STORE_load_file(store.get(), anchors.caFile.c_str()) != 1)
    return tlsError(kTlsErrorConfiguration, "loading CA file " + anchors.caFile);
  for (const auto& pem : anchors.caPem) {
    if (auto status = addPem(store.get(), pem); !status) return status.error();
  }
  return store;
}

bool isNameError(int verifyError) {
  return verifyError == X509_V_ERR_HOSTNAME_MISMATCH || verifyError == X509_V_ERR_IP_ADDRESS_MISMATCH;
}

}  // namespace

Error tlsError(std::int64_t code, const std::string& what) {
  std::string detail = drainErrorQueue();
  return Error(kTlsErrorDomain, code, detail.empty() ? what : what + ": " + detail);
}

Result<SharedSslCtx> makeClientContext() {
  SSL_CTX* ctx = SSL_CTX_new(TLS_client_method());
  if (!ctx) return tlsError(kTlsErrorConfiguration, "SSL_CTX_new");
  SharedSslCtx shared(ctx, SSL_CTX_free);
  applyTlsSecurityFloor(ctx);
  SSL_CTX_set_verify(ctx, SSL_VERIFY_NONE, nullptr);
  SSL_CTX_set_mode(ctx, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
  // A peer that drops the TCP connection without close_notify has ended the
  // stream as far as the protocols above (framed themselves) care.
  SSL_CTX_set_options(ctx, SSL_OP_IGNORE_UNEXPECTED_EOF);
  return shared;
}

Result<SharedSslCtx> makeServerContext(const TlsServerIdentity& identity) {
  SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
  if (!ctx) return tlsError(kTlsErrorConfiguration, "SSL_CTX_new");
  SharedSslCtx shared(ctx, SSL_CTX_free);
  applyTlsSecurityFloor(ctx);
  SSL_CTX_set_mode(ctx, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
  SSL_CTX_set_options(ctx, SSL_OP_IGNORE_UNEXPECTED_EOF);
  BioPtr certs(BIO_new_mem_buf(identity.certificateChainPem.data(),
                               static_cast<int>(identity.certificateChainPem.size())));
  X509Ptr leaf(PEM_read_bio_X509(certs.get(), nullptr, nullptr, nullptr));
  if (!leaf || SSL_CTX_use_certificate(ctx, leaf.get()) != 1)
    return tlsError(kTlsErrorConfiguration, "server certificate");
  while (X509* extra = PEM_read_bio_X509(certs.get(), nullptr, nullptr, nullptr)) {
    if (SSL_CTX_add1_chain_cert(ctx, extra) != 1) {
      X509_free(extra);
      return tlsError(kTlsErrorConfiguration, "server chain");
    }
    X509_free(extra);
  }
  ERR_clear_error();
  BioPtr key(BIO_new_mem_buf(identity.privateKeyPem.data(), static_cast<int>(identity.privateKeyPem.size())));
  EVP_PKEY* pkey = PEM_read_bio_PrivateKey(key.get(), nullptr, nullptr, nullptr);
  if (!pkey) return tlsError(kTlsErrorConfiguration, "server private key");
  const int used = SSL_CTX_use_PrivateKey(ctx, pkey);
  EVP_PKEY_free(pkey);
  if (used != 1 || SSL_CTX_check_private_key(ctx) != 1)
    return tlsError(kTlsErrorConfiguration, "server private key does not match");
  return shared;
}

std::vector<Bytes> peerChainOf(SSL* ssl) {
  std::vector<Bytes> chain;
  STACK_OF(X509)* stack = SSL_get_peer_cert_chain(ssl);
  const int count = stack ? sk_X509_num(stack) : 0;
  for (int i = 0; i < count; ++i) {
    X509* cert = sk_X509_value(stack, i);
    unsigned char* der = nullptr;
    const int length = i2d_X509(cert, &der);
    if (length <= 0) continue;
    chain.emplace_back(der, der + length);
    OPENSSL_free(der);
  }
  return chain;
}

}  // namespace detail

Status evaluateServerTrust(const std::vector<Bytes>& chainDer, const std::string& name,
                           const TlsTrustAnchors& anchors) {
  using namespace detail;
  if (chainDer.empty()) return Error(kTlsErrorDomain, kTlsErrorCertificateUntrusted, "the peer sent no certificate");
  if (name.empty()) return Error(kTlsErrorDomain, kTlsErrorHostNameMismatch, "no name to check the certificate for");
  if (holdsZeroByte(name))
    return Error(kTlsErrorDomain, kTlsErrorHostNameMismatch, "the name to check the certificate for holds a 0 byte");
  std::vector<X509Ptr> certs;
  for (const auto& der : chainDer) {
    const unsigned char* p = der.data();
    X509Ptr cert(d2i_X509(nullptr, &p, static_cast<long>(der.size())));
    if (!cert) return tlsError(kTlsErrorCertificateUntrusted, "unreadable certificate in the peer's chain");
    certs.push_back(std::move(cert));
  }
  auto store = makeStore(anchors);
  if (!store) return store.error();
  StackPtr untrusted(sk_X509_new_null());
  for (std::size_t i = 1; i < certs.size(); ++i) {
    X509_up_ref(certs[i].get());
    sk_X509_push(untrusted.get(), certs[i].get());
  }
  std::unique_ptr<X509_STORE_CTX, StoreCtxDeleter> ctx(X509_STORE_CTX_new());
  if (!ctx || X509_STORE_CTX_init(ctx.get(), store.value().get(), certs[0].get(), untrusted.get()) != 1)
    return tlsError(kTlsErrorConfiguration, "X509_STORE_CTX_init");
  X509_VERIFY_PARAM* param = X509_STORE_CTX_get0_param(ctx.get());
  X509_VERIFY_PARAM_set_purpose(param, X509_PURPOSE_SSL_SERVER);
  // Outside a handshake OpenSSL checks no key or signature strength unless
  // told to: the chain must meet the same floor as in a handshake.
  applyTlsSecurityFloor(param);
  X509_VERIFY_PARAM_set_hostflags(param, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
  const bool named = isIpLiteral(name) ? X509_VERIFY_PARAM_set1_ip_asc(param, name.c_str()) == 1
                                       : X509_VERIFY_PARAM_set1_host(param, name.c_str(), name.size()) == 1;
  // A name OpenSSL did not take would leave the chain checked for any name.
  if (!named) {
    ERR_clear_error();
    return Error(kTlsErrorDomain, kTlsErrorHostNameMismatch,
                 "the certificate cannot be checked for \"" + name + "\"");
  }
  if (X509_verify_cert(ctx.get()) == 1) return okStatus();
  const int verifyError = X509_STORE_CTX_get_error(ctx.get());
  ERR_clear_error();
  std::string reason = X509_verify_cert_error_string(verifyError);
  if (isNameError(verifyError))
    return Error(kTlsErrorDomain, kTlsErrorHostNameMismatch,
                 "the server's certificate is not valid for \"" + name + "\" (" + reason + ")");
  return Error(kTlsErrorDomain, kTlsErrorCertificateUntrusted, "the server's certificate is not trusted: " + reason);
}

}  // namespace vx
