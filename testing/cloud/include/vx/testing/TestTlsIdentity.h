#pragma once
// A throw-away certificate authority and a server certificate signed by it,
// made at run time so tests never ship private keys. Everything is kept as
// PEM/DER so this header needs no OpenSSL.

#include <string>
#include <vector>

#include "vx/runtime/Result.h"
#include "vx/runtime/Value.h"

namespace vx::testing {

struct TestTlsIdentityOptions {
  enum class KeyType { EcP256, Rsa2048 };
  KeyType keyType = KeyType::EcP256;
  // Subject alternative names of the server certificate.
  std::vector<std::string> dnsNames{"localhost"};
  std::vector<std::string> ipAddresses{"127.0.0.1"};
  // Validity of the server certificate in days relative to now; a negative
  // end makes an expired certificate for refusal tests.
  int notBeforeDays = -1;
  int notAfterDays = 30;
};

class TestTlsIdentity {
 public:
  static Result<TestTlsIdentity> generate(const TestTlsIdentityOptions& options = {});

  const std::string& caCertificatePem() const { return caPem_; }
  const Bytes& caCertificateDer() const { return caDer_; }
  const std::string& leafCertificatePem() const { return leafPem_; }
  const Bytes& leafCertificateDer() const { return leafDer_; }
  const std::string& leafPrivateKeyPem() const { return leafKeyPem_; }
  // SHA-256 of the server certificate's DER, and of its SubjectPublicKeyInfo
  // DER (the usual public-key pin), raw bytes.
  const Bytes& leafCertificateSha256() const { return leafSha256_; }
  const Bytes& leafPublicKeySha256() const { return leafSpkiSha256_; }

 private:
  std::string caPem_;
  Bytes caDer_;
  std::string leafPem_;
  Bytes leafDer_;
  std::string leafKeyPem_;
  Bytes leafSha256_;
  Bytes leafSpkiSha256_;
};

}  // namespace vx::testing
