#include "vx/testing/TestTlsIdentity.h"

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>

namespace vx::testing {
namespace {

constexpr const char* kTlsErrorDomain = "vx.testing.tls";

template <class T, void (*F)(T*)>
struct Deleter {
  void operator()(T* p) const { F(p); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>>;
using CertPtr = std::unique_ptr<X509, Deleter<X509, X509_free>>;
using BioPtr = std::unique_ptr<BIO, Deleter<BIO, BIO_free_all>>;

Error opensslError(const std::string& what) {
  unsigned long code = ERR_get_error();
  char buf[256] = {0};
  if (code != 0) ERR_error_string_n(code, buf, sizeof buf);
  ERR_clear_error();
  return Error(kTlsErrorDomain, 1, what + (code ? std::string(": ") + buf : std::string()));
}

KeyPtr makeKey(TestTlsIdentityOptions::KeyType type) {
  if (type == TestTlsIdentityOptions::KeyType::Rsa2048) return KeyPtr(EVP_RSA_gen(2048));
  return KeyPtr(EVP_EC_gen("P-256"));
}

bool addExtension(X509* cert, X509* issuer, int nid, const std::string& value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str());
  if (!ext) return false;
  bool ok = X509_add_ext(cert, ext, -1) == 1;
  X509_EXTENSION_free(ext);
  return ok;
}

bool setRandomSerial(X509* cert) {
  unsigned char bytes[16];
  if (RAND_bytes(bytes, sizeof bytes) != 1) return false;
  bytes[0] &= 0x7F;  // keep the serial positive
  BIGNUM* bn = BN_bin2bn(bytes, sizeof bytes, nullptr);
  if (!bn) return false;
  bool ok = BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(cert)) != nullptr;
  BN_free(bn);
  return ok;
}

// An unsigned certificate for `key` named `commonName`, issued by `issuer`
// (self-issued when null).
CertPtr makeCertificate(EVP_PKEY* key, const std::string& commonName, X509* issuer,
                        long notBeforeDays, long notAfterDays) {
  CertPtr cert(X509_new());
  if (!cert) return nullptr;
  X509_set_version(cert.get(), 2);
  if (!setRandomSerial(cert.get())) return nullptr;
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), notBeforeDays * 86400L);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), notAfterDays * 86400L);
  X509_set_pubkey(cert.get(), key);
  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>("vx loopback test"), -1, -1, 0);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>(commonName.c_str()), -1, -1, 0);
  X509_set_issuer_name(cert.get(), issuer ? X509_get_subject_name(issuer) : name);
  return cert;
}

std::string toPem(X509* cert) {
  BioPtr bio(BIO_new(BIO_s_mem()));
  if (!bio || PEM_write_bio_X509(bio.get(), cert) != 1) return {};
  char* data = nullptr;
  long len = BIO_get_mem_data(bio.get(), &data);
  return std::string(data, static_cast<std::size_t>(len));
}

std::string keyToPem(EVP_PKEY* key) {
  BioPtr bio(BIO_new(BIO_s_mem()));
  if (!bio || PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr) != 1)
    return {};
  char* data = nullptr;
  long len = BIO_get_mem_data(bio.get(), &data);
  return std::string(data, static_cast<std::size_t>(len));
}

Bytes toDer(X509* cert) {
  int len = i2d_X509(cert, nullptr);
  if (len <= 0) return {};
  Bytes out(static_cast<std::size_t>(len));
  unsigned char* p = out.data();
  i2d_X509(cert, &p);
  return out;
}

Bytes publicKeyDer(X509* cert) {
  int len = i2d_X509_PUBKEY(X509_get_X509_PUBKEY(cert), nullptr);
  if (len <= 0) return {};
  Bytes out(static_cast<std::size_t>(len));
  unsigned char* p = out.data();
  i2d_X509_PUBKEY(X509_get_X509_PUBKEY(cert), &p);
  return out;
}

Bytes sha256(const Bytes& data) {
  Bytes out(32);
  unsigned int len = 0;
  EVP_Digest(data.data(), data.size(), out.data(), &len, EVP_sha256(), nullptr);
  out.resize(len);
  return out;
}

}  // namespace

Result<TestTlsIdentity> TestTlsIdentity::generate(const TestTlsIdentityOptions& options) {
  KeyPtr caKey = makeKey(options.keyType);
  KeyPtr leafKey = makeKey(options.keyType);
  if (!caKey || !leafKey) return opensslError("key generation failed");

  CertPtr ca = makeCertificate(caKey.get(), "vx loopback test CA", nullptr, -1, 365);
  if (!ca) return opensslError("CA certificate failed");
  bool ok = addExtension(ca.get(), ca.get(), NID_basic_constraints, "critical,CA:TRUE") &&
            addExtension(ca.get(), ca.get(), NID_key_usage, "critical,keyCertSign,cRLSign") &&
            addExtension(ca.get(), ca.get(), NID_subject_key_identifier, "hash") &&
            addExtension(ca.get(), ca.get(), NID_authority_key_identifier, "keyid:always");
  if (!ok || X509_sign(ca.get(), caKey.get(), EVP_sha256()) == 0)
    return opensslError("CA certificate signing failed");

  std::string commonName = !options.dnsNames.empty()       ? options.dnsNames.front()
                           : !options.ipAddresses.empty() ? options.ipAddresses.front()
                                                          : std::string("loopback");
  CertPtr leaf = makeCertificate(leafKey.get(), commonName, ca.get(),
                                 options.notBeforeDays, options.notAfterDays);
  if (!leaf) return opensslError("server certificate failed");
  std::string altNames;
  for (const auto& dns : options.dnsNames) altNames += (altNames.empty() ? "" : ",") + ("DNS:" + dns);
  for (const auto& ip : options.ipAddresses) altNames += (altNames.empty() ? "" : ",") + ("IP:" + ip);
  ok = addExtension(leaf.get(), ca.get(), NID_basic_constraints, "critical,CA:FALSE") &&
       addExtension(leaf.get(), ca.get(), NID_key_usage, "critical,digitalSignature,keyEncipherment") &&
       addExtension(leaf.get(), ca.get(), NID_ext_key_usage, "serverAuth") &&
       addExtension(leaf.get(), ca.get(), NID_subject_key_identifier, "hash") &&
       addExtension(leaf.get(), ca.get(), NID_authority_key_identifier, "keyid:always") &&
       (altNames.empty() || addExtension(leaf.get(), ca.get(), NID_subject_alt_name, altNames));
  if (!ok || X509_sign(leaf.get(), caKey.get(), EVP_sha256()) == 0)
    return opensslError("server certificate signing failed");

  TestTlsIdentity identity;
  identity.caPem_ = toPem(ca.get());
  identity.caDer_ = toDer(ca.get());
  identity.leafPem_ = toPem(leaf.get());
  identity.leafDer_ = toDer(leaf.get());
  identity.leafKeyPem_ = keyToPem(leafKey.get());
  identity.leafSha256_ = sha256(identity.leafDer_);
  identity.leafSpkiSha256_ = sha256(publicKeyDer(leaf.get()));
  if (identity.caPem_.empty() || identity.leafPem_.empty() || identity.leafKeyPem_.empty())
    return opensslError("encoding the certificates failed");
  return identity;
}

}  // namespace vx::testing
