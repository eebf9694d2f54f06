#pragma once
// How a TLS transport decides whether to trust the broker's certificate.
//
// The default form validates the certificate chain against the trust anchors,
// validates the host name, pins nothing and refuses invalid certificates.
// `domainName`, when set and not empty, is the name checked instead of the
// host connected to: the socket may be opened to an IP address found by an
// HTTP DNS look-up while the certificate names the broker's host name.
//
// Configure a policy before handing it to a transport; it is read, never
// changed, while connections use it.

#include <memory>
#include <string>
#include <vector>

namespace vx::mqtt {

class ServerTrustPolicy {
 public:
  // A new policy in the default form (each call makes its own object, so
  // setting the domain name of one never changes another).
  static std::shared_ptr<ServerTrustPolicy> defaultPolicy();

  bool validatesCertificateChain() const noexcept { return validatesCertificateChain_; }
  void setValidatesCertificateChain(bool value) noexcept { validatesCertificateChain_ = value; }
  bool validatesDomainName() const noexcept { return validatesDomainName_; }
  void setValidatesDomainName(bool value) noexcept { validatesDomainName_ = value; }
  // Accepting an invalid (unverifiable, expired, self-signed) certificate is
  // for tests against throw-away servers only.
  bool allowInvalidCertificates() const noexcept { return allowInvalidCertificates_; }
  void setAllowInvalidCertificates(bool value) noexcept { allowInvalidCertificates_ = value; }

  const std::string& domainName() const noexcept { return domainName_; }
  void setDomainName(std::string domainName) { domainName_ = std::move(domainName); }

  // Certificates (PEM) trusted as anchors in addition to the system's; tests
  // trust their throw-away authority this way.
  const std::vector<std::string>& anchorCertificatesPem() const noexcept { return anchors_; }
  void addAnchorCertificatePem(std::string pem) { anchors_.push_back(std::move(pem)); }

  // The name the server's certificate must carry when the socket was opened
  // to `host`: domainName when set and not empty, otherwise `host` itself.
  // Empty when the policy does not validate names.
  std::string domainToCheck(const std::string& host) const;

  // True when the policy checks nothing: no chain validation, or invalid
  // certificates allowed.
  bool acceptsAnyCertificate() const noexcept {
    return allowInvalidCertificates_ || !validatesCertificateChain_;
  }

 private:
  bool validatesCertificateChain_ = true;
  bool validatesDomainName_ = true;
  bool allowInvalidCertificates_ = false;
  std::string domainName_;
  std::vector<std::string> anchors_;
};

using ServerTrustPolicyPtr = std::shared_ptr<ServerTrustPolicy>;

}  // namespace vx::mqtt
