#pragma once
// TLS settings for a client (or a test server) stream. The server's trust is
// always checked for both: the chain must lead to a trusted anchor, and the
// leaf must be valid for `verifyName`, which may differ from the address
// connected to (a broker reached at an IP address that a name resolver gave
// but checked against the broker's host name). A caller's trust check can
// refuse a peer that passed those checks; it cannot admit one that failed.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "vx/runtime/Result.h"
#include "vx/runtime/Value.h"

namespace vx {

// Which certificates a chain may lead to. Empty: the system's roots.
struct TlsTrustAnchors {
  std::string caFile;                  // PEM file of one or more CA certificates
  std::vector<std::string> caPem;      // PEM texts of CA certificates
  bool alsoSystemRoots = false;        // add the system roots to the above

  bool usesSystemRootsOnly() const { return caFile.empty() && caPem.empty(); }
};

// The peer's chain as DER certificates, leaf first, and the name checked.
// Answer an empty Status to accept, or the reason to refuse.
using TlsTrustCheck = std::function<Status(const std::vector<Bytes>& chainDer, const std::string& name)>;

struct TlsClientOptions {
  // Server Name Indication. Empty: `verifyName` when that is a host name.
  std::string serverName;
  // The name (host name or IP literal) the leaf certificate must be valid
  // for. Empty: the host given to connect().
  std::string verifyName;
  TlsTrustAnchors anchors;
  TlsTrustCheck trustCheck;  // optional further check
};

// Certificate chain and private key of a TLS server (test peers, simulated
// devices). PEM texts; the chain is leaf first, intermediates after.
struct TlsServerIdentity {
  std::string certificateChainPem;
  std::string privateKeyPem;
};

// Checks a chain and a name the way the client does after its handshake:
// the chain against the anchors (signatures, validity period, server
// purpose), then the leaf for the name (DNS name or IP address). Errors are
// in kTlsErrorDomain (kTlsErrorCertificateUntrusted, kTlsErrorHostNameMismatch,
// kTlsErrorConfiguration). For trust policies that evaluate a chain
// themselves.
Status evaluateServerTrust(const std::vector<Bytes>& chainDer, const std::string& name,
                           const TlsTrustAnchors& anchors);

}  // namespace vx
