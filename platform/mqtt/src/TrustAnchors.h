#pragma once
// The socket layer's anchors for a policy: the system's roots, plus the
// policy's own certificates when it has any.

#include "vx/mqtt/ServerTrustPolicy.h"
#include "vx/socket/TlsOptions.h"

namespace vx::mqtt {

inline TlsTrustAnchors trustAnchorsOf(const ServerTrustPolicy& policy) {
  TlsTrustAnchors anchors;
  anchors.caPem = policy.anchorCertificatesPem();
  anchors.alsoSystemRoots = !anchors.caPem.empty();
  return anchors;
}

}  // namespace vx::mqtt
