#pragma once
// The process-wide extra trust anchors, as the TLS set-up reads them.

#include <openssl/x509.h>

namespace vx::net_detail {

// Adds every extra anchor to a store that already holds the system roots.
void addTrustAnchorsTo(X509_STORE* store);

}  // namespace vx::net_detail
