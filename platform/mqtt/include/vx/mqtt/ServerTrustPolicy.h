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

#include "vx/runtime/Result.h"
#include "vx/runtime/Value.h"

namespace vx::mqtt {

class ServerTrustPolicy {
 public:
  // A new policy in the default form (each call makes its own object, so
  // setting the domain name of one never changes another).
  static std::shared_ptr<ServerTrustPolicy> defaultPolicy();

  // The default form, the only one offered: a certificate that fails any of
  // these checks is never accepted, whatever the caller would prefer.
  bool validatesCertificateChain() const noexcept { return true; }
  bool validatesDomainName() const noexcept { return true; }
  bool allowInvalidCertificates() const noexcept { return false; }
  bool pinsCertificates() const noexcept { return false; }

  const std::string& domainName() const noexcept { return domainName_; }
  void setDomainName(std::string domainName) { domainName_ = std::move(domainName); }

  // Certificates (PEM) trusted as anchors in addition to the system's; tests
  // trust their throw-away authority this way.
  const std::vector<std::string>& anchorCertificatesPem() const noexcept { return anchors_; }
  void addAnchorCertificatePem(std::string pem) { anchors_.push_back(std::move(pem)); }

  // The name the server's certificate must carry when the socket was opened
  // to `host`: domainName when set and not empty, otherwise `host` itself.
  std::string domainToCheck(const std::string& host) const {
    return domainName_.empty() ? host : domainName_;
  }

  // Evaluates a server's chain (DER, leaf first) for a connection made to
  // `host`: the chain must lead to an anchor (the system's roots and the
  // added ones) and the leaf must be valid for domainToCheck(host). The
  // error says why a chain was refused.
  Status evaluateServerTrust(const std::vector<Bytes>& chainDer, const std::string& host) const;

 private:
  std::string domainName_;
  std::vector<std::string> anchors_;
};

using ServerTrustPolicyPtr = std::shared_ptr<ServerTrustPolicy>;

}  // namespace vx::mqtt
